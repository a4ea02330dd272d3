// Feeds arbitrary bytes to the engine mesh XML reader, as a model file the user imports brings
// them, with the part after a line "#material" as the material script beside it, which the
// import reads into the engine's materials. Besides crashes, a finding is a mesh the reader
// accepts that reaches outside itself: a face index beyond its vertices, an index list longer
// than its buffer, a vertex count larger than a buffer bound to the vertex data, or a
// level-of-detail face list left empty.

#include "Core/Foundation/System/CResourceLocator.h"
#include "Plugins/OgreMeshXmlImporter/CMeshXMLImporter.h"
#include "Plugins/OgreMeshXmlImporter/OgreXMLMeshSerializer.h"
#include "Tests/Fuzz/FuzzScratch.h"
#include "Tests/Fuzz/OgreHeadless.h"

#include <OgreException.h>
#include <OgreHardwareBufferManager.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreSubMesh.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

void checkVertices(const Ogre::VertexData* data) {
    if (!data)
        return;
    const Ogre::VertexBufferBinding::VertexBufferBindingMap& bindings = data->vertexBufferBinding->getBindings();
    for (const auto& [source, buffer] : bindings)
        if (buffer && buffer->getNumVertices() < data->vertexStart + data->vertexCount)
            quillofuzz::fail("a vertex count beyond a bound buffer");
    for (const Ogre::VertexElement& element : data->vertexDeclaration->getElements())
        if (data->vertexCount > 0 && !data->vertexBufferBinding->isBufferBound(element.getSource()))
            quillofuzz::fail("a declared element without its buffer");
}

void checkIndices(const Ogre::IndexData* indices, size_t vertexCount) {
    if (!indices || indices->indexCount == 0)
        return;
    const Ogre::HardwareIndexBufferSharedPtr& buffer = indices->indexBuffer;
    if (!buffer || buffer->getNumIndexes() < indices->indexStart + indices->indexCount)
        quillofuzz::fail("an index list longer than its buffer");
    std::vector<unsigned char> bytes(buffer->getSizeInBytes());
    buffer->readData(0, bytes.size(), bytes.data());
    const bool wide = buffer->getType() == Ogre::HardwareIndexBuffer::IT_32BIT;
    for (size_t i = indices->indexStart; i < indices->indexStart + indices->indexCount; ++i) {
        uint32_t value = 0;
        std::memcpy(&value, bytes.data() + i * (wide ? 4 : 2), wide ? 4 : 2);
        if (value >= vertexCount)
            quillofuzz::fail("a face index beyond its vertices");
    }
}

// The script's materials as the import makes them; what it made and wrote goes again, so that
// the process does not grow from one input to the next.
void importScript(const std::string& script) {
    const std::filesystem::path folder = quillofuzz::freshScratchFolder("meshxml");
    const std::string path = (folder / "fuzz.material").string();
    quillofuzz::writeScratchFile("meshxml/fuzz.material", reinterpret_cast<const uint8_t*>(script.data()),
                                 script.size());
    std::map<std::string, std::string> made;
    {
        zelkcore::CMeshXMLImporter importer("", path, true, false);
        importer.importMaterialsFromFile(path, made, true);
    }
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    for (const auto& [source, name] : made)
        if (materials.resourceExists(name, Ogre::RGN_AUTODETECT))
            materials.remove(name, Ogre::RGN_AUTODETECT);
    std::error_code ignored;
    std::filesystem::remove(zelkcore::CResourceLocator::constructTempUserPath(zelkcore::CResourceLocator::MaterialScripts,
                                                                              "Imported.zelk_material"),
                            ignored);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quillofuzz::scratchFolder();
    quillofuzz::startHeadlessEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find("\n#material\n");
    if (split != std::string::npos)
        importScript(input.substr(split + 11));
    size = split == std::string::npos ? size : split;
    Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
    Ogre::MeshPtr mesh = meshes.createManual("fuzz.mesh.xml", Ogre::RGN_DEFAULT);
    mesh->load();
    bool read = false;
    try {
        Ogre::XMLMeshSerializer serializer;
        serializer.importMeshFromText("fuzz.mesh.xml", std::string(reinterpret_cast<const char*>(data), size),
                                      Ogre::VET_COLOUR_ABGR, mesh.get(), nullptr);
        read = true;
    } catch (const Ogre::Exception&) {
    }
    if (read) {
        checkVertices(mesh->sharedVertexData);
        for (const Ogre::SubMesh* sub : mesh->getSubMeshes()) {
            const Ogre::VertexData* vertices = sub->useSharedVertices ? mesh->sharedVertexData : sub->vertexData;
            if (!vertices && sub->indexData->indexCount > 0)
                quillofuzz::fail("faces without vertices");
            checkVertices(sub->vertexData);
            const size_t count = vertices ? vertices->vertexCount : 0;
            checkIndices(sub->indexData, count);
            for (const Ogre::IndexData* level : sub->mLodFaceList) {
                if (!level)
                    quillofuzz::fail("a level-of-detail face list left empty");
                checkIndices(level, count);
            }
        }
        // What the program does next with an accepted mesh.
        try {
            mesh->buildEdgeList();
        } catch (const Ogre::Exception&) {
        }
    }
    meshes.remove(mesh);
    return 0;
}
