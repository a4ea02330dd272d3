#pragma once

#include "Core/Export/CBaseExporter.h"
#include "Core/Geometry/CMeshUtils.h"

#include <OgreAxisAlignedBox.h>
#include <OgreMatrix4.h>
#include <OgreVector.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class DAE;
class daeElement;

namespace Ogre {
class Mesh;
class VertexData;
} // namespace Ogre

namespace zelkcore {

class CCamera;
class CLight;
struct DaePrimitiveList;
struct DaeVertexArrays;
class CProduct;
class CProject;

// Writes the selection, the current storey or the whole project as one COLLADA 1.4.1 document
// through collada-dom: a ".dae" file with a folder of images beside it, or the same packed into a
// zip archive (".zip") or a COLLADA archive (".zae", with "manifest.xml"). Every engine mesh is
// written once as a geometry and instanced by the nodes of the products that show it; materials
// become phong effects; user and predefined cameras and the lights of furniture can be added.
//
// Whatever the export writes lands beside its final name and is renamed over it only when the
// whole document (and archive) was written: a failed or cancelled export leaves an existing file
// of the same name as it was and takes away what it made.
class CDaeExporter : public CBaseExporter {
public:
    // COLLADA's up-axis values, in their order.
    enum UpAxis : int32_t { UP_X = 0, UP_Y = 1, UP_Z = 2 };

    CDaeExporter(CObjPointer<CProject> project, const std::string& path, ExportSource source, Options options,
                 UpAxis upAxis, EExportFormatType format);
    ~CDaeExporter() override;

    bool doExport(ExportSource source) override;

    // The identifier of a mesh or material name: "ID" and the name, every byte outside
    // [A-Za-z0-9.-] written "_" and two hexadecimal digits, so distinct names stay distinct and
    // each result is a valid xs:ID.
    static std::string mangleName(const std::string& name);
    // The text as an xs:NCName, which the document's name attributes are: every character that
    // may not stand where it is written "_", and "_" before a first character that may only follow.
    static std::string ncName(const std::string& text);
    // A file path or relative reference as a URI path: every byte outside RFC 3986's unreserved
    // characters and "/" percent-encoded.
    static std::string encodeUriPath(const std::string& path);
    // The transform at `eye` whose -Z axis points at `target`, with its Y axis towards `up` (or
    // towards +Y when `up` is parallel to the view).
    static Ogre::Matrix4 lookat2matrix(const Ogre::Vector3& eye, const Ogre::Vector3& target, const Ogre::Vector3& up);
    // Transforms, once each, the texture-coordinate pairs of `values` (two numbers a pair) that
    // the index lists address, by the texture matrix as a projective 2D map.
    static void bakeUVList(const Ogre::Matrix4& matrix, const std::vector<const std::vector<uint64_t>*>& lists,
                           std::vector<double>& values);

    // The COLLADA document the last export wrote or packed.
    const std::string& getColladaPath() const { return m_colladaPath; }

private:
    std::string mangle(const std::string& name);
    std::string getNextId();
    daeElement* getElement(daeElement* parent, const char* name);
    void addElement(daeElement* parent, const char* name, const std::string& value);
    void addElement(daeElement* parent, const char* name, float value);
    void addElement(daeElement* parent, const char* name, bool value);
    daeElement* addNode(daeElement* parent, const Ogre::Matrix4& transform, const std::string& name, bool visibleLayer);
    void addTransformMatrix(daeElement* node, const Ogre::Matrix4& m, bool conjugate);
    void addRefToGeometry(const std::string& id);
    void fixIds(daeElement* element, const std::string& suffix);
    bool step();

    bool resolveProducts(ExportSource source, std::vector<CObjPointer<CProduct>>& products);
    void getAllNames(const CObjPointer<CProduct>& product, std::vector<std::string>& meshes,
                     std::vector<std::string>& materials);
    void getNameList(CProduct* element, std::vector<std::string>& meshes, std::vector<std::string>& materials);
    void calcNodes(const CObjPointer<CProduct>& product, int32_t& steps);
    bool addNodes(daeElement* parent, const CObjPointer<CProduct>& product);
    bool addElementNodes(daeElement* parent, CProduct* element);
    void addTerrain(daeElement* visualScene);
    void evaluateScene(daeElement* visualScene);
    void offsetScene(daeElement* visualScene);
    void cleanUnusedGeometry();
    // Whether every point the mesh's sub-meshes may write is a number.
    bool meshFinite(const std::string& meshName);

    // Materials and images.
    bool addMaterialsToLibrary(const std::vector<std::string>& names);
    void addMaterial(daeElement* images, daeElement* materials, daeElement* effects, const std::string& name);
    std::string imageFor(daeElement* images, const CMeshUtils::TextureProperties& texture);
    static void addColor(daeElement* phong, const Ogre::ColourValue& colour, const char* name);
    void bakeUV(daeElement* geometry, const CMeshUtils::MaterialProperties& properties, const std::string& symbol);

    // Geometries.
    bool addMeshesToLibrary(const std::vector<std::string>& names);
    // The mesh as one geometry, or as several where one would hold a text node larger than strict
    // XML readers take.
    void setGeometry(daeElement* library, const Ogre::Mesh* mesh, const Ogre::VertexData* vertexData);
    void writeGeometry(daeElement* library, const std::string& id, DaeVertexArrays& arrays,
                       const std::vector<DaePrimitiveList>& lists);

    // Cameras and lights.
    bool addCameras(daeElement* visualScene);
    bool addLights(daeElement* meshNode, CProduct* product);
    bool addLight(daeElement* parent, const CLight& light);
    void countCameras(int32_t& steps) const;

    // Packaging.
    bool writeDocument();
    bool packArchive();
    void removeWorkFolder();

    int32_t m_completedSteps = 0;
    int32_t m_totalSteps = 0;
    EExportFormatType m_format;
    uint64_t m_idCounter = 0;
    UpAxis m_upAxis;
    Ogre::Matrix4 m_axisA, m_axisAInverse, m_axisB, m_axisBInverse;
    Options m_options;
    std::map<std::string, std::string> m_mangleCache;
    std::map<std::string, std::string> m_textureMap;
    std::map<std::string, CMeshUtils::MaterialProperties> m_materialProperties;
    std::map<std::string, uint32_t> m_geometryRefs;
    // The geometry written for each mangled mesh name.
    std::map<std::string, daeElement*> m_geometries;
    // The geometries that together show each mangled mesh name, the first of them named by it.
    std::map<std::string, std::vector<std::string>> m_geometryParts;
    std::map<std::string, bool> m_finiteMeshes;
    Ogre::AxisAlignedBox m_sceneBounds;
    std::string m_renderCameraNode;
    CObjPointer<CProject> m_project;
    std::string m_path;
    std::string m_imagesFolder;
    std::string m_fileName;
    std::string m_workFolder;
    std::string m_colladaFileName;
    std::string m_colladaPath;
    // Where the document is written before it is renamed over its target (the plain form).
    std::string m_stagedDocument;
    bool m_ownWorkFolder = false;
    // The plain form's images folder was there before the export: its new copies are recorded one
    // by one, so that a failure takes away only those.
    bool m_imagesFolderExisted = false;
    std::unique_ptr<DAE> m_dae;
    daeElement* m_root = nullptr;
};

// Makes the writer known for FORMAT_DAE, FORMAT_DAE_ZIP and FORMAT_ZAE; the up axis comes from
// the settings.
void registerColladaExporter();

} // namespace zelkcore
