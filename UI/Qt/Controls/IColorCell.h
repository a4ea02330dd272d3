#pragma once

#include <QRectF>
#include <QStyledItemDelegate>

namespace quillo {

// Draws a table cell's colour (its decoration or edit value) as a square swatch with a grey rim.
class IColorCell : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The largest square centred in the cell, inset by 3.5 points on each side.
    static QRectF swatchRect(const QRectF& cell);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace quillo
