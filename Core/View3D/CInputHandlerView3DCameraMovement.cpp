/*
 * Turns touch manipulations into camera movement. One finger looks around at once; two fingers
 * have their deltas summed until the slide, turn or pinch is large enough to pick a move or a
 * fly-around. Looking and moving hand pending transforms to the view, while flying around writes
 * the camera's scene node itself from a centre, offset and start orientation taken on entry. A
 * change in the finger count starts the choice over, and finish() clears the view flags set at the
 * start however the gesture ends.
 */
#include "Core/View3D/CInputHandlerView3DCameraMovement.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Events/CManipulationEventArgs.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Events/CTappingEventArgs.h"
#include "Core/Commands/Events/PointerDescription.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View3D/CCollisionDetection.h"
#include "Core/View3D/CInputHandlerView3DLookAndFlyAround.h"
#include "Core/View3D/CInputHandlerView3DSelection.h"
#include "Core/View3D/CView3DResourcer.h"

#include <OgreCamera.h>
#include <OgreSceneNode.h>

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

// Turns below half a degree are no turn.
constexpr float kMinimalTurn = 0.008726646f;

} // namespace

size_t CInputHandlerView3DCameraMovement::pointerCount() const {
    return m_pView ? m_pView->getRecognizer().getPointers().size() : 0;
}

void CInputHandlerView3DCameraMovement::resetAccumulators() {
    m_scale = 1.0f;
    m_rotation = 0.0f;
    m_translation = CXPoint();
}

bool CInputHandlerView3DCameraMovement::manipulationStarted(const CManipulationEventArgs&) {
    if (!camera() || !project())
        return false;
    m_pView->setWalkingBit(CView3DResourcer::EWB_CameraTool, true);
    resetAccumulators();
    m_pointerCount = int(pointerCount());
    m_pView->setCameraGesture(true);
    m_state = S_Started;
    return true;
}

void CInputHandlerView3DCameraMovement::accumulate(float scale, float rotation, const CXPoint& translation) {
    m_scale *= scale;
    m_rotation += rotation;
    m_translation.x += translation.x;
    m_translation.y += translation.y;
}

void CInputHandlerView3DCameraMovement::setStateAccordingToCumulativeDelta(float span, const CXPoint& position) {
    const float f = 0.15f * CViewResourcer::getLogicalDPI(m_pView ? m_pView->getHostView() : nullptr).width;
    // The slide is tested first, so a gesture that slides and pinches past the limit in the same
    // step becomes a move. At 160 dpi the limit is 24 points.
    if (std::hypot(m_translation.x, m_translation.y) > f) {
        m_state = S_Move;
        return;
    }
    // Both tests measure finger travel in points: turning the pair moves each finger along a chord
    // of span * sin(angle / 2), and a pinch changes the span by span * |1 - scale|. With a limit
    // of 24 and a span of 300, a turn of about 0.16 rad or a scale beyond 1.08 passes.
    if (f < std::abs(std::sin(m_rotation / 2.0f) * span) || f < std::abs(span - m_scale * span))
        enterFlyAround(position);
}

void CInputHandlerView3DCameraMovement::enterFlyAround(const CXPoint& position) {
    Ogre::Camera* view = camera();
    if (!view || !CInputHandlerView3DLookAndFlyAround::getFlyAroundCenter(m_pView, position, m_centre)) {
        resetAccumulators();
        m_state = S_Started;
        return;
    }
    if (CSelection* selection = m_pView->selection(); selection && selection->isPredefinedCameraSelected())
        selection->deselectAll();
    suppressCollisions(true);
    m_startOrientation = view->getDerivedOrientation();
    // Takes off the quarter turn that a level camera has in this Z-up world, so that the pitch is
    // 0 when looking level and positive when looking up, whatever the heading.
    const Ogre::Quaternion level =
        m_startOrientation * Ogre::Quaternion(Ogre::Radian(-Ogre::Math::HALF_PI), Ogre::Vector3::UNIT_X);
    m_startPitch = level.getPitch(false).valueRadians();
    // Kept in the camera's own axes: turned by a new orientation and added to the centre it gives
    // the matching camera position, and the start orientation gives back the start position.
    m_offset = m_startOrientation.Inverse() * (view->getDerivedPosition() - m_centre);
    // The yaw counts from the entry, the pitch from the horizon, which lets the 80 degree limit
    // apply to the real pitch.
    m_yaw = 0.0f;
    m_pitch = m_startPitch;
    m_state = S_FlyAroundAndZoom;
    if (UIController* controller = ui())
        controller->updateUserInterfaceAfterCameraMove(false);
}

void CInputHandlerView3DCameraMovement::leaveFlyAround() {
    if (m_state == S_FlyAroundAndZoom)
        suppressCollisions(false);
}

