#include "UI/Qt/Materials/IMaterialCatalogCell.h"


namespace quillo {

IMaterialCatalogCell::IMaterialCatalogCell(ILibraryBaseCatalog* catalog) : ILibraryBaseCatalogCell(catalog) {}

void IMaterialCatalogCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (index.data(kMaterialIdRole).toString().isEmpty())
        return;
    // A cell waiting for its preview carries the "prev_gen" placeholder as its picture.
    ILibraryBaseCatalogCell::paint(painter, option, index);
}

} // namespace quillo
