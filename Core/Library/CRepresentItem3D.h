#pragma once

#include "Core/Library/CRepresentItem.h"
#include "Core/Library/ELod0Mode.h"

#include <OgreAxisAlignedBox.h>
#include <OgreMesh.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <cstddef>
#include <memory>
#include <string>

namespace pplx {
template <typename T> class task;
} // namespace pplx

namespace zelkcore {

class CXBezierPath;

// A mesh with its placement in the product's space: a library mesh loaded by name, or a mesh the
// program generated for a building element.
class CRepresentItem3D : public CRepresentItem {
public:
    CRepresentItem3D();
    ~CRepresentItem3D() override;

    void destroy() override;
    void eq(const CRepresentItem& other) override;
    ERepresentItemType getRepresentType() const override { return ERIT_Mesh3D; }
    bool is3D() const override { return true; }
    // Loads the mesh named by the item from any resource group; a mesh that cannot be found marks
    // the item missing. A missing item tries again each time, keeping its placeholder meanwhile.
    bool loadExternal() override;
    bool isLoaded() const override;
    unsigned getTrianglesCount() const override;
    // The flags and, for an item the program does not generate, the mesh name, the placement
    // and the mesh's box.
    void serialize(CRootSerializer& serializer) override;

    const Ogre::MeshPtr& get3DMesh() const override { return m_mesh; }
    void set3DMesh(const Ogre::MeshPtr& mesh) override;
    bool isMissing3DMesh() const override { return m_missing; }
    // Marks the mesh as one that could not be found: the placeholder mesh stands in for it in 3D
    // and the plan shows the missing symbol; the item keeps the mesh's name and the document's box.
    void set3DMeshAsMissing() override;
    // Mirror the item in its owner's x (or y): about the middle of its box with `aboutCentre`, so
    // that it stays where it stands, else about the owner's origin.
    void flipOuterX(bool aboutCentre);
    void flipOuterY(bool aboutCentre);
    // A generated item is rebuilt by its product instead of being read from a file.
    bool isGenerated() const { return m_generated; }
    void setGenerated(bool generated) { m_generated = generated; }

    const Ogre::Vector3& getPosition() const { return m_position; }
    const Ogre::Quaternion& getOrientation() const { return m_orientation; }
    const Ogre::Vector3& getScale() const { return m_scale; }
    void setPlacement(const Ogre::Vector3& position, const Ogre::Quaternion& orientation, const Ogre::Vector3& scale);

    // The mesh's box carried through the item's placement; null without a mesh.
    Ogre::AxisAlignedBox get3DBounds() const override;
    // The mesh's box carried through the placement and then through `transform` when given, no
    // side thinner than a millimetre; null without a mesh.
    Ogre::AxisAlignedBox calculate3DBounds(const Ogre::Matrix4* transform) const override;
    // The placement as one matrix: scale, then orientation, then position.
    Ogre::Matrix4 getItemTransform() const;
    // The areas of the item's triangles seen along each face normal of the local box, by the face
    // numbers 1 to 6 (-Y, +Y, -X, +X, -Z, +Z).
    void updatePlaneProjectionAreas();
    bool arePlaneProjectionAreasComputed() const { return m_areasComputed; }
    float getPlaneProjectionArea(int face) const;

    // The name that items with the same mesh, mirroring, view direction, orientation and
    // proportions share for their plan outline and image; `transform` is an extra turn applied
    // before the placement. Empty for an item with neither a mesh name nor a mesh.
    std::string generateShared2DShapeName(const Ogre::Vector3& direction, const Ogre::Matrix4* transform) const;
    // The same for the elevation, which depends on the whole placed transform.
    std::string generateShared2DEVShapeName(const Ogre::Matrix4* transform) const;
    // Appends the elevation part of a shared name: the mirroring and the upper 3 x 3 part of the
    // transform.
    static void appendShared2DEVShapeSuffix(std::string& name, const Ogre::Matrix4& transform, bool mirrored);

    // The silhouette of the mesh seen along `direction` (from the product towards the viewer) as
    // a closed outline in the product's plan, shared under `name`: an outline already registered
    // with elements is returned as it is. `useZ` takes the projected z instead of y as the second
    // coordinate (elevations); `transform` is applied after the placement. Null without a mesh
    // and when the mesh shows no silhouette; the empty registration then stays, and the next call
    // computes again.
    // A mesh too large for volume shadows is outlined by the placeholder's shape, unless
    // `traceLargeMesh` asks for its own outline (once, as content that is stored).
    std::shared_ptr<CXBezierPath> extract2DShape(const std::string& name, const Ogre::Vector3& direction, bool useZ,
                                                 const Ogre::Matrix4* transform, bool traceLargeMesh = false);

    // Fit for stencil shadows and for tracing outlines: every sub-mesh is a triangle list and the
    // mesh has fewer than 32 768 vertices.
    static bool isVolumeShadowCompatible(const Ogre::MeshPtr& mesh);
    // The number of vertices, shared ones counted once.
    static size_t getVertexCount(const Ogre::MeshPtr& mesh);

    // The engine mesh of a mesh file in one of its variants: plain, mirrored along x (flag 0x10),
    // reduced (flag 4) or both; all are filled by the LOD loader, the mirrored plain one is a
    // clone with the mirror baked in. Null when the engine is not running, for an empty name or
    // one that is not a plain file name, and when the mesh cannot be read.
    static Ogre::MeshPtr loadMesh(const std::string& name, uint32_t flags);
    // Too heavy for stencil shadows, or reduced automatically without a setting of its own.
    static bool isTooComplex(const Ogre::MeshPtr& mesh);
    // Undoes the padding the engine's mesh manager adds to mesh bounds.
    static void removePadFromBounds(Ogre::AxisAlignedBox& box);

    // The reduction stored for a mesh file (its ".lod0config"): none gives (0, -1); a file that
    // cannot be read, or holds no finite number, gives 1.
    static Lod0Setting getMeshLod0Value(const std::string& meshName);
    // Stores the reduction for a mesh file (none deletes it), deletes the stored reduced mesh so
    // that it is generated again, and with `reload` reloads the reduced meshes in use.
    static void setMeshLod0Value(const std::string& meshName, const Lod0Setting& setting, bool reload);
    static void reloadLodMeshes(const std::string& meshName);
    // A reduced copy of the mesh file for the setting, reduced on a background thread and handed
    // over on the main queue; the caller removes it from the mesh manager. Null when the setting
    // keeps the mesh whole or the file cannot be read.
    static pplx::task<Ogre::MeshPtr> generateTemporaryLodMesh(const std::string& meshName, const Lod0Setting& setting);

    // The mesh that stands in for a missing one, and whose outline stands in for meshes too large
    // to trace.
    static constexpr const char* kPlaceholderMeshName = "PendingElement.mesh";

private:
    // Switches between the plain and the mirrored variant of the mesh.
    void toggleMirroredMesh();

    Ogre::MeshPtr m_mesh;
    Ogre::Vector3 m_position = Ogre::Vector3::ZERO;
    Ogre::Quaternion m_orientation = Ogre::Quaternion::IDENTITY;
    Ogre::Vector3 m_scale = Ogre::Vector3::UNIT_SCALE;
    // The box a document gave, standing in for the mesh's own until the mesh is loaded.
    Ogre::AxisAlignedBox m_documentBounds;
    bool m_missing = false;
    bool m_generated = false;
    bool m_areasComputed = false;
    float m_areas[6] = {};
};

} // namespace zelkcore
