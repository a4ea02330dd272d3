/*
 * Draws a dial turned by an angle and changes that angle by the pointer's movement about the
 * widget's middle. A press records where the pointer is, each move applies the turn since the last
 * position, and the release runs the action. The dial therefore turns from where it stands and
 * does not jump to the pointer.
 */
#include "UI/Qt/Inspector/ICompassController.h"

#include "Core/Qt/CQtHandlerGuard.h"
#include "UI/Qt/Controls/UIUtils.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace quillo {

using zelkcore::callQtHandler;

ICompassController::ICompassController(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::OpenHandCursor);
    setFocusPolicy(Qt::ClickFocus);
}

void ICompassController::setAbsoluteAngle(float angle) {
    if (!std::isfinite(angle))
        return;
    m_fAngle = angle;
    update();
}

// Passing x before y measures from straight up with clockwise positive: a point straight to the
// right of the centre gives pi/2.
float ICompassController::angleOf(const QPointF& point, const QPointF& centre) {
    // Up is toward smaller y on the screen.
    return std::atan2(float(point.x() - centre.x()), float(centre.y() - point.y()));
}

void ICompassController::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPixmap back = UIUtils::namedPixmap("compass_back");
    if (!back.isNull())
        painter.drawPixmap(rect(), back);
    const QPixmap dial = UIUtils::namedPixmap("compass_large");
    if (dial.isNull())
        return;
    // The dial at its own size, turned about the middle; counter-clockwise is a negative turn
    // on a screen whose y points down.
    const QSizeF size = dial.deviceIndependentSize();
    // The origin moves to the middle before the rotation, so the dial turns about its own centre
    // and not about the widget's corner.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(-double(m_fAngle) * 180.0 / M_PI);
    painter.drawPixmap(QRectF(-size.width() / 2, -size.height() / 2, size.width(), size.height()), dial,
                       QRectF(dial.rect()));
}

void ICompassController::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_previous = angleOf(event->position(), QRectF(rect()).center());
    setCursor(Qt::ClosedHandCursor);
    event->accept();
}

void ICompassController::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging)
        return;
    const float a = angleOf(event->position(), QRectF(rect()).center());
    // The turn since the last move, the short way round.
    float delta = a - m_previous;
    if (delta > float(M_PI))
        delta -= float(2 * M_PI);
    else if (delta < -float(M_PI))
        delta += float(2 * M_PI);
    // Pointer angles grow clockwise and the dial's counter-clockwise, hence the minus. Crossing
    // the bottom from 3.1 to -3.1 gives a raw delta of -6.2, corrected to about 0.08, so the dial
    // turns by a small step and not by almost a full circle.
    m_fAngle -= delta;
    m_previous = a;
    update();
    event->accept();
}

void ICompassController::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    // The drag ends before the action runs, so the action finds the final angle and no drag in
    // progress.
    m_dragging = false;
    setCursor(Qt::OpenHandCursor);
    event->accept();
    if (m_action)
        callQtHandler("compass", [&] { m_action(); });
}

} // namespace quillo
