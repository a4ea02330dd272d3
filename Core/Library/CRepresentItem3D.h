#pragma once

#include "Core/Library/CRepresentItem.h"

#include <OgreAxisAlignedBox.h>
#include <OgreMesh.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <string>

namespace zelkcore {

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
    // the item missing.
    bool loadExternal() override;
    bool isLoaded() const override;
    unsigned getTrianglesCount() const override;

    const Ogre::MeshPtr& get3DMesh() const { return m_mesh; }
    void set3DMesh(const Ogre::MeshPtr& mesh);
    bool isMissing3DMesh() const { return m_missing; }
    // A generated item is rebuilt by its product instead of being read from a file.
    bool isGenerated() const { return m_generated; }
    void setGenerated(bool generated) { m_generated = generated; }

    const Ogre::Vector3& getPosition() const { return m_position; }
    const Ogre::Quaternion& getOrientation() const { return m_orientation; }
    const Ogre::Vector3& getScale() const { return m_scale; }
    void setPlacement(const Ogre::Vector3& position, const Ogre::Quaternion& orientation, const Ogre::Vector3& scale);

    // The mesh's box carried through the item's placement; null without a mesh.
    Ogre::AxisAlignedBox get3DBounds() const;
    // The areas of the item's triangles seen along each face normal of the local box, by the face
    // numbers 1 to 6 (-Y, +Y, -X, +X, -Z, +Z).
    void updatePlaneProjectionAreas();
    bool arePlaneProjectionAreasComputed() const { return m_areasComputed; }
    float getPlaneProjectionArea(int face) const;

    // The name that items with the same mesh, view direction and extra transform share for their
    // plan image; empty without a mesh.
    std::string generateShared2DShapeName(const Ogre::Vector3& direction, const Ogre::Matrix4* transform) const;
    std::string generateShared2DEVShapeName(const Ogre::Matrix4* transform) const;

    // Fit for stencil shadows: every sub-mesh is a triangle list.
    static bool isVolumeShadowCompatible(const Ogre::MeshPtr& mesh);

private:
    Ogre::MeshPtr m_mesh;
    Ogre::Vector3 m_position = Ogre::Vector3::ZERO;
    Ogre::Quaternion m_orientation = Ogre::Quaternion::IDENTITY;
    Ogre::Vector3 m_scale = Ogre::Vector3::UNIT_SCALE;
    bool m_missing = false;
    bool m_generated = false;
    bool m_areasComputed = false;
    float m_areas[6] = {};
};

} // namespace zelkcore
