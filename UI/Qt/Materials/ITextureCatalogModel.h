#pragma once

#include <QAbstractListModel>
#include <QPixmap>

#include <string>
#include <vector>

namespace quillo {

// The cells of a texture catalog: the textures of one category, each a file found under a content
// root, and the import tile last. Thumbnails are decoded only when a cell is painted, at the size
// the catalog draws them, and kept until the next load.
class ITextureCatalogModel : public QAbstractListModel {
public:
    static constexpr int kImportTileRole = Qt::UserRole + 20;
    static constexpr int kImageLoadedRole = Qt::UserRole + 21;

    struct Entry {
        std::string m_file;        // the file's path
        std::string m_textureName; // its path relative to the category folder
    };

    explicit ITextureCatalogModel(QObject* parent = nullptr);

    void reset(std::vector<Entry> entries, bool withImportTile);
    int textureCount() const { return int(m_entries.size()); }
    const Entry& entryAt(int row) const { return m_entries[size_t(row)]; }
    bool isImportTile(int row) const { return m_withImportTile && row == textureCount(); }
    void setThumbnailSide(int side) { m_thumbnailSide = side; }
    // How many thumbnails were decoded since the last load.
    int decodedCount() const { return m_decoded; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QPixmap thumbnailAt(int row) const;

    std::vector<Entry> m_entries;
    bool m_withImportTile = false;
    int m_thumbnailSide = 230;
    mutable std::vector<QPixmap> m_thumbnails;
    mutable std::vector<bool> m_tried;
    mutable int m_decoded = 0;
};

} // namespace quillo
