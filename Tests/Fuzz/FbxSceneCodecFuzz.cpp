// Feeds arbitrary bytes to the decoder of the FBX reader program's answer, as a reader that went
// wrong would write them, and turns what it takes into the importer's meshes. Besides crashes, a
// finding is an answer taken with an index that names nothing (a triangle corner past its mesh's
// vertices, a node's mesh or light that is not there), or one whose counts made room for far more
// than its bytes could fill.

#include "Platform/FbxSdk/CFbxSceneCodec.h"
#include "Plugins/Fbx/CFbxImporter.h"
#include "Tests/Fuzz/FuzzScratch.h"

#include <cstdint>

using namespace zelkcore;

namespace {

void checkNode(const FbxSceneRecord& scene, const FbxNodeRecord& node) {
    for (const int mesh : node.meshes)
        if (mesh < 0 || size_t(mesh) >= scene.meshes.size())
            quillofuzz::fail("a node names a mesh that is not there");
    if (node.light >= 0 && size_t(node.light) >= scene.lights.size())
        quillofuzz::fail("a node names a light that is not there");
    if (!node.meshes.empty())
        CFbxImporter::meshFromRecords(scene, node.meshes, {}, true, false);
    for (const FbxNodeRecord& child : node.children)
        checkNode(scene, child);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    FbxSceneRecord scene;
    std::vector<FbxEmbeddedFile> files;
    std::string error;
    if (!CFbxSceneCodec::decode(bytes, scene, files, error))
        return 0;
    for (const FbxMeshRecord& mesh : scene.meshes) {
        if (mesh.positions.size() % 3 || mesh.triangles.size() % 3)
            quillofuzz::fail("a mesh of broken vertices or triangles");
        for (const uint32_t index : mesh.triangles)
            if (index >= mesh.positions.size() / 3)
                quillofuzz::fail("a triangle index beyond its mesh");
    }
    checkNode(scene, scene.root);
    return 0;
}
