/*
 * Keeps a time of day as two values, the hour hand's fraction of a turn and the half of the day,
 * and draws and edits them as a clock face. Both setDaytime and the pointer handlers go through
 * setAngle12, which rounds to the minute and deals with passing 12 o'clock. Painting and hit
 * testing share the same label rectangle and the same centre for the hands, so a press is measured
 * from where they are drawn. The action runs after pointer gestures and not after the setters.
 */
#include "UI/Qt/Inspector/IClockController.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace quillo {

namespace {
// Twelve hours of sixty minutes, so one minute is 1/720 of the hour hand's turn.
constexpr double kMinutesOnDial = 720.0;

QFont labelFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(10.0);
    return font;
}
} // namespace

IClockController::IClockController(QWidget* parent) : QWidget(parent) {
    setObjectName("LightsClock");
    setMinimumSize(64, 64);
}

double IClockController::getDaytime() const {
    // Half a day is one turn of the hour hand: 3 PM has the angle 0.25 and gives 0.125 + 0.5 =
    // 0.625.
    return m_angle12 / 2.0 + (m_pm ? 0.5 : 0.0);
}

void IClockController::setDaytime(double fraction) {
    if (!std::isfinite(fraction))
        return;
    // Subtracting the floor wraps both ways: 1.25 becomes 0.25, and -0.25 becomes 0.75.
    fraction -= std::floor(fraction);
    double twice = 2.0 * fraction;
    m_pm = twice >= 1.0;
    if (twice >= 1.0)
        twice -= 1.0;
    // m_pm must be set before this call, because rounding can reach a full turn and flip it:
    // 0.4999 doubles to 0.9998, rounds to 720/720 and turns AM into 12 PM.
    setAngle12(twice, false);
}

void IClockController::setAngle12(double angle, bool adjustPm) {
    if (!std::isfinite(angle))
        return;
    angle = std::clamp(std::floor(angle * kMinutesOnDial + 0.5) / kMinutesOnDial, 0.0, 1.0);
    if (angle >= 1.0) {
        // A full turn is 12 o'clock of the next half of the day: the dial reads 0 again.
        angle = 0.0;
        // With adjustPm the switch is left to the jump test below; flipping here as well could
        // undo it.
        if (!adjustPm)
            m_pm = !m_pm;
    }
    // Dragging from 11:50 to 12:10 takes the angle from 710/720 to 10/720, a jump of about 0.97,
    // so the half switches. Going from 3 to 6 o'clock is a step of 0.25 and leaves it alone.
    if (adjustPm && std::abs(angle - m_angle12) > 0.5)
        m_pm = !m_pm;
    m_angle12 = angle;
    update();
}

double IClockController::side() const {
    // The dial fills a square at the widget's top left; extra width or height stays empty at the
    // right or bottom.
    return double(std::min(width(), height()));
}

QPointF IClockController::dialCentre() const {
    const double half = side() / 2.0;
    // Rounded to a whole coordinate: a side of 65 gives 33, not 32.5.
    return QPointF(std::floor(half + 0.5), std::floor(half + 0.5));
}

QString IClockController::pmText() const {
    const QLocale locale;
    QString text = m_pm ? locale.pmText() : locale.amText();
    // A locale without such a text would leave the label's rectangle without width and so nothing
    // to click.
    if (text.isEmpty())
        text = m_pm ? QStringLiteral("PM") : QStringLiteral("AM");
    return text;
}

QRectF IClockController::pmRect() const {
    const QFontMetricsF metrics(labelFont());
    const QSizeF size(metrics.horizontalAdvance(pmText()), metrics.height());
    const double s = side();
    // Centred on the line one third of the square's height above its bottom.
    const QPointF centre(s / 2.0, s - s / 3.0);
    return QRectF(centre.x() - size.width() / 2.0, centre.y() - size.height() / 2.0, size.width(), size.height());
}

