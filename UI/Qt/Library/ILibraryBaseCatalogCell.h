#pragma once

#include <QRect>
#include <QStyledItemDelegate>

namespace quillo {

class ILibraryBaseCatalog;

// Paints one cell of a thumbnail catalog: a rounded selection frame around the thumbnail, the
// picture in its own proportions with the catalog's shadow, the pencil badge on editable items and
// the caption once the thumbnails are large enough. Items give their caption as display text,
// their picture as decoration and whether they can be edited in `kEditableRole`.
class ILibraryBaseCatalogCell : public QStyledItemDelegate {
public:
    static constexpr int kEditableRole = Qt::UserRole + 3;

    explicit ILibraryBaseCatalogCell(ILibraryBaseCatalog* catalog);

    ILibraryBaseCatalog* getBaseParentCatalog() const { return m_catalog; }
    // A square of the thumbnail's side, centred across the cell and `offset` below its top.
    static QRect imageRectForCellRect(const QRect& cell, int thumb, int offset);
    // 16 x 16 in the picture's bottom-right corner.
    static QRect editIconRectForImageRect(const QRect& image);
    // The picture narrowed to its own proportions inside the square.
    static QRect aspectRect(const QRect& square, const QSize& picture);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    ILibraryBaseCatalog* m_catalog;
};

} // namespace quillo
