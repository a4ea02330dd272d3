/*
 * Turns a project into a 3DS file with one visitor that walks the project twice, first to count
 * units of work for the progress and then to fill a lib3ds file in memory. Structures open host
 * nodes on a stack, and elements and cameras hang below the innermost one. An element first has
 * its materials written, then its meshes, which are shared through maps, then the nodes that place
 * them, and last its lights. Saving goes through a temporary file, and a failed or cancelled
 * export removes the files it created.
 */
#include "Plugins/3ds/C3DSExporter.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Geometry/CAxis2Placement.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Geometry/CMeshUtils.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View3D/CLight.h"
#include "Core/View3D/CLightOwner.h"

#include <Ogre.h>

#include <lib3ds/camera.h>
#include <lib3ds/file.h>
#include <lib3ds/light.h>
#include <lib3ds/material.h>
#include <lib3ds/mesh.h>
#include <lib3ds/node.h>

#include <cmath>
#include <cstring>

namespace zelkcore {

namespace {

// The format counts vertices and faces of a mesh in 16 bits.
constexpr size_t kMaxCount = 65535;
// What a light gets where its attenuation gives no finite value.
constexpr float kDefaultMultiplier = 1.0f;
constexpr float kDefaultOuterRange = 1000.0f;

// Indexed by the camera's definition type, 1 to 6; the empty first entry fills the place of 0, so
// type 3 gives "left".
const char* const kPredefinedNames[] = {"", "front", "back", "left", "right", "top", "bottom"};

void copyName(char (&target)[64], const std::string& name) {
    // A name longer than 63 bytes is cut. strncpy writes no terminator in that case, so the last
    // byte is set by hand.
    std::strncpy(target, name.c_str(), sizeof target - 1);
    target[sizeof target - 1] = '\0';
}

void setVector(float* target, const Ogre::Vector3& v) {
    target[0] = v.x;
    target[1] = v.y;
    target[2] = v.z;
}

// Serves position and scale alike, as both are tracks of three linear values. One key at frame 0
// makes the value hold for the whole animation. The track owns the key from the insertion on.
void addPositionKey(Lib3dsLin3Track& track, const Ogre::Vector3& v) {
    Lib3dsLin3Key* key = lib3ds_lin3_key_new();
    key->tcb.frame = 0;
    setVector(key->value, v);
    lib3ds_lin3_track_insert(&track, key);
}

bool finite(const Ogre::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

constexpr const char* kMirrorSuffix = ".flipX";

// The plain mesh of an item that shows the engine's mirrored copy of it, loaded when the engine
// does not hold it; null for any other item, and when the plain mesh is not there or does not have
// the copy's sub-meshes (their materials would not match).
Ogre::MeshPtr baseOfMirroredMesh(const CRepresentItem3D& item, const Ogre::MeshPtr& mesh) {
    const std::string& name = mesh->getName();
    const size_t suffix = std::strlen(kMirrorSuffix);
    // A name must be longer than the suffix, so that something is left for the base: "chair.flipX"
    // gives "chair".
    if (!(item.getFlags() & CRepresentItem::kMirrorX) || name.size() <= suffix ||
        name.compare(name.size() - suffix, suffix, kMirrorSuffix) != 0)
        return Ogre::MeshPtr();
    const std::string baseName = name.substr(0, name.size() - suffix);
    Ogre::MeshPtr base = Ogre::MeshManager::getSingleton().getByName(
        baseName, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    if (!base) {
        // Asks for the same item without its mirror flag. A mesh that comes back under another
        // name is not the base of this copy and is dropped.
        base = CRepresentItem3D::loadMesh(item.getName(), (item.getFlags() & 0xff) & ~CRepresentItem::kMirrorX);
        if (base && base->getName() != baseName)
            base.reset();
    }
    if (!base || base->getNumSubMeshes() != mesh->getNumSubMeshes())
        return Ogre::MeshPtr();
    return base;
}

} // namespace

void register3DSExporter() {
    CBaseExporter::registerFactory(FORMAT_3DS, [](CObjPointer<CProject> project, const std::string& path,
                                                  CBaseExporter::Options options,
                                                  EExportFormatType) -> std::shared_ptr<CBaseExporter> {
        // The writer is made for the project source, as the source is not known here yet; doExport
        // is told the real one and compares the two.
        auto writer = std::make_shared<C3DSExporter>(std::move(project), path, CBaseExporter::SOURCE_PROJECT, options);
        writer->takeSourceFromCall();
        return writer;
    });
}

C3DSExporter::C3DSExporter(CObjPointer<CProject> project, const std::string& path, ExportSource source,
                           Options options)
    : CExportVisitor(project, options, source), m_project(std::move(project)), m_path(path) {}

C3DSExporter::~C3DSExporter() {
    m_file.reset();
    m_meshes.clear();
    m_materials.clear();
    m_textures.clear();
    m_hostNodes.clear();
}

void C3DSExporter::step(unsigned units) {
    // The same calls serve both walks: in the first they add to the total, in the second to the
    // work done. With a total of 40 units, 10 done give 25 percent. The cap at 100 is needed
    // because lights take steps that the counting walk does not add. A true answer from
    // updateProgress means stop.
    if (m_counting) {
        m_totalUnits += units;
        return;
    }
    m_doneUnits += units;
    const uint64_t percent = m_totalUnits ? m_doneUnits * 100 / m_totalUnits : 100;
    if (updateProgress((unsigned short)std::min<uint64_t>(100, percent)))
        m_cancelled = true;
}

bool C3DSExporter::doExport(ExportSource source) {
    if (!m_project || m_path.empty())
        return false;
    if (m_sourceFromCall && source != getSource()) {
        // The visitor gathers its products when it is made: a writer for the source runs instead.
        C3DSExporter writer(m_project, m_path, source, getOptions());
        // The inner writer reports through this object, so the caller sees its progress and can
        // stop it. The products it left out and the paths it created are copied back below, since
        // they would vanish with it.
        writer.setUpdateProps([this](void*, unsigned short percent) { return updateProgress(percent); }, nullptr);
        const bool ok = writer.doExport(source);
        for (const auto& product : writer.getProductsNotExported())
            addProductNotExported(product);
        for (const std::string& path : writer.createdPaths())
            recordCreatedPath(path);
        return ok;
    }
    m_folder = CXFileManager::stringByDeletingLastPathComponent(m_path);
    if (m_folder.empty())
        m_folder = ".";
    if (!CXFileManager::directoryExistsAtPath(m_folder)) {
        CXLogMessage(0, "can't save \"%s\"", m_path.c_str());
        return false;
    }
    // A shared_ptr runs its deleter even for a null pointer, so the deleter has to test for it.
    m_file = std::shared_ptr<Lib3dsFile>(lib3ds_file_new(), [](Lib3dsFile* file) {
        if (file)
            lib3ds_file_free(file);
    });
    if (!m_file) {
        CXLogMessage(0, "can't create lib3ds file");
        return false;
    }
    // One unit of the file is one metre.
    m_file->master_scale = 39.370079f;
    const auto behaviour = CVisitor::Behaviour(CVisitor::kBeforeChildren | CVisitor::kAfterChildren);
    {
        CXOgreLockGuard lock;
        m_counting = true;
        m_project->visitAll(this, behaviour, -1);
        m_counting = false;
        // The counting walk has marked elements in m_exported and meshes in m_skipped, and if
        // these stayed the second walk would pass over them all. The counters restart so that
        // names and node ids begin at 0.
        m_meshes.clear();
        m_exported.clear();
        m_skipped.clear();
        m_materials.clear();
        m_textures.clear();
        m_hostNodes.clear();
        m_lastChild.clear();
        m_cameraCount = m_lightCount = m_nodeCount = m_meshCount = 0;
        m_project->visitAll(this, behaviour, -1);
    }
    bool ok = !m_cancelled;
    if (ok) {
        // The scene is saved beside the target and then put in its place, so a failed save does
        // not leave a half-written file under the final name. Whether the target existed must be
        // asked before the replacement, since only a new file is recorded as created.
        const std::string temporary = CXFileManager::createTemporaryFileBeside(m_path);
        const bool existed = CXFileManager::fileExistsAtPath(m_path);
        ok = !temporary.empty() && lib3ds_file_save(m_file.get(), temporary.c_str()) &&
             CXFileManager::replaceFileWithTemporary(temporary, m_path);
        if (!ok) {
            CXLogMessage(0, "can't save \"%s\"", m_path.c_str());
            if (!temporary.empty() && CXFileManager::fileExistsAtPath(temporary))
                CXFileManager::removeItemAtPath(temporary);
        } else if (!existed) {
            recordCreatedPath(m_path);
        }
    }
    // Textures were copied during the walk, before the save, so a stop or a failed save has to
    // take them back as well.
    if (!ok)
        removeCreatedPaths();
    m_file.reset();
    return ok;
}

// Adds an object node under `parent`, or under the innermost open structure when that is null, and
// returns it with its world matrix. A null mesh name makes a group node without geometry. While
// counting, nothing is made and the returned node pointer is not to be used.
C3DSExporter::NodeInfo C3DSExporter::addNode(const char* meshName, const std::string& instance,
                                             const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
                                             const Ogre::Vector3& scale, const NodeInfo* parent) {
    NodeInfo info;
    if (m_counting)
        return info;
    if (!parent && !m_hostNodes.empty())
        parent = &m_hostNodes.back();
    Lib3dsNode* node = lib3ds_node_new_object();
    copyName(node->name, meshName ? meshName : "$$$DUMMY");
    copyName(node->data.object.instance, instance);
    node->node_id = Lib3dsWord(m_nodeCount++);
    node->parent_id = parent && parent->node ? parent->node->node_id : LIB3DS_NO_PARENT;
    // A position or scale with a value that is not finite is replaced as a whole, by the origin or
    // by a scale of 1, so that such numbers do not reach the tracks or the node's data.
    const Ogre::Vector3 p = finite(position) ? position : Ogre::Vector3::ZERO;
    const Ogre::Vector3 s = finite(scale) ? scale : Ogre::Vector3::UNIT_SCALE;
    addPositionKey(node->data.object.pos_track, p);
    addPositionKey(node->data.object.scl_track, s);
    Ogre::Radian angle;
    Ogre::Vector3 axis;
    orientation.ToAngleAxis(angle, axis);
    if (!finite(axis) || !std::isfinite(angle.valueRadians())) {
        axis = Ogre::Vector3::UNIT_Z;
        angle = 0;
    }
    Lib3dsQuatKey* key = lib3ds_quat_key_new();
    key->tcb.frame = 0;
    setVector(key->axis, axis);
    // The key's angle turns the opposite way to Ogre's, so a quarter turn of 1.5708 is stored as
    // -1.5708.
    key->angle = -angle.valueRadians();
    lib3ds_quat_track_insert(&node->data.object.rot_track, key);
    setVector(node->data.object.pos, p);
    setVector(node->data.object.scl, s);
    insertNode(node, parent ? parent->node : nullptr);
    Ogre::Matrix4 local;
    local.makeTransform(p, s, orientation);
    info.node = node;
    // Each node carries the product of the matrices above it, which lets writeLights compute world
    // positions without climbing the tree.
    info.world = (parent ? parent->world : Ogre::Matrix4::IDENTITY) * local;
    return info;
}

void C3DSExporter::insertNode(Lib3dsNode* node, Lib3dsNode* parent) {
    // Appended at the end of its parent's children, kept in order: the library's own insertion
    // looks the parent up and sorts the siblings by name, which takes far longer on large storeys.
    node->parent = parent;
    node->next = nullptr;
    // Holds the last child of each parent, with null standing for the top level. The lookup
    // creates a null entry for a parent seen for the first time, and that is the case where the
    // node becomes the head of its list. After A and then B are added to P, P's children start at
    // A, A links to B, and the entry holds B.
    Lib3dsNode*& last = m_lastChild[parent];
    if (last)
        last->next = node;
    else if (parent)
        parent->childs = node;
    else
        m_file->nodes = node;
    last = node;
}

// Takes out the node added last under its parent, without freeing it. It must be the last one,
// because the sibling before it becomes the new end of the list; with no sibling the entry turns
// null and the next insertion starts the list afresh.
void C3DSExporter::removeLastNode(Lib3dsNode* node) {
    Lib3dsNode** link = node->parent ? &node->parent->childs : &m_file->nodes;
    Lib3dsNode* previous = nullptr;
    while (*link && *link != node) {
        previous = *link;
        link = &(*link)->next;
    }
    if (*link)
        *link = node->next;
    m_lastChild[node->parent] = previous;
    // The node's own entry goes too, since its address may be used again for a new node after it
    // is freed.
    m_lastChild.erase(node);
    node->parent = nullptr;
    node->next = nullptr;
}

void C3DSExporter::processHostNodes(CSpatialStructure* structure, CVisitor::Flags flags) {
    if (m_cancelled)
        return;
    if (flags == CVisitor::kVisitAfterChildren) {
        // Undoes the push made on the way in. Nothing is pushed while counting, so nothing is
        // popped then either.
        if (!m_counting && !m_hostNodes.empty())
            m_hostNodes.pop_back();
        return;
    }
    step(1);
    const NodeInfo node = addNode(nullptr, structure->getTitleName(), structure->getLocation(),
                                  structure->getDirection(), structure->getScale(), nullptr);
    // A structure whose children are walked stays open until it is left.
    if (flags == CVisitor::kVisitBeforeChildren && !m_counting)
        m_hostNodes.push_back(node);
}

// Copies a texture beside the export once and returns its new name, or an empty one when the copy
// fails. Failures are stored as well, so they are neither tried nor logged again, and they use up
// a number: after two textures, the third is txt_2 whether or not the first two were copied.
std::string C3DSExporter::textureFileName(const std::string& texture) {
    const auto known = m_textures.find(texture);
    if (known != m_textures.end())
        return known->second;
    std::string extension = CGlobals::adaptName(CXFileManager::pathExtension(texture));
    std::string name = "txt_" + std::to_string(m_textures.size());
    if (!extension.empty())
        name += "." + extension;
    const std::string target = CXFileManager::stringByAppendingPathComponent(m_folder, name);
    // A file that was there before the export is not recorded, so the clean-up after a failure
    // does not delete it.
    const bool existed = CXFileManager::fileExistsAtPath(target);
    if (!CGlobals::copyRenameTexture(texture, m_folder, name)) {
        CXLogMessage(0, "3DS export: the texture '%s' could not be copied", texture.c_str());
        name.clear();
    } else if (!existed) {
        recordCreatedPath(target);
    }
    m_textures.emplace(texture, name);
    return name;
}

// Fills m_materials, which leads from an engine material id to the name in the file. An empty name
// means that the material could not be read, and its faces are written without one. Must run
// before writeMesh for the same ids, as the faces take their names from this map.
void C3DSExporter::writeMaterials(const std::vector<std::string>& ids) {
    for (const std::string& id : ids) {
        if (id.empty() || m_materials.count(id))
            continue;
        // The id is not stored while counting, so a material used by several elements is counted
        // for each of them and the total can come out higher than the work.
        if (m_counting) {
            m_totalUnits += 1;
            continue;
        }
        CMeshUtils::MaterialProperties properties;
        // One unreadable material costs its faces their material but does not end the export.
        try {
            CXOgreLockGuard lock;
            Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(
                id, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
            if (!material) {
                // Unknown to the engine: its faces get no material.
                m_materials.emplace(id, std::string());
                continue;
            }
            CMeshUtils::parseOgreMaterial(material.get(), properties);
        } catch (const Ogre::Exception& e) {
            CXLogMessage(0, "%s:%u: Ogre exception was caught: %s", "Plugins/C3DSExporter", unsigned(__LINE__),
                         e.getFullDescription().c_str());
            m_materials.emplace(id, std::string());
            continue;
        } catch (const std::exception&) {
            CXLogMessage(0, "%s:%u: C++ exception was caught", "Plugins/C3DSExporter", unsigned(__LINE__));
            m_materials.emplace(id, std::string());
            continue;
        }
        step(1);
        // Entries with an empty name are passed over, so the numbers have no gaps: with five
        // entries, two of them empty, the next material is mt_3.
        size_t written = 0;
        for (const auto& [key, name] : m_materials)
            written += name.empty() ? 0 : 1;
        const std::string name = "mt_" + std::to_string(written);
        Lib3dsMaterial* material = lib3ds_material_new();
        copyName(material->name, name);
        const Ogre::ColourValue* colours[] = {&properties.ambient, &properties.diffuse, &properties.specular};
        float* targets[] = {material->ambient, material->diffuse, material->specular};
        for (int c = 0; c < 3; ++c) {
            targets[c][0] = colours[c]->r;
            targets[c][1] = colours[c]->g;
            targets[c][2] = colours[c]->b;
            // Opacity does not go into the colours' fourth value but into transparency, its
            // complement: an opacity of 0.25 gives 0.75.
            targets[c][3] = 1.0f;
        }
        material->shininess = properties.shininess;
        material->transparency = 1.0f - properties.opacity;
        material->two_sided = properties.doubleSided;
        // The format's first texture map takes the first texture of the material; further ones are
        // not written. When the copy fails, the material keeps its colours alone.
        if (!properties.textures.empty() && !properties.textures.front().textureName.empty()) {
            const CMeshUtils::TextureProperties& texture = properties.textures.front();
            const std::string file = textureFileName(texture.textureName);
            if (!file.empty()) {
                copyName(material->texture1_map.name, file);
                material->texture1_map.percent = 1.0f;
                material->texture1_map.scale[0] = texture.scale[0];
                material->texture1_map.scale[1] = texture.scale[1];
                material->texture1_map.offset[0] = texture.scroll[0];
                material->texture1_map.offset[1] = texture.scroll[1];
                material->texture1_map.rotation = texture.rotation;
            }
        }
        // The file owns the material from here on and frees it with itself.
        lib3ds_file_insert_material(m_file.get(), material);
        m_materials.emplace(id, name);
    }
}

// Writes a mesh once for each combination of mesh and materials, since faces hold their material's
// name and the same shape in other materials needs a mesh of its own. m_meshes keeps the names of
// the written pieces, and m_skipped the records that were left out.
bool C3DSExporter::writeMesh(const MeshMaterialInfo& record) {
    if (m_meshes.count(record))
        return true;
    if (m_skipped.count(record))
        return false;
    if (m_counting) {
        m_totalUnits += 1;
        // While counting, m_skipped serves as the list of meshes already counted, so a shared mesh
        // adds one unit.
        m_skipped.emplace(record, true);
        return true;
    }
    CMeshUtils::MeshProperties properties;
    {
        CXOgreLockGuard lock;
        Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().getByName(
            record.meshName, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
        if (!mesh) {
            m_skipped.emplace(record, true);
            return false;
        }
        CMeshUtils::parseOgreMesh(mesh.get(), CMeshUtils::SubmeshTriangles, properties, true);
    }
    size_t faces = 0;
    for (const CMeshUtils::Submesh_Info& sub : properties.submeshes)
        faces += sub.indices.size() / 3;
    bool finitePoints = true;
    for (const CMeshUtils::Vertex_Info& v : properties.vertices)
        finitePoints = finitePoints && std::isfinite(v.position[0]) && std::isfinite(v.position[1]) &&
                       std::isfinite(v.position[2]);
    // One bad point rejects the whole mesh. The record is then remembered, so the message appears
    // once however many elements use the mesh.
    if (properties.vertices.empty() || faces == 0 || !finitePoints) {
        CXLogMessage(0, "3DS export: mesh '%s' (%zu vertices, %zu faces) %s; left out", record.meshName.c_str(),
                     properties.vertices.size(), faces,
                     finitePoints ? "has no faces" : "has points that are not numbers");
        m_skipped.emplace(record, true);
        return false;
    }
    step(1);
    // The format counts in 16 bits and keeps no normals: in a mesh over the count, vertices that
    // differ only in their normal are one, and a mesh still too large is written as several. A
    // mesh that fits keeps its vertices, so readers that smooth over shared vertices keep its edges.
    if (properties.vertices.size() > kMaxCount)
        CMeshUtils::weldVertices(properties);
    std::vector<std::string>& names = m_meshes[record];
    // Both counts must fit: 40000 vertices with 70000 faces are still split. Each piece gets its
    // own name in the list, and exportProduct places one node for each name.
    if (properties.vertices.size() <= kMaxCount && faces <= kMaxCount) {
        names.push_back(writeMeshPiece(properties, record));
    } else {
        for (const CMeshUtils::MeshProperties& piece : CMeshUtils::splitTriangles(properties, kMaxCount, kMaxCount))
            names.push_back(writeMeshPiece(piece, record));
        CXLogMessage(0, "3DS export: mesh '%s' (%zu vertices, %zu faces) written as %zu meshes",
                     record.meshName.c_str(), properties.vertices.size(), faces, names.size());
    }
    return true;
}

// Adds one mesh to the file and returns its name. The caller keeps vertices and faces within the
// 16-bit limit; the largest index is then 65534, so the casts of the face points below lose
// nothing.
std::string C3DSExporter::writeMeshPiece(const CMeshUtils::MeshProperties& properties, const MeshMaterialInfo& record) {
    size_t faces = 0;
    for (const CMeshUtils::Submesh_Info& sub : properties.submeshes)
        faces += sub.indices.size() / 3;
    const std::string name = "m_" + std::to_string(m_meshCount++);
    Lib3dsMesh* mesh = lib3ds_mesh_new(name.c_str());
    lib3ds_mesh_new_point_list(mesh, Lib3dsDword(properties.vertices.size()));
    // Texture coordinates are parallel to the points: entry i of both lists belongs to vertex i,
    // so faces need one set of indices.
    lib3ds_mesh_new_texel_list(mesh, Lib3dsDword(properties.vertices.size()));
    for (size_t i = 0; i < properties.vertices.size(); ++i) {
        const CMeshUtils::Vertex_Info& v = properties.vertices[i];
        for (int k = 0; k < 3; ++k)
            mesh->pointL[i].pos[k] = v.position[k];
        mesh->texelL[i][0] = std::isfinite(v.u) ? v.u : 0.0f;
        // Stored as 1 − v already: the picture's rows count from its bottom in the file.
        mesh->texelL[i][1] = std::isfinite(v.v) ? v.v : 0.0f;
    }
    lib3ds_mesh_new_face_list(mesh, Lib3dsDword(faces));
    size_t f = 0;
    for (const CMeshUtils::Submesh_Info& sub : properties.submeshes) {
        std::string material;
        // Goes from the sub-mesh to the engine's material id and on to the name in the file. When
        // the index is out of range or the id is not in the map, the name stays empty.
        if (sub.index >= 0 && size_t(sub.index) < record.materialIds.size()) {
            const auto found = m_materials.find(record.materialIds[size_t(sub.index)]);
            if (found != m_materials.end())
                material = found->second;
        }
        // Indices left over after the last full triangle are ignored, as in the face count above:
        // seven indices give two faces both there and here, so f ends exactly at the length of the
        // list.
        for (size_t k = 0; k + 2 < sub.indices.size(); k += 3, ++f) {
            Lib3dsFace& face = mesh->faceL[f];
            for (int c = 0; c < 3; ++c)
                face.points[c] = Lib3dsWord(sub.indices[k + size_t(c)]);
            face.flags = LIB3DS_FACE_FLAG_VIS_AB | LIB3DS_FACE_FLAG_VIS_BC | LIB3DS_FACE_FLAG_VIS_AC;
            face.smoothing = 1;
            copyName(face.material, material);
        }
    }
    lib3ds_file_insert_mesh(m_file.get(), mesh);
    return name;
}

void C3DSExporter::exportProduct(CElement* element) {
    // The terrain and a building slab drawn see-through ask to be left out, as in every format.
    if (m_cancelled || !element->isVisible() || element->skipWhileExport() || !m_exported.insert(element).second)
        return;
    CRepresentation* model = element->getRepresentations().getFirstRepresentation(MODEL_VIEW);
    if (!model)
        return;
    struct Item {
        CRepresentItem3D* item;
        MeshMaterialInfo record;
        // Shown through the base mesh with the X scale negated.
        bool mirrored;
    };
    std::vector<Item> items;
    const CRepresentation::Items all = model->getItems();
    for (unsigned i = 0; i < all.size(); ++i) {
        auto* item = dynamic_cast<CRepresentItem3D*>(all[i].get());
        if (!item)
            continue;
        if (!item->isLoaded())
            item->loadExternal();
        Ogre::MeshPtr mesh = item->get3DMesh();
        if (!mesh || mesh->getNumSubMeshes() == 0)
            continue;
        MeshMaterialInfo record;
        record.meshName = mesh->getName();
        bool mirrored = false;
        // The mirrored copy is written as its plain mesh, so plain and mirrored items with the
        // same materials share one mesh in the file. The materials below are still read from the
        // copy, whose sub-meshes match the base in number.
        if (Ogre::MeshPtr base = baseOfMirroredMesh(*item, mesh)) {
            record.meshName = base->getName();
            mirrored = true;
        }
        for (unsigned j = 0; j < mesh->getNumSubMeshes(); ++j) {
            std::string material;
            if (getSubMeshMaterial(element, i, j, material))
                material = CMaterialOrganizer::getMaterialIdWithoutReflectionSuffix(material);
            // An empty id is added too when no material is found, because the position in the list
            // must equal the number of the sub-mesh.
            record.materialIds.push_back(material);
        }
        items.push_back({item, std::move(record), mirrored});
    }
    if (items.empty())
        return;
    step(1);
    for (const Item& entry : items) {
        writeMaterials(entry.record.materialIds);
        writeMesh(entry.record);
    }
    if (m_counting) {
        // Matches the step taken after the nodes are placed.
        m_totalUnits += items.size();
        return;
    }
    // A group node holds the element's placement, and the meshes hang below it with the placement
    // of their items. It is made before it is known whether a mesh was written, and is taken out
    // again if none was.
    const NodeInfo elementNode = addNode(nullptr, element->getTitleName(), element->getLocation(),
                                         element->getDirection(), element->getScale(), nullptr);
    std::vector<std::pair<NodeInfo, bool>> nodes;
    for (const Item& entry : items) {
        const auto written = m_meshes.find(entry.record);
        if (written == m_meshes.end())
            continue;
        // Negating X on the node brings back the mirroring that the base mesh lacks: a scale of
        // (2, 1, 1) becomes (-2, 1, 1).
        Ogre::Vector3 scale = entry.item->getScale();
        if (entry.mirrored)
            scale.x = -scale.x;
        for (const std::string& mesh : written->second) {
            // Read before addNode raises the counter, so the number equals the id of the node that
            // gets the name.
            const std::string instance = "i_" + std::to_string(m_nodeCount);
            nodes.emplace_back(addNode(mesh.c_str(), instance, entry.item->getPosition(), entry.item->getOrientation(),
                                       scale, &elementNode),
                               scale.x * scale.y * scale.z < 0);
        }
    }
    step(unsigned(items.size()));
    if (nodes.empty()) {
        // The node must leave its parent's list before it is freed, or the tree would keep a
        // pointer to it. It has no children at this point and is the last one added, as
        // removeLastNode needs.
        removeLastNode(elementNode.node);
        lib3ds_node_free(elementNode.node);
        addProductNotExported(CObjPointer<CProduct>(element));
        return;
    }
    // The lights hang under the last mesh node and so move with its item, not just with the
    // element.
    if (getOptions() & OPTION_LIGHTS)
        writeLights(element->asLightOwner(), nodes.back().first, nodes.back().second);
}

// Turns attenuation into a multiplier and a range. The multiplier is the light's strength at
// distance 0.1, and the outer range is the distance at which it has fallen to a hundredth of that.
// Constant 1, linear 0.5 and luminosity 1 give 1 / 1.05, about 0.952, and (105 - 1) / 0.5 = 208.
// Luminosity 2 doubles the multiplier and leaves the range at 208.
void C3DSExporter::lightRanges(float constant, float linear, float luminosity, float& multiplier, float& outerRange) {
    // Written as a negated comparison so that a value that is not a number also falls back to 1.
    if (!(luminosity > 0.0f) || !std::isfinite(luminosity))
        luminosity = 1.0f;
    linear /= luminosity;
    constant /= luminosity;
    multiplier = 1.0f / (0.1f * linear + constant);
    if (!std::isfinite(multiplier) || multiplier <= 0.0f)
        multiplier = kDefaultMultiplier;
    outerRange = (1.0f / (0.01f * multiplier) - constant) / linear;
    // A linear term of 0 divides by zero above, so a light without falloff ends up with the
    // default range.
    if (!std::isfinite(outerRange) || outerRange <= 0.0f)
        outerRange = kDefaultOuterRange;
}

void C3DSExporter::writeLights(const CLightOwner* owner, const NodeInfo& node, bool mirrored) {
    if (!owner)
        return;
    for (size_t i = 0; i < owner->getLightsCount(); ++i) {
        const CLight* light = owner->getLightAt(i);
        if (!light || (light->getType() != CLight::ELT_Point && light->getType() != CLight::ELT_Spot))
            continue;
        step(1);
        const std::string name = "l_" + std::to_string(m_lightCount++);
        Lib3dsLight* out = lib3ds_light_new(name.c_str());
        out->color[0] = light->getDiffuseColour().getRed();
        out->color[1] = light->getDiffuseColour().getGreen();
        out->color[2] = light->getDiffuseColour().getBlue();
        Ogre::Vector3 local = light->getPosition();
        // The node already negates X, so the position is negated once more to cancel that: 0.5
        // becomes -0.5, and a node scale of -1 brings it back to 0.5.
        if (mirrored)
            local.x = -local.x;
        // The light itself stores world coordinates, while the track of its node stores the
        // position relative to the parent node; both have to describe the same point.
        const Ogre::Vector3 world = node.world * local;
        setVector(out->position, finite(world) ? world : Ogre::Vector3::ZERO);
        out->off = !light->isVisible();
        out->attenuation = 1.0f;
        out->inner_range = 0.1f;
        lightRanges(light->getAttenuationConstant(), light->getAttenuationLinear(), light->getLuminosity(),
                    out->multiplier, out->outer_range);
        Lib3dsNode* lightNode = light->getType() == CLight::ELT_Spot ? nullptr : lib3ds_node_new_light();
        if (light->getType() == CLight::ELT_Spot) {
            out->spot_light = 1;
            out->roll = 0.0f;
            out->hot_spot = Ogre::Radian(light->getSpotInnerAngle()).valueDegrees();
            out->fall_off = Ogre::Radian(light->getSpotOuterAngle()).valueDegrees();
            // The aim is given as a point, one direction vector away from the light, again in
            // world coordinates here and in local ones on the target node.
            const Ogre::Vector3 target = node.world * (local + light->getDirection());
            setVector(out->spot, finite(target) ? target : Ogre::Vector3::ZERO);
            lightNode = lib3ds_node_new_light();
        }
        lib3ds_file_insert_light(m_file.get(), out);
        copyName(lightNode->name, name);
        lightNode->node_id = Lib3dsWord(m_nodeCount++);
        lightNode->parent_id = node.node ? node.node->node_id : LIB3DS_NO_PARENT;
        addPositionKey(lightNode->data.light.pos_track, local);
        insertNode(lightNode, node.node);
        if (light->getType() == CLight::ELT_Spot) {
            // The aim of a spot has a node of its own, which carries the light's name and sits
            // beside it under the same parent.
            Lib3dsNode* target = lib3ds_node_new_spot();
            copyName(target->name, name);
            target->node_id = Lib3dsWord(m_nodeCount++);
            target->parent_id = lightNode->parent_id;
            addPositionKey(target->data.spot.pos_track, local + light->getDirection());
            insertNode(target, node.node);
        }
    }
}

void C3DSExporter::exportCamera(CCamera* camera) {
    if (m_cancelled)
        return;
    step(1);
    // A camera counts as one unit, and the rest of the work waits for the second walk.
    if (m_counting)
        return;
    const int kind = camera->getCameraDefType();
    const std::string name =
        kind >= 1 && kind <= 6 ? std::string(kPredefinedNames[kind]) : "c_" + std::to_string(m_cameraCount++);
    Lib3dsCamera* out = lib3ds_camera_new(name.c_str());
    out->fov = Ogre::Radian(camera->getCameraParameters().m_fovY).valueDegrees();
    out->near_range = 1.0f;
    out->far_range = 100.0f;
    out->roll = 0.0f;
    const Ogre::Vector3 position = camera->getPlacement().getLocation();
    // The camera looks along the X axis of its placement, and the target lies three units ahead:
    // without rotation, a camera at (1, 2, 0) aims at (4, 2, 0).
    const Ogre::Vector3 target = position + 3.0f * (camera->getPlacement().getDirection() * Ogre::Vector3::UNIT_X);
    setVector(out->position, finite(position) ? position : Ogre::Vector3::ZERO);
    // The two fallbacks differ, so a camera that loses both points still has a direction to look
    // in.
    setVector(out->target, finite(target) ? target : Ogre::Vector3::UNIT_X);
    lib3ds_file_insert_camera(m_file.get(), out);
    const Lib3dsWord parent =
        !m_hostNodes.empty() && m_hostNodes.back().node ? m_hostNodes.back().node->node_id : LIB3DS_NO_PARENT;
    Lib3dsNode* node = lib3ds_node_new_camera();
    copyName(node->name, name);
    node->node_id = Lib3dsWord(m_nodeCount++);
    node->parent_id = parent;
    addPositionKey(node->data.camera.pos_track, position);
    Lib3dsNode* host = !m_hostNodes.empty() ? m_hostNodes.back().node : nullptr;
    insertNode(node, host);
    // As with a spot light, the aim is a second node with the same name and parent as the camera's
    // own.
    Lib3dsNode* targetNode = lib3ds_node_new_target();
    copyName(targetNode->name, name);
    targetNode->node_id = Lib3dsWord(m_nodeCount++);
    targetNode->parent_id = parent;
    addPositionKey(targetNode->data.target.pos_track, target);
    insertNode(targetNode, host);
}

} // namespace zelkcore
