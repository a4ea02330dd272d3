#pragma once

#include "UI/Qt/Library/ILibraryBaseCatalogCell.h"

namespace quillo {

// A cell of the material catalog: nothing without a material, the "prev_gen" placeholder until the
// material's preview is there, else the base cell.
class IMaterialCatalogCell : public ILibraryBaseCatalogCell {
public:
    static constexpr int kMaterialIdRole = Qt::UserRole + 30;
    static constexpr int kFullNameRole = Qt::UserRole + 31;
    static constexpr int kImageLoadedRole = Qt::UserRole + 32;
    static constexpr int kIndexInCategoryRole = Qt::UserRole + 33;

    explicit IMaterialCatalogCell(ILibraryBaseCatalog* catalog);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace quillo
