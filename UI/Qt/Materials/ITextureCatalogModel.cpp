/*
 * Keeps the texture entries with a lazily filled thumbnail cache beside them. data() triggers the
 * decoding through thumbnailAt, which works on mutable members, and reset() replaces entries and
 * cache together so that their indexes match.
 */
#include "UI/Qt/Materials/ITextureCatalogModel.h"

#include "UI/Qt/Library/ILibraryBaseCatalogCell.h"

#include <QImageReader>

namespace quillo {

ITextureCatalogModel::ITextureCatalogModel(QObject* parent) : QAbstractListModel(parent) {}

void ITextureCatalogModel::reset(std::vector<Entry> entries, bool withImportTile) {
    beginResetModel();
    m_entries = std::move(entries);
    m_withImportTile = withImportTile;
    m_thumbnails.assign(m_entries.size(), QPixmap());
    m_tried.assign(m_entries.size(), false);
    m_decoded = 0;
    endResetModel();
}

// A list has no children, so a valid parent has no rows. The import tile adds one row after the
// textures.
int ITextureCatalogModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : textureCount() + (m_withImportTile ? 1 : 0);
}

Qt::ItemFlags ITextureCatalogModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The import tile is a button, never a selection.
    return isImportTile(index.row()) ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// The row must be that of a texture, as nothing is checked here; data() has answered for the
// import tile before.
QPixmap ITextureCatalogModel::thumbnailAt(int row) const {
    if (m_tried[size_t(row)])
        return m_thumbnails[size_t(row)];
    // Marked before reading, so a file that fails is not read again at each repaint.
    m_tried[size_t(row)] = true;
    QImageReader reader(QString::fromStdString(m_entries[size_t(row)].m_file));
    const QSize size = reader.size();
    // Large images are reduced while reading: with a side of 230, 920 by 460 becomes 230 by 115.
    // Small ones, and those whose size the reader cannot tell, are read as they are.
    if (size.isValid() && (size.width() > m_thumbnailSide || size.height() > m_thumbnailSide))
        reader.setScaledSize(size.scaled(QSize(m_thumbnailSide, m_thumbnailSide), Qt::KeepAspectRatio));
    const QImage image = reader.read();
    ++m_decoded;
    if (!image.isNull())
        m_thumbnails[size_t(row)] = QPixmap::fromImage(image);
    return m_thumbnails[size_t(row)];
}

QVariant ITextureCatalogModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    if (isImportTile(index.row()))
        return role == kImportTileRole ? QVariant(true) : QVariant();
    const Entry& entry = m_entries[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return QString::fromStdString(entry.m_textureName);
    case Qt::DecorationRole:
        return thumbnailAt(index.row());
    case kImageLoadedRole:
        // A file that decodes to nothing leaves its cell unchosen.
        return !thumbnailAt(index.row()).isNull();
    case kImportTileRole:
        return false;
    case ILibraryBaseCatalogCell::kEditableRole:
        return false;
    default:
        return QVariant();
    }
}

} // namespace quillo
