#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Geometry/CGeometryLibraryManager.h"
#include "Core/Model/Products/EClassIdentification.h"

#include <OgreMatrix3.h>
#include <OgreMatrix4.h>
#include <OgrePlane.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Ogre {
class Mesh;
}

namespace zelkcore {

class CBuildingSlab;
class COpening;
class CPathBasedBlock;
class CPlanarTerrain;
class CPolyContour;
class CProduct;
class CRoofSide;
class CRoomSlab;
class CSlabOpening;
class CWall;
class CWallPanel;
struct MaterialContourSubset;

// Turns the outlines of a building element into the sub-meshes of its engine mesh: sides extruded
// from plan segments, lids triangulated from contours, and the planar faces the solid kernel
// returns. One generator lives for the building of one mesh.
class CMeshGenerator {
public:
    // Bit 1: buffers in system memory without shadow copies; bit 2: no solid kernel and no
    // cut-outs (the mesh the picking code tests against).
    enum MeshType : uint32_t {
        MT_Display = 0,
        MT_SystemMemory = 1,
        MT_NoCutOuts = 2,
        MT_Tested = 3,
    };

    // One straight piece of a side outline; u runs from `endU` at `end` to `startU` at `start`.
    struct t_segment {
        CXPoint start;
        CXPoint end;
        int32_t index = 0;
        float startU = 0.0f;
        float endU = 0.0f;
    };

    // The interleaved 32-byte layout of the vertex buffer.
    struct t_vertex {
        float position[3];
        float normal[3];
        float uv[2];
    };
    static_assert(sizeof(t_vertex) == 32);

    // A shared normal: whether it blends with the neighbouring segment, and its value.
    using SharedNormal = std::pair<bool, Ogre::Vector3>;

    // The most vertices 16-bit indices reach.
    static constexpr size_t kMaxSubMeshVertices = 65536;

    CMeshGenerator(const CProduct* product, MeshType type);

    // Segments.
    void appendSide(CXPoint a, CXPoint b, float u, int index);
    // Appends the polyline's pieces from the last to the first; answers u plus its length.
    float appendPolylineSide(const std::vector<CXPoint>& points, int index, float u);
    void appendContourSide(const CPolyContour& contour, int index);
    void appendMaterialContourSubsets(const std::vector<MaterialContourSubset>& subsets);
    void clearSegments() { m_segments.clear(); }
    const std::vector<t_segment>& getSegments() const { return m_segments; }
    // The segments as the solid kernel's outline edges, in list order.
    CGeometryLibraryManager::Segments getSegmentInfos() const;

    // Triangulation; each clears the current vertices and indices first.
    void triangulateSide(float z0, float z1, float vOffset, int index, bool smooth);
    // normals[0] at the segment's end, normals[1] at its start.
    void calculateSmoothNormals(size_t segment, float z0, float z1, SharedNormal normals[2]) const;
    void triangulateLid(const CPolyContour& contour, float z, bool down, float uOffset, bool subdivide,
                        const std::pair<Ogre::Vector3, Ogre::Vector3>* endNormals = nullptr);
    void triangulateLidStrip(const std::vector<Ogre::Vector3>& points, bool down, float uOffset);

    // Vertex transforms.
    void applyWorldTransform(const Ogre::Quaternion& q);
    void applyWorldTransform(const Ogre::Matrix4& m);
    void applyProjection2Plane(const Ogre::Plane& plane);
    void applyTextureTransform(const Ogre::Matrix3& m);

    // Sub-meshes. A sub-mesh with too few triangles is not made and answers true; one the engine
    // refuses answers false, leaving the earlier sub-meshes in place.
    bool createSubMeshImpl(Ogre::Mesh* mesh, const std::string& name, const Ogre::Matrix3* textureMatrix = nullptr);
    bool createSideSubMesh(Ogre::Mesh* mesh, const std::string& name, float z0, float z1, float vOffset, int index,
                           bool upright, const Ogre::Matrix3* textureMatrix, bool smooth);
    bool createLidSubMesh(Ogre::Mesh* mesh, const std::string& name, const CPolyContour& contour, float z, bool down,
                          bool upright, const Ogre::Matrix3* textureMatrix, float uOffset, bool subdivide,
                          const std::pair<Ogre::Vector3, Ogre::Vector3>* endNormals = nullptr);
    bool createWallPlaneSubMesh(Ogre::Mesh* mesh, const std::string& name, const CPolyContour& contour, float z,
                                const Ogre::Plane& plane, const Ogre::Matrix3* textureMatrix, bool subdivide);
    bool createPolySideSubMesh(Ogre::Mesh* mesh, const std::string& name, const CPolyContour& contour, bool down,
                               const Ogre::Matrix4& transform, const Ogre::Matrix3* textureMatrix, float uOffset,
                               bool subdivide);
    bool createSlopeSubMesh(Ogre::Mesh* mesh, const std::string& name, const CPolyContour& contour, bool down,
                            const Ogre::Matrix4& transform, const Ogre::Matrix3* textureMatrix, bool subdivide);
    // One sub-mesh per face name, in name order; false for no faces or a product that is no element.
    bool createMeshFromFaces(const CProduct* product, Ogre::Mesh* mesh, const CGeometryLibraryManager::Faces& faces,
                             bool subdivide, bool interpolateNormals);

