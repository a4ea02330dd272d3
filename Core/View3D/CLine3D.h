#pragma once

#include "Core/Foundation/Graphics/CXDeviceDependedResourceHolder.h"

#include <OgreAxisAlignedBox.h>
#include <OgreMatrix4.h>
#include <OgreSimpleRenderable.h>
#include <OgreVector.h>

#include <cstdint>
#include <vector>

namespace zelkcore {

class CPolyContour;
class CSceneManager;

// Lines drawn in the scene, such as the outline around a selected product: points and the pairs
// of them that make segments are collected in memory, then turned into an indexed line list the
// engine draws like any object on a scene node. The buffers are rebuilt from the kept points
// after the render device was lost.
class CLine3D : public Ogre::SimpleRenderable, public CXDeviceDependedResourceHolder {
public:
    // 16-bit indices address this many points.
    static constexpr size_t kMaxPoints = 65536;

    // Registers with the scene manager's device resources; null (no scene) is allowed.
    explicit CLine3D(CSceneManager* sceneManager);
    ~CLine3D() override;

    // From the second point on, each point also ends a segment from the previous one.
    void addPoint(const Ogre::Vector3& point);
    void addLine(const Ogre::Vector3& a, const Ogre::Vector3& b);
    // A closed polyline over the box's corners: all twelve edges plus both diagonals of the faces
    // at the smallest and largest y. Nothing for a null or infinite box.
    void addBoundBox(const Ogre::AxisAlignedBox& box);
    // Each ring of two or more points, at height `z` and carried by `transform`, as a closed
    // loop; a ring that would pass the point limit is skipped.
    void addContour(const CPolyContour& contour, float z, const Ogre::Matrix4& transform);
    // Forgets the engine buffers, and the points too when asked.
    void clear(bool dropPoints);
    // Builds the engine buffers from the points; true when they are current. False without a
    // segment or when the engine refuses the buffers.
    bool generateVertexData();

    const std::vector<Ogre::Vector3>& getPoints() const { return m_points; }
    const std::vector<uint16_t>& getIndices() const { return m_indices; }
    bool isGenerated() const { return m_generated; }

    void destroyDeviceDependedResources() override { clear(false); }
    void createDeviceDependedResources() override { generateVertexData(); }
    Ogre::Real getSquaredViewDepth(const Ogre::Camera* camera) const override;
    Ogre::Real getBoundingRadius() const override;
    const Ogre::String& getMovableType() const override;

private:
    std::vector<Ogre::Vector3> m_points;
    std::vector<uint16_t> m_indices;
    bool m_generated = false;
};

} // namespace zelkcore
