/*
 * Paints table cells that hold a colour and leaves the rest to the base delegate. The paint method
 * looks for the colour in two roles, and swatchRect works out the square it fills.
 */
#include "UI/Qt/Controls/IColorCell.h"

#include <QColor>
#include <QPainter>

namespace quillo {

QRectF IColorCell::swatchRect(const QRectF& cell) {
    QRectF square = cell;
    if (cell.width() > cell.height()) {
        // Moving the left edge keeps the right one, so the width is set afterwards: a 100 by 20
        // cell gives a square from 40 to 60, 13 wide after the inset.
        square.setLeft(cell.left() + (cell.width() - cell.height()) / 2);
        square.setWidth(cell.height());
    } else {
        square.setTop(cell.top() + (cell.height() - cell.width()) / 2);
        square.setHeight(cell.width());
    }
    return square.adjusted(3.5, 3.5, -3.5, -3.5);
}

void IColorCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QVariant data = index.data(Qt::DecorationRole);
    if (!data.canConvert<QColor>())
        data = index.data(Qt::EditRole);
    if (!data.canConvert<QColor>()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    const QRectF swatch = swatchRect(QRectF(option.rect));
    painter->setBrush(data.value<QColor>());
    painter->setPen(QPen(Qt::gray, 1));
    painter->drawRect(swatch);
    painter->restore();
}

} // namespace quillo
