/*
 * Tracks one click or drag at a time through four modes, two idle and two pressed. A zoom-out
 * press changes the zoom at once, while a zoom-in press waits for the release, which tells a click
 * from a dragged rectangle. Both endings, finish and discardEditing, go back through setIdleState,
 * which derives the direction from m_zoomIn and Option and refreshes cursor and help.
 */
#include "Core/Tools2D/CInputHandlerView2DZoom.h"

#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Events/EKeyModifiers.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <cmath>

namespace zelkcore {

namespace {

constexpr ECursorType kZoomIn = ECursorType(15);
constexpr ECursorType kZoomNone = ECursorType(16);
constexpr ECursorType kZoomOut = ECursorType(17);

bool finite(const CXPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

} // namespace

CInputHandlerView2DZoom::CInputHandlerView2DZoom(CView2DBaseResourcer* view, bool zoomIn)
    : CInputHandlerView2DBase(view), m_zoomIn(zoomIn), m_mode(zoomIn ? EM_InIdle : EM_OutIdle) {}

const std::string& CInputHandlerView2DZoom::getHelpString() const {
    static const std::string in = CXLocalizedString("tool_2d_zoom_in_helpstr", "tool_2d_zoom_in_helpstr");
    static const std::string out = CXLocalizedString("tool_zoom_out_helpstr", "tool_zoom_out_helpstr");
    return zoomingIn() ? in : out;
}

const std::string& CInputHandlerView2DZoom::getHelpInstructorStringID() const {
    static const std::string in = "tool_zoom_in", out = "tool_zoom_out";
    return zoomingIn() ? in : out;
}

// Falls back to 1 without a view or context and for a zero, negative or non-finite zoom, so
// callers can multiply the result directly.
float CInputHandlerView2DZoom::zoom() const {
    const CViewContext* context = m_view ? m_view->getViewContext() : nullptr;
    const float z = context ? context->getZoom() : 1.0f;
    return z > 0.0f && std::isfinite(z) ? z : 1.0f;
}

ECursorType CInputHandlerView2DZoom::getCursor(const CXPoint*) const {
    const float z = zoom();
    // The crossed-out cursor depends on limit and direction together: at zoom 25 zooming in gives
    // kZoomNone but zooming out still gives kZoomOut, and at 0.1 it is the reverse.
    if (z >= 25.0f && zoomingIn())
        return kZoomNone;
    if (z > 0.1f)
        return zoomingIn() ? kZoomIn : kZoomOut;
    return zoomingIn() ? kZoomIn : kZoomNone;
}

void CInputHandlerView2DZoom::setIdleState(uint32_t modifiers) {
    m_option = (modifiers & EKM_Option) != 0;
    // The inequality is an exclusive or: the zoom-in tool with Option held gives EM_OutIdle. The
    // mode must be set before getCursor, which reads it.
    m_mode = m_zoomIn != m_option ? EM_InIdle : EM_OutIdle;
    if (m_view)
        m_view->setDefaultCursor(getCursor(nullptr), true);
    notifyHelpContextChanged();
}

bool CInputHandlerView2DZoom::keyModifiers(const CKeyEventArgs& args) {
    if (!isActive())
        setIdleState(args.modifiers);
    return false;
}

bool CInputHandlerView2DZoom::pointerWheel(const CPointerEventArgs& args) { return zoomWithPointerWheel(args, m_view); }

bool CInputHandlerView2DZoom::pointerPressed(const CPointerEventArgs& args) {
    if (!args.primary || isActive() || args.updateKind != CPointerEventArgs::UK_LeftPressed || !finite(args.position))
        return false;
    // The modifiers of the press itself settle the direction, even if no keyModifiers call came
    // first.
    setIdleState(args.modifiers);
    if (m_mode == EM_OutIdle) {
        m_mode = EM_OutPressed;
        // This factor nearly undoes the zoom-in factor: 1 becomes 1.414213 and then about 1 again.
        m_view->setZoom(zoom() * 0.70710677f, args.position);
    } else {
        m_mode = EM_InDragging;
        m_pressPoint = args.position;
    }
    notifyHelpContextChanged();
    return true;
}

bool CInputHandlerView2DZoom::pointerMoved(const CPointerEventArgs& args) {
    if (m_mode == EM_InDragging && finite(args.position)) {
        m_view->setRubberBandPoints(m_pressPoint, args.position);
        return true;
    }
    return m_mode == EM_OutPressed;
}

void CInputHandlerView2DZoom::finish(const CXPoint& at, uint32_t modifiers) {
    if (m_mode == EM_InDragging) {
        const CXRect band = m_view->getRubberBandRect();
        // A band without area counts as a click, so a drag of 40 by 0 zooms about the release
        // point. The negated tests also send NaN sizes this way.
        if (!(band.size.width > 0.0f) || !(band.size.height > 0.0f))
            m_view->setZoom(zoom() * 1.414213f, at);
        else
            m_view->setZoomToRect(band);
        // pointerPressed does not reset the band, so without this a later click with no move would
        // read the old rectangle.
        m_view->setRubberBandPoints(CXPoint(0, 0), CXPoint(0, 0));
        m_pressPoint = CXPoint(0, 0);
    }
    setIdleState(modifiers);
}

bool CInputHandlerView2DZoom::pointerReleased(const CPointerEventArgs& args) {
    if (!isActive())
        return false;
    finish(finite(args.position) ? args.position : m_pressPoint, args.modifiers);
    return true;
}

void CInputHandlerView2DZoom::pointerCanceled(const CPointerEventArgs&) { discardEditing(); }

bool CInputHandlerView2DZoom::commitEditing() {
    if (isActive())
        finish(m_pressPoint, EKM_None);
    return true;
}

// Ends a drag without zooming; the zoom-out made by a press stays.
void CInputHandlerView2DZoom::discardEditing() {
    if (!isActive())
        return;
    m_view->setRubberBandPoints(CXPoint(0, 0), CXPoint(0, 0));
    m_pressPoint = CXPoint(0, 0);
    setIdleState(EKM_None);
}

} // namespace zelkcore
