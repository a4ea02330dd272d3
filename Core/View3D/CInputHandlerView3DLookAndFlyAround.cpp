/*
 * Runs the look-around and fly-around tools on one set of pointer handlers. A primary left press
 * records the start, moves add to a yaw and a pitch, and periodic() applies them, so several moves
 * between two ticks cost one camera update. Looking around hands the gathered turn to the view's
 * walking step and starts again from zero; flying around keeps totals since the press and places
 * the camera's scene node itself. Release, cancel, discard and commit all meet in endOperation().
 */
#include "Core/View3D/CInputHandlerView3DLookAndFlyAround.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Events/CPointerEventArgs.h"
#include "Core/Commands/Events/CTappingEventArgs.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Model/Products/EClassIdentification.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/PickedProductInfo.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/View3D/CView3DResourcer.h"

#include <OgreCamera.h>
#include <OgreRay.h>
#include <OgreSceneNode.h>

#include <algorithm>

namespace zelkcore {

// A tool other than fly-around becomes look-around, so m_tool holds one of these two and the
// branches below need no third case.
CInputHandlerView3DLookAndFlyAround::CInputHandlerView3DLookAndFlyAround(CView3DResourcer* view, E3DTool tool)
    : CInputHandlerView3DBase(view), m_tool(tool == E3DT_FlyAround ? E3DT_FlyAround : E3DT_LookAround) {}

ECursorType CInputHandlerView3DLookAndFlyAround::getCursor(const CXPoint*) const {
    return cursorNamed(m_tool == E3DT_FlyAround ? "cursor3D_fly_around" : "cursor3D_look_around");
}

const std::string& CInputHandlerView3DLookAndFlyAround::getHelpString() const {
    return helpText(m_tool == E3DT_FlyAround ? "tool3D_fly_around_helpstr" : "tool3D_look_around_helpstr");
}

const std::string& CInputHandlerView3DLookAndFlyAround::getHelpInstructorStringID() const {
    static const std::string look = "tool3D_look_around", fly = "tool3D_fly_around";
    return m_tool == E3DT_FlyAround ? fly : look;
}

bool CInputHandlerView3DLookAndFlyAround::pointerPressed(const CPointerEventArgs& args) {
    if (!args.primary)
        return m_active;
    Ogre::Camera* view = camera();
    if (m_active || args.updateKind != CPointerEventArgs::UK_LeftPressed || !view || !project())
        return false;
    m_lastPosition = args.position;
    m_yaw = 0.0f;
    m_pitch = 0.0f;
    if (m_tool == E3DT_LookAround) {
        m_pView->setWalkingBit(CView3DResourcer::EWB_CameraTool, true);
    } else {
        // Asked before the view is touched: a press without a centre returns with nothing to undo.
        if (!getFlyAroundCenter(m_pView, args.position, m_centre))
            return false;
        m_pView->setWalking(true, true);
        if (CCommands* commands = undoableCommands())
            commands->beforeCameraMove(true, true, false);
        suppressCollisions(true);
        m_startOrientation = view->getDerivedOrientation();
        // Looking 30 degrees down gives a start pitch of -30 degrees, which leaves 50 more down
        // and 110 up before the clamp in pointerMoved() stops it.
        const Ogre::Quaternion level =
            m_startOrientation * Ogre::Quaternion(Ogre::Radian(-Ogre::Math::HALF_PI), Ogre::Vector3::UNIT_X);
        m_startPitch = level.getPitch(false).valueRadians();
        m_offset = m_startOrientation.Inverse() * (view->getDerivedPosition() - m_centre);
        m_pitch = m_startPitch;
    }
    m_active = true;
    m_pView->restartPeriodicTimer();
    return true;
}

bool CInputHandlerView3DLookAndFlyAround::pointerMoved(const CPointerEventArgs& args) {
    if (!args.primary || !m_active)
        return m_active;
    const float dx = args.position.x - m_lastPosition.x;
    const float dy = args.position.y - m_lastPosition.y;
    // A drag over the full width turns by 180 degrees, over the full height by 90. Look-around
    // needs no clamp here, since its m_pitch is just the turn not yet handed over, not the
    // camera's pitch.
    m_yaw += dx * -Ogre::Math::PI;
    if (m_tool == E3DT_LookAround)
        m_pitch += dy * Ogre::Math::HALF_PI;
    else
        m_pitch = std::clamp(m_pitch + dy * Ogre::Math::HALF_PI, -kMaxPitch, kMaxPitch);
    m_lastPosition = args.position;
    return true;
}

bool CInputHandlerView3DLookAndFlyAround::periodic() {
    if (!m_active)
        return false;
    if (m_tool == E3DT_LookAround) {
        // Clearing both after the hand-over makes each tick pass just the turn gathered since the
        // last one; otherwise the camera would go on turning under a still pointer.
        m_pView->addPendingTransform(Ogre::Vector3::ZERO, Ogre::Radian(m_yaw), Ogre::Radian(m_pitch));
        m_yaw = 0.0f;
        m_pitch = 0.0f;
        m_pView->walkingPeriodic();
        return true;
    }
    Ogre::Camera* view = camera();
    Ogre::SceneNode* node = view ? view->getParentSceneNode() : nullptr;
    if (!node || !isOgreAlive())
        return false;
    // Computed from the placement at the press, not from the last tick: pitch about the starting
    // right axis, then yaw about the vertical. The offset is turned the same way, so the centre
    // keeps its place in the view.
    const Ogre::Quaternion orientation =
        Ogre::Quaternion(Ogre::Radian(m_yaw), Ogre::Vector3::UNIT_Z) *
        Ogre::Quaternion(Ogre::Radian(m_pitch - m_startPitch), m_startOrientation * Ogre::Vector3::UNIT_X) *
        m_startOrientation;
    const Ogre::Vector3 position = m_centre + orientation * m_offset;
    // An unchanged placement tells nobody.
    if (position == view->getDerivedPosition() && orientation == view->getDerivedOrientation())
        return true;
    {
        CXOgreLockGuard lock;
        node->_setDerivedPosition(position);
        node->_setDerivedOrientation(orientation);
    }
    const bool moved = plainCommands() && plainCommands()->syncOgreCameraAndSelection(view);
    if (UIController* controller = ui())
        controller->updateUserInterfaceAfterCameraMove(moved);
    m_pView->invalidateView();
    return true;
}

bool CInputHandlerView3DLookAndFlyAround::pointerReleased(const CPointerEventArgs& args) {
    if (!args.primary)
        return m_active;
    const bool was = m_active;
    endOperation();
    return was;
}

// The camera stays where the drag left it; nothing is put back.
void CInputHandlerView3DLookAndFlyAround::pointerCanceled(const CPointerEventArgs&) { endOperation(); }

bool CInputHandlerView3DLookAndFlyAround::rightTapped(const CTappingEventArgs& args) {
    return args.device != EPD_Mouse;
}

void CInputHandlerView3DLookAndFlyAround::endOperation() {
    // Lets a commit after a release, or a discard without a press, pass without touching the
    // view's timer or walking state.
    if (!m_active)
        return;
    m_active = false;
    m_pView->stopPeriodicTimer();
    if (m_tool == E3DT_LookAround) {
        m_pView->setWalkingBit(CView3DResourcer::EWB_CameraTool, false);
        return;
    }
    m_pView->setWalking(false, true);
    suppressCollisions(false);
}

bool CInputHandlerView3DLookAndFlyAround::getFlyAroundCenter(const CView3DResourcer* view, const CXPoint& position,
                                                             Ogre::Vector3& centre) {
    const Ogre::Camera* camera = view ? view->getViewCamera() : nullptr;
    CProject* project = view ? view->getProject() : nullptr;
    if (!camera || !project)
        return false;
    // Positions count y from the bottom, Ogre's viewport from the top: 0.25 becomes 0.75.
    const Ogre::Ray ray = camera->getCameraToViewportRay(position.x, 1.0f - position.y);
    // The weakest choice is set first and replaced by better ones, so each return of true leaves
    // centre filled.
    centre = ray.getPoint(10.0f);
    const CSite* site = project->getSite();
    const Ogre::AxisAlignedBox siteBox = site ? site->getWorldAABB(0) : Ogre::AxisAlignedBox();
    // No site, or one with an empty box, ends here with the ray point, before any picking.
    if (!siteBox.isFinite())
        return true;
    centre = siteBox.getCenter();
    PickedProductInfo picked;
    if (!project->getFirstProductPickedByRay(camera, ray, picked, false) || !picked.m_product)
        return true;
    const CProduct& product = *picked.m_product;
    if (product.isKindOf(ECI_Furniture) || product.isKindOf(ECI_Column)) {
        // A piece of furniture turns about its middle, wherever the pointer met it.
        const Ogre::AxisAlignedBox box = product.getWorldAABB(0);
        // Without a finite box the middle of the site set above stands.
        if (box.isFinite())
            centre = box.getCenter();
    } else {
        centre = ray.getPoint(picked.m_distance);
    }
    return true;
}

} // namespace zelkcore
