#pragma once

#include "Core/Export/CBaseExporter.h"
#include "Platform/X3D/X3DSceneGraph.h"

#include <OgreAxisAlignedBox.h>
#include <OgreColourValue.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Ogre {
class Material;
class Mesh;
class SubMesh;
class VertexData;
} // namespace Ogre

namespace zelkcore {

class CPlacement;
class CElement;
class CProduct;
class CProject;

// Writes the selection, the current storey or the whole project as a VRML97 (".wrl") or X3D
// (".x3d") scene: nested transforms of the model tree, shapes whose geometry and appearance are
// written once and then referred to, the sky light, the user cameras and a sky background. The
// model's Z-up is turned to Y-up by the root transform, which also centres the exported box.
//
// The file is written beside its final name and put in place only when the whole export
// succeeded; a failed or cancelled export removes the texture copies it made and nothing else.
class CVRMLExporter : public CBaseExporter {
public:
    // The colours and the texture of an engine material as the scene's material takes them.
    struct OgreMaterialProperty {
        Ogre::ColourValue ambient = Ogre::ColourValue::White;
        Ogre::ColourValue diffuse = Ogre::ColourValue::White;
        Ogre::ColourValue specular = Ogre::ColourValue::White;
        Ogre::ColourValue emissive = Ogre::ColourValue::White;
        float shininess = 0.0f;
        float textureUScale = 1.0f;
        // Radians, in [0, 2π).
        float textureRotation = 0.0f;
        std::string textureName;
    };

    CVRMLExporter(CObjPointer<CProject> project, const std::string& path, bool x3d);
    ~CVRMLExporter() override;

    bool doExport(ExportSource source) override;

    // The name a sub-mesh's geometry is written under: "INDEXED_FACESET_<j>_<mesh>" made a
    // valid identifier, at most 127 characters.
    static std::string createNameForGeometry(const std::string& meshName, unsigned subIndex);
    // "Material_<name>" without braces, "/" made "_", a valid identifier of at most 127 characters.
    static std::string createNameForMaterial(const std::string& materialName);
    static void setOgreMaterialPropertyStruct(OgreMaterialProperty& property, const Ogre::Material* material);

private:
    bool processProduct(CProduct* product, x3d::Node* parent, int* counter, ExportSource source);
    bool processElement(CElement* element, x3d::Node* transform, int* counter);
    x3d::Node* createTransform(x3d::Node* parent, const CPlacement& placement);
    // False when the export must stop; `geometry` stays null for a sub-mesh that gives no shape
    // (points, no usable indices).
    bool writeSubMesh(const Ogre::SubMesh* subMesh, unsigned subIndex, const Ogre::Mesh* mesh,
                      std::unique_ptr<x3d::Node>& geometry);
    void collectGeometry(const Ogre::VertexData* vertexData, x3d::Node* set);
    // The appearance of the material, or a USE of the one written before under its name.
    std::unique_ptr<x3d::Node> writeMaterial(const Ogre::Material* material);
    void addSkyLight(x3d::Node* root);
    void setViewCamera(const Ogre::AxisAlignedBox& box, ExportSource source, x3d::Node* scene);
    void addLights(CElement* element, x3d::Node* transform);
    bool saveToFile();
    bool advanceProgress();
    std::string uniqueName(const std::string& name);
    static bool callbackFnProgressSaveFile(void* user);

    x3d::SceneGraph m_sceneGraph;
    // Mesh name and sub-mesh to the first node written for it; null while counting.
    std::map<std::pair<std::string, unsigned>, const x3d::Node*> m_geometryCache;
    // Engine material name to the first appearance written for it.
    std::map<std::string, const x3d::Node*> m_appearanceCache;
    // The DEF names given: two meshes or materials whose names differ only in characters the
    // identifiers cannot hold still get names of their own.
    std::set<std::string> m_usedNames;
    // Mesh name to whether all its points are numbers, read once an export.
    std::map<std::string, bool> m_finiteMeshes;
    // Texture name to whether its copy lies next to the file.
    std::map<std::string, bool> m_copiedTextures;
    CObjPointer<CProject> m_project;
    double m_progressAccumulator = 0.0;
    double m_progressStep = 1.0;
    std::string m_outputFilePath;
    bool m_x3d = false;
};

// Makes the writer known for FORMAT_WRL and FORMAT_X3D.
void registerVrmlExporter();

} // namespace zelkcore
