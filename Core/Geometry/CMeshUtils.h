#pragma once

#include "Core/Model/Products/CObjPointer.h"

#include <OgreBlendMode.h>
#include <OgreColourValue.h>
#include <OgreMatrix4.h>
#include <OgrePrerequisites.h>
#include <OgreRenderOperation.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Ogre {
class AxisAlignedBox;
class IndexData;
class VertexData;
} // namespace Ogre

namespace zelkcore {

class CElement;
class CLight;
class CProduct;
class CSpatialStructure;

// Static helpers over engine meshes shared by importers, exporters, the object library and the
// commands: bounds under a matrix, baking a matrix into vertices with winding repair, storing
// meshes as gzip-compressed engine files among the user's meshes, merging placed products into one
// mesh, and reading materials and meshes into neutral records for the exporters.
class CMeshUtils {
public:
    CMeshUtils() = delete;

    // An element and the matrix of the groups that contain it (its own placement is not in it).
    using ElementMatrixPair = std::pair<CObjPointer<CElement>, Ogre::Matrix4>;
    using ElementMatrixArray = std::vector<ElementMatrixPair>;
    using Lights = std::vector<CObjPointer<CLight>>;

    // --- Bounds and transforms ---

    // The box of the indexed vertices carried through the matrix (with the perspective divide);
    // indices beyond their vertex data are skipped. Null without a mesh.
    static Ogre::AxisAlignedBox calculateMesh3DBound(const Ogre::Matrix4& matrix, const Ogre::Mesh* mesh);
    // Bakes the matrix into positions and normals; a mirroring matrix reverses the winding so that
    // faces keep pointing outwards. False without a mesh or for the exact identity.
    static bool applyMatrixToMesh(const Ogre::Matrix4& matrix, Ogre::Mesh* mesh);
    // Transforms positions (merged into `box`) and normals; true when either element was found.
    static bool applyMatrixToVertexData(const Ogre::Matrix4& matrix, Ogre::VertexData* vertexData,
                                        Ogre::AxisAlignedBox& box);
    // Flips the winding of every primitive of a triangle list, strip or fan; other types stay. A
    // strip of an even triangle count gets one leading degenerate index, which flips the parity of
    // every triangle after it.
    static void reverseIndexData(Ogre::IndexData* indexData, Ogre::RenderOperation::OperationType operationType);
    // Makes every axis of a finite box at least `minimum` long about its centre.
    static void fixBoundBoxSizesToMinIfLess(Ogre::AxisAlignedBox& box, float minimum);

    // --- Storing ---

    // The engine mesh format a stored file is written in: the program's own stores keep the
    // engine's 1.8 format; shipped content is written in the engine's current one, which the
    // engine reads without warning that the file is old.
    enum class EStoredMeshFormat { Version1_8, Current };

    // Writes the mesh as a gzip-compressed engine mesh file. The file is written beside the path
    // and renamed into place, so a failed write leaves whatever was there before; engine
    // exceptions pass to the caller.
    static void storeMeshToPath(const Ogre::Mesh* mesh, const std::string& path,
                                EStoredMeshFormat format = EStoredMeshFormat::Version1_8);
    // Writes the mesh below the temporary meshes folder under the name (plus the suffix) and
    // replaces it by an identical file already among the user's meshes. A name with a path
    // separator, or one that is "." or "..", is refused. True when a file exists at the final
    // path; `name` is then the stored file's name.
    static bool storeMeshToLibrary(const Ogre::Mesh* mesh, std::string& name, bool* reused = nullptr,
                                   const char* suffix = nullptr);

    // --- Merging ---

