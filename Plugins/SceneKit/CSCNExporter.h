#pragma once

#include "Core/Export/CBaseExporter.h"
#include "Platform/UsdZ/UsdNode.h"
#include "Plugins/SceneKit/CSCNMaterial.h"
#include "Plugins/SceneKit/CSCNMesh.h"

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <map>
#include <memory>
#include <string>

namespace zelkcore {

class CProduct;
class CProject;

// Builds the scene model of the selection, the current storey or the project: a "qllo_root"
// node holding the model tree (structures, products, their placed meshes), the model centred in
// plan with its floor kept, turned to Y up and by the site's north. Meshes and materials are
// converted once and shared. The platform's own scene files cannot be written here: `doExport`
// builds the scene and then refuses the file; the USDZ writer derives from this one and writes
// the scene as USD.
class CSCNExporter : public CBaseExporter {
public:
    static constexpr const char* kCannotWriteScenes = "SceneKit scenes cannot be written on this platform";

    CSCNExporter(CObjPointer<CProject> project, const std::string& path, Options options);
    ~CSCNExporter() override;

    bool doExport(ExportSource source) override;
    // Builds the scene, its model scaled by `scale`; false on a cancel, with nothing to export or
    // when no product gave a node.
    bool exportScene(ExportSource source, float scale);

    // The scene's root node: its one child is "qllo_root". Null until a scene is built.
    const usdz::Node* getScene() const { return m_scene.get(); }
    // Texture key to the file, of every texture the materials named.
    const CSCNMaterial::TextureMap& getTextures() const { return m_textures; }
    // Why the last export failed, for the user; empty when it did not say.
    const std::string& getErrorMessage() const { return m_errorMessage; }

    static usdz::Matrix4d placementMatrix(const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
                                          const Ogre::Vector3& scale);

protected:
    // Adds the units and reports the share of the counted total; false once cancelled.
    bool reportUnits(uint32_t units);
    // The share reported last, in percent.
    unsigned short lastPercent() const { return m_lastPercent; }
    void setErrorMessage(std::string message) { m_errorMessage = std::move(message); }
    void clear();

    CObjPointer<CProject> m_project;
    Options m_options;
    std::string m_path;

private:
    uint32_t preparePass(CProduct* product);
    bool exportPass(usdz::Node* parent, CProduct* product, bool force);
    bool exportTerrain(usdz::Node* parent);
    bool isFilteredFurniture(const CProduct* product) const;
    usdz::Node* addNode(usdz::Node* parent, const usdz::Matrix4d& transform, const std::string& name);
    void addGeometryToNode(usdz::Node* node, const std::string& meshName);
    void addMaterialToNode(usdz::Node* node, const std::string& materialName, size_t index);

    std::map<std::string, std::shared_ptr<CSCNMesh>> m_meshes;
    std::map<std::string, std::shared_ptr<CSCNMaterial>> m_materials;
    // Names that gave nothing, so that they are not tried again.
    std::map<std::string, bool> m_failedNames;
    CSCNMaterial::TextureMap m_textures;
    std::unique_ptr<usdz::Node> m_scene;
    uint32_t m_totalUnits = 0;
    uint32_t m_doneUnits = 0;
    unsigned short m_lastPercent = 0;
    std::string m_errorMessage;
};

} // namespace zelkcore
