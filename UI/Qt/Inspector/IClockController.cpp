#include "UI/Qt/Inspector/IClockController.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace quillo {

IClockController::IClockController(QWidget* parent) : QWidget(parent) {
    setObjectName("LightsClock");
    setMinimumSize(64, 64);
}

void IClockController::setDaytime(double fraction) {
    if (!std::isfinite(fraction))
        return;
    fraction -= std::floor(fraction);
    if (fraction == m_daytime)
        return;
    m_daytime = fraction;
    update();
}

double IClockController::daytimeAt(const QPointF& point) const {
    const QPointF centre = QRectF(rect()).center();
    const double angle = std::atan2(point.x() - centre.x(), centre.y() - point.y());
    double fraction = angle / (2.0 * std::numbers::pi);
    return fraction - std::floor(fraction);
}

void IClockController::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height()) - 4.0;
    const QPointF centre = QRectF(rect()).center();
    const double r = side / 2.0;
    painter.setPen(QPen(palette().color(QPalette::Mid), 1.0));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawEllipse(centre, r, r);
    painter.setPen(QPen(palette().color(QPalette::Text), 1.0));
    for (int hour = 0; hour < 24; ++hour) {
        const double a = hour * std::numbers::pi / 12.0;
        const double inner = hour % 6 == 0 ? r * 0.78 : r * 0.88;
        painter.drawLine(QPointF(centre.x() + inner * std::sin(a), centre.y() - inner * std::cos(a)),
                         QPointF(centre.x() + r * 0.96 * std::sin(a), centre.y() - r * 0.96 * std::cos(a)));
    }
    const double a = m_daytime * 2.0 * std::numbers::pi;
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre, QPointF(centre.x() + r * 0.7 * std::sin(a), centre.y() - r * 0.7 * std::cos(a)));
}

void IClockController::mousePressEvent(QMouseEvent* event) {
    track(event->position());
}

void IClockController::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton)
        track(event->position());
}

void IClockController::track(const QPointF& point) {
    if (!isEnabled())
        return;
    setDaytime(daytimeAt(point));
    if (m_action)
        m_action();
}

} // namespace quillo