    // One new furniture product in `structure` holding the merged mesh of the products with their
    // lights; null when nothing could be merged.
    static CObjPointer<CProduct> mergeProducts(const std::vector<CObjPointer<CProduct>>& products,
                                               CSpatialStructure* structure, const std::string& name, bool optimize,
                                               bool forImporter, bool centre, bool& reused,
                                               std::string* meshName = nullptr);
    // The details URL that every furniture of the list (inside groups too) shares, else empty.
    static std::string getDetailsURLForProducts(const std::vector<CObjPointer<CProduct>>& products);
    // Appends the furniture, blocks and columns of the list, those inside groups with the groups'
    // transforms.
    static void productsToElementMatrixArray(const std::vector<CObjPointer<CProduct>>& products,
                                             ElementMatrixArray& pairs, const Ogre::Matrix4& matrix);
    // Appends copies of the lights of the furniture among the pairs, moved into world space.
    static void getLights(const ElementMatrixArray& pairs, Lights& lights);
    // Merges the 3D representation meshes of the elements into one mesh, stores it among the user's
    // meshes and answers its name; empty when nothing was stored. With `centre` the mesh is moved
    // so that the bottom centre of its box is the origin and `offset` tells where that was.
    static std::string mergeMeshes(const ElementMatrixArray& pairs, Ogre::Vector3& offset, const std::string& name,
                                   bool optimize, bool centre, bool& reused);
    static bool applyMatrixToLights(const Ogre::Matrix4& matrix, const Lights& lights);
    // Appends the sub-meshes of `source`, carried through the matrix, to `target` with the given
    // material names ("BaseWhite" beyond the list).
    static void addMesh(const Ogre::Mesh* source, const Ogre::Matrix4& matrix,
                        const std::vector<std::string>& materialNames, Ogre::Mesh* target, Ogre::AxisAlignedBox& box);
    static void getMaterialNames(const ElementMatrixArray& pairs, std::vector<std::string>& names);
    // Appends the vertices to the mesh's shared vertices (position, normal and one texture
    // coordinate set, 32 bytes a vertex); `offset` receives the former shared vertex count.
    static void appendSharedVertexData(Ogre::Mesh* mesh, const Ogre::VertexData* vertexData, size_t* offset);

    // --- Reading for exporters ---

    struct TextureProperties {
        std::string textureName;
        float scroll[2] = {0.0f, 0.0f};
        float scale[2] = {1.0f, 1.0f};
        // Degrees.
        float rotation = 0.0f;
        uint64_t size[2] = {0, 0};
        int32_t addressing[2] = {0, 0};
        Ogre::LayerBlendModeEx colourBlend;

        bool hasTransform() const;
        // Translation by the scroll, scaling by the inverse scale and the rotation about z; a zero
        // scale counts as 1.
        void fillTransformMatrix(Ogre::Matrix4& matrix) const;
        // The engine's texture-unit matrix: scaling and rotation about the texture centre.
        void fillOgreTransformMatrix(Ogre::Matrix4& matrix) const;
    };

    struct MaterialProperties {
        Ogre::ColourValue ambient = Ogre::ColourValue::White;
        Ogre::ColourValue diffuse = Ogre::ColourValue::White;
        Ogre::ColourValue specular = Ogre::ColourValue::White;
        Ogre::ColourValue selfIllumination = Ogre::ColourValue::White;
        float shininess = 1.0f;
        float reflectivity = 0.0f;
        float opacity = 1.0f;
        float reflectionBlend = 0.0f;
        bool hasReflection = false;
        bool doubleSided = false;
        bool depthWrite = true;
        bool depthCheck = true;
        bool alphaTest = false;
        int32_t sourceBlendFactor = Ogre::SBF_ONE;
        int32_t destinationBlendFactor = Ogre::SBF_ZERO;
        std::vector<TextureProperties> textures;

        bool hasTextureTransform() const;
    };

    struct Vertex_Info {
        float position[3] = {};
        float normal[3] = {};
        float u = 0.0f;
        // Stored flipped: 1 - v of the mesh.
        float v = 0.0f;
    };

    struct Submesh_Info {
        int32_t index = 0;
        std::vector<Vertex_Info> vertices;
        std::vector<int32_t> indices;
    };

    struct MeshProperties {
        std::vector<Vertex_Info> vertices;
        std::vector<Submesh_Info> submeshes;
    };

    enum Submesh_Type : unsigned {
        SubmeshTriangles = 1,
        SubmeshLines = 2,
    };

    static void parseOgreMaterial(const Ogre::Material* material, MaterialProperties& properties);
    static void parseVertexData(const Ogre::VertexData* vertexData, std::vector<Vertex_Info>& vertices);
    // Appends the selected sub-meshes' triangles or lines; indices beyond their vertices are
    // dropped with their primitive.
    static void parseOgreMesh(const Ogre::Mesh* mesh, unsigned types, MeshProperties& properties,
                              bool mergeVertices);
    // Merges the shared vertices of equal position and texture coordinates into the first of
    // them, for formats that keep no normals; the sub-meshes' indices follow.
    static void weldVertices(MeshProperties& properties);
    // The triangles over the shared vertices in pieces of at most `maxVertices` vertices and
    // `maxTriangles` triangles, in their order, each piece holding the vertices its triangles use
    // and its part of every sub-mesh; a triangle naming a vertex that is not there is dropped.
    static std::vector<MeshProperties> splitTriangles(const MeshProperties& properties, size_t maxVertices,
                                                      size_t maxTriangles);
};

} // namespace zelkcore
