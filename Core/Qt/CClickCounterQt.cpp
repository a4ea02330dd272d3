/*
 * Counts how many presses in a row make one multi-click, by the user's Qt settings for time and
 * distance, and gives each release the count of its press.
 */
#include "Core/Qt/CClickCounterQt.h"

#include <QGuiApplication>
#include <QStyleHints>

namespace zelkcore {

uint32_t CClickCounterQt::press(uint32_t button, double x, double y, uint64_t timestampMs) {
    const QStyleHints* hints = QGuiApplication::styleHints();
    const uint64_t interval = hints ? uint64_t(hints->mouseDoubleClickInterval()) : 400;
    const double distance = hints ? double(hints->mouseDoubleClickDistance()) : 5.0;
    const double dx = x - m_x, dy = y - m_y;
    // Each press is measured against the one before it, not the first: with an interval of 400 ms,
    // presses at 0, 300 and 600 ms count 1, 2, 3.
    const bool again = m_count > 0 && button == m_button && timestampMs >= m_timestamp &&
                       timestampMs - m_timestamp <= interval && dx * dx + dy * dy <= distance * distance;
    m_count = again ? m_count + 1 : 1;
    m_button = button;
    m_x = x;
    m_y = y;
    m_timestamp = timestampMs;
    m_held = button;
    return m_count;
}

uint32_t CClickCounterQt::release(uint32_t button) {
    if (button != m_held)
        return 0;
    m_held = 0;
    return m_count;
}

bool CClickCounterQt::repeatsPress(uint32_t button, uint64_t timestampMs) const {
    return m_held == button && m_button == button && timestampMs >= m_timestamp;
}

void CClickCounterQt::reset() { *this = CClickCounterQt(); }

} // namespace zelkcore
