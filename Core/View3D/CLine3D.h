#pragma once

#include <OgreAxisAlignedBox.h>
#include <OgreMatrix4.h>
#include <OgreMovableObject.h>
#include <OgreVector.h>

#include <vector>

namespace zelkcore {

class CPolyContour;
class CSceneManager;

// Lines drawn in the scene, such as the outline around a selected product: contours and box edges
// collected as line segments, then turned into engine vertex data and hung on a scene node like
// any engine object.
class CLine3D : public Ogre::MovableObject {
public:
    explicit CLine3D(CSceneManager* sceneManager);
    ~CLine3D() override;

    // Every edge of every contour, carried by `transform` and lifted by `offset` along the
    // contour plane's normal (local z).
    void addContour(const CPolyContour& contour, float offset, const Ogre::Matrix4& transform);
    // The twelve edges of a finite box; nothing for any other.
    void addBoundBox(const Ogre::AxisAlignedBox& box);
    // The collected segments, two points each.
    const std::vector<Ogre::Vector3>& getSegmentPoints() const { return m_points; }

    // Builds the engine's vertex data from the segments. The scene does not draw lines yet: false,
    // and the object stays without geometry.
    bool generateVertexData();

    const Ogre::String& getMovableType() const override;
    const Ogre::AxisAlignedBox& getBoundingBox() const override { return m_bounds; }
    Ogre::Real getBoundingRadius() const override { return 0.0f; }
    void _updateRenderQueue(Ogre::RenderQueue* queue) override;
    void visitRenderables(Ogre::Renderable::Visitor* visitor, bool debugRenderables) override;

private:
    CSceneManager* m_pSceneManager;
    std::vector<Ogre::Vector3> m_points;
    Ogre::AxisAlignedBox m_bounds;
};

} // namespace zelkcore
