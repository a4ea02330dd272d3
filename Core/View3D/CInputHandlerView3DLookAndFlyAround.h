#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/View3D/CInputHandlerView3DBase.h"
#include "Core/View3D/E3DTool.h"

#include <OgreQuaternion.h>
#include <OgreVector.h>

namespace zelkcore {

// The look-around (tool 3) and fly-around (tool 4) tools. Looking around turns the camera where it
// stands, through the view's walking step; flying around orbits a point of the model, at most 80
// degrees up or down, and lands the camera by gravity when it ends. The camera gestures of the
// view's host share how a fly-around finds the point it turns about.
class CInputHandlerView3DLookAndFlyAround : public CInputHandlerView3DBase {
public:
    // The fly-around pitch limit, 80 degrees.
    static constexpr float kMaxPitch = 1.3962634f;

    CInputHandlerView3DLookAndFlyAround(CView3DResourcer* view, E3DTool tool);

    // The point to orbit for a position in normalised view coordinates (y from the bottom): the
    // middle of the furniture or column under the position, the hit point of any other product,
    // else the middle of the site or, for a site without extent, a point 10 m along the ray.
    // False without a camera or a project.
    static bool getFlyAroundCenter(const CView3DResourcer* view, const CXPoint& position, Ogre::Vector3& centre);

    E3DTool getTool() const { return m_tool; }
    uint32_t getGestureSettings() const override { return 4; }
    uint32_t getTrackingOptions() const override { return TO_CursorUpdate; }
    ECursorType getCursor(const CXPoint* position) const override;
    const std::string& getHelpString() const override;
    const std::string& getHelpInstructorStringID() const override;
    float getPeriodicInterval() const override { return 0.016f; }
    bool isActive() const override { return m_active; }
    bool pointerPressed(const CPointerEventArgs& args) override;
    bool pointerMoved(const CPointerEventArgs& args) override;
    bool pointerReleased(const CPointerEventArgs& args) override;
    void pointerCanceled(const CPointerEventArgs& args) override;
    bool rightTapped(const CTappingEventArgs& args) override;
    bool periodic() override;
    void discardEditing() override { endOperation(); }
    bool commitEditing() override {
        endOperation();
        return true;
    }
    // The fly-around's pitch now, radians.
    float getPitch() const { return m_pitch; }

private:
    void endOperation();

    bool m_active = false;
    E3DTool m_tool;
    CXPoint m_lastPosition;
    float m_yaw = 0.0f;
    float m_pitch = 0.0f;
    Ogre::Vector3 m_centre = Ogre::Vector3::ZERO;
    Ogre::Quaternion m_startOrientation = Ogre::Quaternion::IDENTITY;
    float m_startPitch = 0.0f;
    Ogre::Vector3 m_offset = Ogre::Vector3::ZERO;
};

} // namespace zelkcore
