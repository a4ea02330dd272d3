/*
 * Drags the camera sideways and up or down in its own axes for as long as the left button is held.
 * A press opens the operation, each primary move adds the distance since the last position to the
 * camera's scene node, and release, cancel, discard and commit all end in endOperation. What the
 * press switches on, walking mode and suppressed collisions, is switched off only there.
 */
#include "Core/View3D/CInputHandlerView3DPanHand.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Events/CPointerEventArgs.h"
#include "Core/Commands/Events/CTappingEventArgs.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/View3D/CView3DResourcer.h"

#include <OgreCamera.h>
#include <OgreSceneNode.h>

namespace zelkcore {

ECursorType CInputHandlerView3DPanHand::getCursor(const CXPoint*) const {
    return cursorNamed(m_active ? "cursor3D_pan_around_pressed" : "cursor3D_pan_around");
}

const std::string& CInputHandlerView3DPanHand::getHelpString() const { return helpText("tool_panHand_helpstr"); }

const std::string& CInputHandlerView3DPanHand::getHelpInstructorStringID() const {
    static const std::string id = "tool3D_panhand";
    return id;
}

bool CInputHandlerView3DPanHand::pointerPressed(const CPointerEventArgs& args) {
    if (!args.primary)
        return m_active;
    if (m_active || args.updateKind != CPointerEventArgs::UK_LeftPressed || !project() || !camera())
        return false;
    // The camera move is announced to the undoable commands before the first translation, while
    // the camera still stands at its starting place.
    m_lastPosition = args.position;
    m_pView->setWalking(true, true);
    if (CCommands* commands = undoableCommands())
        commands->beforeCameraMove(true, false, false);
    suppressCollisions(true);
    m_active = true;
    updateCursor();
    return true;
}

bool CInputHandlerView3DPanHand::pointerMoved(const CPointerEventArgs& args) {
    if (!args.primary || !m_active)
        return m_active;
    Ogre::Camera* view = camera();
    Ogre::SceneNode* node = view ? view->getParentSceneNode() : nullptr;
    if (!node || !isOgreAlive())
        return false;
    // Negative, so the camera goes against the pointer and the scene appears to follow it: a drag
    // from x 0.50 to 0.55 in perspective gives 0.05 * -6 = -0.3 along the camera's own x axis.
    const float k = view->getProjectionType() == Ogre::PT_ORTHOGRAPHIC ? -3.0f : -6.0f;
    {
        CXOgreLockGuard lock;
        node->translate(Ogre::Vector3((args.position.x - m_lastPosition.x) * k,
                                      (args.position.y - m_lastPosition.y) * k, 0.0f),
                        Ogre::Node::TS_LOCAL);
    }
    // Taken over after each step, so that the next move adds only its own increment.
    m_lastPosition = args.position;
    const bool moved = plainCommands() && plainCommands()->syncOgreCameraAndSelection(view);
    if (UIController* controller = ui())
        controller->updateUserInterfaceAfterCameraMove(moved);
    m_pView->invalidateView();
    return true;
}

bool CInputHandlerView3DPanHand::pointerReleased(const CPointerEventArgs& args) {
    if (!args.primary)
        return m_active;
    const bool was = m_active;
    endOperation();
    return was;
}

void CInputHandlerView3DPanHand::pointerCanceled(const CPointerEventArgs&) { endOperation(); }

bool CInputHandlerView3DPanHand::rightTapped(const CTappingEventArgs& args) { return args.device != EPD_Mouse; }

void CInputHandlerView3DPanHand::endOperation() {
    if (!m_active)
        return;
    // Cleared before updateCursor, because getCursor chooses the image from this flag. The check
    // above makes a second call, such as a commit after the release, do nothing.
    m_active = false;
    m_pView->setWalking(false, true);
    suppressCollisions(false);
    updateCursor();
}

} // namespace zelkcore
