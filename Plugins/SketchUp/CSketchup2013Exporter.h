#pragma once

#include "Core/Export/CBaseExporter.h"
#include "Platform/SketchUpApi/SketchUpApi.h"

#include <OgreMatrix4.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Ogre {
class Mesh;
class SubMesh;
class VertexData;
} // namespace Ogre

namespace zelkcore {

class CElement;
class CProduct;
class CProject;

// Builds the selection, the current storey or the whole project as a SketchUp model in memory:
// every product a component instance, identical meshes with identical materials sharing one
// component definition, materials with a colour, an opacity and always a texture, faces with
// soft and smooth edges where the mesh's normals bend. Lengths are in inches. SketchUp files
// cannot be written on this platform: once the model is built the export fails with
// `kSaveUnsupportedText`, leaving no file.
class CSketchup2013Exporter : public CBaseExporter {
public:
    static constexpr const char* kSaveUnsupportedText = "SketchUp files cannot be written on this platform";

    struct CVertexInfo {
        float position[3] = {0, 0, 0};
        float normal[3] = {0, 0, 0};
        float textureCoordinates[2] = {0, 0};
    };
    struct MaterialInfo {
        skpapi::SUMaterialRef material = nullptr;
        double uScale = 1, vScale = 1;
        bool hasTexture = false;
    };
    struct SharedObjectDefs {
        std::string name;
        std::vector<std::string> materials;
        skpapi::SUComponentDefinitionRef definition = nullptr;
        bool filled = false;
    };

    CSketchup2013Exporter(CObjPointer<CProject> project, const std::string& path);
    ~CSketchup2013Exporter() override;

    bool doExport(ExportSource source) override;

    // Why the last export failed; empty after a success.
    const std::string& lastError() const { return m_error; }
    // The model the last export built, kept for inspection until the next export; null when none.
    skpapi::SUModelRef builtModel() const { return m_keptModel; }
    // The mesh name without ".flipX" (exact case) and then without ".lod" (any case).
    static std::string getMeshName(const std::string& meshName);
    // The model version saved for the setting: 2 to 12.
    static int saveVersion(int setting);

private:
    bool DoExport(ExportSource source);
    bool ProcessProduct(skpapi::SUEntitiesRef entities, CProduct* product, uint64_t* counter);
    bool ProcessElement(skpapi::SUEntitiesRef entities, CElement* element, uint64_t* counter);
    skpapi::SUEntitiesRef createContainer(skpapi::SUEntitiesRef entities, const std::string& name,
                                          const Ogre::Matrix4& placement, SharedObjectDefs** shared,
                                          const std::vector<std::string>* materials);
    void CollectGeometry(const Ogre::VertexData* vertexData);
    bool WriteSubMesh(skpapi::SUEntitiesRef entities, const Ogre::SubMesh* subMesh, MaterialInfo* material,
                      bool twoSided);
    MaterialInfo* TranslateMaterials(const std::string& name);
    void InitSkpMaterial(const std::string& name, MaterialInfo& record);
    void Clear();

    std::vector<CVertexInfo> m_vertices;
    CObjPointer<CProject> m_project;
    std::string m_path;
    skpapi::SUModelRef m_model = nullptr;
    skpapi::SUModelRef m_keptModel = nullptr;
    std::map<std::string, std::unique_ptr<MaterialInfo>> m_materials;
    double m_progress = 0;
    double m_step = 1;
    bool m_mergeCoplanarFaces = true;
    std::vector<SharedObjectDefs> m_sharedDefinitions;
    std::string m_error;
};

} // namespace zelkcore
