/*
 * Turns mouse input into divider drags that resize or collapse the two panes beside the divider.
 * beginDrag() finds the divider, asks the delegate for limits and stores them in m_drag, dragTo()
 * applies them to each pointer position, and endDrag() clears the state and tells the delegate.
 * The outer edges of the pair stay fixed during a drag, so no other pane moves. A double click is
 * offered to the delegate first and replaces the drag if it is taken.
 */
#include "UI/Qt/Window/ISplitView.h"

#include "UI/Qt/Window/ISplitViewDelegate.h"

#include <QMouseEvent>

#include <algorithm>

namespace quillo {

// A divider drag is a small state machine: the press fixes the bounds and thresholds, each move
// places the divider, the release ends it. The mouse is grabbed in between, so that moves outside
// the split view still reach it.

void ISplitView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || isDragging()) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPointF p = event->position();
    beginDrag(event, m_clicks.press(1, p.x(), p.y(), event->timestamp()));
}

void ISplitView::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click that follows a press without its release: the press began a drag that the
    // double click takes over, when the delegate wants it.
    if (event->button() == Qt::LeftButton && isDragging() && m_delegate &&
        m_delegate->splitViewDidDoubleClickInDivider(*this, m_drag.divider)) {
        // The drag is dropped without endDrag(), so the delegate gets no finish call for it.
        m_drag = Drag();
        releaseMouse();
        m_clicks.release(1);
        return;
    }
    // The platform may send the second press as well as the double click: it counts once.
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // The base would hand it to the press handler as one more press.
    if (isDragging() || m_clicks.repeatsPress(1, event->timestamp()))
        return;
    const QPointF p = event->position();
    beginDrag(event, m_clicks.press(1, p.x(), p.y(), event->timestamp()));
}

