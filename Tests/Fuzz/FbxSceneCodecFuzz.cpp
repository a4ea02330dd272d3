// Feeds arbitrary bytes to the decoder of the FBX reader program's answer, as a reader that went
// wrong would write them, and turns what it takes into the importer's meshes. Besides crashes, a
// finding is an answer taken with an index that names nothing (a triangle corner past its mesh's
// vertices, a node's mesh or light that is not there), or one whose counts made room for far more
// than its bytes could fill.

#include "Platform/FbxSdk/CFbxSceneCodec.h"
#include "Plugins/Fbx/CFbxImporter.h"
#include "Tests/Fuzz/FbxSceneChecks.h"

#include <cstdint>

using namespace zelkcore;

namespace {

// Each node's meshes become one importer mesh, as the importer takes them.
void convertNode(const FbxSceneRecord& scene, const FbxNodeRecord& node) {
    if (!node.meshes.empty())
        CFbxImporter::meshFromRecords(scene, node.meshes, {}, true, false);
    for (const FbxNodeRecord& child : node.children)
        convertNode(scene, child);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    FbxSceneRecord scene;
    std::vector<FbxEmbeddedFile> files;
    std::string error;
    if (!CFbxSceneCodec::decode(bytes, scene, files, error))
        return 0;
    quillofuzz::checkFbxSceneIndices(scene);
    convertNode(scene, scene.root);
    return 0;
}
