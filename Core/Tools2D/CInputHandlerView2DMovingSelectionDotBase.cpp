/*
 * Drives the drag of one product handle from the first pointer move or key press to its end. The
 * device picks the state, the subclass does the starting and moving, and
 * endMovingSelectionDotOperation closes the drag and lets go of the product. bindMeasurement and
 * unbindMeasurement are not called here: they are helpers for subclasses and work only while the
 * product is still held.
 */
#include "Core/Tools2D/CInputHandlerView2DMovingSelectionDotBase.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Events/EVirtualKeyCodes.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <cmath>

namespace zelkcore {

namespace {

bool isArrow(uint32_t key) { return key >= EVK_LeftArrow && key <= EVK_UpArrow; }

} // namespace

CInputHandlerView2DMovingSelectionDotBase::CInputHandlerView2DMovingSelectionDotBase(
    CView2DBaseResourcer* view, const CObjPointer<CProduct>& product, int handle)
    : CInputHandlerView2DBase(view), m_product(product), m_handle(handle) {}

CInputHandlerView2DMovingSelectionDotBase::~CInputHandlerView2DMovingSelectionDotBase() = default;

// The product is released here, so an override that still needs it, for instance to call
// bindMeasurement, must do so before calling this base method.
void CInputHandlerView2DMovingSelectionDotBase::endMovingSelectionDotOperation() {
    // Scrolling is started only for pointer drags, so a keyboard move has none to stop.
    if (isDragging())
        stopSmoothScrolling();
    m_product.reset();
    m_state = ES_Done;
}

void CInputHandlerView2DMovingSelectionDotBase::rollBackMovingSelectionDot() {
    // The range test relies on the enum order: 1 to 4 covers mouse, keyboard, pen and touch,
    // leaving out armed and done.
    if (m_state >= ES_Mouse && m_state <= ES_Touch) {
        m_keep = false;
        endMovingSelectionDotOperation();
    } else {
        // An armed handler has no operation to end, so it is simply marked done and keeps its
        // product reference.
        m_state = ES_Done;
    }
}

bool CInputHandlerView2DMovingSelectionDotBase::commitEditing() {
    if (m_state >= ES_Mouse && m_state <= ES_Touch)
        endMovingSelectionDotOperation();
    m_state = ES_Done;
    return true;
}

bool CInputHandlerView2DMovingSelectionDotBase::pointerPressed(const CPointerEventArgs& args) {
    // Any primary press during a drag ends it; presses of other pointers are merely taken.
    if (isDragging() && args.primary) {
        endMovingSelectionDotOperation();
        return true;
    }
    return isActive();
}

bool CInputHandlerView2DMovingSelectionDotBase::pointerMoved(const CPointerEventArgs& args) {
    // A non-finite position must neither start the drag nor reach the subclass as a handle
    // position.
    if (!args.primary || !std::isfinite(args.position.x) || !std::isfinite(args.position.y))
        return isActive();
    if (m_state == ES_Armed) {
        // Any device other than touch or pen counts as a mouse. The state is set before the start
        // call, so the subclass can tell which kind of drag begins.
        m_state = args.device == EPD_Touch ? ES_Touch : args.device == EPD_Pen ? ES_Pen : ES_Mouse;
        if (!startMovingSelectionDotOperation(args)) {
            m_state = ES_Done;
            return false;
        }
        startSmoothScrolling(args, 1.0f);
    }
    // The starting event passes on to here, so the handle follows from the first move.
    if (isDragging()) {
        continueSmoothScrolling(args);
        mouseMovingSelectionDot(args);
        return true;
    }
    return isActive();
}

bool CInputHandlerView2DMovingSelectionDotBase::pointerReleased(const CPointerEventArgs& args) {
    if (!args.primary)
        return isActive();
    // A release without a move finishes the handler without calling the end operation.
    if (isDragging())
        endMovingSelectionDotOperation();
    else if (m_state == ES_Armed)
        m_state = ES_Done;
    return true;
}

// What was moved so far stays, since m_keep is not cleared as it is on a cancel.
void CInputHandlerView2DMovingSelectionDotBase::pointerCaptureLost(const CPointerEventArgs&) {
    if (isDragging() || m_state == ES_Keyboard)
        endMovingSelectionDotOperation();
}

void CInputHandlerView2DMovingSelectionDotBase::pointerCanceled(const CPointerEventArgs&) {
    rollBackMovingSelectionDot();
}

bool CInputHandlerView2DMovingSelectionDotBase::keyDown(const CKeyEventArgs& args) {
    if (m_state == ES_Armed) {
        m_state = ES_Keyboard;
        if (!startMovingSelectionDotOperation(args)) {
            m_state = ES_Done;
            return false;
        }
    }
    // In a pointer drag keys are taken but change nothing.
    if (m_state != ES_Keyboard)
        return isActive();
    // Modifiers are not tested, so an arrow steps the handle whichever of them are held. Any other
    // key, or a view without focus, ends the move.
    if (isArrow(args.keyCode) && m_view && m_view->hasKeyboardFocus()) {
        keyboardMovingSelectionDot(args);
        return true;
    }
    endMovingSelectionDotOperation();
    return true;
}

bool CInputHandlerView2DMovingSelectionDotBase::keyUp(const CKeyEventArgs& args) {
    // Releasing the arrow ends the whole keyboard move, so a held key that repeats its presses
    // stays one operation.
    if (m_state == ES_Keyboard && isArrow(args.keyCode)) {
        endMovingSelectionDotOperation();
        return true;
    }
    return isActive();
}

// Does nothing without a project, its commands or a held product, or for a product that is not a
// measurement.
void CInputHandlerView2DMovingSelectionDotBase::unbindMeasurement() {
    CCommands* commands = m_project ? m_project->getCommands(true) : nullptr;
    if (!commands || !m_product || !m_product->isKindOf(ECI_Measurement))
        return;
    // An end handle frees its own end; the line and the other handles free both.
    commands->unbindMeasurement(m_product, m_handle == 0 || m_handle == 1 ? m_handle : -1);
}

void CInputHandlerView2DMovingSelectionDotBase::bindMeasurement() {
    CCommands* commands = m_project ? m_project->getCommands(true) : nullptr;
    if (!commands || !m_product || !m_product->isKindOf(ECI_Measurement) || !m_view)
        return;
    // The view's snap distance serves as the search tolerance for binding.
    const float tolerance = m_view->getSnapSens();
    // Handles 0 and 1 bind their own end, while 3 and 4 pass -1 for both. With any other handle,
    // such as 2, nothing is bound here.
    if (m_handle == 0 || m_handle == 1)
        commands->bindMeasurement(m_product, tolerance, m_handle);
    else if (m_handle == 3 || m_handle == 4)
        commands->bindMeasurement(m_product, tolerance, -1);
}

} // namespace zelkcore