    const std::vector<t_vertex>& getVertices() const { return m_vertices; }
    // Triangle list; written to the engine as 16-bit indices.
    const std::vector<uint32_t>& getIndices() const { return m_indices; }
    float getTessellationStep() const { return m_tessellationStep; }
    void setTessellationStep(float step) { m_tessellationStep = step; }
    MeshType getMeshType() const { return m_meshType; }

    // Names and resource groups.
    // The decimal text of value after `zeros` zeros (0 to 3); points into a constant table or
    // into `buffer`.
    static const char* unsigned2string(unsigned value, char buffer[16], unsigned zeros);
    // Creates the engine resource groups that generated meshes live in; needs the engine root.
    static void initResourceGroups();
    // The resource group of the generated meshes of a class.
    static const char* getResourceGroup(EClassIdentification classId);

    // Entry points of the elements' mesh loaders; each answers whether the mesh was built.
    static bool createWallMesh(Ogre::Mesh* mesh, CWall* wall, MeshType type);
    static bool createWallMeshFastImpl(Ogre::Mesh* mesh, CWall* wall, MeshType type);
    static bool createWallMeshSgCoreImpl(Ogre::Mesh* mesh, CWall* wall);
    static bool createBuildingSlabMesh(Ogre::Mesh* mesh, CBuildingSlab* slab);
    static bool createBuildingSlabMeshFastImpl(Ogre::Mesh* mesh, CBuildingSlab* slab);
    static bool createBuildingSlabMeshSgCoreImpl(Ogre::Mesh* mesh, CBuildingSlab* slab);
    static bool createPlanarTerrainMesh(Ogre::Mesh* mesh, CPlanarTerrain* terrain);
    static bool createOpeningMesh(Ogre::Mesh* mesh, COpening* opening);
    static bool createOpeningMeshFastImpl(Ogre::Mesh* mesh, COpening* opening);
    static bool createOpeningMeshSgCoreImpl(Ogre::Mesh* mesh, COpening* opening);
    static bool createWallPanelMesh(Ogre::Mesh* mesh, CWallPanel* panel);
    static bool createSlabOpeningMesh(Ogre::Mesh* mesh, CSlabOpening* opening);
    static bool createSlabOpeningMeshFastImpl(Ogre::Mesh* mesh, CSlabOpening* opening);
    static bool createSlabOpeningMeshSgCoreImpl(Ogre::Mesh* mesh, CSlabOpening* opening);
    static bool createRoomSlabMesh(Ogre::Mesh* mesh, CRoomSlab* slab);
    static bool createRoomSlabMeshFastImpl(Ogre::Mesh* mesh, CRoomSlab* slab);
    static bool createRoomSlabMeshSgCoreImpl(Ogre::Mesh* mesh, CRoomSlab* slab);
    // One generator serves every segment; a segment the kernel does not build is built fast.
    static bool createRoofSideMesh(Ogre::Mesh* mesh, CRoofSide* side, MeshType type);
    static bool createRoofSegmentMeshFastImpl(Ogre::Mesh* mesh, CRoofSide* side, int segment,
                                              CMeshGenerator& generator);
    static bool createRoofSegmentMeshSgCoreImpl(Ogre::Mesh* mesh, CRoofSide* side, int segment,
                                                CMeshGenerator& generator);
    static bool createPathBasedBlockMesh(Ogre::Mesh* mesh, CPathBasedBlock* block);

private:
    // Adds the triangles of one 2D strip facing +z (or -z when down), winding them by their
    // corners so that every triangle faces that way.
    void addPlanarStrip(size_t base, bool down, const std::vector<CXPoint>& plan);
    bool createOneSubMesh(Ogre::Mesh* mesh, const std::string& name, const std::vector<t_vertex>& vertices,
                          const std::vector<uint16_t>& indices);
    // Runs `triangulate` again with a doubled subdivision step while its vertices exceed what
    // one sub-mesh holds; the step is restored after.
    template <class Triangulate> void fitSubdivision(bool subdivide, const Triangulate& triangulate);
    void triangulateSideSubdivided(float z0, float z1, float vOffset, int index, bool smooth);
    Ogre::Vector3 leftNormal(const t_segment& segment) const;

    std::vector<t_segment> m_segments;
    std::vector<t_vertex> m_vertices;
    std::vector<uint32_t> m_indices;
    float m_bounds[6] = {0, 0, 0, 0, 0, 0};
    float m_tessellationStep = 1.0f;
    MeshType m_meshType = MT_Display;
};

} // namespace zelkcore
