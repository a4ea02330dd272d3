#pragma once

#include "Core/Materials/CBaseOrganizer.h"

#include <QAbstractListModel>
#include <QPixmap>

#include <map>
#include <memory>
#include <string>

namespace zelkcore {
class CLibraryDataSource;
}

namespace quillo {

// The rows of a library grid: the search results in search mode, else the items of the shown
// category, asked from the data source by index as the grid needs them. Only the row count and
// the pictures already converted are kept.
class ILibraryItemsModel : public QAbstractListModel {
public:
    enum Role { FullIdRole = Qt::UserRole + 1, ItemIdRole = Qt::UserRole + 2, EditableRole = Qt::UserRole + 3 };

    explicit ILibraryItemsModel(QObject* parent = nullptr);

    void setDataSource(std::weak_ptr<zelkcore::CLibraryDataSource> source) { m_source = std::move(source); }
    // Counts the rows again and drops every kept picture.
    void reload();
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Cells can be dragged out: without the flag the grid never starts a drag from the pointer.
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // False for a row without an item or with an empty item id: that row makes no cell.
    bool itemInfoAt(int row, zelkcore::CBaseOrganizer::BasicItemInfo& out) const;
    std::string fullIdAt(int row) const;
    // The data source's preview of the item, or the placeholder "prev_gen" while there is none;
    // the data source is asked once per item until the item's preview notice.
    QPixmap previewOf(const std::string& fullId) const;
    bool hasPreview(const std::string& fullId) const;
    // A generated preview: the item's kept miss is dropped, and the rows given are told to repaint.
    void previewGenerated(const std::string& itemId, const std::vector<int>& rows);

private:
    std::weak_ptr<zelkcore::CLibraryDataSource> m_source;
    int m_count = 0;
    mutable std::map<std::string, QPixmap> m_previews;
};

} // namespace quillo
