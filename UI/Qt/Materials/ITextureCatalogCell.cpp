/*
 * Draws the import tile itself and leaves the texture cells to the base class, telling them apart
 * by the model's kImportTileRole.
 */
#include "UI/Qt/Materials/ITextureCatalogCell.h"

#include "UI/Qt/Library/ILibraryBaseCatalog.h"
#include "UI/Qt/Materials/ITextureCatalogModel.h"

#include <QCoreApplication>
#include <QPainter>

namespace quillo {

ITextureCatalogCell::ITextureCatalogCell(ILibraryBaseCatalog* catalog) : ILibraryBaseCatalogCell(catalog) {}

// Each limit belongs to the smaller size: a thumb of 64 gives 11 points, 65 gives 12, and anything
// above 128 gives 18.
int ITextureCatalogCell::importLabelPointSize(int thumb) {
    if (thumb <= 24)
        return 4;
    if (thumb <= 32)
        return 6;
    if (thumb <= 48)
        return 8;
    if (thumb <= 64)
        return 11;
    if (thumb <= 128)
        return 12;
    return 18;
}

void ITextureCatalogCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!index.data(ITextureCatalogModel::kImportTileRole).toBool()) {
        ILibraryBaseCatalogCell::paint(painter, option, index);
        return;
    }
    const int thumb = getBaseParentCatalog()->getThumbSize();
    const QRect image = imageRectForCellRect(option.rect, thumb, ILibraryBaseCatalog::thumbOffset(thumb));
    // The painter is shared by all cells, so the pen and font set here must be restored.
    painter->save();
    painter->fillRect(image, QColor::fromRgbF(0.929f, 0.953f, 0.996f, 1.0f));
    painter->setPen(Qt::black);
    // A one-pixel outline extends past the right and bottom of its rectangle; shrinking it by one
    // keeps the frame inside the box.
    painter->drawRect(image.adjusted(0, 0, -1, -1));
    QFont font = option.font;
    font.setBold(true);
    font.setPointSize(importLabelPointSize(thumb));
    painter->setFont(font);
    painter->drawText(image, Qt::AlignCenter, QCoreApplication::translate("ITextureCatalog", "Import\ncustom..."));
    painter->restore();
}

} // namespace quillo
