#pragma once

#include <QStyledItemDelegate>

namespace quillo {

class LibraryCollectionView;

// Paints one cell of a library grid: a rounded selection frame behind the cell, the preview
// picture with a soft shadow (none while the placeholder shows), the item's name under it and, on
// editable materials, the edit mark.
class LibraryCollectionViewItem : public QStyledItemDelegate {
public:
    explicit LibraryCollectionViewItem(LibraryCollectionView* grid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    LibraryCollectionView* m_grid;
};

} // namespace quillo
