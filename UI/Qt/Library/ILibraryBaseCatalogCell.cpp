/*
 * Draws one catalog cell: selection frame, shadow, picture, edit badge and caption, in that order,
 * so that later parts lie over earlier ones. The thumbnail side is read from the catalog at each
 * call, and the static helpers turn it and the cell rectangle into the rectangles to draw in. The
 * picture is fitted into a square, while the frame and the badge follow the square itself, so they
 * sit alike for pictures of any shape.
 */
#include "UI/Qt/Library/ILibraryBaseCatalogCell.h"

#include "UI/Qt/Library/ILibraryBaseCatalog.h"
#include "UI/Qt/Controls/UIUtils.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace quillo {

ILibraryBaseCatalogCell::ILibraryBaseCatalogCell(ILibraryBaseCatalog* catalog)
    : QStyledItemDelegate(catalog), m_catalog(catalog) {}

QRect ILibraryBaseCatalogCell::imageRectForCellRect(const QRect& cell, int thumb, int offset) {
    // The square is centred across the cell but hangs from its top: side 80 in a cell 100 wide
    // starts 10 in and, with offset 8, 8 down.
    return QRect(int((cell.width() - thumb) / 2.0 + cell.x()), cell.y() + offset, thumb, thumb);
}

QRect ILibraryBaseCatalogCell::editIconRectForImageRect(const QRect& image) {
    return QRect(image.x() + image.width() - 16, image.y() + image.height() - 16, 16, 16);
}

QRect ILibraryBaseCatalogCell::aspectRect(const QRect& square, const QSize& picture) {
    if (picture.width() <= 0 || picture.height() <= 0 || picture.width() == picture.height())
        return square;
    const int side = square.width();
    if (picture.width() > picture.height()) {
        // A 200 x 100 picture in a square of 80 becomes 80 x 40, moved down by 20. An empty size
        // never gets here, so the division has no zero.
        const int height = int(double(side) * picture.height() / picture.width());
        return QRect(square.x(), square.y() + int((side - height) / 2.0), side, height);
    }
    const int width = int(double(side) * picture.width() / picture.height());
    return QRect(square.x() + int((side - width) / 2.0), square.y(), width, side);
}

QSize ILibraryBaseCatalogCell::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // The result does not depend on the index, as the catalog's uniform item sizes require.
    return ILibraryBaseCatalog::cellDrawSize(m_catalog->getThumbSize());
}

void ILibraryBaseCatalogCell::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    const int thumb = m_catalog->getThumbSize();
    const int offset = ILibraryBaseCatalog::thumbOffset(thumb);
    const QRect image = imageRectForCellRect(option.rect, thumb, offset);
    const bool selected = option.state & QStyle::State_Selected;
    const QColor accent = option.palette.color(QPalette::Highlight);
    // The view draws its other cells with the same painter, so the pen, font and hints changed
    // below are restored at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (selected) {
        QPainterPath frame;
        // The frame stays one unit inside the border: with offset 8 a square of 80 grows by 7 on
        // each side to 94.
        frame.addRoundedRect(QRectF(image).adjusted(-(offset - 1), -(offset - 1), offset - 1, offset - 1), 5, 5);
        QColor background = accent;
        background.setAlphaF(0.25f);
        painter->fillPath(frame, background);
        painter->setPen(QPen(accent, 1));
        painter->drawPath(frame);
    }
    const QPixmap picture = index.data(Qt::DecorationRole).value<QPixmap>();
    if (!picture.isNull()) {
        // Only the proportions count, so a small picture is scaled up to the square. The rings
        // drawn next run from the widest and faintest, alpha 12, to the narrowest, alpha 30; they
        // overlap, so the shadow darkens inwards.
        const QRect target = aspectRect(image, picture.deviceIndependentSize().toSize());
        // The catalog's shadow: black at 30 %, offset (3, 4) down and right, softened.
        for (int ring = 4; ring >= 1; --ring)
            painter->fillRect(QRectF(target).translated(3, 4).adjusted(-ring, -ring, ring, ring),
                              QColor(0, 0, 0, 60 / (ring + 1)));
        // Drawn after the rings, the picture covers their middle and leaves the shadow mainly at
        // the right and below.
        painter->drawPixmap(target, picture);
    }
    if (index.data(kEditableRole).toBool()) {
        const QPixmap badge = UIUtils::namedPixmap("statusReadWrite16");
        if (!badge.isNull())
            painter->drawPixmap(editIconRectForImageRect(image), badge);
    }
    const QString caption = index.data(Qt::DisplayRole).toString();
    if (!caption.isEmpty() && ILibraryBaseCatalog::needDrawTitle(thumb)) {
        QFont font = option.font;
        font.setPixelSize(10);
        const QFontMetrics metrics(font);
        // In a cell 100 wide, a caption of 60 gets inset 20 and is centred at full length. One of
        // 90 is not below 80, so it gets inset 10 and is shortened in the middle to fit 80.
        const int inset = metrics.horizontalAdvance(caption) < option.rect.width() - 20
                              ? (option.rect.width() - metrics.horizontalAdvance(caption)) / 2
                              : 10;
        const int width = option.rect.width() - 2 * inset;
        const QRect text(option.rect.x() + inset, option.rect.bottom() - metrics.height() - 8, width, metrics.height());
        const QString shown = metrics.elidedText(caption, Qt::ElideMiddle, width);
        if (selected) {
            QPainterPath back;
            back.addRoundedRect(QRectF(text).adjusted(-2, -2, 2, 2), 3, 3);
            painter->fillPath(back, accent);
            painter->setPen(Qt::white);
        } else {
            painter->setPen(option.palette.color(QPalette::Text));
        }
        painter->setFont(font);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, shown);
    }
    painter->restore();
}

} // namespace quillo
