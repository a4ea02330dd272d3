#pragma once

#include "Core/Export/CBaseExporter.h"
#include "Core/Geometry/CMeshUtils.h"

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fbxsdk {
class FbxGeometry;
class FbxLine;
class FbxManager;
class FbxMesh;
class FbxNode;
class FbxScene;
class FbxSurfaceMaterial;
} // namespace fbxsdk

namespace Ogre {
class Light;
class Mesh;
} // namespace Ogre

namespace zelkcore {

class CAxis2Placement;
class CCamera;
class CElement;
class CLight;
class CLightOwner;
class CProduct;
class CProject;
class CViewContext;

// Writes the selection, the current storey or the whole project as a binary FBX file: a node per
// spatial structure and element (named by title and GUID), each engine mesh once as a mesh and a
// line set, Phong materials with an embedded diffuse texture, the lights of lamps, the sky light,
// the view's camera and the user cameras. The scene is built Z up in metres and converted to Y up
// in centimetres before it is written in the file-format version of the settings.
class CFbxExporter : public CBaseExporter {
public:
    using FbxGeometryInfo = std::pair<fbxsdk::FbxMesh*, fbxsdk::FbxLine*>;

    CFbxExporter(CObjPointer<CProject> project, const std::string& path, Options options);
    ~CFbxExporter() override;

    bool doExport(ExportSource source) override;

    // The file-format version ids, with the titles the export dialog lists.
    static void getSupportedVersions(std::vector<std::pair<std::string, std::string>>& versions);
    static const char* getDefaultVersion() { return "FBX201200"; }
    // True when the id equals one of the listed ids byte for byte.
    static bool checkSupportedVersion(const std::string& id);
    // The engine quaternion as FBX Euler angles in degrees.
    static Ogre::Vector3 initFbxRotationByOgreQuaternion(const Ogre::Quaternion& q);

    static constexpr const char* defCameraName = "Default camera";

private:
    bool exportScene(ExportSource source);
    void exportSceneGlobalSettings();
    bool processProduct(CProduct* product);
    bool exportElement(CElement* element);
    bool exportElementMesh(CElement* element, fbxsdk::FbxNode* node, const Ogre::Mesh* mesh, unsigned itemIndex);
    FbxGeometryInfo getFbxGeometry(const Ogre::Mesh* mesh, const std::vector<int>& slots);
    fbxsdk::FbxSurfaceMaterial* getFbxMaterial(const std::string& name);
    bool exportTerrain();
    fbxsdk::FbxNode* addNode(const std::string& name, const CAxis2Placement* placement, bool makeCurrent);
    bool exportLights(const CLightOwner* owner);
    bool addLight(const Ogre::Light* skyLight, const CLight* light);
    // The name, or the name with "_2", "_3", … when a light of this export already has it.
    std::string uniqueLightName(const std::string& name);
    void exportCameras();
    bool addCamera(const CCamera* camera, const CViewContext* context, const std::string& name);
    void convertSceneToDefaultAxisSystem();
    // Adds done units and reports the percentage; false once the user cancelled.
    bool addProgressUnits(unsigned units);
    void clear();

    CObjPointer<CProject> m_project;
    std::string m_path;
    Options m_options;
    fbxsdk::FbxManager* m_manager = nullptr;
    fbxsdk::FbxScene* m_scene = nullptr;
    fbxsdk::FbxNode* m_currentNode = nullptr;
    bool m_countOnly = false;
    int32_t m_totalUnits = 0;
    int32_t m_doneUnits = 0;
    std::map<std::string, fbxsdk::FbxSurfaceMaterial*> m_materials;
    std::set<std::string> m_lightNames;
    // By engine mesh name and the material slots of its sub-meshes.
    std::map<std::string, FbxGeometryInfo> m_geometries;
};

// Makes the writer known for FORMAT_FBX.
void registerFbxExporter();

} // namespace zelkcore
