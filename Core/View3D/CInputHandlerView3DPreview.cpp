/*
 * Turns and moves the camera of a preview. Normally it orbits the middle of the preview scene's
 * box, but a selected camera or movie node makes it turn in place. Mouse-like input arrives
 * through the pointer handlers and other input through the manipulation handlers; both share the
 * active flag and startOperation and endOperation, and both rotate through rotateWithDelta. The
 * wheel, the pinch and the double tap move the camera without needing that rotation.
 */
#include "Core/View3D/CInputHandlerView3DPreview.h"

#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Events/CManipulationEventArgs.h"
#include "Core/Commands/Events/CPointerEventArgs.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Events/CTappingEventArgs.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Geometry/CoreMath.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View3D/CView3DResourcer.h"

#include <OgreCamera.h>
#include <OgreSceneNode.h>

#include <algorithm>

namespace zelkcore {

namespace {

// A wheel step moves at most this far.
constexpr float kWheelLimit = 0.2f;

} // namespace

const std::string& CInputHandlerView3DPreview::getHelpString() const { return helpText("tool3D_preview_helpstr"); }

// A mouse drag passes its position, from which pointerMoved forms differences. Gestures pass null,
// because their events already carry deltas.
void CInputHandlerView3DPreview::startOperation(const CXPoint* position) {
    m_active = true;
    m_lastPosition = position ? *position : CXPoint();
    updateCursor();
    m_pView->setWalking(true, true);
}

void CInputHandlerView3DPreview::endOperation() {
    if (!m_active)
        return;
    m_active = false;
    m_lastPosition = CXPoint();
    updateCursor();
    m_pView->setWalking(false, true);
}

bool CInputHandlerView3DPreview::pointerPressed(const CPointerEventArgs& args) {
    // The opposite of the test in manipulationStarted, so that one drag can't start in both ways
    // and rotate twice.
    if (m_active || !isMouseLike(args.device, args.gestureSource) ||
        args.updateKind != CPointerEventArgs::UK_LeftPressed || !camera())
        return false;
    startOperation(&args.position);
    return true;
}

bool CInputHandlerView3DPreview::pointerMoved(const CPointerEventArgs& args) {
    if (!m_active || !isMouseLike(args.device, args.gestureSource))
        return false;
    rotateWithDelta(CXPoint(args.position.x - m_lastPosition.x, args.position.y - m_lastPosition.y));
    m_lastPosition = args.position;
    return true;
}

bool CInputHandlerView3DPreview::pointerReleased(const CPointerEventArgs& args) {
    if (!m_active || !isMouseLike(args.device, args.gestureSource))
        return false;
    endOperation();
    return true;
}

// Takes a movement in fractions of the view. A zero movement returns early, without a redraw or a
// notification.
void CInputHandlerView3DPreview::rotateWithDelta(const CXPoint& d) {
    Ogre::Camera* view = camera();
    Ogre::SceneNode* node = view ? view->getParentSceneNode() : nullptr;
    if (!node || (d.x == 0.0f && d.y == 0.0f) || !isOgreAlive())
        return;
    // The full width is half a turn and the full height a quarter: d.x = 0.5 gives a yaw of -90
    // degrees, d.y = 0.5 a pitch of 45.
    const float yaw = d.x * -Ogre::Math::PI;
    const float pitch = d.y * Ogre::Math::HALF_PI;
    const CSelection* selection = m_pView->selection();
    // Only a single selected product counts; with several selected the camera orbits, unless a
    // movie node is selected.
    const CProduct* main = selection && selection->selectionCount() == 1 ? selection->getMainProduct() : nullptr;
    {
        CXOgreLockGuard lock;
        if ((main && main->isKindOf(ECI_Camera)) || (selection && selection->isMovieNodeSelected())) {
            // A camera turns where it stands, never beyond straight up or down.
            static const Ogre::Quaternion toModel(Ogre::Vector3::NEGATIVE_UNIT_Z, Ogre::Vector3::NEGATIVE_UNIT_X,
                                                  Ogre::Vector3::UNIT_Y);
            static const Ogre::Quaternion toEngine(Ogre::Vector3::NEGATIVE_UNIT_Y, Ogre::Vector3::UNIT_Z,
                                                   Ogre::Vector3::NEGATIVE_UNIT_X);
            Ogre::Radian turn, tilt;
            CoreMath::decomposeOgreCameraToZELKAngles(view->getDerivedOrientation(), &turn, &tilt);
            turn += Ogre::Radian(yaw);
            // With a tilt of 80 degrees and a pitch of -22.5, the sum of 102.5 is held at 90, so
            // the camera can't tip over.
            tilt = Ogre::Radian(std::clamp(tilt.valueRadians() - pitch, -Ogre::Math::HALF_PI, Ogre::Math::HALF_PI));
            node->setOrientation(CoreMath::composeZELKRotation(view->getDerivedOrientation() * toModel, turn, tilt) *
                                 toEngine);
        } else {
            const Ogre::AxisAlignedBox& box = m_pView->getPreviewSceneBox();
            // An empty or infinite box has no usable centre, so the world's origin stands in.
            const Ogre::Vector3 centre = box.isFinite() ? box.getCenter() : Ogre::Vector3::ZERO;
            // Yaw is applied first, then pitch, both about the camera's current axes and not the
            // world's.
            const Ogre::Quaternion q = Ogre::Quaternion(Ogre::Radian(pitch), view->getDerivedRight()) *
                                       Ogre::Quaternion(Ogre::Radian(yaw), view->getDerivedUp());
            // Rotating the offset from the centre keeps the distance: a camera 5 units away stays
            // 5 away. The position must be set before lookAt, which takes its direction from it.
            node->_setDerivedPosition(centre + q * (view->getDerivedPosition() - centre));
            node->lookAt(centre, Ogre::Node::TS_WORLD);
        }
    }
    // Reached after the lock's scope has closed, so the redraw request and the notification's
    // receivers run without this lock.
    m_pView->invalidateView();
    CXEventCenter::postNotification("OnPreviewCameraMovedByUser", project());
}

bool CInputHandlerView3DPreview::pointerWheel(const CPointerEventArgs& args) {
    Ogre::Camera* view = camera();
    Ogre::SceneNode* node = view ? view->getParentSceneNode() : nullptr;
    if (!node || !isOgreAlive())
        return true;
    // Positive values go towards the centre. A step is dropped whole, not shortened, if it would
    // reach the centre: at a distance of 0.15 a step of 0.2 does nothing. Steps backwards always
    // pass, since a distance is never below a negative number.
    const float a = std::clamp(args.wheelDelta.y, -kWheelLimit, kWheelLimit);
    const Ogre::AxisAlignedBox& box = m_pView->getPreviewSceneBox();
    const Ogre::Vector3 centre = box.isFinite() ? box.getCenter() : Ogre::Vector3::ZERO;
    // Never past the middle of what is previewed.
    if (view->getDerivedPosition().distance(centre) > a) {
        CXOgreLockGuard lock;
        node->translate(Ogre::Vector3(0.0f, 0.0f, -a), Ogre::Node::TS_LOCAL);
        m_pView->invalidateView();
    }
    // The wheel counts as handled even when the camera didn't move.
    return true;
}

bool CInputHandlerView3DPreview::doubleTapped(const CTappingEventArgs&) {
    m_pView->resetPreviewCamera();
    return true;
}

bool CInputHandlerView3DPreview::manipulationStarted(const CManipulationEventArgs& args) {
    if (isMouseLike(args.device, args.gestureSource) || !camera())
        return false;
    startOperation(nullptr);
    return true;
}

bool CInputHandlerView3DPreview::manipulationDelta(const CManipulationEventArgs& args) {
    if (!m_active || isMouseLike(args.device, args.gestureSource))
        return false;
    // One finger rotates, two or more zoom. The count is read on each event, so a gesture can
    // change between the two without starting again.
    if (m_pView->getRecognizer().getPointers().size() < 2)
        rotateWithDelta(CXPoint(args.delta.translation.width, args.delta.translation.height));
    else
        zoomWithScale(args.delta.scale);
    return true;
}

// Scale 1.1 moves the camera 0.22 forward and 0.9 moves it 0.22 back. Changes under one percent
// are dropped and not added up here.
void CInputHandlerView3DPreview::zoomWithScale(float scale) {
    const float x = scale - 1.0f;
    if (std::abs(x) < 0.01f)
        return;
    Ogre::Vector3 move(0.0f, 0.0f, -2.2f * x);
    m_pView->translateCamera(move, Ogre::Radian(0.0f), Ogre::Radian(0.0f), true);
    m_pView->invalidateView();
}

bool CInputHandlerView3DPreview::manipulationCompleted(const CManipulationEventArgs& args) {
    if (!m_active || isMouseLike(args.device, args.gestureSource))
        return false;
    endOperation();
    return true;
}

// During a drag the keys are swallowed, modifiers included, so that they can't act in the middle
// of it. Space is let through, and an idle tool takes no key.
bool CInputHandlerView3DPreview::consumesKey(const CKeyEventArgs& args) const {
    return m_active && args.keyCode != EVK_Space;
}

bool CInputHandlerView3DPreview::keyDown(const CKeyEventArgs& args) { return consumesKey(args); }
bool CInputHandlerView3DPreview::keyUp(const CKeyEventArgs& args) { return consumesKey(args); }
bool CInputHandlerView3DPreview::keyModifiers(const CKeyEventArgs& args) { return consumesKey(args); }

} // namespace zelkcore
