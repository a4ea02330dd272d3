/*
 * Pans a 2D view by dragging with the left button and zooms it with the wheel. A press stores the
 * grabbed point, each move shifts the view's centre by the distance from it, and a release,
 * cancel, commit or discard ends the drag through endDrag. The m_dragging flag ties these together
 * and also selects the cursor.
 */
#include "Core/Tools2D/CInputHandlerView2DPanHand.h"

#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <cmath>

namespace zelkcore {

const std::string& CInputHandlerView2DPanHand::getHelpString() const {
    // Looked up once, on the first call, and then kept for the life of the program.
    static const std::string text = CXLocalizedString("tool_panHand_helpstr", "tool_panHand_helpstr");
    return text;
}

const std::string& CInputHandlerView2DPanHand::getHelpInstructorStringID() const {
    static const std::string id = "tool_panhand";
    return id;
}

ECursorType CInputHandlerView2DPanHand::getCursor(const CXPoint*) const {
    return m_dragging ? ECT_ClosedHand : ECT_OpenHand;
}

bool CInputHandlerView2DPanHand::pointerWheel(const CPointerEventArgs& args) {
    return zoomWithPointerWheel(args, m_view);
}

bool CInputHandlerView2DPanHand::pointerPressed(const CPointerEventArgs& args) {
    if (!args.primary || m_dragging || args.updateKind != CPointerEventArgs::UK_LeftPressed ||
        !std::isfinite(args.position.x) || !std::isfinite(args.position.y))
        return false;
    m_dragging = true;
    m_pressPoint = args.position;
    // The flag must change first, because getCursor reads it to choose the closed hand.
    if (m_view)
        m_view->setDefaultCursor(getCursor(nullptr), true);
    return true;
}

bool CInputHandlerView2DPanHand::pointerMoved(const CPointerEventArgs& args) {
    if (!m_dragging)
        return false;
    CViewContext* context = m_view ? m_view->getViewContext() : nullptr;
    // The move is still taken, so a drag in progress does not pass its events on.
    if (!context || !std::isfinite(args.position.x) || !std::isfinite(args.position.y))
        return true;
    // The new centre is the present one plus press minus pointer. With a visible x range of 100 to
    // 500, a press at 50 and the pointer at 60, the centre goes from 300 to 290, so the content
    // follows the hand to the right. The press point stays fixed while the rectangle is read
    // afresh on each move.
    const CXRect r = m_view->getVisibleRect();
    context->setLocation(CXPoint(r.origin.x + r.size.width / 2 + (m_pressPoint.x - args.position.x),
                                 r.origin.y + r.size.height / 2 + (m_pressPoint.y - args.position.y)));
    m_view->adjustViewToViewport(false, false);
    return true;
}

// May be called at any time: without a drag it returns before touching the cursor.
void CInputHandlerView2DPanHand::endDrag() {
    if (!m_dragging)
        return;
    m_dragging = false;
    m_pressPoint = CXPoint(0, 0);
    if (m_view)
        m_view->setDefaultCursor(getCursor(nullptr), true);
}

bool CInputHandlerView2DPanHand::pointerReleased(const CPointerEventArgs&) {
    if (!m_dragging)
        return false;
    endDrag();
    return true;
}

void CInputHandlerView2DPanHand::pointerCanceled(const CPointerEventArgs&) { endDrag(); }

bool CInputHandlerView2DPanHand::commitEditing() {
    endDrag();
    return true;
}

// Discarding does not restore the earlier location; the view stays where it was panned, just as
// after a commit.
void CInputHandlerView2DPanHand::discardEditing() { endDrag(); }

} // namespace zelkcore
