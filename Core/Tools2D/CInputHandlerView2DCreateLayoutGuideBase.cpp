/*
 * Runs a gesture of three states, idle, creating and finished, in which one layout guide follows
 * the pointer. The first usable primary move captures the pointer and asks the subclass for a
 * guide. Later moves go to movingActivePoint, and a press, release, commit or discard leads to
 * endCreateLayoutGuide. No method here leads back from finished to idle.
 */
#include "Core/Tools2D/CInputHandlerView2DCreateLayoutGuideBase.h"

#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <cmath>

namespace zelkcore {

namespace {

constexpr ECursorType kArrowCursor = ECursorType(1);
constexpr ECursorType kResizeHorizontalCursor = ECursorType(8);
constexpr ECursorType kResizeVerticalCursor = ECursorType(9);

} // namespace

CInputHandlerView2DCreateLayoutGuideBase::CInputHandlerView2DCreateLayoutGuideBase(CView2DBaseResourcer* view,
                                                                                   E2DTool tool)
    : CInputHandlerView2DBase(view), m_tool(tool) {}

CInputHandlerView2DCreateLayoutGuideBase::~CInputHandlerView2DCreateLayoutGuideBase() = default;

ECursorType CInputHandlerView2DCreateLayoutGuideBase::getCursor(const CXPoint*) const {
    if (m_state == ES_Idle)
        return kArrowCursor;
    return m_tool == E2DT_CreateLayoutGuideHorizontal ? kResizeVerticalCursor : kResizeHorizontalCursor;
}

void CInputHandlerView2DCreateLayoutGuideBase::endCreateLayoutGuide() {
    m_guide.reset();
    m_state = ES_Finished;
    m_view->setDefaultCursor(getCursor(nullptr), false);
}

bool CInputHandlerView2DCreateLayoutGuideBase::pointerPressed(const CPointerEventArgs& args) {
    if (!args.primary)
        return isActive();
    if (isActive()) {
        endCreateLayoutGuide();
        return true;
    }
    // Nothing is consumed before the first move, so a release that arrives early does not use up
    // the tool.
    return false;
}

bool CInputHandlerView2DCreateLayoutGuideBase::pointerReleased(const CPointerEventArgs& args) {
    return pointerPressed(args);
}

bool CInputHandlerView2DCreateLayoutGuideBase::pointerMoved(const CPointerEventArgs& args) {
    if (!args.primary)
        return isActive();
    if (!std::isfinite(args.position.x) || !std::isfinite(args.position.y))
        return isActive();
    if (m_state == ES_Idle) {
        // Capture comes first, so a refused capture never starts a guide. If either step fails the
        // tool finishes instead of trying again on the next move.
        if (m_view->capturePointer(args) && beginCreateLayoutGuide(args)) {
            m_state = ES_Creating;
            m_view->setDefaultCursor(getCursor(nullptr), false);
            // The move that makes the guide also places it, so it does not wait for a second move.
            movingActivePoint(args);
        } else {
            m_state = ES_Finished;
        }
        return true;
    }
    if (m_state == ES_Creating) {
        movingActivePoint(args);
        return true;
    }
    return false;
}

void CInputHandlerView2DCreateLayoutGuideBase::discardEditing() {
    if (isActive())
        endCreateLayoutGuide();
}

// Takes the same path as a discard; whether the guide is kept is left to the override of
// endCreateLayoutGuide.
bool CInputHandlerView2DCreateLayoutGuideBase::commitEditing() {
    if (isActive())
        endCreateLayoutGuide();
    return true;
}

void CInputHandlerView2DCreateLayoutGuideBase::pointerCanceled(const CPointerEventArgs& args) {
    if (args.primary)
        discardEditing();
}

} // namespace zelkcore
