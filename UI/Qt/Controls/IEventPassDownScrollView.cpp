/*
 * Lets the base class scroll first, then judges by the new position whether the wheel event also
 * goes on to the parent.
 */
#include "UI/Qt/Controls/IEventPassDownScrollView.h"

#include <QScrollBar>
#include <QWheelEvent>

namespace quillo {

void IEventPassDownScrollView::wheelEvent(QWheelEvent* event) {
    QScrollBar* bar = verticalScrollBar();
    if (!bar || !bar->isVisible() || bar->maximum() <= bar->minimum()) {
        event->ignore();
        return;
    }
    QScrollArea::wheelEvent(event);
    // The check above rules out an empty range, so this cannot divide by zero.
    const double position = double(bar->value() - bar->minimum()) / double(bar->maximum() - bar->minimum());
    // At an end the enclosing view scrolls on.
    if (isAtEnd(position))
        event->ignore();
}

} // namespace quillo
