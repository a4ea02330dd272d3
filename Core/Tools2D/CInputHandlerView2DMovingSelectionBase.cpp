/*
 * Runs the moving of a selection as a state machine: armed, then one of pointer, keyboard or
 * gesture, then done. The event handlers choose the state and call the subclass's start and move
 * methods, and the several ways to finish lead to endMovingSelectionOperation. Whether the move
 * counts is carried by m_keep, which a rollback clears before ending. The two cumulative matrices
 * gather the deltas that a subclass passes in.
 */
#include "Core/Tools2D/CInputHandlerView2DMovingSelectionBase.h"

#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Events/EKeyModifiers.h"
#include "Core/Commands/Events/EVirtualKeyCodes.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <cmath>

namespace zelkcore {

namespace {

// Touch and gesture-source pen input are refused here, so they cannot start a pointer move.
bool isMouseLike(const CPointerEventArgs& args) {
    return args.device == EPD_Mouse || (args.device == EPD_Pen && !args.gestureSource);
}

// Relies on the four arrow codes being contiguous, with left the lowest and up the highest.
bool isArrow(uint32_t key) { return key >= EVK_LeftArrow && key <= EVK_UpArrow; }

// Lays the 2D transform out for column vectors: x' = a·x + c·y + tx and y' = b·x + d·y + ty, with
// z unchanged.
Ogre::Matrix4 widened(const CXAffineTransformStruct& t) {
    return Ogre::Matrix4(t.a, t.c, 0, t.tx, t.b, t.d, 0, t.ty, 0, 0, 1, 0, 0, 0, 0, 1);
}

} // namespace

CInputHandlerView2DMovingSelectionBase::CInputHandlerView2DMovingSelectionBase(CView2DBaseResourcer* view)
    : CInputHandlerView2DBase(view) {}

CInputHandlerView2DMovingSelectionBase::~CInputHandlerView2DMovingSelectionBase() = default;

// The new delta is multiplied on the left, so it applies after those already gathered. With
// identity auxiliaries, shifts of 5 and then 3 along x add up to 8.
void CInputHandlerView2DMovingSelectionBase::calculateWorldCumulativeDelta(const CXAffineTransformStruct& delta) {
    m_worldCumulativeDelta = m_auxiliaryFirst * widened(delta) * m_auxiliarySecond * m_worldCumulativeDelta;
}

void CInputHandlerView2DMovingSelectionBase::calculateWorldCumulativeDeltaWithoutRotation(
    const CXAffineTransformStruct& delta) {
    // The linear part becomes the identity, so any rotation or scale in the delta is dropped and
    // only tx and ty are gathered.
    const CXAffineTransformStruct translation(1, 0, 0, 1, delta.tx, delta.ty);
    m_worldCumulativeDeltaWithoutRotation =
        m_auxiliaryFirst * widened(translation) * m_auxiliarySecond * m_worldCumulativeDeltaWithoutRotation;
}

// Leaves m_keep as it is, so hasMoved() still tells the outcome once the state is ES_Done.
void CInputHandlerView2DMovingSelectionBase::endMovingSelectionOperation() {
    if (getScrollMode() != 0)
        stopSmoothScrolling();
    m_state = ES_Done;
}

void CInputHandlerView2DMovingSelectionBase::rollBackMovingSelection() {
    if (m_state == ES_Pointer || m_state == ES_Keyboard || m_state == ES_Gesture) {
        // Must be cleared before the end call, since an override of that method may read it to
        // decide whether to register the move.
        m_keep = false;
        endMovingSelectionOperation();
    }
}

void CInputHandlerView2DMovingSelectionBase::discardEditing() {
    // Nothing was started while armed, so the end operation is skipped.
    if (m_state == ES_Armed)
        m_state = ES_Done;
    else
        rollBackMovingSelection();
}

bool CInputHandlerView2DMovingSelectionBase::commitEditing() {
    if (m_state == ES_Pointer || m_state == ES_Keyboard || m_state == ES_Gesture)
        endMovingSelectionOperation();
    // Also finishes a handler that was still armed, for which no operation had to be ended.
    m_state = ES_Done;
    return true;
}

bool CInputHandlerView2DMovingSelectionBase::pointerPressed(const CPointerEventArgs& args) {
    if (m_state == ES_Pointer && args.primary) {
        endMovingSelectionOperation();
        return true;
    }
    // Presses of other pointers are taken during a pointer move without ending it.
    return m_state == ES_Pointer;
}

bool CInputHandlerView2DMovingSelectionBase::pointerMoved(const CPointerEventArgs& args) {
    // Non-finite positions are dropped before they can start a move or enter its deltas.
    if (!args.primary || !std::isfinite(args.position.x) || !std::isfinite(args.position.y))
        return isActive();
    if (m_state == ES_Armed) {
        // The state stays armed for such input, which lets manipulationStarted still begin a
        // gesture move.
        if (!isMouseLike(args))
            return true;
        if (args.modifiers & EKM_Option) {
            // Option drags a copy, which the interface makes by drag and drop.
            if (m_project && m_project->getUIController())
                m_project->getUIController()->copyProductsByDragAndDrop();
            m_state = ES_Done;
            return true;
        }
        // Set before the start call so that the subclass sees the state it is starting in; a
        // refused start finishes the handler.
        m_state = ES_Pointer;
        if (!startMovingSelectionOperation(args)) {
            m_state = ES_Done;
            return false;
        }
        startSmoothScrolling(args, 1.0f);
    }
    // The event that started the move falls through to here, so it already moves the selection.
    if (m_state == ES_Pointer) {
        continueSmoothScrolling(args);
        mouseMovingSelection(args);
        return true;
    }
    return isActive();
}

bool CInputHandlerView2DMovingSelectionBase::pointerReleased(const CPointerEventArgs& args) {
    if (m_state == ES_Pointer && args.primary) {
        endMovingSelectionOperation();
        return true;
    }
    // A release before any move finishes the handler but is reported as not handled.
    if (m_state == ES_Armed && args.primary)
        m_state = ES_Done;
    return false;
}

// Losing the capture ends the move with m_keep untouched, whereas a cancel clears it. A gesture
// carries on.
void CInputHandlerView2DMovingSelectionBase::pointerCaptureLost(const CPointerEventArgs&) {
    if (m_state == ES_Pointer || m_state == ES_Keyboard)
        endMovingSelectionOperation();
}

// A gesture is only marked as not kept and stays in ES_Gesture, so that manipulationCompleted can
// still end it. An armed handler is left armed, because the rollback acts only on a started move.
void CInputHandlerView2DMovingSelectionBase::pointerCanceled(const CPointerEventArgs&) {
    if (m_state == ES_Gesture)
        m_keep = false;
    else
        rollBackMovingSelection();
}

// The key that starts the move is also tested below, so a first arrow press already makes a step.
bool CInputHandlerView2DMovingSelectionBase::keyDown(const CKeyEventArgs& args) {
    if (m_state == ES_Armed) {
        m_state = ES_Keyboard;
        if (!startMovingSelectionOperation(args)) {
            m_state = ES_Done;
            return false;
        }
    }
    if (m_state != ES_Keyboard)
        return isActive();
    // Option and Shift may be held with an arrow; any other modifier ends the move, as does a view
    // without keyboard focus.
    const bool allowed = args.modifiers == EKM_None || (args.modifiers & ~(EKM_Option | EKM_Shift)) == 0;
    if (isArrow(args.keyCode) && m_view && m_view->hasKeyboardFocus() && allowed) {
        keyboardMovingSelection(args);
        return true;
    }
    endMovingSelectionOperation();
    return true;
}

bool CInputHandlerView2DMovingSelectionBase::keyUp(const CKeyEventArgs& args) {
    if (m_state == ES_Keyboard && isArrow(args.keyCode)) {
        endMovingSelectionOperation();
        return true;
    }
    return m_state == ES_Keyboard;
}

// Only an armed handler can begin a gesture, so one arriving during a pointer or keyboard move
// does not take it over.
bool CInputHandlerView2DMovingSelectionBase::manipulationStarted(const CManipulationEventArgs& args) {
    if (m_state != ES_Armed)
        return isActive();
    m_state = ES_Gesture;
    if (!startMovingSelectionOperation(args)) {
        m_state = ES_Done;
        return false;
    }
    return true;
}

bool CInputHandlerView2DMovingSelectionBase::manipulationDelta(const CManipulationEventArgs& args) {
    if (m_state != ES_Gesture)
        return false;
    manipulationMovingSelection(args);
    return true;
}

bool CInputHandlerView2DMovingSelectionBase::manipulationCompleted(const CManipulationEventArgs&) {
    if (m_state != ES_Gesture)
        return false;
    endMovingSelectionOperation();
    return true;
}

// During a gesture, a secondary tap has the subclass refresh the operated products from the
// selection, and the gesture goes on.
bool CInputHandlerView2DMovingSelectionBase::secondaryTapped(const CTappingEventArgs&) {
    if (m_state != ES_Gesture)
        return false;
    updateOperatedProductsWithSelection();
    return true;
}

} // namespace zelkcore
