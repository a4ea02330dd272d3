/*
 * Posts one start and one end notification around each hold of the scroll bar. A press sets
 * m_held; release, hiding and destruction all go through endHold, which posts the end only while
 * m_held is set.
 */
#include "UI/Qt/Controls/IScroller.h"

#include "Core/Foundation/System/CXEventCenter.h"

#include <QMouseEvent>

namespace quillo {

using namespace zelkcore;

IScroller::IScroller(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

IScroller::~IScroller() { endHold(); }

void IScroller::mousePressEvent(QMouseEvent* event) {
    // A second button pressed during a drag is still the same drag.
    if (!m_held) {
        m_held = true;
        CXEventCenter::postNotification(kStartDraggingScrolling);
    }
    QScrollBar::mousePressEvent(event);
}

void IScroller::mouseReleaseEvent(QMouseEvent* event) {
    QScrollBar::mouseReleaseEvent(event);
    // On a release, buttons() lists the buttons still down, so letting go of one of two keeps the
    // hold.
    if (event->buttons() == Qt::NoButton)
        endHold();
}

void IScroller::hideEvent(QHideEvent* event) {
    endHold();
    QScrollBar::hideEvent(event);
}

void IScroller::endHold() {
    if (!m_held)
        return;
    // Cleared before posting, so a listener already sees isHeld() false.
    m_held = false;
    CXEventCenter::postNotification(kEndDraggingScrolling);
}

} // namespace quillo
