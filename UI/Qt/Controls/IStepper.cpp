/*
 * Turns presses on the upper or lower half into steps of a bounded value and calls the action
 * after each step. A press steps at once and starts the m_hold timer; the first timeout shortens
 * the interval and sets m_periodic, and the release stops the timer and clears m_direction and
 * m_periodic. setValue, setRange and setIncrement change the state without calling the action.
 */
#include "UI/Qt/Controls/IStepper.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace quillo {

namespace {
constexpr int kHoldMs = 300;
constexpr int kRepeatMs = 60;
} // namespace

IStepper::IStepper(QWidget* parent) : QWidget(parent), m_hold(new QTimer(this)) {
    setFixedSize(sizeHint());
    m_hold->setSingleShot(false);
    connect(m_hold, &QTimer::timeout, this, [this] { repeat(); });
}

void IStepper::setValue(double value) {
    // std::clamp would let a NaN through, so values that are not finite are dropped.
    if (std::isfinite(value))
        m_value = std::clamp(value, m_minimum, m_maximum);
}

void IStepper::setRange(double minimum, double maximum) {
    // Written as a negation so that a NaN limit is refused too; std::clamp needs the lower limit
    // first.
    if (!(minimum <= maximum))
        return;
    m_minimum = minimum;
    m_maximum = maximum;
    m_value = std::clamp(m_value, m_minimum, m_maximum);
}

void IStepper::setIncrement(double increment) {
    if (increment > 0 && std::isfinite(increment))
        m_increment = increment;
}

double IStepper::roundedToIncrement(double value, double increment) {
    if (!(increment > 0))
        return value;
    // 7.3 at increment 0.5 gives floor(15.1) = 15, so 7.5. Halves go up: -2.5 at increment 1
    // becomes -2.
    return std::floor(value / increment + 0.5) * increment;
}

void IStepper::step(int direction) {
    if (!isEnabled())
        return;
    m_value = std::clamp(m_value + direction * m_increment, m_minimum, m_maximum);
    // The action runs even when the value was already at a limit.
    sendAction();
}

void IStepper::sendAction() {
    m_value = roundedToIncrement(m_value, m_increment);
    if (m_action)
        m_action(this);
}

void IStepper::repeat() {
    if (!m_direction)
        return;
    // Set before the step so that the action already sees isPeriodic() true.
    m_periodic = true;
    m_hold->setInterval(kRepeatMs);
    step(m_direction);
}

void IStepper::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(palette().color(QPalette::Mid));
    painter.setBrush(palette().color(QPalette::Button));
    painter.drawRoundedRect(r, 3, 3);
    painter.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    const double cx = r.center().x(), q = r.height() / 4;
    for (int half = 0; half < 2; ++half) {
        // At 13 x 22, r is 21 high and q is 5.25, so the arrows centre on y 5.75 and 16.25.
        const double cy = r.top() + q + half * 2 * q;
        const double s = half == 0 ? -1 : 1;
        const QPointF arrow[3] = {{cx - 3, cy - s * 1.5}, {cx + 3, cy - s * 1.5}, {cx, cy + s * 1.5}};
        painter.drawPolygon(arrow, 3);
    }
}

void IStepper::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    m_direction = event->position().y() < height() / 2.0 ? 1 : -1;
    m_periodic = false;
    step(m_direction);
    // Passing the interval puts back the long first wait that repeat shortened.
    m_hold->start(kHoldMs);
}

void IStepper::mouseReleaseEvent(QMouseEvent*) {
    m_hold->stop();
    m_direction = 0;
    m_periodic = false;
}

} // namespace quillo
