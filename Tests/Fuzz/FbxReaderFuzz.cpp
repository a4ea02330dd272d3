// Feeds arbitrary bytes to the FBX reader, as a model file the user imports brings them (its checks,
// the parsing library and the bytes of the library's answer, all in this process), and turns what
// it reads into the importer's meshes. Besides crashes, a finding is a record that reaches
// outside itself (a triangle index beyond its mesh, a node naming a mesh or light that is not
// there), an embedded texture written outside the texture folder, or a refused file that leaves a
// written file behind.

#include "Platform/FbxSdk/CFbxReader.h"
#include "Plugins/Fbx/CFbxImporter.h"
#include "Tests/Fuzz/FbxSceneChecks.h"
#include "Tests/Fuzz/FuzzScratch.h"

#include <cstdint>
#include <filesystem>

using namespace zelkcore;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quillofuzz::scratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path textures = quillofuzz::freshScratchFolder("textures");
    CFbxReader::Options options;
    options.textureFolder = textures.string();
    // The library's part runs here, so that its faults are seen, and its answer goes through the
    // bytes the program takes from the reader program.
    options.isolate = [&options](const void* bytes, size_t length, std::string& answer, std::string&) {
        answer = CFbxReader::readerAnswer(bytes, length, options);
        return true;
    };
    FbxSceneRecord scene;
    std::string error;
    if (!CFbxReader::readMemory(data, size, options, scene, error)) {
        if (!std::filesystem::is_empty(textures))
            quillofuzz::fail("a refused file left a texture behind");
        return 0;
    }
    quillofuzz::checkFbxSceneIndices(scene);
    for (const std::string& file : scene.writtenFiles)
        if (std::filesystem::path(file).parent_path() != textures)
            quillofuzz::fail("an embedded texture written outside the texture folder");
    std::vector<std::string> materials;
    for (const FbxMaterialRecord& material : scene.materials) {
        materials.push_back(material.name);
        CFbxImporter::materialFromRecord(material, material.name, nullptr);
    }
    for (size_t m = 0; m < scene.meshes.size(); ++m)
        CFbxImporter::meshFromRecords(scene, {int(m)}, materials, true, true);
    return 0;
}
