/*
 * Runs the state machine that turns pointer events into two opposite corners. A mouse press starts
 * dragging at once, while touch waits in ES_Pressed until it has moved away; moves then go to the
 * subclass, and release, commit and discard leave through the virtual endRectToolOperation.
 * Subclasses share the state and the corners, and must read them before calling the base end,
 * which resets them.
 */
#include "Core/Tools2D/CInputHandlerView2DCreateRectToolBase.h"

#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Events/EVirtualKeyCodes.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

// Keeps NaN and infinite coordinates out of the corners, from where they would spread into the
// rectangle.
bool finite(const CXPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// A mouse, or a pen off the gesture recogniser: the gesture begins at the press.
bool isImmediate(const CPointerEventArgs& args) {
    return args.device == EPD_Mouse || (args.device == EPD_Pen && !args.gestureSource);
}

} // namespace

CInputHandlerView2DCreateRectToolBase::CInputHandlerView2DCreateRectToolBase(CView2DBaseResourcer* view)
    : CInputHandlerView2DBase(view) {}

CInputHandlerView2DCreateRectToolBase::~CInputHandlerView2DCreateRectToolBase() = default;

CXRect CInputHandlerView2DCreateRectToolBase::calculateCurrentRect() const {
    if (m_startPoint == CXPoint(0.0f, 0.0f) && m_activePoint == CXPoint(0.0f, 0.0f))
        return CXRect();
    // The corners may lie in any order: (4, 1) and (1, 3) give origin (1, 1) and size 3 by 2.
    return CXRect(std::min(m_startPoint.x, m_activePoint.x), std::min(m_startPoint.y, m_activePoint.y),
                  std::fabs(m_activePoint.x - m_startPoint.x), std::fabs(m_activePoint.y - m_startPoint.y));
}

bool CInputHandlerView2DCreateRectToolBase::startRectToolOperation(const CPointerEventArgs& args) {
    const float tolerance = args.device == EPD_Mouse ? 0.0f : getPickPrecision(m_view, args.device);
    // The corner is the press point, not args.position, which for touch has already moved on.
    // Snapping comes before the state change because a subclass may snap only while idle or
    // pressed.
    snapIdleActivePoint(m_startPoint, shouldUseSnapWithPointerEvent(m_view, args), m_startPoint, tolerance);
    m_activePoint = m_startPoint;
    m_state = ES_Dragging;
    return true;
}

void CInputHandlerView2DCreateRectToolBase::endRectToolOperation() {
    stopSmoothScrolling();
    m_startPoint = CXPoint(0.0f, 0.0f);
    m_activePoint = CXPoint(0.0f, 0.0f);
    // A subclass that refused to start has already set ES_Finished, and that must survive.
    if (m_state != ES_Finished)
        m_state = CView2DBaseResourcer::isAutoResetTool(m_view->getCurrent2DTool()) ? ES_Finished : ES_Idle;
    notifyHelpContextChanged();
}

bool CInputHandlerView2DCreateRectToolBase::isTempTouchZoom() const {
    if (m_state == ES_Idle)
        return true;
    return m_state == ES_Pressed && m_view && m_view->getRecognizer().getPointers().size() > 1;
}

bool CInputHandlerView2DCreateRectToolBase::pointerPressed(const CPointerEventArgs& args) {
    const bool leftPress = args.updateKind == CPointerEventArgs::UK_LeftPressed;
    if (m_state == ES_Idle && args.primary && leftPress) {
        if (!finite(args.position))
            return false;
        m_startPoint = args.position;
        // Not a real corner yet; the start copies the snapped start point into it.
        m_activePoint = CXPoint(0.0f, 0.0f);
        if (!isImmediate(args)) {
            m_state = ES_Pressed;
            return true;
        }
        if (startRectToolOperation(args)) {
            startSmoothScrolling(args, 1.0f);
            return true;
        }
        endRectToolOperation();
        return false;
    }
    if (isActive()) {
        // A further press during a waiting touch abandons it, and no rectangle is made. During a
        // drag the press is just consumed, and its release decides.
        if (m_state == ES_Pressed)
            endRectToolOperation();
        return true;
    }
    return false;
}

bool CInputHandlerView2DCreateRectToolBase::pointerMoved(const CPointerEventArgs& args) {
    if (!isActive()) {
        // Hover feedback before the first corner: the mouse snaps exactly, a pen within its reach.
        if (m_state == ES_Idle && args.primary && finite(args.position) &&
            (args.device == EPD_Mouse || (args.device == EPD_Pen && !args.gestureSource))) {
            CXPoint scratch;
            const float tolerance = args.device == EPD_Mouse ? 0.0f : getPickPrecision(m_view, EPD_Mouse);
            // The snapped point is discarded; hovering changes neither corner.
            snapIdleActivePoint(args.position, shouldUseSnapWithPointerEvent(m_view, args), scratch, tolerance);
        }
        return false;
    }
    if (!args.primary || !finite(args.position))
        return true;
    // Once the drag starts, the same event goes on to the block below, so the rectangle reaches
    // the finger at once. After a refusal the state is no longer ES_Dragging and that block is
    // skipped.
    if (m_state == ES_Pressed && !arePointsEqual(m_view, args.device, args.position, m_startPoint)) {
        if (startRectToolOperation(args))
            startSmoothScrolling(args, 1.0f);
        else
            endRectToolOperation();
    }
    if (m_state == ES_Dragging) {
        continueSmoothScrolling(args);
        moveActivePoint(args);
    }
    return true;
}

bool CInputHandlerView2DCreateRectToolBase::pointerReleased(const CPointerEventArgs& args) {
    if (!isActive())
        return false;
    if (!args.primary)
        return true;
    // Press and release at (2, 3) keep the drag open, and moves without a button go on sizing it.
    // Touch never takes this path, so lifting the finger ends the gesture. The release does not
    // move the corner; the last move counts.
    if (m_state == ES_Dragging && isImmediate(args) && finite(args.position) &&
        arePointsEqual(m_view, EPD_Mouse, args.position, m_startPoint))
        return true; // a click: the next press and release finish the rectangle
    endRectToolOperation();
    return true;
}

void CInputHandlerView2DCreateRectToolBase::discardEditing() {
    if (!isActive())
        return;
    // Goes through the full end, not just a state reset, so that the subclass also clears what its
    // start switched on.
    m_startPoint = CXPoint(0.0f, 0.0f);
    m_activePoint = CXPoint(0.0f, 0.0f);
    endRectToolOperation();
}

// Returns true even when nothing was active or the rectangle was too small to make a product.
bool CInputHandlerView2DCreateRectToolBase::commitEditing() {
    if (isActive())
        endRectToolOperation();
    return true;
}

void CInputHandlerView2DCreateRectToolBase::pointerCaptureLost(const CPointerEventArgs& args) {
    // A touch keeps what was drawn so far, while a mouse rectangle stays open, since drawing by
    // clicks continues with no button held.
    if (args.primary && !isImmediate(args))
        commitEditing();
}

void CInputHandlerView2DCreateRectToolBase::pointerCanceled(const CPointerEventArgs& args) {
    if (args.primary)
        discardEditing();
}

bool CInputHandlerView2DCreateRectToolBase::keyUp(const CKeyEventArgs& args) {
    // Escape with one of the masked modifiers, or while nothing is being drawn, goes to the base
    // handler instead.
    if (isActive() && args.keyCode == EVK_Escape && (args.modifiers & 0x0F) == 0) {
        discardEditing();
        return true;
    }
    return CInputHandlerView2DBase::keyUp(args);
}

} // namespace zelkcore
