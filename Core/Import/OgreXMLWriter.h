#pragma once

#include <OgreColourValue.h>
#include <OgreMatrix4.h>
#include <OgreVector.h>

#include "Core/Model/Products/CObjPointer.h"

#include <OgreMaterial.h>

#include <array>
#include <cstddef>
#include <map>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zelkcore {

class CFurniture;
class CProduct;
class CSpatialStructure;

// The neutral scene model an importer reads a model into before anything is created in the
// project: a tree of nodes with transforms, each carrying an object (one mesh and its lights),
// and the model's materials. Meshes are built vertex by vertex with equal vertices shared.
namespace OgreXMLWriter {

// A node of a tree whose leaves carry content of type T; nodes are shared.
template <class T> struct Tree {
    struct Leaf {
        std::string name;
        std::shared_ptr<T> content;
        std::vector<std::shared_ptr<Tree>> nodes;

        void setContent(std::shared_ptr<T> value) { content = std::move(value); }
        // Appends the child and answers it.
        std::shared_ptr<Tree> addNode(std::shared_ptr<Tree> node) {
            nodes.push_back(node);
            return node;
        }
    };

    std::shared_ptr<Leaf> leaf;
    Ogre::Matrix4 transform = Ogre::Matrix4::IDENTITY;

    void setLeaf(std::shared_ptr<Leaf> value) { leaf = std::move(value); }
    // This node and all its descendants; 0 for a node without a leaf.
    size_t getNodesCount() const {
        if (!leaf)
            return 0;
        size_t count = 1;
        for (const std::shared_ptr<Tree>& node : leaf->nodes)
            if (node)
                count += node->getNodesCount();
        return count;
    }
};

// The files of one model of a folder of mesh files.
struct Paths {
    std::string meshPath;
    std::string materialPath;
};

struct VertexInfo {
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    Ogre::Vector3 normal = Ogre::Vector3::ZERO;
    Ogre::Vector2 uv = Ogre::Vector2::ZERO;
};

class Mesh {
public:
    struct Face {
        std::array<uint32_t, 3> indices{};
    };
    struct Edge {
        uint32_t first = 0, second = 0;
        std::string materialName;
    };
    using Group = std::pair<std::string, std::vector<uint32_t>>;

    // Equal vertices: positions within 0.0001 on every axis, normals less than about 11.5
    // degrees apart, texture coordinates within 0.001.
    static bool areEqual(const VertexInfo& a, const VertexInfo& b);

    // Appends to `indices`, for every vertex in order, the index of an equal vertex already held
    // or of the vertex newly added.
    void registerVertices(const std::vector<VertexInfo>& vertices, std::vector<uint32_t>& indices);

    void addFace(uint32_t a, uint32_t b, uint32_t c) { m_faces.push_back({{a, b, c}}); }
    void addEdge(uint32_t a, uint32_t b, const std::string& materialName) { m_edges.push_back({a, b, materialName}); }

    // With `merge` the faces join a group of the same material name; otherwise, and when there is
    // none, they form a new group.
    void setMaterialForFaces(const Group& faces, bool merge);
    void setMaterialForFaces(const std::string& materialName, uint32_t firstFace, uint32_t count, bool merge);
    void setMaterialForEdge(const std::string& materialName, uint32_t edgeIndex);
    void setMaterialForEdges(const Group& edges, bool merge);

    // Mirrors in x: positions and normals negated in x, every triangle's winding turned.
    void reflect();
    std::shared_ptr<Mesh> clone() const;

    // Whether the index buffers need 32 bits. Back faces are written as a second copy of every
    // vertex, so with them the doubled count decides.
    static bool needsWideIndices(size_t vertexCount, bool withBackFaces);

    // Writes the mesh, one submesh a face or edge group, into the temporary meshes under `name`
    // plus ".mesh" (an identical stored mesh is answered instead); the stored name, or empty for
    // a mesh without vertices or groups, or one that cannot be stored. A group whose material the
    // map does not know enters it with no engine material. `reused` tells that an identical stored
    // mesh was answered and nothing new was written.
    std::string toNative(const std::string& name, std::map<std::string, std::string>& materials,
                         bool* reused = nullptr) const;

    // For the merging of child objects: appends without sharing equal vertices.
    void appendVertex(const VertexInfo& vertex) { m_vertices.push_back(vertex); m_sortedIndexValid = false; }

    const std::vector<VertexInfo>& vertices() const { return m_vertices; }
    const std::vector<Face>& faces() const { return m_faces; }
    const std::vector<Edge>& edges() const { return m_edges; }
    const std::vector<Group>& faceGroups() const { return m_faceGroups; }
    const std::vector<Group>& edgeGroups() const { return m_edgeGroups; }

private:
    static void addToGroups(std::vector<Group>& groups, const Group& group, bool merge);

    // Vertex indices in ascending order of their x (the key): a new vertex is compared only with
    // those whose x lies within the tolerance, and joins the order in logarithmic time.
    std::multimap<float, uint32_t> m_sortedIndex;
    // False once vertices were appended outside the index; it is rebuilt before the next look-up.
    bool m_sortedIndexValid = true;
    std::vector<VertexInfo> m_vertices;
    std::vector<Face> m_faces;
    std::vector<Edge> m_edges;
    std::vector<Group> m_faceGroups;
    std::vector<Group> m_edgeGroups;
};

struct Light {
    std::string name;
    int type = 0; // an Ogre::Light::LightTypes value
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    Ogre::Vector3 direction = Ogre::Vector3::ZERO;
    Ogre::ColourValue colour = Ogre::ColourValue::White;
    // Read from some formats and carried unchanged through cloning, mirroring and merging.
    std::array<float, 5> carried = {0.0f, 0.0f, 360.0f, 100.0f, 1.0f};

