// The trackpad navigation of the 3D view. Each gesture is a state: it starts from the main 3D
// view's call, takes the scroll and native gesture events that reach the view as its steps, and
// ends on the events that end it. Other input that arrives meanwhile is dropped, as a modal loop
// would have discarded it.
#include "UI/Qt/Views/I3DView.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Qt/CQtHandlerGuard.h"
#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/View3D/CCollisionDetection.h"
#include "Core/View3D/CInputHandlerView3DLookAndFlyAround.h"
#include "Core/View3D/CView3DResourcer.h"
#include "UI/Qt/App/INamedCursors.h"
#include "UI/Qt/Window/IViewHostWindow.h"

#include <OgreCamera.h>
#include <OgreQuaternion.h>
#include <OgreSceneNode.h>

#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QWheelEvent>

#include <algorithm>

namespace quillo {

using namespace zelkcore;

// Lives for one orbit: flyAroundWithGestureEvent fills it and endRunningGesture drops it. Steps
// add to the two angles and compute the pose afresh from the start values, so rounding errors do
// not pile up in the camera's pose.
struct I3DView::FlyAround {
    Ogre::Vector3 centre;
    Ogre::Quaternion startOrientation;
    // Radians above or below level. Only the difference between pitch and this value is applied,
    // because startOrientation already contains it.
    double startPitch = 0;
    // The camera's offset from the centre in camera space.
    Ogre::Vector3 offset;
    // The whole turn about the world's z axis since the start, in radians and without a limit.
    double yaw = 0;
    double pitch = 0;
};

namespace {

// The view camera's pose is its scene node's.
Ogre::Vector3 positionOf(const Ogre::Camera& camera) {
    return camera.getRealPosition();
}
Ogre::Quaternion orientationOf(const Ogre::Camera& camera) {
    return camera.getRealOrientation();
}
// Sets the node's world pose, the counterpart of the real position and orientation read above. A
// camera without a parent node is left as it is.
void setPose(Ogre::Camera& camera, const Ogre::Vector3& position, const Ogre::Quaternion& orientation) {
    if (Ogre::SceneNode* node = camera.getParentSceneNode()) {
        node->_setDerivedPosition(position);
        node->_setDerivedOrientation(orientation);
    }
}

// One notch of a wheel is one unit of delta, as a trackpad's line delta is.
QPointF deltaOf(const QWheelEvent& event) {
    // Qt reports 120 units for a usual wheel notch, so an angle delta of 30 becomes 0.25.
    return QPointF(event.angleDelta()) / 120.0;
}

} // namespace

// A gesture still running is ended first. That restores the mouse tracking it had changed, so the
// value saved below is the view's own setting and not the true left by the earlier gesture. It
// also calls setWalking(false), which must come before the setWalking(true) here.
bool I3DView::beginGesture(EGesture gesture) {
    endRunningGesture();
    if (m_window)
        m_window->stopWalkTimer();
    setWalking(true);
    m_gesture = gesture;
    // A move of the pointer alone ends the gesture: the view must see moves without a button.
    m_trackedBeforeGesture = hasMouseTracking();
    setMouseTracking(true);
    return true;
}

bool I3DView::flyAroundWithGestureEvent(const QPointF& point) {
    Ogre::Camera* view = camera();
    CProject* project = m_viewResourcer ? m_viewResourcer->getProject() : nullptr;
    // The size is tested because the pointer position is divided by it below.
    if (!view || !project || width() <= 0 || height() <= 0) {
        setWalking(false);
        return false;
    }
    // The point to orbit: what lies under the pointer, in the controller's coordinates (y up).
    Ogre::Vector3 centre;
    // The point is scaled to 0..1 with y turned upwards: in a view of 800 by 600, the pointer at
    // (200, 150) gives (0.25, 0.75).
    const CXPoint position(float(point.x() / width()), float(1.0 - point.y() / height()));
    if (!CInputHandlerView3DLookAndFlyAround::getFlyAroundCenter(m_viewResourcer.get(), position, centre))
        return false;
    beginGesture(G_FlyAround);
    // This has to follow beginGesture, which may end an earlier gesture and lift the suppression
    // in doing so.
    setForceSuppress(true);
    showNamedCursor("cursor3D_fly_around");
    m_flyAround = std::make_shared<FlyAround>();
    m_flyAround->centre = centre;
    m_flyAround->startOrientation = orientationOf(*view);
    // An Ogre camera looks along its own negative z, so with z up a level view is already turned
    // 90 degrees about x. Taking that quarter turn off makes level read as pitch 0, and a view 45
    // degrees downwards as about -0.785.
    const Ogre::Quaternion level =
        m_flyAround->startOrientation * Ogre::Quaternion(Ogre::Radian(-Ogre::Math::HALF_PI), Ogre::Vector3::UNIT_X);
    m_flyAround->startPitch = level.getPitch(false).valueRadians();
    m_flyAround->pitch = m_flyAround->startPitch;
    // Held in camera space, the offset turns with the camera. Orientation times offset plus centre
    // gives the start position back for the start orientation, and for any other keeps the
    // distance and the centre's place in the picture.
    m_flyAround->offset = m_flyAround->startOrientation.Inverse() * (positionOf(*view) - centre);
    return true;
}

// Suppresses no collisions and sets no cursor, which is why endRunningGesture has no branch of its
// own for it.
bool I3DView::lookAroundWithGestureEvent() {
    if (!m_window)
        return false;
    return beginGesture(G_LookAround);
}

bool I3DView::panHandWithGestureEvent() {
    CProject* project = m_viewResourcer ? m_viewResourcer->getProject() : nullptr;
    if (!camera() || !project || !m_window) {
        setWalking(false);
        return false;
    }
    beginGesture(G_PanHand);
    setForceSuppress(true);
    showNamedCursor("cursor3D_pan_around_pressed");
    return true;
}

// With no gesture running a step has no effect, so events that trail in after the end do not move
// the camera.
void I3DView::gestureStep(double deltaX, double deltaY) {
    switch (m_gesture) {
    case G_FlyAround:
        flyAroundStep(deltaX, deltaY);
        break;
    case G_LookAround:
        if (CProject* project = m_viewResourcer ? m_viewResourcer->getProject() : nullptr)
            if (UIController* ui = project->getUIController())
                ui->translateCameraAndUpdateUI(Ogre::Vector3::ZERO, Ogre::Radian(signedGestureAngle(float(deltaX))),
                                               Ogre::Radian(signedGestureAngle(float(deltaY))), false);
        break;
    case G_PanHand:
        panStep(deltaX, deltaY);
        break;
    case G_None:
        break;
    }
}

void I3DView::flyAroundStep(double deltaX, double deltaY) {
    Ogre::Camera* view = camera();
    if (!view || !m_flyAround)
        return;
    FlyAround& fly = *m_flyAround;
    // What exceeds the limit is dropped and not stored, so the first step back from the limit
    // moves the camera at once.
    fly.pitch = std::clamp(fly.pitch + signedGestureAngle(float(deltaY)), -kMaxFlyAroundPitch, kMaxFlyAroundPitch);
    // The axis is the camera's right direction at the start of the gesture, in world space. The
    // yaw is applied after this turn and carries the axis round with it.
    const Ogre::Quaternion pitchTurn(Ogre::Radian(Ogre::Real(fly.pitch - fly.startPitch)),
                                     fly.startOrientation * Ogre::Vector3::UNIT_X);
    fly.yaw += signedGestureAngle(float(deltaX));
    const Ogre::Quaternion yawTurn(Ogre::Radian(Ogre::Real(fly.yaw)), Ogre::Vector3::UNIT_Z);
    // The rightmost factor acts first: start pose, then pitch, then yaw about the world's
    // vertical. Yawing about the camera's own axis instead would tilt the horizon.
    const Ogre::Quaternion orientation = yawTurn * pitchTurn * fly.startOrientation;
    setPose(*view, orientation * fly.offset + fly.centre, orientation);
    // The pose is already set; a zero move and zero turns leave this call to bring the interface
    // up to date with it.
    if (CProject* project = m_viewResourcer->getProject())
        if (UIController* ui = project->getUIController())
            ui->translateCameraAndUpdateUI(Ogre::Vector3::ZERO, Ogre::Radian(0), Ogre::Radian(0), false);
    m_viewResourcer->invalidateView();
}

void I3DView::panStep(double deltaX, double deltaY) {
    Ogre::Camera* view = camera();
    CProject* project = m_viewResourcer ? m_viewResourcer->getProject() : nullptr;
    if (!view || !project)
        return;
    // One event moves the camera by at most 0.2 along each of its own axes, and not along its view
    // direction. Deltas of (0.5, 0.1) give a move of (-0.2, 0.1); x is negated so that the scene
    // follows the fingers.
    const Ogre::Vector3 move(Ogre::Real(std::clamp(-deltaX, -0.2, 0.2)), Ogre::Real(std::clamp(deltaY, -0.2, 0.2)), 0);
    setPose(*view, positionOf(*view) + orientationOf(*view) * move, orientationOf(*view));
    bool moved = false;
    if (CCommands* commands = project->getCommands(false))
        moved = commands->syncOgreCameraAndSelection(view);
    if (UIController* ui = project->getUIController())
        ui->updateUserInterfaceAfterCameraMove(moved);
    m_viewResourcer->invalidateView();
}

// Undoes what the start of the gesture set up, and does nothing when none runs. m_gesture is
// cleared before the other steps, so a call that comes back here during them returns at once.
void I3DView::endRunningGesture() {
    const EGesture ended = m_gesture;
    if (ended == G_None)
        return;
    m_gesture = G_None;
    setMouseTracking(m_trackedBeforeGesture);
    setWalking(false);
    switch (ended) {
    case G_FlyAround:
        // The suppression is lifted before the camera settles, so that settling takes place with
        // collision detection back on.
        setForceSuppress(false);
        settleCamera();
        showNamedCursor("cursor3D_fly_around");
        break;
    case G_PanHand:
        setForceSuppress(false);
        settleCamera();
        showNamedCursor("cursor3D_pan_around");
        break;
    default:
        break;
    }
    m_flyAround.reset();
}

// True means the event is used up, whether it drove the gesture or was dropped; false leaves
// events such as painting and resizing to normal handling.
bool I3DView::handleGestureEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // The closing event of a scroll ends the gesture and its delta is not applied. A wheel
        // without scroll phases does not send it, so such a gesture ends by one of the other ways
        // below.
        if (wheel->phase() == Qt::ScrollEnd) {
            endRunningGesture();
        } else {
            const QPointF delta = deltaOf(*wheel);
            gestureStep(delta.x(), delta.y());
        }
        return true;
    }
    case QEvent::NativeGesture: {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        switch (gesture->gestureType()) {
        case Qt::EndNativeGesture:
            endRunningGesture();
            break;
        case Qt::RotateNativeGesture:
            gestureStep(gesture->value(), 0);
            break;
        case Qt::ZoomNativeGesture:
            // Pinch values are small, so they are scaled up: 0.02 becomes a vertical delta of 0.2,
            // which is already the limit of one pan step.
            gestureStep(0, gesture->value() * 10.0);
            break;
        case Qt::PanNativeGesture:
            gestureStep(gesture->delta().x(), gesture->delta().y());
            break;
        default:
            break;
        }
        return true;
    }
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        // A held key sends repeated releases in Qt; without the auto-repeat test the gesture would
        // end while the space bar is still down. Other releases are swallowed.
        if (key->key() == Qt::Key_Space && !key->isAutoRepeat()) {
            if (m_window)
                m_window->keyUp(key);
            endRunningGesture();
        }
        return true;
    }
    case QEvent::MouseMove:
        if (m_window)
            m_window->endGesture();
        endRunningGesture();
        return true;
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

// Without a project or its collision detection nothing happens, so the gestures need not check for
// either.
void I3DView::setForceSuppress(bool suppress) {
    CProject* project = m_viewResourcer ? m_viewResourcer->getProject() : nullptr;
    if (CCollisionDetection* detection = project ? project->getCollisionDetection() : nullptr)
        detection->setForceSuppress(suppress);
}

void I3DView::settleCamera() {
    CProject* project = m_viewResourcer ? m_viewResourcer->getProject() : nullptr;
    if (CCollisionDetection* detection = project ? project->getCollisionDetection() : nullptr)
        detection->useOnlyGravity(camera());
}

void I3DView::showNamedCursor(const char* name) {
    QWidget::setCursor(INamedCursors::getCursorWithName(name));
}

} // namespace quillo
