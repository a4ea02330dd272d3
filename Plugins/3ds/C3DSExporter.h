#pragma once

#include "Core/Export/CBaseExporter.h"
#include "Core/Export/CExportVisitor.h"
#include "Core/Geometry/CMeshUtils.h"

#include <OgreMatrix4.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

struct Lib3dsFile;
struct Lib3dsNode;

namespace zelkcore {

class CAxis2Placement;
class CCamera;
class CElement;
class CLightOwner;
class CProject;
class CSpatialStructure;

// Writes the selection, the current storey or the whole project as one 3D Studio file through
// lib3ds: a node tree that mirrors the spatial structures and elements, each mesh and material
// combination written once ("m_0", "m_1", …) and instanced by mesh nodes (an item that shows the
// mirrored copy of a mesh instances the plain one with its X scale negated), materials ("mt_0", …)
// with their first texture copied beside the file ("txt_0.png", …), the lights of lamps and the
// cameras. One unit of the file is one metre. A mesh over the format's 65535 vertices is written
// with its vertices of equal position and texture coordinates merged, and as several meshes where
// it still has more vertices or faces than that; one without faces or with points that are not
// numbers is left out, and an element left without any mesh is listed among the products not
// exported.
class C3DSExporter : public CBaseExporter, public CExportVisitor {
public:
    struct NodeInfo {
        Lib3dsNode* node = nullptr;
        Ogre::Matrix4 world = Ogre::Matrix4::IDENTITY;
    };

    C3DSExporter(CObjPointer<CProject> project, const std::string& path, ExportSource source, Options options);
    ~C3DSExporter() override;

    // The source given at construction counts, unless the writer was made through the format's
    // factory, which cannot know it: then the source of the call does.
    bool doExport(ExportSource source) override;
    void takeSourceFromCall() { m_sourceFromCall = true; }

    // A light's multiplier and outer range from its attenuation terms; where a term of zero gives
    // no finite value, the format's defaults stand in.
    static void lightRanges(float constant, float linear, float luminosity, float& multiplier, float& outerRange);

    void exportProduct(CElement* element) override;
    void exportCamera(CCamera* camera) override;
    void processHostNodes(CSpatialStructure* structure, CVisitor::Flags flags) override;

private:
    void step(unsigned units);
    // A node under the innermost open host node (or the top); null in the counting pass.
    NodeInfo addNode(const char* meshName, const std::string& instance, const Ogre::Vector3& position,
                     const Ogre::Quaternion& orientation, const Ogre::Vector3& scale, const NodeInfo* parent);
    // Appends the node to the parent's children (or the file's top nodes).
    void insertNode(Lib3dsNode* node, Lib3dsNode* parent);
    // Takes away the node appended last under its parent.
    void removeLastNode(Lib3dsNode* node);
    void writeMaterials(const std::vector<std::string>& ids);
    // False when the mesh cannot be written.
    bool writeMesh(const MeshMaterialInfo& record);
    // One mesh of the file, named "m_" and its number, that the format can hold; returns its name.
    std::string writeMeshPiece(const CMeshUtils::MeshProperties& properties, const MeshMaterialInfo& record);
    void writeLights(const CLightOwner* owner, const NodeInfo& node, bool mirrored);
    std::string textureFileName(const std::string& texture);

    CObjPointer<CProject> m_project;
    std::string m_path;
    std::shared_ptr<Lib3dsFile> m_file;
    std::string m_folder;
    bool m_counting = false;
    // The file's meshes that hold each mesh and material combination.
    std::map<MeshMaterialInfo, std::vector<std::string>, lessKeyComp> m_meshes;
    // The elements written in this pass: one node each, however often the walk meets them.
    std::unordered_set<const CElement*> m_exported;
    // Records whose mesh could not be written.
    std::map<MeshMaterialInfo, bool, lessKeyComp> m_skipped;
    std::map<std::string, std::string> m_materials;
    std::map<std::string, std::string> m_textures;
    std::deque<NodeInfo> m_hostNodes;
    // The last child of each node (null: of the file), for appending in order.
    std::map<Lib3dsNode*, Lib3dsNode*> m_lastChild;
    uint32_t m_cameraCount = 0;
    uint32_t m_lightCount = 0;
    uint32_t m_nodeCount = 0;
    uint32_t m_meshCount = 0;
    uint64_t m_totalUnits = 0;
    uint64_t m_doneUnits = 0;
    bool m_cancelled = false;
    bool m_sourceFromCall = false;
};

// Makes the writer known for FORMAT_3DS.
void register3DSExporter();

} // namespace zelkcore
