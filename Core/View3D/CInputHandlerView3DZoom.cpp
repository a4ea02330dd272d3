/*
 * Zooms the 3D view by clicks, by vertical drags or by a single command. Each of them runs
 * startOperation, one or more calls of step and then endOperation, which keeps the switching of
 * collisions and walking in pairs. m_state holds both the phase and the direction, in pairs of
 * values two apart, so the code changes phase by adding or subtracting. A perspective camera is
 * moved along its axis, while an orthographic one gets a new window height between limits read at
 * the start.
 */
#include "Core/View3D/CInputHandlerView3DZoom.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Events/CPointerEventArgs.h"
#include "Core/Commands/Events/CTappingEventArgs.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View3D/CView3DResourcer.h"

#include <OgreCamera.h>

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

// Vertical movements this small are no step.
constexpr float kMinimalMove = 0.001f;

} // namespace

CInputHandlerView3DZoom::CInputHandlerView3DZoom(CView3DResourcer* view, E3DTool tool)
    : CInputHandlerView3DBase(view), m_state(tool == E3DT_ZoomOut ? S_IdleOut : S_IdleIn), m_tool(tool) {}

ECursorType CInputHandlerView3DZoom::getCursor(const CXPoint*) const {
    // The cursor follows the current direction and so turns with the Option key, while the help
    // texts follow the tool.
    return cursorNamed(zoomsIn() ? "cursor_zoom_in" : "cursor_zoom_out");
}

const std::string& CInputHandlerView3DZoom::getHelpString() const {
    return helpText(m_tool == E3DT_ZoomOut ? "tool_zoom_out_helpstr" : "tool_3d_zoom_in_helpstr");
}

const std::string& CInputHandlerView3DZoom::getHelpInstructorStringID() const {
    static const std::string in = "tool3D_zoom_in", out = "tool3D_zoom_out";
    return m_tool == E3DT_ZoomOut ? out : in;
}

int CInputHandlerView3DZoom::idleState(bool option) const {
    // Option reverses the tool: zoom out with Option gives S_IdleIn, zoom in with Option gives
    // S_IdleOut.
    const bool out = (m_tool == E3DT_ZoomOut) != option;
    return out ? S_IdleOut : S_IdleIn;
}

bool CInputHandlerView3DZoom::keyModifiers(const CKeyEventArgs& args) {
    // A change of modifiers during a press or drag is ignored, since writing an idle state here
    // would drop the operation without endOperation.
    if (isActive())
        return false;
    m_option = (args.modifiers & EKM_Option) != 0;
    m_state = idleState(m_option);
    updateCursor();
    notifyHelpContextChanged();
    return true;
}

bool CInputHandlerView3DZoom::startOperation(const CPointerEventArgs* args) {
    Ogre::Camera* view = camera();
    CProject* owner = project();
    if (!view || !owner)
        return false;
    m_pressPosition = args ? CXPoint(0.0f, args->position.y) : CXPoint();
    if (args)
        m_option = (args->modifiers & EKM_Option) != 0;
    // An orthographic zoom needs its height limits before the first step. For a perspective camera
    // the undo side is told before the camera moves.
    if (view->getProjectionType() == Ogre::PT_ORTHOGRAPHIC) {
        owner->calculateMinMaxOrthoCameraProjectionHeight(m_lowestHeight, m_highestHeight);
    } else if (CCommands* commands = undoableCommands()) {
        commands->beforeCameraMove(true, false, false);
    }
    suppressCollisions(true);
    // Adding 4 turns an idle state into the pressed state of the same direction. The command
    // passes no event, so Option does not reverse it.
    m_state = idleState(args ? m_option : false) + 4;
    updateCursor();
    return true;
}

bool CInputHandlerView3DZoom::pointerPressed(const CPointerEventArgs& args) {
    if (!args.primary)
        return isActive();
    if (isActive() || args.updateKind != CPointerEventArgs::UK_LeftPressed)
        return false;
    return startOperation(&args);
}

