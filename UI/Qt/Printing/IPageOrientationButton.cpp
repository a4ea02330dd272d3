/*
 * Paints one half of a two-part switch, with a small page symbol in the middle. The outline is
 * built for the left half and mirrored for the right one, and the checked state decides the
 * colours.
 */
#include "UI/Qt/Printing/IPageOrientationButton.h"

#include <QPainter>
#include <QPainterPath>

namespace quillo {

IPageOrientationButton::IPageOrientationButton(bool landscape, QWidget* parent)
    : QAbstractButton(parent), m_landscape(landscape) {
    // Checkable so that a button group can keep one of the two halves checked; paintEvent() reads
    // that state.
    setCheckable(true);
    setAccessibleName(landscape ? QStringLiteral("Landscape") : QStringLiteral("Portrait"));
}

void IPageOrientationButton::setIsRightOriented(bool right) {
    m_isRightOriented = right;
    update();
}

void IPageOrientationButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1-wide border on whole pixels and keeps it inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    constexpr double radius = 4.0;
    // Two corners rounded on the outer side, square where the halves meet.
    QPainterPath outline;
    outline.moveTo(box.right(), box.bottom());
    outline.lineTo(box.right(), box.top());
    outline.lineTo(box.left() + radius, box.top());
    // Arc angles run counter-clockwise from three o'clock: this one goes from the top (90) to the
    // left (180), the next from the left to the bottom (270).
    outline.arcTo(QRectF(box.left(), box.top(), 2 * radius, 2 * radius), 90, 90);
    outline.lineTo(box.left(), box.bottom() - radius);
    outline.arcTo(QRectF(box.left(), box.bottom() - 2 * radius, 2 * radius, 2 * radius), 180, 90);
    outline.closeSubpath();
    if (m_isRightOriented) {
        QTransform mirror;
        // Maps x to left + right - x: in a button 44 wide the box runs from 0.5 to 43.5, so 0.5
        // becomes 43.5 and the rounded corners change sides.
        mirror.translate(box.left() + box.right(), 0);
        mirror.scale(-1, 1);
        outline = mirror.map(outline);
    }
    const QColor accent = palette().color(QPalette::Highlight);
    painter.fillPath(outline, isChecked() ? accent : palette().color(QPalette::Button));
    painter.setPen(QPen(accent, 1));
    painter.drawPath(outline);
    // The page: taller than wide upright, wider than tall lying.
    const QSizeF page = m_landscape ? QSizeF(18, 12) : QSizeF(12, 18);
    const QRectF sheet(box.center() - QPointF(page.width() / 2, page.height() / 2), page);
    painter.setPen(QPen(isChecked() ? palette().color(QPalette::HighlightedText) : palette().color(QPalette::ButtonText), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(sheet);
}

} // namespace quillo