    void reflect();
    std::shared_ptr<Light> clone() const { return std::make_shared<Light>(*this); }
};

struct Object {
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
    std::vector<std::shared_ptr<Light>> lights;
    std::string storedMeshName;
    // The stored mesh was one written before, not by this conversion.
    bool storedMeshReused = false;

    void reflect();
    std::shared_ptr<Object> clone() const;

    // A furniture of the stored mesh in the structure, or null; back faces are drawn unless
    // `keepCulling`.
    CObjPointer<CFurniture> toNative(CSpatialStructure* structure, std::map<std::string, std::string>& materials,
                                     const std::string& name, bool keepCulling);
};

struct Material {
    explicit Material(std::string materialName) : name(std::move(materialName)) {}

    static const char* const defaultMaterialName;

    std::string name;
    Ogre::ColourValue ambient = Ogre::ColourValue(0.8f, 0.8f, 0.8f, 1.0f);
    Ogre::ColourValue diffuse = Ogre::ColourValue::White;
    Ogre::ColourValue specular = Ogre::ColourValue::Black;
    Ogre::ColourValue emissive = Ogre::ColourValue::Black;
    float shininess = 4.0f;
    std::string texturePath;
    float textureScrollU = 0.0f, textureScrollV = 0.0f;
    float textureScaleU = 1.0f, textureScaleV = 1.0f;
    float textureSScale = 1.0f, textureTScale = 1.0f;
    float textureRotation = 0.0f; // radians
    bool noCulling = false;
    // The engine material's name once one has been made.
    std::string nativeName;

    // The catalog material of the description, or null. `textureIsImported`: the texture path is
    // the name of an imported texture. `keepName`: no GUID is appended. An empty category is the
    // import category. `reused` tells that an existing material was answered.
    Ogre::MaterialPtr toNative(bool textureIsImported, bool keepName, const std::string& category, bool& reused);
};

using ObjectTree = Tree<Object>;

namespace ObjectTreeUtils {
// A new leaf of the same name sharing the content, with every child node cloned with its
// transform.
std::shared_ptr<ObjectTree::Leaf> cloneObjectTreeLeaf(const std::shared_ptr<ObjectTree::Leaf>& leaf);
} // namespace ObjectTreeUtils

class Model {
public:
    Model(const std::string& name, bool flag);
    // Out of line: the product maps need the product classes.
    ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    const std::shared_ptr<ObjectTree>& root() const { return m_root; }
    bool flag() const { return m_flag; }

    bool containsMaterial(const std::string& name) const { return getMaterial(name) != nullptr; }
    std::shared_ptr<Material> getMaterial(const std::string& name) const;
    void addMaterial(std::shared_ptr<Material> material) { m_materials.push_back(std::move(material)); }
    const std::vector<std::shared_ptr<Material>>& materials() const { return m_materials; }
    // The first material of exactly that diffuse colour, or a new one named "_" and a GUID.
    // Components are clamped to 0..1; a NaN component takes the default diffuse's.
    std::string getOrCreateMaterialWithDiffuseColor(const Ogre::ColourValue& colour);

    // Takes mirroring out of the node transforms: a mirrored node gets a transform of positive
    // determinant and a mirrored copy of its object.
    void makeTreeGood();
    // Merges child objects into their parents: every child with `combineAll`, else those whose
    // name begins with ".zelksubmesh"; `mergeSubmeshes` joins face groups of one material.
    void combineObjects(bool combineAll, bool mergeSubmeshes);
    // The engine materials, meshes and products of the model in the structure: a furniture per
    // object, a group per node of several children. Null when a material cannot be made or
    // nothing could be converted.
    CObjPointer<CProduct> toNative(CSpatialStructure* structure, bool keepCulling);

    // The scripts and meshes written for the model, for the importer to report or clean away.
    const std::vector<std::string>& importedMaterialNames() const { return m_importedMaterialNames; }
    const std::vector<std::string>& importedMeshNames() const { return m_importedMeshNames; }

private:
    void applyMatrixToTree(const std::shared_ptr<ObjectTree>& node, bool mirrored);
    void combineNode(const std::shared_ptr<ObjectTree>& node, bool combineAll, bool mergeSubmeshes);
    CObjPointer<CProduct> convertNode(const std::shared_ptr<ObjectTree>& node, CSpatialStructure* structure,
                                      std::map<std::string, std::string>& materials, const Ogre::Matrix4& parent);

    bool m_flag = false;
    bool m_keepCulling = false;
    std::map<const ObjectTree*, CObjPointer<CProduct>> m_productsByNode;
    std::map<const Object*, CObjPointer<CFurniture>> m_furnitureByObject;
    std::shared_ptr<ObjectTree> m_root;
    std::vector<std::shared_ptr<Material>> m_materials;
    std::vector<std::string> m_importedMaterialNames;
    std::vector<std::string> m_importedMeshNames;
};

} // namespace OgreXMLWriter
} // namespace zelkcore
