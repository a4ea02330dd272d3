#include "Core/Import/OgreXMLWriter.h"

#include "Core/Environment/CGlobals.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zelkcore {
namespace OgreXMLWriter {

namespace {

constexpr float kPositionTolerance = 0.0001f;
constexpr float kNormalDot = 0.98f;
constexpr float kUvTolerance = 0.001f;

float sanitized(float component, float fallback) {
    if (std::isnan(component))
        return fallback;
    return std::clamp(component, 0.0f, 1.0f);
}

} // namespace

const char* const Material::defaultMaterialName = "__DEFAULT_MATERIAL__";

// --- Mesh ---

bool Mesh::areEqual(const VertexInfo& a, const VertexInfo& b) {
    return std::fabs(a.position.x - b.position.x) <= kPositionTolerance &&
           std::fabs(a.position.y - b.position.y) <= kPositionTolerance &&
           std::fabs(a.position.z - b.position.z) <= kPositionTolerance && a.normal.dotProduct(b.normal) > kNormalDot &&
           std::fabs(a.uv.x - b.uv.x) <= kUvTolerance && std::fabs(a.uv.y - b.uv.y) <= kUvTolerance;
}

void Mesh::registerVertices(const std::vector<VertexInfo>& vertices, std::vector<uint32_t>& indices) {
    indices.reserve(indices.size() + vertices.size());
    for (const VertexInfo& vertex : vertices) {
        const float x = vertex.position.x;
        const auto position = std::lower_bound(m_sortedIndex.begin(), m_sortedIndex.end(), x,
                                               [&](uint32_t index, float value) { return m_vertices[index].position.x < value; });
        bool found = false;
        for (auto it = position; it != m_sortedIndex.end() && m_vertices[*it].position.x - x <= kPositionTolerance; ++it) {
            if (areEqual(m_vertices[*it], vertex)) {
                indices.push_back(*it);
                found = true;
                break;
            }
        }
        for (auto it = position; !found && it != m_sortedIndex.begin();) {
            --it;
            if (x - m_vertices[*it].position.x > kPositionTolerance)
                break;
            if (areEqual(m_vertices[*it], vertex)) {
                indices.push_back(*it);
                found = true;
            }
        }
        if (found)
            continue;
        const auto index = static_cast<uint32_t>(m_vertices.size());
        m_vertices.push_back(vertex);
        m_sortedIndex.insert(position, index);
        indices.push_back(index);
    }
}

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

void Mesh::setMaterialForFaces(const std::string& materialName, uint32_t firstFace, uint32_t count, bool merge) {
    Group group(materialName, {});
    group.second.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        group.second.push_back(firstFace + i);
    addToGroups(m_faceGroups, group, merge);
}

void Mesh::setMaterialForEdge(const std::string& materialName, uint32_t edgeIndex) {
    addToGroups(m_edgeGroups, Group(materialName, {edgeIndex}), true);
}

void Mesh::setMaterialForEdges(const Group& edges, bool merge) { addToGroups(m_edgeGroups, edges, merge); }

void Mesh::reflect() {
    for (VertexInfo& vertex : m_vertices) {
        vertex.position.x = -vertex.position.x;
        vertex.normal.x = -vertex.normal.x;
        if (vertex.normal.length() > 0)
            vertex.normal.normalise();
    }
    for (Face& face : m_faces)
        std::swap(face.indices[0], face.indices[2]);
    // Negated x runs the other way: the index stays sorted reversed, so vertices registered
    // after mirroring are still shared.
    std::reverse(m_sortedIndex.begin(), m_sortedIndex.end());
}

std::shared_ptr<Mesh> Mesh::clone() const {
    // The sorted index goes along: a clone that is added to finds its vertices like the original.
    return std::make_shared<Mesh>(*this);
}

bool Mesh::needsWideIndices(size_t vertexCount, bool withBackFaces) {
    const size_t written = withBackFaces ? vertexCount * 2 : vertexCount;
    return written > std::numeric_limits<uint16_t>::max();
}

// --- Light and object ---

void Light::reflect() {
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

std::shared_ptr<Object> Object::clone() const {
    auto copy = std::make_shared<Object>();
    copy->mesh = mesh ? mesh->clone() : nullptr;
    for (const std::shared_ptr<Light>& light : lights)
        copy->lights.push_back(light ? light->clone() : nullptr);
    copy->storedMeshName = storedMeshName;
    return copy;
}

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

// --- Model ---

Model::Model(const std::string& name, bool flag) : m_flag(flag), m_root(std::make_shared<ObjectTree>()) {
    auto leaf = std::make_shared<ObjectTree::Leaf>();
    leaf->name = name;
    m_root->setLeaf(leaf);
}

std::shared_ptr<Material> Model::getMaterial(const std::string& name) const {
    for (const std::shared_ptr<Material>& material : m_materials)
        if (material && material->name == name)
            return material;
    return nullptr;
}

std::string Model::getOrCreateMaterialWithDiffuseColor(const Ogre::ColourValue& colour) {
    const Ogre::ColourValue fallback = Ogre::ColourValue::White;
    const Ogre::ColourValue diffuse(sanitized(colour.r, fallback.r), sanitized(colour.g, fallback.g),
                                    sanitized(colour.b, fallback.b), sanitized(colour.a, fallback.a));
    for (const std::shared_ptr<Material>& material : m_materials)
        if (material && material->diffuse == diffuse)
            return material->name;
    auto material = std::make_shared<Material>(CGlobals::adaptNameGeneratingGUID(""));
    material->diffuse = diffuse;
    material->ambient = diffuse * 0.8f;
    m_materials.push_back(material);
    return material->name;
}

} // namespace OgreXMLWriter
} // namespace zelkcore
