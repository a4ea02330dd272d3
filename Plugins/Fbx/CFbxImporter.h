#pragma once

#include "Core/Import/CBaseImporter.h"
#include "Core/Import/OgreXMLWriter.h"
#include "Platform/FbxSdk/FbxRecords.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zelkcore {

// Imports FBX scenes: the node tree with its meshes, materials and point and spot lights becomes
// a furniture, or a group of them, whose meshes are stored among the imported meshes. Two or more
// products are merged into one "merged_" furniture unless the split mode is 2.
class CFbxImporter : public CBaseImporter {
public:
    CFbxImporter(std::string path, bool importBackFaces, int64_t splitToInstances, bool mergeSubmeshes,
                 bool importLines);

    // The factory registered for "fbx".
    static std::shared_ptr<CBaseImporter> create(const std::string& path, const ImportSettings& settings);

    // A cancelled import answers null and takes away every file it wrote.
    CObjPointer<CProduct> importNative(CSpatialStructure* structure, CBaseImporterExtras& extras) override;
    std::vector<std::string> getImportedMaterialNameList() const override { return m_importedMaterials; }
    std::vector<std::string> getImportedMeshNameList() const override { return m_importedMeshes; }

    // Runs the FBX reader's library part on the file's bytes in the reader program, so that a
    // fault, a loop or a hunger of the library on a file from outside costs the import and not
    // the program: the reader's `isolate`. `stop` is asked while it reads; true ends the reader.
    static bool readApart(const void* data, size_t size, const std::string& textureFolder,
                          const std::function<bool()>& stop, std::string& answer, std::string& error);

    // The program's description of a file material: colours times their factors, shininess the
    // specular exponent within 1..128, transparency applied to the colours, the diffuse texture
    // found through the navigator when one is given.
    static std::shared_ptr<OgreXMLWriter::Material> materialFromRecord(const FbxMaterialRecord& record,
                                                                       const std::string& name,
                                                                       CImportingFilesNavigator* navigator);
    // The colours multiplied by (1 − T·f) per channel, their alpha 1 − luminance(T)·f.
    static void applyFbxTransparency2Color(Ogre::ColourValue& colour, const Ogre::ColourValue& transparent,
                                           float factor);
    // One mesh of the scene model for the node's meshes: vertices shared, normals summed from the
    // faces when the file has none, and with back faces a second, turned copy of every triangle
    // on vertices of negated normals. A mesh with a triangle corner past its vertices is left out.
    static std::shared_ptr<OgreXMLWriter::Mesh> meshFromRecords(const FbxSceneRecord& scene,
                                                                const std::vector<int>& meshes,
                                                                const std::vector<std::string>& materialNames,
                                                                bool importBackFaces, bool mergeSubmeshes);

private:
    struct PendingLight {
        FbxLightRecord light;
        Ogre::Matrix4 world;
    };

    void walk(const FbxSceneRecord& scene, const FbxNodeRecord& record,
              const std::shared_ptr<OgreXMLWriter::ObjectTree>& node, const Ogre::Matrix4& world,
              const std::vector<std::string>& materialNames);
    void attachLights(CProduct* product);
    void forgetWrittenFiles(CBaseImporterExtras& extras);

    std::string m_path;
    bool m_importBackFaces = false;
    int64_t m_splitToInstances = 0;
    bool m_mergeSubmeshes = false;
    bool m_importLines = false;

    size_t m_processedNodes = 0, m_totalNodes = 0;
    // A geometry shown by several nodes is converted once.
    std::map<std::vector<int>, std::shared_ptr<OgreXMLWriter::Object>> m_convertedGeometries;
    std::vector<PendingLight> m_lights;
    std::string m_textureFolder;
    std::vector<std::string> m_importedMaterials, m_importedMeshes;
};

} // namespace zelkcore