void ISplitView::mouseMoveEvent(QMouseEvent* event) {
    if (isDragging()) {
        dragTo(float(m_isVertical ? event->position().x() : event->position().y()));
        return;
    }
    updateCursorAt(event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

void ISplitView::mouseReleaseEvent(QMouseEvent* event) {
    // The click counter hears of the release even when no drag was running.
    if (event->button() == Qt::LeftButton)
        m_clicks.release(1);
    if (isDragging() && event->button() == Qt::LeftButton) {
        endDrag();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void ISplitView::beginDrag(QMouseEvent* event, uint32_t clickCount) {
    const float p = float(m_isVertical ? event->position().x() : event->position().y());
    int d = rwGetDividerAtMajCoord(p);
    if (d == kNotFound)
        d = getCustomDividerAtCoord(event->position().toPoint());
    // A divider can be dragged only with a pane on each side and a known rectangle.
    if (d == kNotFound || d < 0 || size_t(d) + 1 >= m_subviews.size() || size_t(d) >= m_dividerRects.size())
        return;
    if (clickCount >= 2 && m_delegate && m_delegate->splitViewDidDoubleClickInDivider(*this, d))
        return;
    const float t = dividerThickness();
    const QRectF& rect = m_dividerRects[size_t(d)];
    const float dividerOrigin = float(m_isVertical ? rect.x() : rect.y());
    Drag drag;
    drag.divider = d;
    drag.a = m_subviews[size_t(d)];
    drag.b = m_subviews[size_t(d) + 1];
    // A collapsed pane lies off screen, so its edge is taken from the divider instead.
    drag.minBound = isSubviewCollapsed(drag.a) ? dividerOrigin : majorOrigin(drag.a);
    drag.maxEnd = isSubviewCollapsed(drag.b) ? dividerOrigin + t : majorOrigin(drag.b) + majorLength(drag.b);
    drag.maxBound = drag.maxEnd - t;
    float minC = drag.minBound, maxC = drag.maxBound;
    if (m_delegate) {
        minC = m_delegate->splitViewConstrainMinCoordinate(*this, drag.minBound, d).value_or(drag.minBound);
        maxC = m_delegate->splitViewConstrainMaxCoordinate(*this, drag.maxBound, d).value_or(drag.maxBound);
    }
    drag.lower = std::max(drag.minBound, minC);
    drag.upper = std::min(drag.maxBound, maxC);
    // Limits that contradict each other are both dropped, and the divider may use the whole span.
    if (drag.lower > drag.upper) {
        drag.lower = drag.minBound;
        drag.upper = drag.maxBound;
    }
    if (m_delegate) {
        drag.canA = m_delegate->splitViewCanCollapseSubview(*this, drag.a);
        drag.canB = m_delegate->splitViewCanCollapseSubview(*this, drag.b);
    }
    // Keeps the distance between pointer and divider, so the divider does not jump to the pointer
    // on the press.
    drag.grab = dividerOrigin - p;
    // A pane collapses once the pointer is past the middle between its limit and the outer bound.
    // With bounds 0 and 994 and limits 100 and 800 the thresholds are 50 and 897: 40 collapses the
    // first pane, 60 stops at 100, 850 stops at 800 and 900 collapses the second pane.
    drag.thresholdA = drag.minBound + (drag.lower - drag.minBound) * 0.5f;
    drag.thresholdB = drag.maxBound - (drag.maxBound - drag.upper) * 0.5f;
    // No real position equals this value, so the first dragTo() is not skipped as unchanged.
    drag.previous = float(kOffScreen);
    // dragTo() works on m_drag, so it has to be set before the call below.
    m_drag = drag;
    grabMouse();
    dragTo(p);
}

void ISplitView::dragTo(float mouse) {
    Drag& drag = m_drag;
    float pos = mouse + drag.grab;
    if (m_delegate)
        pos = m_delegate->splitViewConstrainSplitPosition(*this, pos, drag.divider).value_or(pos);
    float position = 0;
    // With no room to move, each pane is collapsed exactly when the delegate allows it.
    if (drag.maxBound == drag.minBound) {
        setSubviewIsCollapsed(drag.a, drag.canA);
        setSubviewIsCollapsed(drag.b, drag.canB);
        position = drag.minBound;
    } else if (drag.canA && pos < drag.thresholdA) {
        // The other pane is expanded first, so observers do not find both collapsed in between.
        setSubviewIsCollapsed(drag.b, false);
        setSubviewIsCollapsed(drag.a, true);
        position = drag.minBound;
    } else if (pos < drag.lower) {
        setSubviewIsCollapsed(drag.a, false);
        setSubviewIsCollapsed(drag.b, false);
        position = drag.lower;
    } else if (pos < drag.upper) {
        setSubviewIsCollapsed(drag.a, false);
        setSubviewIsCollapsed(drag.b, false);
        position = pos;
    } else {
        setSubviewIsCollapsed(drag.a, false);
        if (drag.canB && pos >= drag.thresholdB) {
            setSubviewIsCollapsed(drag.b, true);
            position = drag.maxBound;
        } else {
            setSubviewIsCollapsed(drag.b, false);
            position = drag.upper;
        }
    }
    // Moves that leave the divider in place, such as those beyond a limit, cause no relayout and
    // no notifications.
    if (position == drag.previous)
        return;
    const float t = dividerThickness();
    post(kWillResizeNotification);
    rwPutDividerAtMajCoord(drag.divider, position);
    if (isSubviewCollapsed(drag.a))
        moveOffScreen(drag.a);
    else
        setFrame(drag.a, frameAlongMajor(drag.minBound, position - drag.minBound));
    // The second pane fills what lies between the divider and the fixed far edge of the pair.
    if (isSubviewCollapsed(drag.b))
        moveOffScreen(drag.b);
    else
        setFrame(drag.b, frameAlongMajor(position + t, drag.maxEnd - (position + t)));
    post(kDidResizeNotification);
    drag.previous = position;
}

void ISplitView::endDrag() {
    // The index is copied because the reset clears it. The delegate is called last and finds
    // isDragging() false and the mouse released.
    const int divider = m_drag.divider;
    m_drag = Drag();
    releaseMouse();
    if (m_delegate)
        m_delegate->splitViewDidFinishDragInDivider(*this, divider);
}

} // namespace quillo
