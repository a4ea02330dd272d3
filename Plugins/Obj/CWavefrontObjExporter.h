#pragma once

#include "Core/Export/CBaseExporter.h"
#include "Core/Geometry/CMeshUtils.h"

#include <OgreColourValue.h>
#include <OgreMatrix3.h>
#include <OgreMatrix4.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace Ogre {
class SubMesh;
class VertexData;
} // namespace Ogre

namespace zelkcore {

class CElement;
class CProduct;

// Writes the selection, the current storey or the whole project as a Wavefront OBJ file with its
// MTL library and copies of the textures, into a folder or packed into one zip file. The model's
// Z-up is turned to Y-up; lamps can carry small emissive markers and the terrain can be added.
// "#QLLO" comments record the model tree inside the OBJ text.
//
// Everything is written beside its final name first and put in place only when the whole export
// succeeded, so a failed or cancelled export leaves files of the same name as they were and
// removes whatever it made.
class CWavefrontObjExporter : public CBaseExporter {
public:
    // One vertex of the vertex data being written, in export space.
    struct CVertexInfo {
        float position[3] = {0, 0, 0};
        float normal[3] = {0, 0, 0};
        // As the mesh holds them; the flip of v depends on the material in use when written.
        float textureCoordinates[2] = {0, 0};
        // -1 while the sub-mesh being written does not use the vertex, else its place among the
        // vertices written for it.
        int32_t ordinal = -1;
        bool hasNormal = false;
        bool hasTextureCoordinates = false;
    };

    // The emissive material of the lamp markers of one luminosity and colour.
    struct CLightInfo {
        float luminosity = 0.0f;
        Ogre::ColourValue colour;
        std::string materialName;
    };

    // `path` is folder/name.obj for FORMAT_OBJ, the zip file for FORMAT_OBJ_ZIP.
    CWavefrontObjExporter(CObjPointer<CProject> project, const std::string& path, Options options,
                          EExportFormatType format);
    ~CWavefrontObjExporter() override;

    bool doExport(ExportSource source) override;

    // The OBJ file written (or packed) by the last export.
    const std::string& getObjPath() const { return m_objPath; }

private:
    using Triangle = std::array<uint32_t, 3>;
    // A file written beside its final place, moved there when the export succeeds.
    struct Staged {
        std::string temporary;
        std::string target;
    };

    bool resolveProducts(ExportSource source, std::vector<CObjPointer<CProduct>>& products, std::string& header,
                         std::string& storeyTitle) const;
    bool prepareOutput(const std::string& name);
    // A new file that becomes `target`: beside it for the folder form, in the private folder for
    // the zip form. Empty when it cannot be made.
    std::string stage(const std::string& target);
    bool commit();
    void discard();

    bool productPass(const std::vector<CObjPointer<CProduct>>& products, const std::string& header,
                     const std::string& storeyTitle);
    std::string groupName(const std::string& title);
    bool processProduct(CProduct* product, bool counting);
    bool processElement(CElement* element, bool counting);
    bool writeSubmesh(const Ogre::SubMesh* subMesh, bool hasSharedVertices);
    bool writeLights(CElement* element, const Ogre::Matrix4& elementMatrix);
    bool writeTerrain();
    void collectVertices(const Ogre::VertexData* vertexData);
    // Writes the used vertices of the table and the triangles over them; false on a cancel.
    bool writeVerticesAndFaces(const std::vector<Triangle>& triangles);
    void applyMaterial(const std::string& name);
    void registerMaterial(const std::string& name);
    bool writeMaterialLibrary(const std::string& path);
    void copyTextures();
    bool packZip();

    CObjPointer<CProject> m_project;
    Options m_options;
    EExportFormatType m_format;
    std::string m_path;
    std::string m_folder;
    std::string m_zipDestination;
    std::string m_objPath;
    std::string m_mtlName;
    std::vector<CVertexInfo> m_vertices;
    std::map<std::string, CMeshUtils::MaterialProperties> m_materials;
    std::list<std::string> m_textures;
    std::vector<CLightInfo> m_lightMaterials;
    uint64_t m_facesDone = 0;
    FILE* m_file = nullptr;
    Ogre::Matrix4 m_vertexTransform = Ogre::Matrix4::IDENTITY;
    Ogre::Matrix3 m_normalMatrix = Ogre::Matrix3::IDENTITY;
    Ogre::Matrix4 m_textureTransform = Ogre::Matrix4::IDENTITY;
    std::string m_currentMaterial;
    int32_t m_elementCount = 0;
    int32_t m_unnamedObjects = 0;
    int32_t m_unnamedGroups = 0;
    uint64_t m_triangleCount = 0;
    bool m_keepPlacement = true;
    bool m_textureTransformFlag = false;
    // The material in use clamps its texture: v is written as 1 - v rather than -v.
    bool m_clampFlag = false;
    std::vector<Staged> m_staged;
    // The zip form's own folder, removed at the end whatever happens.
    std::string m_privateFolder;
};

// The file name a texture is copied and referred to under: the name without its extension made
// file-safe, "." and the extension made file-safe, so that no name leaves the export's folder.
std::string zelkTextureName2FileName(const std::string& textureName);
// Turns the library's environment-mapped metals into flat colours with a gloss.
void correctPhisicalMaterials(CMeshUtils::MaterialProperties& properties, const std::string& displayName);

// Makes the writer known for FORMAT_OBJ and FORMAT_OBJ_ZIP.
void registerWavefrontObjExporter();

} // namespace zelkcore
