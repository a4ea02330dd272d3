// Feeds arbitrary bytes to the reading of a mesh from outside: our own checking reader, then, for
// what it accepts, the engine's binary mesh reader as the program calls it. Whatever the check
// lets through must read without a crash, an assertion, an out-of-bounds access or unbounded
// memory (the fuzzer's memory limit).

#include "Core/Geometry/CMeshFileCheck.h"
#include "Core/Library/LodMeshLoader.h"
#include "Tests/Fuzz/FuzzScratch.h"
#include "Tests/Fuzz/OgreHeadless.h"

#include <OgreDataStream.h>
#include <OgreException.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>

#include <cstdint>
#include <cstring>

using namespace zelkcore;

namespace {

// Loads the mesh from the input as the program's own loader does, inside the engine's loading,
// so that unloading frees what the reader made.
struct InputLoader : Ogre::ManualResourceLoader {
    Ogre::DataStreamPtr stream;
    void loadResource(Ogre::Resource* resource) override {
        LodMeshLoader::importMesh(stream, static_cast<Ogre::Mesh*>(resource));
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quillofuzz::scratchFolder();
    quillofuzz::startHeadlessEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const bool accepted = CMeshFileCheck::isAcceptable(data, size);
    Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
    InputLoader loader;
    auto stream = std::make_shared<Ogre::MemoryDataStream>("fuzz.mesh", size, true);
    if (size > 0)
        std::memcpy(stream->getPtr(), data, size);
    loader.stream = stream;
    Ogre::MeshPtr mesh = meshes.createManual("fuzz.mesh", Ogre::RGN_DEFAULT, &loader);
    bool read = false;
    try {
        mesh->load();
        read = mesh->isLoaded();
    } catch (const Ogre::Exception&) {
    }
    if (read && !accepted)
        quillofuzz::fail("a mesh the check refuses reached the engine's reader");
    meshes.remove(mesh);
    return 0;
}
