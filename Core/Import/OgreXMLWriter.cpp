/*
 * Builds shared-vertex meshes, mirrors and merges the objects of a node tree, and turns the
 * finished tree into engine materials, stored meshes and products. Model::toNative makes the
 * materials first, because the submeshes look up their engine names in the map it fills;
 * convertNode then walks the tree, and every object's mesh is stored before its furniture is
 * created. Two caches, by node and by object, let shared parts be converted once and cloned
 * afterwards. makeTreeGood and combineObjects rewrite the tree itself, so they have to run before
 * toNative to have an effect on the products.
 */
#include "Core/Import/OgreXMLWriter.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/Geometry/CoreMath.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Geometry/CMeshRemover.h"
#include "Core/Geometry/CMeshUtils.h"
#include "Core/Import/CImportedMaterialBuilder.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Products/CProductRepresentation.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSpatialStructure.h"

#include <OgreDefaultHardwareBufferManager.h>
#include <OgreHardwareBufferManager.h>
#include <OgreMeshManager.h>
#include <OgreSubMesh.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zelkcore {
namespace OgreXMLWriter {

namespace {

constexpr float kPositionTolerance = 0.0001f;
// The dot product is a cosine only for unit normals. A zero normal gives 0, so vertices without a
// normal are never found equal.
constexpr float kNormalDot = 0.98f;
constexpr float kUvTolerance = 0.001f;

float sanitized(float component, float fallback) {
    // NaN has to be caught first, since std::clamp compares and would hand it through. Infinities
    // need no such test: they clamp to 0 or 1.
    if (std::isnan(component))
        return fallback;
    return std::clamp(component, 0.0f, 1.0f);
}

} // namespace

const char* const Material::defaultMaterialName = "__DEFAULT_MATERIAL__";

// --- Mesh ---

bool Mesh::areEqual(const VertexInfo& a, const VertexInfo& b) {
    // Every test is written so that a NaN makes it false; a damaged vertex equals nothing, not
    // even itself, and gets its own entry.
    return std::fabs(a.position.x - b.position.x) <= kPositionTolerance &&
           std::fabs(a.position.y - b.position.y) <= kPositionTolerance &&
           std::fabs(a.position.z - b.position.z) <= kPositionTolerance && a.normal.dotProduct(b.normal) > kNormalDot &&
           std::fabs(a.uv.x - b.uv.x) <= kUvTolerance && std::fabs(a.uv.y - b.uv.y) <= kUvTolerance;
}

// Looks for an equal vertex among those whose x is near enough, upwards and then downwards from
// the place of the new x. Equality within tolerances is not transitive, so the result can depend
// on the order in which vertices arrive; the first match wins and the held vertex is left as it
// is.
void Mesh::registerVertices(const std::vector<VertexInfo>& vertices, std::vector<uint32_t>& indices) {
    if (!m_sortedIndexValid) {
        m_sortedIndex.clear();
        // The rebuild covers every vertex held, those from appendVertex included, so they can be
        // shared from here on.
        for (uint32_t i = 0; i < m_vertices.size(); ++i)
            m_sortedIndex.emplace(m_vertices[i].position.x, i);
        m_sortedIndexValid = true;
    }
    indices.reserve(indices.size() + vertices.size());
    for (const VertexInfo& vertex : vertices) {
        const float x = vertex.position.x;
        // The first entry whose x is not below the new one. With 1.0 and 1.00005 held and 1.00003
        // coming in, this is 1.00005; the loop upwards tests it and the loop downwards tests 1.0.
        const auto position = m_sortedIndex.lower_bound(x);
        bool found = false;
        for (auto it = position; it != m_sortedIndex.end() && it->first - x <= kPositionTolerance; ++it) {
            if (areEqual(m_vertices[it->second], vertex)) {
                indices.push_back(it->second);
                found = true;
                break;
            }
        }
        // Steps back before reading, because the starting position was already tested above or is
        // the end. The keys only get smaller from here, so the first one out of tolerance ends the
        // search.
        for (auto it = position; !found && it != m_sortedIndex.begin();) {
            --it;
            if (x - it->first > kPositionTolerance)
                break;
            if (areEqual(m_vertices[it->second], vertex)) {
                indices.push_back(it->second);
                found = true;
            }
        }
        if (found)
            continue;
        // The index is the size before the push, that is, the place the new vertex takes.
        const auto index = static_cast<uint32_t>(m_vertices.size());
        m_vertices.push_back(vertex);
        // Nothing was inserted since the look-up, so the position still marks where x belongs.
        // Entering the vertex at once lets a later equal vertex of the same call share it.
        m_sortedIndex.emplace_hint(position, x, index);
        indices.push_back(index);
    }
}

// Merging joins the first group of that name and does not remove repeated indices. Without it one
// name may stand in several groups, and toNative writes a submesh for each that has valid members.
void Mesh::addToGroups(std::vector<Group>& groups, const Group& group, bool merge) {
    if (merge) {
        const auto same = std::find_if(groups.begin(), groups.end(),
                                       [&](const Group& existing) { return existing.first == group.first; });
        if (same != groups.end()) {
            same->second.insert(same->second.end(), group.second.begin(), group.second.end());
            return;
        }
    }
    groups.push_back(group);
}

void Mesh::setMaterialForFaces(const Group& faces, bool merge) { addToGroups(m_faceGroups, faces, merge); }

// Names a run of consecutive faces: first face 4 and count 3 give 4, 5 and 6. The numbers are not
// checked against the faces held; toNative skips those that do not exist.
void Mesh::setMaterialForFaces(const std::string& materialName, uint32_t firstFace, uint32_t count, bool merge) {
    Group group(materialName, {});
    group.second.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        group.second.push_back(firstFace + i);
    addToGroups(m_faceGroups, group, merge);
}

// Merges in every case, so edges set one by one end in one group a material. toNative goes by
// these groups and does not read the material name kept in the edge itself.
void Mesh::setMaterialForEdge(const std::string& materialName, uint32_t edgeIndex) {
    addToGroups(m_edgeGroups, Group(materialName, {edgeIndex}), true);
}

void Mesh::setMaterialForEdges(const Group& edges, bool merge) { addToGroups(m_edgeGroups, edges, merge); }

// Works in place, so everyone who shares this mesh sees it mirrored; clone first where that is not
// wanted.
void Mesh::reflect() {
    for (VertexInfo& vertex : m_vertices) {
        vertex.position.x = -vertex.position.x;
        vertex.normal.x = -vertex.normal.x;
        if (vertex.normal.length() > 0)
            vertex.normal.normalise();
    }
    // Mirroring turns a triangle inside out. Swapping its first and last corner, (0, 1, 2) to (2,
    // 1, 0), makes the front face outwards again.
    for (Face& face : m_faces)
        std::swap(face.indices[0], face.indices[2]);
    // Negated x runs the other way: the index is the old one reversed, so vertices registered
    // after mirroring are still shared.
    std::multimap<float, uint32_t> mirrored;
    for (auto it = m_sortedIndex.rbegin(); it != m_sortedIndex.rend(); ++it)
        mirrored.emplace_hint(mirrored.end(), -it->first, it->second);
    // The valid flag stays as it was: an index that was out of date before is still marked so and
    // gets rebuilt at the next registration.
    m_sortedIndex.swap(mirrored);
}

std::shared_ptr<Mesh> Mesh::clone() const {
    // The sorted index goes along: a clone that is added to finds its vertices like the original.
    return std::make_shared<Mesh>(*this);
}

// Up to 65535 written vertices stay with 16 bits. 32767 vertices with back faces make 65534 and
// stay narrow; 32768 make 65536 and need 32 bits.
bool Mesh::needsWideIndices(size_t vertexCount, bool withBackFaces) {
    const size_t written = withBackFaces ? vertexCount * 2 : vertexCount;
    return written > std::numeric_limits<uint16_t>::max();
}

namespace {

// `wide` must come from the vertex count of the whole mesh, as all submeshes index the same shared
// vertices. The narrowing below loses nothing only because of that, and because the caller has
// replaced indices beyond the last vertex by 0.
void writeIndices(Ogre::HardwareBufferManagerBase& manager, Ogre::IndexData* indexData,
                  const std::vector<uint32_t>& indices, bool wide) {
    indexData->indexStart = 0;
    indexData->indexCount = indices.size();
    indexData->indexBuffer = manager.createIndexBuffer(
        wide ? Ogre::HardwareIndexBuffer::IT_32BIT : Ogre::HardwareIndexBuffer::IT_16BIT, indices.size(),
        Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, false);
    if (wide) {
        indexData->indexBuffer->writeData(0, indices.size() * sizeof(uint32_t), indices.data(), true);
        return;
    }
    std::vector<uint16_t> narrow(indices.begin(), indices.end());
    indexData->indexBuffer->writeData(0, narrow.size() * sizeof(uint16_t), narrow.data(), true);
}

const std::string& engineMaterialOf(std::map<std::string, std::string>& materials, const std::string& group) {
    return materials[group];
}

} // namespace

std::string Mesh::toNative(const std::string& name, std::map<std::string, std::string>& materials, bool* reused) const {
    if (reused)
        *reused = false;
    // Only grouped faces and edges are written, so a mesh with faces but no filled group has
    // nothing to store. This is settled before the lock is taken or an engine object is made.
    bool anyGroup = false;
    for (const Group& group : m_faceGroups)
        anyGroup = anyGroup || !group.second.empty();
    for (const Group& group : m_edgeGroups)
        anyGroup = anyGroup || !group.second.empty();
    if (m_vertices.empty() || !anyGroup || !Ogre::MeshManager::getSingletonPtr())
        return std::string();
    // Stands outside the try block, so the guard outlives the mesh pointer and the remover, also
    // when an exception unwinds them.
    CXOgreLockGuard lock;
    try {
        Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
        // The engine mesh is only a carrier for storing and has a generated name of its own;
        // `name` comes into play when the mesh is stored.
        const std::string engineName = CGlobals::adaptNameGeneratingGUID("temp_mesh");
        if (meshes.resourceExists(engineName, Ogre::RGN_DEFAULT))
            meshes.remove(engineName, Ogre::RGN_DEFAULT);
        Ogre::MeshPtr mesh = meshes.createManual(engineName, Ogre::RGN_DEFAULT);
        if (!mesh)
            return std::string();
        const CMeshRemover remover(mesh);
        // The manager held by the globals is preferred and the engine's singleton is the fallback.
        // The vertex data and all buffers below are created through the one chosen here.
        Ogre::HardwareBufferManagerBase* manager = Ogre::HardwareBufferManager::getSingletonPtr();
        if (CGlobals* globals = CGlobals::getSingleton(); globals && globals->getDefaultHardwareBufferManager())
            manager = globals->getDefaultHardwareBufferManager();
        if (!manager)
            return std::string();
        mesh->setHardwareBufferManager(manager);

        mesh->sharedVertexData = new Ogre::VertexData(manager);
        Ogre::VertexData* vertexData = mesh->sharedVertexData;
        vertexData->vertexStart = 0;
        vertexData->vertexCount = m_vertices.size();
        Ogre::VertexDeclaration* declaration = vertexData->vertexDeclaration;
        // One interleaved buffer: position at byte 0, normal at 12, texture coordinates at 24, 32
        // bytes a vertex. The order of the eight floats collected below has to match these offsets
        // and the vertex size given to the buffer.
        declaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
        declaration->addElement(0, 12, Ogre::VET_FLOAT3, Ogre::VES_NORMAL);
        declaration->addElement(0, 24, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES, 0);
        std::vector<float> floats;
        floats.reserve(m_vertices.size() * 8);
        for (const VertexInfo& vertex : m_vertices) {
            floats.insert(floats.end(), {vertex.position.x, vertex.position.y, vertex.position.z, vertex.normal.x,
                                         vertex.normal.y, vertex.normal.z, vertex.uv.x, vertex.uv.y});
        }
        Ogre::HardwareVertexBufferSharedPtr buffer = manager->createVertexBuffer(
            8 * sizeof(float), m_vertices.size(), Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, false);
        buffer->writeData(0, floats.size() * sizeof(float), floats.data(), true);
        vertexData->vertexBufferBinding->setBinding(0, buffer);

        // Back faces are not written here, there is one copy of each vertex, so the plain count
        // decides.
        const bool wide = needsWideIndices(m_vertices.size(), false);
        Ogre::AxisAlignedBox box;
        // A vertex that is no number, or lies at infinity, leaves no box to show the mesh in (the
        // box's own merge passes over a NaN).
        bool allFinite = true;
        // Collects the bounds from the vertices that grouped faces and edges refer to. An unused
        // vertex therefore neither enlarges the box nor makes the mesh fail when its position is
        // not finite.
        const auto widen = [&](uint32_t index) {
            if (index >= m_vertices.size())
                return;
            const Ogre::Vector3& p = m_vertices[index].position;
            allFinite = allFinite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
            box.merge(p);
        };
        for (const Group& group : m_faceGroups) {
            std::vector<uint32_t> indices;
            indices.reserve(group.second.size() * 3);
            for (uint32_t face : group.second) {
                // Groups may name faces that were never added; those are passed over, and a group
                // left without indices gets no submesh.
                if (face >= m_faces.size())
                    continue;
                for (uint32_t index : m_faces[face].indices) {
                    // A damaged face takes the first vertex rather than reading beyond the buffer.
                    indices.push_back(index < m_vertices.size() ? index : 0);
                    widen(index);
                }
            }
            if (indices.empty())
                continue;
            Ogre::SubMesh* sub = mesh->createSubMesh();
            sub->useSharedVertices = true;
            sub->operationType = Ogre::RenderOperation::OT_TRIANGLE_LIST;
            sub->setMaterialName(engineMaterialOf(materials, group.first));
            writeIndices(*manager, sub->indexData, indices, wide);
        }
        for (const Group& group : m_edgeGroups) {
            std::vector<uint32_t> indices;
            indices.reserve(group.second.size() * 2);
            for (uint32_t edge : group.second) {
                if (edge >= m_edges.size())
                    continue;
                for (uint32_t index : {m_edges[edge].first, m_edges[edge].second}) {
                    indices.push_back(index < m_vertices.size() ? index : 0);
                    widen(index);
                }
            }
            if (indices.empty())
                continue;
            Ogre::SubMesh* sub = mesh->createSubMesh();
            sub->useSharedVertices = true;
            sub->operationType = Ogre::RenderOperation::OT_LINE_LIST;
            sub->setMaterialName(engineMaterialOf(materials, group.first));
            writeIndices(*manager, sub->indexData, indices, wide);
        }
        // Reached without a submesh when every group named only missing faces or edges. An empty
        // box is not finite either, so it is refused here too.
        if (mesh->getNumSubMeshes() == 0 || !box.isFinite() || !allFinite)
            return std::string();
        // A flat mesh has a box without extent on one axis. The correction comes before the bounds
        // and the radius are set, so that both are taken from the same corrected box.
        CMeshUtils::fixBoundBoxSizesToMinIfLess(box, 0.001f);
        mesh->_setBounds(box, false);
        mesh->_setBoundingSphereRadius(box.getHalfSize().length());
        // Goes in as the wished name and comes back as the name to use, which is why callers must
        // go on with the answer and not with the name they passed.
        std::string stored = name;
        if (!CMeshUtils::storeMeshToLibrary(mesh.get(), stored, reused, ".mesh"))
            return std::string();
        return stored;
    } catch (const Ogre::Exception&) {
        // Only engine exceptions become an empty name; any other kind passes on to the caller.
        return std::string();
    }
}

// --- Light and object ---

void Light::reflect() {
    // Same mirror as Mesh::reflect, so a light keeps its place relative to the mesh of its object.
    // A zero direction stays zero, as it cannot be normalised.
    position.x = -position.x;
    direction.x = -direction.x;
    if (direction.length() > 0)
        direction.normalise();
}

void Object::reflect() {
    if (mesh)
        mesh->reflect();
    for (const std::shared_ptr<Light>& light : lights)
        if (light)
            light->reflect();
}

// A deep copy: mesh and lights are duplicated, so mirroring the copy leaves the source alone. Null
// lights are kept as null, and a missing mesh stays missing in place of the empty one a new object
// starts with.
std::shared_ptr<Object> Object::clone() const {
    auto copy = std::make_shared<Object>();
    copy->mesh = mesh ? mesh->clone() : nullptr;
    for (const std::shared_ptr<Light>& light : lights)
        copy->lights.push_back(light ? light->clone() : nullptr);
    copy->storedMeshName = storedMeshName;
    copy->storedMeshReused = storedMeshReused;
    return copy;
}

CObjPointer<CFurniture> Object::toNative(CSpatialStructure* structure, std::map<std::string, std::string>& materials,
                                         const std::string& name, bool keepCulling) {
    if (!structure || !mesh)
        return nullptr;
    bool reused = false;
    const std::string stored = mesh->toNative(name, materials, &reused);
    if (stored.empty())
        return nullptr;
    storedMeshName = stored;
    storedMeshReused = reused;
    CObjPointer<CFurniture> furniture = CFurniture::create(structure, stored, "shared_square.svg", 0.01f, false);
    if (!furniture)
        return nullptr;
    // The flag is added to the options already set, so the others survive.
    if (!keepCulling)
        furniture->setOptionFlags(furniture->getOptionFlags() | CFurniture::OF_CullingOff);
    return furniture;
}

// The objects are shared and not copied, so a change made in place to one shows in both trees.
// Null children are dropped, while a child without a leaf is kept with its transform. The
// recursion needs a tree without cycles.
std::shared_ptr<ObjectTree::Leaf> ObjectTreeUtils::cloneObjectTreeLeaf(const std::shared_ptr<ObjectTree::Leaf>& leaf) {
    if (!leaf)
        return nullptr;
    auto copy = std::make_shared<ObjectTree::Leaf>();
    copy->name = leaf->name;
    copy->content = leaf->content;
    for (const std::shared_ptr<ObjectTree>& node : leaf->nodes) {
        if (!node)
            continue;
        auto child = std::make_shared<ObjectTree>();
        child->transform = node->transform;
        child->setLeaf(cloneObjectTreeLeaf(node->leaf));
        copy->addNode(child);
    }
    return copy;
}

// --- Material ---

Ogre::MaterialPtr Material::toNative(bool textureIsImported, bool keepName, const std::string& category, bool& reused) {
    CBaseImporter::BaseMaterialInfo colours;
    colours.ambient = ambient;
    colours.diffuse = diffuse;
    colours.specular = specular;
    colours.emissive = emissive;
    colours.shininess = shininess;
    CBaseImporter::BaseTextureInfo texture;
    texture.textureName = texturePath;
    texture.textureFilePath = texturePath;
    texture.scrollU = textureScrollU;
    texture.scrollV = textureScrollV;
    texture.scaleU = textureScaleU;
    texture.scaleV = textureScaleV;
    texture.rotation = textureRotation;
    CImportedMaterialBuilder::Options options;
    options.category = category;
    options.keepName = keepName;
    options.textureIsImported = textureIsImported;
    options.noCulling = noCulling;
    options.reuseOnlyPresent = true;
    // The texture description is passed only when there is a path; otherwise the material is built
    // without one.
    const Ogre::MaterialPtr material =
        CImportedMaterialBuilder::build(name, colours, texturePath.empty() ? nullptr : &texture, options, reused);
    // Set only for a material made by this call. Model::toNative lists the names of such materials
    // as imported, so a reused one must not appear here as new.
    if (material && !reused)
        nativeName = material->getName();
    return material;
}

// --- Model ---

Model::Model(const std::string& name, bool flag) : m_flag(flag), m_root(std::make_shared<ObjectTree>()) {
    // The root has a leaf from the start, so nodes can be added under it right away; it has no
    // object until one is set.
    auto leaf = std::make_shared<ObjectTree::Leaf>();
    leaf->name = name;
    m_root->setLeaf(leaf);
}

Model::~Model() = default;

std::shared_ptr<Material> Model::getMaterial(const std::string& name) const {
    // Names are not checked for duplicates when materials are added; the first of a name is found.
    for (const std::shared_ptr<Material>& material : m_materials)
        if (material && material->name == name)
            return material;
    return nullptr;
}

// Cleaning the colour comes before the search because NaN equals nothing: unclean colours would
// add a new material at each call. A red of 1.7 is looked up, and stored, as 1.
std::string Model::getOrCreateMaterialWithDiffuseColor(const Ogre::ColourValue& colour) {
    const Ogre::ColourValue fallback = Ogre::ColourValue::White;
    const Ogre::ColourValue diffuse(sanitized(colour.r, fallback.r), sanitized(colour.g, fallback.g),
                                    sanitized(colour.b, fallback.b), sanitized(colour.a, fallback.a));
    for (const std::shared_ptr<Material>& material : m_materials)
        if (material && material->diffuse == diffuse)
            return material->name;
    auto material = std::make_shared<Material>(CGlobals::adaptNameGeneratingGUID(""));
    material->diffuse = diffuse;
    // The factor applies to alpha as well: a diffuse of (0.5, 1, 0, 1) gives an ambient of (0.4,
    // 0.8, 0, 0.8).
    material->ambient = diffuse * 0.8f;
    m_materials.push_back(material);
    return material->name;
}

void Model::makeTreeGood() { applyMatrixToTree(m_root, false); }

// With S the mirror in x, a node that ends its transform in S has its object mirrored, and each
// child begins with S; as S·S is the identity, everything stays where it was. `mirrored` comes in
// telling whether the parent ended in S and goes down telling whether this node does. For a parent
// scaled by -1 in x and a child moved by 5 in x, the parent's transform becomes the identity and
// the child's a move by -5.
void Model::applyMatrixToTree(const std::shared_ptr<ObjectTree>& node, bool mirrored) {
    if (!node)
        return;
    Ogre::Matrix4 m = node->transform;
    const float determinant = m.determinant();
    const auto negateColumn = [&] {
        for (int row = 0; row < 4; ++row)
            m[row][0] = -m[row][0];
    };
    const auto negateRow = [&] {
        for (int column = 0; column < 4; ++column)
            m[0][column] = -m[0][column];
    };
    if (determinant < 0 && !mirrored) {
        negateColumn(); // M·S
        mirrored = true;
    } else if (determinant >= 0 && mirrored) {
        negateRow(); // S·M·S: the corner is negated twice and keeps its sign
        negateColumn();
    } else if (determinant < 0 && mirrored) {
        negateRow(); // S·M
        mirrored = false;
    } else {
        mirrored = false;
    }
    // Other nodes may share this object and need it unmirrored, so the node gets a mirrored copy
    // of its own.
    if (mirrored && node->leaf && node->leaf->content) {
        std::shared_ptr<Object> copy = node->leaf->content->clone();
        copy->reflect();
        node->leaf->setContent(copy);
    }
    if (node->leaf)
        for (const std::shared_ptr<ObjectTree>& child : node->leaf->nodes)
            applyMatrixToTree(child, mirrored);
    node->transform = m;
}

void Model::combineObjects(bool combineAll, bool mergeSubmeshes) { combineNode(m_root, combineAll, mergeSubmeshes); }

// Works from the bottom up: a child takes in its own children before it is merged itself. The
// target is the node's own object or a new one, which is attached only when something was merged
// into it.
void Model::combineNode(const std::shared_ptr<ObjectTree>& node, bool combineAll, bool mergeSubmeshes) {
    if (!node || !node->leaf)
        return;
    const std::shared_ptr<ObjectTree::Leaf>& leaf = node->leaf;
    std::shared_ptr<Object> target = leaf->content ? leaf->content : std::make_shared<Object>();
    if (!target->mesh)
        target->mesh = std::make_shared<Mesh>();
    static const std::string kSubmeshPrefix = ".zelksubmesh";
    bool mergedAny = false;
    std::vector<std::shared_ptr<ObjectTree>> kept;
    for (const std::shared_ptr<ObjectTree>& child : leaf->nodes) {
        if (!child || !child->leaf) {
            kept.push_back(child);
            continue;
        }
        const bool merge = combineAll || child->leaf->name.rfind(kSubmeshPrefix, 0) == 0;
        // A child about to be merged is combined with everything below it, whatever the names
        // there, because its node disappears from the tree afterwards. Its object is read only
        // after this call, which may have given it one.
        combineNode(child, merge, mergeSubmeshes);
        const std::shared_ptr<Object>& object = child->leaf->content;
        if (!merge || !object) {
            kept.push_back(child);
            continue;
        }
        const Ogre::Matrix4& t = child->transform;
        const Ogre::Matrix3 linear = t.linear();
        Mesh& into = *target->mesh;
        // Taken before anything is appended, since the child's indices count from 0. With 8
        // vertices in the parent, the child's face (0, 1, 2) becomes (8, 9, 10).
        const auto vertexBase = static_cast<uint32_t>(into.vertices().size());
        const auto faceBase = static_cast<uint32_t>(into.faces().size());
        const auto edgeBase = static_cast<uint32_t>(into.edges().size());
        if (object->mesh) {
            const Mesh& from = *object->mesh;
            for (const VertexInfo& vertex : from.vertices()) {
                VertexInfo moved = vertex;
                moved.position = t * vertex.position; // with the projective divide
                moved.normal = linear * vertex.normal;
                if (moved.normal.length() > 0)
                    moved.normal.normalise();
                // Must append without a search for equal vertices: the raised indices hold only if
                // the child's vertex i lands exactly at vertexBase + i.
                into.appendVertex(moved);
            }
            for (const Mesh::Face& face : from.faces())
                into.addFace(face.indices[0] + vertexBase, face.indices[1] + vertexBase, face.indices[2] + vertexBase);
            for (const Mesh::Group& group : from.faceGroups()) {
                Mesh::Group raised(group.first, {});
                for (uint32_t index : group.second)
                    raised.second.push_back(index + faceBase);
                into.setMaterialForFaces(raised, mergeSubmeshes);
            }
            for (const Mesh::Edge& edge : from.edges())
                into.addEdge(edge.first + vertexBase, edge.second + vertexBase, edge.materialName);
            for (const Mesh::Group& group : from.edgeGroups()) {
                Mesh::Group raised(group.first, {});
                for (uint32_t index : group.second)
                    raised.second.push_back(index + edgeBase);
                into.setMaterialForEdges(raised, mergeSubmeshes);
            }
        }
        for (const std::shared_ptr<Light>& light : object->lights) {
            if (!light)
                continue;
            // The child's object may be shared by other nodes, so its light is copied before it is
            // moved into the parent's space.
            std::shared_ptr<Light> moved = light->clone();
            moved->position = t * light->position;
            moved->direction = linear * light->direction;
            if (moved->direction.length() > 0)
                moved->direction.normalise();
            target->lights.push_back(moved);
        }
        mergedAny = true;
    }
    // Merged children leave the tree here, the others keep their order. Without this their
    // geometry would be converted a second time.
    leaf->nodes = kept;
    if (mergedAny)
        leaf->setContent(target);
}

CObjPointer<CProduct> Model::toNative(CSpatialStructure* structure, bool keepCulling) {
    // The caches hold products made for an earlier structure, so each conversion starts with empty
    // ones, even when it then ends for lack of a structure.
    m_productsByNode.clear();
    m_furnitureByObject.clear();
    m_keepCulling = keepCulling;
    if (!structure)
        return nullptr;
    std::map<std::string, std::string> materials;
    for (const std::shared_ptr<Material>& material : m_materials) {
        if (!material)
            continue;
        bool reused = false;
        const Ogre::MaterialPtr native = material->toNative(false, false, std::string(), reused);
        if (!native)
            return nullptr;
        // Noted as each material is made, so when a later one fails and the conversion ends, the
        // caller can still find the ones already written.
        if (!reused && !material->nativeName.empty())
            m_importedMaterialNames.push_back(material->nativeName);
        materials[material->name] = native->getName();
    }
    CObjPointer<CProduct> product = convertNode(m_root, structure, materials, Ogre::Matrix4::IDENTITY);
    if (product)
        product->updateRepresentation2DBounds(PLAN_VIEW);
    return product;
}

namespace {

// The placement `m` leaves for an own product: the product's placement goes onto the product, the
// rest onto every 3D item.
void placeOwnProduct(CProduct& product, const Ogre::Matrix4& m) {
    // Appends to the placement the product already has, but sets that of the 3D items outright. It
    // therefore has to work on a fresh clone, once; a second call would move the product again. A
    // locked product keeps its placement and only its items are placed.
    CPlacement placement, itemPlacement;
    CoreMath::splitTransformForProduct(m, placement, itemPlacement);
    if (!product.isLocked()) {
        Ogre::Matrix4 transform;
        transform.makeTransform(placement.m_location, placement.m_scale, placement.m_direction);
        CAxis2Placement current = product.getPlacement();
        current.append(transform);
        product.setPlacementData(CPlacement(current.m_location, current.m_direction, current.m_scale));
    }
    if (auto* element = dynamic_cast<CElement*>(&product))
        if (CRepresentation* model = element->getRepresentations().getFirstRepresentation(MODEL_VIEW))
            for (const auto& item : model->getItems())
                if (item && item->getRepresentType() == ERIT_Mesh3D)
                    static_cast<CRepresentItem3D*>(item.get())
                        ->setPlacement(itemPlacement.m_location, itemPlacement.m_direction, itemPlacement.m_scale);
    product.setStateFlags(CProduct::SF_AutoRepresentationInvalid);
    product.updateRepresentation2DBounds(PLAN_VIEW);
}

} // namespace

// `parent` is not the whole transform from the root but the part no group above has taken up: the
// identity at the root, the residual below a group, the full product below a node that was passed
// through.
CObjPointer<CProduct> Model::convertNode(const std::shared_ptr<ObjectTree>& node, CSpatialStructure* structure,
                                         std::map<std::string, std::string>& materials, const Ogre::Matrix4& parent) {
    if (!node)
        return nullptr;
    // A node reached again is answered with a clone, since one product cannot stand in two places.
    // A stored null is answered as null without another try.
    if (const auto done = m_productsByNode.find(node.get()); done != m_productsByNode.end())
        return done->second ? done->second->clone() : nullptr;
    const Ogre::Matrix4 m = parent * node->transform;
    // Stops NaN and infinite values before they are split into placements; the node is left out
    // with all its descendants.
    if (!CoreMath::isFinite(m))
        return nullptr;

    CObjPointer<CProduct> own;
    if (node->leaf && node->leaf->content) {
        const Object* object = node->leaf->content.get();
        CObjPointer<CFurniture> furniture;
        // Nodes that share an object share one stored mesh. Only successes are entered, so an
        // object that failed is tried again at the next node that carries it.
        if (const auto made = m_furnitureByObject.find(object); made != m_furnitureByObject.end()) {
            furniture = made->second;
        } else {
            furniture = node->leaf->content->toNative(structure, materials,
                                                      CGlobals::adaptNameGeneratingGUID(node->leaf->name), m_keepCulling);
            if (furniture) {
                // A mesh an earlier import wrote is not this import's to clean away.
                if (!node->leaf->content->storedMeshReused)
                    m_importedMeshNames.push_back(node->leaf->content->storedMeshName);
                m_furnitureByObject[object] = furniture;
            }
        }
        // The cached furniture stays unplaced and serves as the pattern. Placing it directly would
        // hand this node's placement on to every later clone.
        if (furniture)
            own = furniture->clone();
    }

    // Null children are sorted out first, because the number of real ones decides below whether a
    // group is needed.
    std::vector<std::shared_ptr<ObjectTree>> children;
    if (node->leaf)
        for (const std::shared_ptr<ObjectTree>& child : node->leaf->nodes)
            if (child)
                children.push_back(child);

    CObjPointer<CProduct> result;
    if (children.empty()) {
        if (own)
            placeOwnProduct(*own, m);
        result = own;
    } else if (children.size() >= 2 || own) {
        // A group is made for at least two children, or for a single child beside the node's own
        // object. The group takes one part of the transform, and the children and the own object
        // all receive the same residual, so they keep their positions to each other.
        CPlacement placement;
        Ogre::Matrix4 residual;
        CoreMath::splitTransformForGroup(m, placement, residual);
        CObjPointer<CGroup> group = CGroup::create(structure);
        if (group) {
            group->setPlacementData(placement);
            for (const std::shared_ptr<ObjectTree>& child : children)
                if (CObjPointer<CProduct> converted = convertNode(child, group.get(), materials, residual))
                    group->addProduct(converted.get());
            if (own) {
                placeOwnProduct(*own, residual);
                group->addProduct(own.get());
            }
            result = CObjPointer<CProduct>(group.get());
        }
    } else {
        // A lone child without an object beside it needs no group and takes over the whole
        // transform: moves by 2 and by 3 along one axis end in a single product moved by 5.
        result = convertNode(children.front(), structure, materials, m);
    }
    m_productsByNode[node.get()] = result;
    return result;
}

} // namespace OgreXMLWriter
} // namespace zelkcore
