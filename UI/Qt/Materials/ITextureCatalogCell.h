#pragma once

#include "UI/Qt/Library/ILibraryBaseCatalogCell.h"

namespace quillo {

// A cell of the texture catalog; the import tile is drawn as a pale box with "Import custom...".
class ITextureCatalogCell : public ILibraryBaseCatalogCell {
public:
    explicit ITextureCatalogCell(ILibraryBaseCatalog* catalog);

    // The import tile's label size for a thumb size.
    static int importLabelPointSize(int thumb);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace quillo
