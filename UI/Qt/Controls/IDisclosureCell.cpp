/*
 * Picks a triangle image by name, tints it and paints it centred in a frame. The drawing path runs
 * from drawBezel through image to imageName, the source and tinted. A null image from the source
 * ends it early, and drawBezel then reports that it drew nothing.
 */
#include "UI/Qt/Controls/IDisclosureCell.h"

#include "UI/Qt/Controls/UIUtils.h"

#include <QPainter>
#include <QRect>

#include <cmath>

namespace quillo {

IDisclosureCell::IDisclosureCell(ImageSource source) : m_source(std::move(source)) {
    // The source is never empty after this, so image calls it without a test. The default one
    // ignores the highlight flag.
    if (!m_source)
        m_source = [](const std::string& name, bool) { return UIUtils::namedPixmap(name); };
}

// State 1 wins over the position: (1, 2, false) gives "disclosure_down", while (0, 2, true) gives
// "disclosure_left_bold".
std::string IDisclosureCell::imageName(int state, int imagePosition, bool bold) {
    std::string name = state == 1                        ? "disclosure_down"
                       : imagePosition == kImageLeft ? "disclosure_left"
                                                         : "disclosure_right";
    if (bold)
        name += "_bold";
    return name;
}

QPixmap IDisclosureCell::tinted(const QPixmap& image, const QColor& colour) {
    QPixmap result(image.size());
    // The ratio is set before painting, so that the copy is drawn pixel for pixel on high-density
    // screens.
    result.setDevicePixelRatio(image.devicePixelRatio());
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.drawPixmap(0, 0, image);
    // This mode keeps the alpha already painted and replaces only the colour, so the fill takes
    // the triangle's shape and soft edges.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), colour);
    return result;
}

QPixmap IDisclosureCell::image(int state, int imagePosition, bool highlighted, const QColor& label) const {
    const QPixmap named = m_source(imageName(state, imagePosition, m_isBold), highlighted);
    if (named.isNull() || highlighted)
        return named;
    return tinted(named, label);
}

bool IDisclosureCell::drawBezel(QPainter& painter, const QRect& frame, int bezelStyle, int state, int imagePosition,
                                bool highlighted, const QColor& label) const {
    if (bezelStyle != kDisclosureBezelStyle)
        return false;
    const QPixmap drawn = image(state, imagePosition, highlighted, label);
    if (drawn.isNull())
        return false;
    const QSizeF size = drawn.deviceIndependentSize();
    // Rounding down avoids blurring: a 9 by 9 image in a 20 by 24 frame at the origin lands at 5,
    // 7 instead of 5.5, 7.5.
    const QPointF origin(std::floor(frame.x() + (frame.width() - size.width()) / 2),
                         std::floor(frame.y() + (frame.height() - size.height()) / 2));
    painter.drawPixmap(origin, drawn);
    return true;
}

} // namespace quillo