std::optional<double> IClockController::angleAt(const QPointF& point) const {
    const QPointF c = dialCentre();
    const double dx = point.x() - c.x();
    const double dy = c.y() - point.y();
    const double s = side();
    // Squared distance against the squared radius, (s / 2)^2; a point exactly on the rim still
    // counts.
    if (dx * dx + dy * dy > s * s / 4.0)
        return std::nullopt;
    // Negating both arguments puts the jump of atan2 at 12 o'clock and makes the result grow
    // clockwise from there: a point straight to the right gives atan2(-1, 0) = -pi/2 and so 0.25,
    // one straight to the left 0.75.
    return (std::atan2(-dx, -dy) / std::numbers::pi + 1.0) / 2.0;
}

void IClockController::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = side();
    const double r = s / 2.0;
    const QPointF c = dialCentre();
    painter.setPen(QPen(QColor(70, 70, 74), 1.0));
    painter.setBrush(QColor(40, 40, 44));
    painter.drawEllipse(QPointF(s / 2.0, s / 2.0), r - 1.0, r - 1.0);
    const QColor light = QColor::fromRgbF(0.95f, 0.95f, 0.95f, 1.0f);
    painter.setPen(QPen(light, 1.0));
    for (int hour = 0; hour < 12; ++hour) {
        const double a = hour * std::numbers::pi / 6.0;
        // The marks at 12, 3, 6 and 9 start further in and so come out longer.
        const double inner = hour % 3 == 0 ? r * 0.74 : r * 0.84;
        painter.drawLine(QPointF(c.x() + inner * std::sin(a), c.y() - inner * std::cos(a)),
                         QPointF(c.x() + r * 0.92 * std::sin(a), c.y() - r * 0.92 * std::cos(a)));
    }
    painter.setFont(labelFont());
    painter.drawText(pmRect(), Qt::AlignCenter, pmText());

    // Screen y grows downwards, so a clockwise dial angle a points at (sin a, -cos a).
    const auto hand = [&](double turns, double length, double width) {
        const double a = 2.0 * std::numbers::pi * turns;
        const QPointF dir(std::sin(a), -std::cos(a));
        painter.setPen(QPen(light, width, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(c - 0.1 * r * dir, c + length * r * dir);
    };
    // The minute hand makes twelve turns for one of the hour hand: at 3:30 the angle is 210/720,
    // which gives 3.5 turns and points at 6.
    hand(12.0 * m_angle12, 0.55, 2.0);
    hand(m_angle12, 0.35, 4.0);
    painter.setPen(QPen(light, 4.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(c, 1.0, 1.0);
}

void IClockController::mousePressEvent(QMouseEvent* event) {
    if (!isEnabled() || event->button() != Qt::LeftButton)
        return;
    const QPointF point = event->position();
    // The label lies within the dial, so it is tested first; otherwise a click on it would move
    // the hands.
    if (pmRect().contains(point)) {
        m_pm = !m_pm;
        update();
        sendAction();
        return;
    }
    const std::optional<double> angle = angleAt(point);
    if (!angle)
        return;
    // The hand jumps to the pressed point at once, but the action waits for the release.
    setAngle12(*angle, true);
    m_tracking = true;
    setCursor(Qt::ClosedHandCursor);
}

void IClockController::mouseMoveEvent(QMouseEvent* event) {
    if (!m_tracking || !(event->buttons() & Qt::LeftButton))
        return;
    // While dragging the hand follows the pointer anywhere, measured from the same centre.
    const QPointF c = dialCentre();
    const double dx = event->position().x() - c.x();
    const double dy = c.y() - event->position().y();
    // At the exact centre the pointer has no direction, so the hand stays where it is.
    if (dx == 0.0 && dy == 0.0)
        return;
    setAngle12((std::atan2(-dx, -dy) / std::numbers::pi + 1.0) / 2.0, true);
}

void IClockController::mouseReleaseEvent(QMouseEvent*) {
    if (!m_tracking)
        return;
    m_tracking = false;
    unsetCursor();
    // One gesture is one change of the project: the time is sent when the hand is let go.
    sendAction();
}

void IClockController::sendAction() {
    if (m_action)
        m_action();
}

} // namespace quillo
