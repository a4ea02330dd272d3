/*
 * Runs the press, move and release gesture for tools that place a text, leaving creation, handle
 * movement and completion to virtual methods. A mouse press creates the text at once and a later
 * move turns it into a drag; a touch press only waits, and creates the text when the pointer moves
 * away. Release, commit, discard and a repeated press all pass through endCreateTextAnnotation,
 * which resets the shared state and decides whether the tool stays armed.
 */
#include "Core/Tools2D/CInputHandlerView2DCreateTextAnnotationBase.h"

#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Events/EVirtualKeyCodes.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <cmath>

namespace zelkcore {

namespace {

bool finite(const CXPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// True for a mouse, and for a pen event without a gesture source. Other input has to move away
// from the press point before a text is created.
bool isImmediate(const CPointerEventArgs& args) {
    return args.device == EPD_Mouse || (args.device == EPD_Pen && !args.gestureSource);
}

} // namespace

CInputHandlerView2DCreateTextAnnotationBase::CInputHandlerView2DCreateTextAnnotationBase(CView2DBaseResourcer* view)
    : CInputHandlerView2DBase(view) {}

CInputHandlerView2DCreateTextAnnotationBase::~CInputHandlerView2DCreateTextAnnotationBase() = default;

bool CInputHandlerView2DCreateTextAnnotationBase::beginCreateTextAnnotation(const CPointerEventArgs& args) {
    m_movedHandle = 1;
    m_notCreated = false;
    // Immediate devices arrive here on the press and may still turn out to be a click. The others
    // arrive from pointerMoved, already away from the press point, so they start as a drag.
    m_state = isImmediate(args) ? ES_Placed : ES_Dragging;
    return true;
}

// An override must finish with m_text and the validity check before calling this, since both are
// reset here.
void CInputHandlerView2DCreateTextAnnotationBase::endCreateTextAnnotation() {
    stopSmoothScrolling();
    m_notCreated = true;
    m_text.reset();
    m_movedHandle = -1;
    m_pressPoint = CXPoint(0.0f, 0.0f);
    if (m_state != ES_Finished) {
        const bool once = CView2DBaseResourcer::isAutoResetTool(m_view->getCurrent2DTool());
        // An auto-reset tool finishes after one use, except when a touch is given up before any
        // text was made: that one returns to idle. ES_Finished, set by a refused start, is kept.
        m_state = once && m_state != ES_TouchPressed ? ES_Finished : ES_Idle;
    }
    notifyHelpContextChanged();
}

bool CInputHandlerView2DCreateTextAnnotationBase::isCreatedTextAnnotationValid() const {
    if (m_notCreated || !m_text)
        return false;
    const CViewContext* context = m_view->getViewContext();
    const float scale = context ? context->getTargetScale() : 0.01f;
    const float stored = context ? context->getZoom() : 1.0f;
    const float zoom = stored > 0.0f && std::isfinite(stored) ? stored : 1.0f;
    if (!(scale > 0.0f) || !(zoom > 0.0f))
        return false;
    // The limit shrinks as the view zooms in. At scale 0.01 and zoom 1 it is about 0.0706, so a
    // box side of 0.07 fails and one of 0.08 passes; at zoom 2 it is about 0.0353. Without a
    // context these first values apply, and a zoom that is not positive and finite counts as 1.
    const float twoPoints = 2.0f * 0.00035277777f / (scale * zoom);
    // The box the user drew: the drawn bounds also hold the caption's first line, which would keep
    // a box dragged flat.
    const CXSize box = m_text->getRealSize();
    return box.width > twoPoints && box.height > twoPoints;
}

bool CInputHandlerView2DCreateTextAnnotationBase::isTempTouchZoom() const {
    if (m_state == ES_Idle)
        return true;
    // While a touch only waits, a second pointer may still turn it into a zoom; once a text exists
    // this is no longer offered.
    return m_state == ES_TouchPressed && m_view && m_view->getRecognizer().getPointers().size() > 1;
}

bool CInputHandlerView2DCreateTextAnnotationBase::pointerPressed(const CPointerEventArgs& args) {
    if (m_state == ES_Idle && args.primary && args.updateKind == CPointerEventArgs::UK_LeftPressed) {
        if (!finite(args.position))
            return false;
        // Stored before beginCreateTextAnnotation, which may place the text there.
        m_pressPoint = args.position;
        if (!isImmediate(args)) {
            m_state = ES_TouchPressed;
            return true;
        }
        if (!beginCreateTextAnnotation(args)) {
            endCreateTextAnnotation();
            return false;
        }
        startSmoothScrolling(args, 1.0f);
        return true;
    }
    if (isActive()) {
        // A waiting touch is given up by any further press, such as a second finger. Once a text
        // exists only a primary press ends the gesture, and it does so without discarding.
        if (m_state == ES_TouchPressed || args.primary)
            endCreateTextAnnotation();
        return true;
    }
    return false;
}

bool CInputHandlerView2DCreateTextAnnotationBase::pointerMoved(const CPointerEventArgs& args) {
    if (!isActive())
        return false;
    if (!args.primary || !finite(args.position))
        return true;
    // The distance is measured from the press point, but only until the drag begins: coming back
    // to that point does not turn a drag into a click again.
    const bool away = !arePointsEqual(m_view, args.device, args.position, m_pressPoint);
    if (m_state == ES_Placed && away) {
        // Shrinks the box to almost nothing, so that the drag draws it from the press point.
        if (m_text)
            m_text->setRealSize(CXSize(0.01f, 0.01f));
        m_state = ES_Dragging;
    } else if (m_state == ES_TouchPressed && away) {
        if (beginCreateTextAnnotation(args))
            startSmoothScrolling(args, 1.0f);
        else
            endCreateTextAnnotation();
    }
    // Not an else branch: the same event that starts the drag also moves the handle. After a
    // failed start the state is no longer ES_Dragging and this is skipped.
    if (m_state == ES_Dragging) {
        continueSmoothScrolling(args);
        m_movedHandle = movingActivePoint(args);
    }
    return true;
}

bool CInputHandlerView2DCreateTextAnnotationBase::pointerReleased(const CPointerEventArgs& args) {
    if (!isActive())
        return false;
    if (args.primary)
        endCreateTextAnnotation();
    return true;
}

void CInputHandlerView2DCreateTextAnnotationBase::discardEditing() {
    if (!isActive())
        return;
    // Set before the end, where the validity check reads it and the text is taken back.
    m_notCreated = true;
    endCreateTextAnnotation();
}

bool CInputHandlerView2DCreateTextAnnotationBase::commitEditing() {
    if (isActive())
        endCreateTextAnnotation();
    return true;
}

void CInputHandlerView2DCreateTextAnnotationBase::pointerCaptureLost(const CPointerEventArgs& args) {
    // A mouse, or a pen without a gesture source, carries on after losing capture; other input
    // commits what it has drawn.
    if (args.primary && !isImmediate(args))
        commitEditing();
}

void CInputHandlerView2DCreateTextAnnotationBase::pointerCanceled(const CPointerEventArgs& args) {
    if (args.primary)
        discardEditing();
}

bool CInputHandlerView2DCreateTextAnnotationBase::keyUp(const CKeyEventArgs& args) {
    // Counts only with the low four modifier bits clear. Otherwise, or while no gesture runs, the
    // key goes to the base class.
    if (isActive() && args.keyCode == EVK_Escape && (args.modifiers & 0x0F) == 0) {
        discardEditing();
        return true;
    }
    return CInputHandlerView2DBase::keyUp(args);
}

} // namespace zelkcore
