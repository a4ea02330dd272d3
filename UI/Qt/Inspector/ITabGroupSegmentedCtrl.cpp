/*
 * Shares a segmented control's width out evenly and paints its segments as flat tabs. Each resize
 * goes to the base class first and then to layoutSegments, which sets the widths that equalWidths
 * computes. drawSegment paints one segment from the inherited list and selection, colouring its
 * image through tinted on each paint.
 */
#include "UI/Qt/Inspector/ITabGroupSegmentedCtrl.h"

#include <QPainter>

#include <algorithm>

namespace quillo {

namespace {

// Uses the image only as a mask: SourceIn keeps the alpha already painted and replaces the colours
// with the given one. The transparent fill must come first, because a new pixmap's contents are
// undefined.
QPixmap tinted(const QPixmap& image, const QColor& colour) {
    QPixmap result(image.size());
    result.setDevicePixelRatio(image.devicePixelRatio());
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.drawPixmap(0, 0, image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), colour);
    return result;
}

} // namespace

ITabGroupSegmentedCtrl::ITabGroupSegmentedCtrl(QWidget* parent) : ICustomSegmentedControl(parent) {
    setFixedHeight(28);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// For 4 segments over 403, base is 100 and rest is 403 - 400 + 1 = 4, giving 99, 99, 99 and 103.
// They sum to 400, one pixel short for each of the 3 boundaries. The floor of 30 outranks the fit:
// 4 over 100 gives 30, 30, 30 and 31.
std::vector<int> ITabGroupSegmentedCtrl::equalWidths(int count, int width) {
    if (count < 1)
        return {};
    const int base = width / count;
    const int rest = width - count * base + 1;
    std::vector<int> widths(size_t(count), std::max(30, base - 1));
    widths.back() += rest;
    return widths;
}

void ITabGroupSegmentedCtrl::layoutSegments() {
    const std::vector<int> widths = equalWidths(segmentCount(), width());
    for (size_t i = 0; i < widths.size(); ++i)
        setWidth(int(i), widths[i]);
}

void ITabGroupSegmentedCtrl::resizeEvent(QResizeEvent* event) {
    ICustomSegmentedControl::resizeEvent(event);
    layoutSegments();
}

void ITabGroupSegmentedCtrl::drawSegment(QPainter& painter, int segment, const QRect& frame) {
    const Segment& s = m_segments[size_t(segment)];
    const bool selected = segment == m_selected;
    const bool active = window() && window()->isActiveWindow();
    painter.save();
    QColor fill = selected ? (m_selectedColor.isValid() ? m_selectedColor : palette().color(QPalette::Window))
                           : palette().color(QPalette::Midlight);
    if (!selected && !active)
        fill = fill.lighter(115);
    painter.fillRect(selected ? frame : frame.adjusted(0, 0, 0, -1), fill);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(frame.bottomLeft(), frame.bottomRight());
    if (!s.image.isNull()) {
        // The logical height is used, so a high-density image is not drawn larger. In a frame 28
        // high, an image 16 high gets min(24, 16) = 16 and starts 6 + 1 = 7 below the top.
        const int side = std::min(frame.height() - 4, int(s.image.deviceIndependentSize().height()));
        const QRect target(frame.x() + (frame.width() - side) / 2, frame.y() + (frame.height() - side) / 2 + 1, side,
                           side);
        const QColor tint = selected ? palette().color(QPalette::Highlight) : palette().color(QPalette::Dark);
        painter.drawPixmap(target, tinted(s.image, tint));
    } else {
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(frame, Qt::AlignCenter, s.label);
    }
    painter.restore();
}

} // namespace quillo