bool CInputHandlerView3DZoom::pointerMoved(const CPointerEventArgs& args) {
    if (!args.primary || !isActive())
        return isActive();
    if (m_state >= S_PressedIn) {
        // Within the tap tolerance (vertically) the press is still a click.
        const CXSize size = m_pView->getNativeViewSize();
        const float points = std::abs(args.position.y - m_pressPosition.y) * (size.height > 0.0f ? size.height : 1.0f);
        if (points <= CPointerEventArgs::movementTapDelta(args.device, size))
            return true;
        // Pressed becomes dragging in the same direction. From here on the release makes no step
        // of its own.
        m_state -= 2;
        m_pView->setWalking(true, true);
    }
    const float dy = args.position.y - m_pressPosition.y;
    if (std::abs(dy) > kMinimalMove) {
        // The direction comes from the drag and not from the tool: growing y zooms in, falling y
        // zooms out. Each move event makes one step of fixed size, however far the pointer went.
        m_state = dy > 0.0f ? S_DraggingIn : S_DraggingOut;
        if (dy > 0.0f)
            step(-0.1f, -0.025f);
        else
            step(0.1f, 0.025f);
    }
    // The reference moves along with the pointer, so the next difference is measured from this
    // event and not from the press.
    m_pressPosition = CXPoint(0.0f, args.position.y);
    return true;
}

void CInputHandlerView3DZoom::step(float perspective, float ortho) {
    Ogre::Camera* view = camera();
    UIController* controller = ui();
    if (!view || !controller)
        return;
    if (view->getProjectionType() != Ogre::PT_ORTHOGRAPHIC) {
        controller->translateCameraAndUpdateUI(Ogre::Vector3(0.0f, 0.0f, perspective), Ogre::Radian(0.0f),
                                               Ogre::Radian(0.0f), true);
        return;
    }
    // A site of one point-like product has no height range: nothing to step through.
    const float range = m_highestHeight - m_lowestHeight;
    if (!(range > 0.0f) || !std::isfinite(range))
        return;
    // The height is turned into a fraction of its range and shifted there. With limits 2 and 10
    // and a height of 6, a step of -0.025 goes from 0.5 to 0.475. Both clamps keep the fraction
    // within 0 and 1, even if the camera started outside the limits.
    const float height = std::clamp(view->getOrthoWindowHeight(), m_lowestHeight, m_highestHeight);
    const float t = std::clamp((height - m_lowestHeight) / range + ortho, 0.0f, 1.0f);
    if (CCommands* commands = undoableCommands())
        commands->setSelectedOrthoCameraProjectionHeight(t, false);
    controller->updateUserInterface(false, true);
}

bool CInputHandlerView3DZoom::pointerReleased(const CPointerEventArgs& args) {
    if (!args.primary || !isActive())
        return isActive();
    // Still pressed means a click, which makes one step ten times as large as that of a drag
    // event.
    if (m_state >= S_PressedIn) {
        if (zoomsIn())
            step(-1.0f, -0.25f);
        else
            step(1.0f, 0.25f);
    }
    endOperation();
    return true;
}

void CInputHandlerView3DZoom::pointerCanceled(const CPointerEventArgs&) { endOperation(); }

bool CInputHandlerView3DZoom::rightTapped(const CTappingEventArgs& args) { return args.device != EPD_Mouse; }

bool CInputHandlerView3DZoom::executeZoomCommand() {
    if (!startOperation(nullptr))
        return false;
    if (zoomsIn())
        step(-1.0f, -0.25f);
    else
        step(1.0f, 0.25f);
    endOperation();
    return true;
}

void CInputHandlerView3DZoom::endOperation() {
    // An idle tool returns here, so a stray cancel does not switch walking or collisions that this
    // tool never changed.
    if (!isActive())
        return;
    m_state = zoomsIn() ? S_IdleIn : S_IdleOut;
    m_pView->setWalking(false, true);
    suppressCollisions(false);
    updateCursor();
}

} // namespace zelkcore
