#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/View3D/CInputHandlerView3DBase.h"

#include <OgreQuaternion.h>
#include <OgreVector.h>

namespace zelkcore {

// The temporary tool a touch manipulation installs over any tool: one finger looks around, two
// fingers moving together slide the camera, two fingers turning or pinching fly around the point
// under them and zoom. It is done when the manipulation completes.
class CInputHandlerView3DCameraMovement : public CInputHandlerView3DBase {
public:
    enum EState {
        S_Created = 0,
        S_Started = 1,
        S_LookAround = 2,
        S_Move = 3,
        S_FlyAroundAndZoom = 4,
        S_Done = 5,
    };

    explicit CInputHandlerView3DCameraMovement(CView3DResourcer* view) : CInputHandlerView3DBase(view) {}

    int getState() const { return m_state; }
    bool isActive() const override { return m_state >= S_Started && m_state < S_Done; }
    bool isDone() const override { return m_state == S_Done; }
    bool pointerPressed(const CPointerEventArgs&) override { return true; }
    bool pointerMoved(const CPointerEventArgs&) override { return true; }
    bool pointerReleased(const CPointerEventArgs&) override { return true; }
    bool secondaryTapped(const CTappingEventArgs& args) override;
    bool manipulationStarted(const CManipulationEventArgs& args) override;
    bool manipulationDelta(const CManipulationEventArgs& args) override;
    bool manipulationCompleted(const CManipulationEventArgs& args) override;
    void discardEditing() override { finish(); }
    bool commitEditing() override {
        finish();
        return true;
    }
    // Adds one step of a two-finger gesture: its scale, its turn (radians) and its slide in points.
    void accumulate(float scale, float rotation, const CXPoint& translation);
    // Sorts a two-finger gesture by its accumulated change, for a pair of fingers `span` points
    // apart: a slide beyond 0.15 inch moves, else a turn or pinch beyond it flies around the point
    // under `position`.
    void setStateAccordingToCumulativeDelta(float span, const CXPoint& position);

private:
    size_t pointerCount() const;
    void resetAccumulators();
    void enterFlyAround(const CXPoint& position);
    void leaveFlyAround();
    void flyAroundAndZoom(const CManipulationEventArgs& args);
    void finish();

    int m_state = S_Created;
    float m_scale = 1.0f;
    float m_rotation = 0.0f;
    CXPoint m_translation;
    int m_pointerCount = 0;
    float m_yaw = 0.0f;
    float m_pitch = 0.0f;
    Ogre::Vector3 m_centre = Ogre::Vector3::ZERO;
    Ogre::Quaternion m_startOrientation = Ogre::Quaternion::IDENTITY;
    float m_startPitch = 0.0f;
    Ogre::Vector3 m_offset = Ogre::Vector3::ZERO;
};

} // namespace zelkcore
