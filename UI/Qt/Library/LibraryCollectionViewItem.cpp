/*
 * Draws the cells of a LibraryCollectionView and reports their size. Size and picture position are
 * asked from the grid at each call, so a new preview size needs no update here. Painting goes from
 * back to front: selection frame, shadow, picture, name, edit mark. What is drawn comes from the
 * model's roles, and from hasPreview for the shadow.
 */
#include "UI/Qt/Library/LibraryCollectionViewItem.h"

#include "UI/Qt/Library/ILibraryItemsModel.h"
#include "UI/Qt/Library/LibraryCollectionView.h"
#include "UI/Qt/Controls/UIUtils.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace quillo {

LibraryCollectionViewItem::LibraryCollectionViewItem(LibraryCollectionView* grid)
    : QStyledItemDelegate(grid), m_grid(grid) {}

QSize LibraryCollectionViewItem::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    const QSizeF cell = LibraryCollectionView::calcCellSize(m_grid->previewSizeInPercent());
    // Rounded to whole points: at 25 percent the cell of 105.5 by 136.5 becomes 106 by 137.
    return QSize(int(std::lround(cell.width())), int(std::lround(cell.height())));
}

void LibraryCollectionViewItem::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    // A row without an item id makes no cell.
    if (index.data(ILibraryItemsModel::FullIdRole).toString().isEmpty())
        return;
    const QSizeF cellSize = LibraryCollectionView::calcCellSize(m_grid->previewSizeInPercent());
    const QRectF picture = m_grid->pictureRect(option.rect);
    const QRectF cell(picture.x(), picture.y(), cellSize.width(), cellSize.height());
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);

    QPainterPath frame;
    // The inset of half a point keeps the outline, 1 wide and centred on the path, inside the
    // cell.
    frame.addRoundedRect(cell.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    if (selected) {
        QColor background = palette.color(QPalette::Highlight);
        background.setAlphaF(0.25f);
        painter->fillPath(frame, background);
        painter->setPen(QPen(palette.color(QPalette::Highlight), 1));
        painter->drawPath(frame);
    }

    const QPixmap image = index.data(Qt::DecorationRole).value<QPixmap>();
    const QString fullId = index.data(ILibraryItemsModel::FullIdRole).toString();
    // The cast gives null when the index belongs to another kind of model, such as a proxy; the
    // picture is then drawn without a shadow.
    const auto* model = dynamic_cast<const ILibraryItemsModel*>(index.model());
    const bool generated = model && model->hasPreview(fullId.toStdString());
    const QRectF inner = picture.adjusted(4, 4, -4, -4);
    if (generated) {
        // The shadow of the picture: black at 30 %, 2 points soft, one point right and down.
        for (int ring = 2; ring >= 1; --ring) {
            QColor shade(0, 0, 0, 40 / ring);
            // The wider rectangle goes first with alpha 20, the narrower one over it with alpha
            // 40, so the shade deepens towards the picture.
            painter->fillRect(inner.translated(1, 1).adjusted(-ring, -ring, ring, ring), shade);
        }
    }
    if (!image.isNull())
        painter->drawPixmap(inner, image, QRectF(image.rect()));

    // The name gets the strip left under the picture: cell height less width, 31 points at each
    // size.
    const QRectF text(cell.x() + 2, picture.bottom(), cell.width() - 4, cellSize.height() - cellSize.width());
    painter->setPen(palette.color(QPalette::Text));
    QFont font = option.font;
    // Qt reports a point size of -1 for a font set in pixels; the lower bound of 8 covers that
    // case too.
    font.setPointSizeF(std::max(8.0, font.pointSizeF() - 1));
    painter->setFont(font);
    const QString name = index.data(Qt::DisplayRole).toString();
    // Eliding in the middle keeps the start and the end of a long name readable.
    painter->drawText(text, Qt::AlignHCenter | Qt::AlignVCenter,
                      QFontMetrics(font).elidedText(name, Qt::ElideMiddle, int(text.width())));

    if (index.data(ILibraryItemsModel::EditableRole).toBool()) {
        const QPixmap mark = UIUtils::namedPixmap("statusReadWrite16");
        // Drawn last, over the picture, in the rectangle that the grid's mouseReleaseEvent tests
        // for clicks.
        if (!mark.isNull())
            painter->drawPixmap(LibraryCollectionView::editMarkRect(picture), mark, QRectF(mark.rect()));
    }
    painter->restore();
}

} // namespace quillo