bool CInputHandlerView3DCameraMovement::manipulationDelta(const CManipulationEventArgs& args) {
    if (m_state < S_Started || m_state == S_Done || !camera())
        return false;
    const int count = int(pointerCount());
    // A finger put down or lifted starts the choice over. leaveFlyAround() has to run before
    // m_state is overwritten, since it reads it. Going from two fingers to one, this same delta
    // already looks around.
    if (count != m_pointerCount) {
        resetAccumulators();
        m_pointerCount = count;
        leaveFlyAround();
        m_state = S_Started;
    }
    const CXSize& d = args.delta.translation;
    if (m_state == S_Started) {
        if (count == 1) {
            m_state = S_LookAround;
        } else if (count == 2) {
            // The view's positions are fractions of its size; the thresholds are in points.
            const CXSize size = m_pView->getNativeViewSize();
            const float w = size.width > 0.0f ? size.width : 1.0f, h = size.height > 0.0f ? size.height : 1.0f;
            // A delta used for the choice does not move the camera; the movement begins with the
            // next one.
            accumulate(args.delta.scale, args.delta.rotation, CXPoint(d.width * w, d.height * h));
            const auto& pointers = m_pView->getRecognizer().getPointers();
            const CXPoint a = pointers[0].current.position, b = pointers[1].current.position;
            setStateAccordingToCumulativeDelta(std::hypot((a.x - b.x) * w, (a.y - b.y) * h), args.position);
            return true;
        } else {
            return true;
        }
    }
    switch (m_state) {
    case S_LookAround: {
        const float i = CXSettings::getBoolValueForKey("APInverseLookAround", false) ? -1.0f : 1.0f;
        // A drag over the full width yaws by 225 degrees, over the full height it pitches by
        // 112.5.
        m_pView->addPendingTransform(Ogre::Vector3::ZERO, Ogre::Radian(d.width * Ogre::Math::PI * -1.25f * i),
                                     Ogre::Radian(d.height * Ogre::Math::HALF_PI * 1.25f * i));
        break;
    }
    case S_Move:
        m_pView->addPendingTransform(Ogre::Vector3(-15.0f * d.width, 0.0f, 15.0f * d.height), Ogre::Radian(0.0f),
                                     Ogre::Radian(0.0f));
        break;
    case S_FlyAroundAndZoom:
        flyAroundAndZoom(args);
        break;
    default:
        break;
    }
    return true;
}

void CInputHandlerView3DCameraMovement::flyAroundAndZoom(const CManipulationEventArgs& args) {
    Ogre::Camera* view = camera();
    Ogre::SceneNode* node = view ? view->getParentSceneNode() : nullptr;
    if (!node || !isOgreAlive())
        return;
    const float r = std::abs(args.delta.rotation) <= kMinimalTurn ? 0.0f : args.delta.rotation;
    // Turning the fingers and sliding them sideways both feed the yaw, which has no limit.
    m_yaw += (args.delta.translation.width * Ogre::Math::PI + r) * -1.25f;
    m_pitch = std::clamp(m_pitch + args.delta.translation.height * Ogre::Math::HALF_PI * 1.75f,
                         -CInputHandlerView3DLookAndFlyAround::kMaxPitch, CInputHandlerView3DLookAndFlyAround::kMaxPitch);
    // A scale of 1.1 shortens the offset to 0.9 of itself, which brings the camera nearer; changes
    // within half a percent are ignored.
    if (std::abs(1.0f - args.delta.scale) > 0.005f)
        m_offset *= 2.0f - args.delta.scale;
    // Applied from right to left: the start orientation, the pitch about the camera's starting
    // right axis, then the yaw about the vertical. Building on the start orientation each time
    // adds no roll.
    const Ogre::Quaternion orientation =
        Ogre::Quaternion(Ogre::Radian(m_yaw), Ogre::Vector3::UNIT_Z) *
        Ogre::Quaternion(Ogre::Radian(m_pitch - m_startPitch), m_startOrientation * Ogre::Vector3::UNIT_X) *
        m_startOrientation;
    {
        CXOgreLockGuard lock;
        node->_setDerivedPosition(m_centre + orientation * m_offset);
        node->_setDerivedOrientation(orientation);
    }
    m_pView->invalidateView();
}

bool CInputHandlerView3DCameraMovement::manipulationCompleted(const CManipulationEventArgs&) {
    if (m_state < S_Started || m_state == S_Done)
        return false;
    finish();
    return true;
}

// Also reached from discardEditing() and commitEditing(), so discarding leaves the camera where
// the gesture took it. S_Done is set last because leaveFlyAround() still needs the old state; a
// second call then does nothing.
void CInputHandlerView3DCameraMovement::finish() {
    if (m_state < S_Started || m_state == S_Done)
        return;
    m_pView->setWalkingBit(CView3DResourcer::EWB_CameraTool, false);
    leaveFlyAround();
    const bool moved = plainCommands() && plainCommands()->syncOgreCameraAndSelection(camera());
    (void)moved;
    if (UIController* controller = ui())
        controller->updateUserInterfaceAfterCameraMove(true);
    m_pView->setCameraGesture(false);
    m_state = S_Done;
}

bool CInputHandlerView3DCameraMovement::secondaryTapped(const CTappingEventArgs& args) {
    if (CInputHandlerView3DBase::isMouseLike(args.device, args.gestureSource) ||
        !CInputHandlerView3DSelection::toggleInSelection(m_pView, args.position))
        return false;
    if (UIController* controller = ui())
        controller->updateUserInterface(true, true);
    return true;
}

} // namespace zelkcore
