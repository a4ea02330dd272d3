/*
 * Paints a row as an optional style background plus one elided line of text in the cell's own
 * font. paint draws the background through the style with text and icon removed, then hands a
 * slightly narrowed frame to drawText, which asks alignedRect for the target and restores the
 * painter afterwards.
 */
#include "UI/Qt/Controls/IVAlignedTextFieldCell.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

namespace quillo {

IVAlignedTextFieldCell::IVAlignedTextFieldCell(QObject* parent)
    : QStyledItemDelegate(parent), m_font(QApplication::font()) {}

IVAlignedTextFieldCell* IVAlignedTextFieldCell::copy(QObject* parent) const {
    auto* cell = new IVAlignedTextFieldCell(parent);
    cell->m_valignment = m_valignment;
    cell->m_font = m_font;
    cell->m_drawsBackground = m_drawsBackground;
    cell->m_elide = m_elide;
    return cell;
}

QRect IVAlignedTextFieldCell::alignedRect(const QRect& frame, int height, int alignment) {
    switch (alignment) {
    // Frame y 10, frame height 30 and text height 16 give y 17 here and y 24 for alignment 2.
    case 1: return QRect(frame.x(), frame.y() + (frame.height() - height) / 2, frame.width(), height);
    case 2: return QRect(frame.x(), frame.y() + frame.height() - height, frame.width(), height);
    default: return frame;
    }
}

void IVAlignedTextFieldCell::drawText(QPainter* painter, const QRect& frame, const QString& text,
                                      const QPalette& palette, bool selected) const {
    const QFontMetrics metrics(m_font);
    const QRect target = alignedRect(frame, metrics.height(), m_valignment);
    painter->save();
    painter->setFont(m_font);
    painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    // For 1 and 2 the target is exactly the font's height; for other alignments it is the whole
    // frame, and AlignVCenter does the placing.
    painter->drawText(target, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      metrics.elidedText(text, m_elide, target.width()));
    painter->restore();
}

void IVAlignedTextFieldCell::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    const bool selected = option.state & QStyle::State_Selected;
    // A selected row gets its background even with backgrounds off, since its text is drawn in the
    // highlighted text colour.
    if (m_drawsBackground || selected) {
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        background.text.clear();
        background.icon = QIcon();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
    }
    drawText(painter, option.rect.adjusted(2, 0, -2, 0), index.data(Qt::DisplayRole).toString(), option.palette,
             selected);
}

} // namespace quillo
