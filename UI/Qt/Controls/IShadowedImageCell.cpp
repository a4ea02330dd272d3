/*
 * Draws a row in two layers: the style paints the item without its text and icon, then the row's
 * picture goes on top, centred and clipped to the row. With a shadow set, shadowed renders picture
 * and blur through a temporary graphics scene onto a larger canvas, and drawImage shifts that
 * canvas back by the returned origin, so the picture lands where it would without a shadow.
 */
#include "UI/Qt/Controls/IShadowedImageCell.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>

#include <cmath>

namespace quillo {

IShadowedImageCell::IShadowedImageCell(QObject* parent) : QStyledItemDelegate(parent) {}

void IShadowedImageCell::setupShadow(const QColor& colour, const QPointF& offset, double blur) {
    // A negative blur becomes 0, so the margin worked out in shadowed cannot fall short of the
    // offset.
    m_shadow = Shadow{colour, offset, std::max(0.0, blur)};
}

// Without a parent the caller owns the new cell.
IShadowedImageCell* IShadowedImageCell::copy(QObject* parent) const {
    auto* cell = new IShadowedImageCell(parent);
    cell->m_shadow = m_shadow;
    return cell;
}

QImage IShadowedImageCell::shadowed(const QPixmap& image, QPoint* origin) const {
    const qreal ratio = image.devicePixelRatio();
    const QSizeF size = image.deviceIndependentSize();
    if (!m_shadow || image.isNull()) {
        if (origin)
            *origin = QPoint();
        return image.toImage();
    }
    // Room on every side for the blur and the offset.
    const int margin = int(std::ceil(m_shadow->blur * 2 + std::max(std::abs(m_shadow->offset.x()),
                                                                     std::abs(m_shadow->offset.y()))));
    // Blur 4 and offset (0, 3) give a margin of 11: a 20 x 10 picture gets a 42 x 32 canvas, 84 x
    // 64 pixels at ratio 2.
    QImage canvas((QSizeF(size.width() + 2 * margin, size.height() + 2 * margin) * ratio).toSize(),
                  QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::transparent);
    QGraphicsScene scene;
    auto* item = new QGraphicsPixmapItem(image);
    auto* effect = new QGraphicsDropShadowEffect;
    effect->setColor(m_shadow->colour);
    effect->setOffset(m_shadow->offset);
    effect->setBlurRadius(m_shadow->blur);
    // The item takes over the effect and the scene takes over the item, so both go when the scene
    // does.
    item->setGraphicsEffect(effect);
    scene.addItem(item);
    // Starts at minus the margin because the item sits at the scene's 0, 0; source and target are
    // the same size, so nothing is scaled.
    const QRectF source(-margin, -margin, size.width() + 2 * margin, size.height() + 2 * margin);
    QPainter painter(&canvas);
    scene.render(&painter, QRectF(0, 0, source.width(), source.height()), source);
    painter.end();
    if (origin)
        *origin = QPoint(margin, margin);
    return canvas;
}

void IShadowedImageCell::drawImage(QPainter* painter, const QRect& frame, const QPixmap& image) const {
    if (image.isNull())
        return;
    const QSizeF size = image.deviceIndependentSize();
    const QPoint topLeft(frame.x() + int((frame.width() - size.width()) / 2),
                         frame.y() + int((frame.height() - size.height()) / 2));
    if (!m_shadow) {
        painter->drawPixmap(topLeft, image);
        return;
    }
    QPoint origin;
    const QImage drawn = shadowed(image, &origin);
    painter->drawImage(topLeft - origin, drawn);
}

void IShadowedImageCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // initStyleOption fills in text and icon from the index, so they are cleared after it.
    background.text.clear();
    background.icon = QIcon();
    background.features &= ~QStyleOptionViewItem::HasDecoration;
    const QWidget* widget = option.widget;
    (widget ? widget->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
    const QVariant decoration = index.data(Qt::DecorationRole);
    QPixmap image = decoration.value<QPixmap>();
    if (image.isNull() && decoration.canConvert<QIcon>())
        image = decoration.value<QIcon>().pixmap(option.decorationSize);
    painter->save();
    painter->setClipRect(option.rect);
    drawImage(painter, option.rect, image);
    painter->restore();
}

} // namespace quillo
