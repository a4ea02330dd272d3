/*
 * Feeds a library grid from a data source that it holds only weakly, and caches the converted
 * pictures by full identifier. Nothing shows until reload has counted the rows; itemInfoAt then
 * checks each row against that count and asks the source for it, and fullIdAt and data build on
 * it. A source that has gone away yields no rows. Pictures are fetched when the grid first asks
 * for them and stay cached until reload or previewGenerated drops them.
 */
#include "UI/Qt/Library/ILibraryItemsModel.h"

#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXPixelBuffer.h"
#include "Core/Library/CLibraryDataSource.h"
#include "Core/Materials/CMaterialObjectGuidHelper.h"
#include "UI/Qt/Controls/UIUtils.h"

#include <QImage>

namespace quillo {

using namespace zelkcore;

ILibraryItemsModel::ILibraryItemsModel(QObject* parent) : QAbstractListModel(parent) {}

// The source may change its mode or category without telling the model, so reload must run after
// each such change. The reset also makes an attached view lose its selection, which the caller has
// to restore.
void ILibraryItemsModel::reload() {
    beginResetModel();
    m_previews.clear();
    m_count = 0;
    if (const std::shared_ptr<CLibraryDataSource> source = m_source.lock()) {
        if (source->isSearchMode()) {
            CBaseOrganizer::BasicItemInfo info;
            // Results are counted by probing: m_count is both the next index and the running
            // total. With three results, indexes 0 to 2 succeed, 3 fails, and the count stays 3.
            while (source->getSearchItemAtIndex(m_count, info))
                ++m_count;
        } else {
            m_count = source->getCountItems(std::string());
        }
    }
    endResetModel();
}

// A list has no children, so a valid parent has zero rows.
int ILibraryItemsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_count; }

Qt::ItemFlags ILibraryItemsModel::flags(const QModelIndex& index) const {
    const Qt::ItemFlags base = QAbstractListModel::flags(index);
    return index.isValid() ? base | Qt::ItemIsDragEnabled : base;
}

// The mode is asked of the source at each call, so a count from before a mode change would be
// paired with items of the new mode. On false, the contents of out must not be used.
bool ILibraryItemsModel::itemInfoAt(int row, CBaseOrganizer::BasicItemInfo& out) const {
    const std::shared_ptr<CLibraryDataSource> source = m_source.lock();
    if (!source || row < 0 || row >= m_count)
        return false;
    const bool found = source->isSearchMode() ? source->getSearchItemAtIndex(row, out)
                                              : source->getItemInfo(std::string(), row, out);
    return found && !out.m_id.empty();
}

std::string ILibraryItemsModel::fullIdAt(int row) const {
    CBaseOrganizer::BasicItemInfo info;
    if (!itemInfoAt(row, info))
        return std::string();
    const std::shared_ptr<CLibraryDataSource> source = m_source.lock();
    return source && source->isMaterialLibrary()
               ? CMaterialObjectGuidHelper::createMaterialFullNameGuid(info.m_path, info.m_id)
               : CMaterialObjectGuidHelper::createObjectFullNameGuid(info.m_path, info.m_id);
}

QVariant ILibraryItemsModel::data(const QModelIndex& index, int role) const {
    CBaseOrganizer::BasicItemInfo info;
    if (!index.isValid() || !itemInfoAt(index.row(), info))
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(info.m_name);
    case Qt::ToolTipRole:
        // The tip takes the name parsed out of the full identifier, while the cell's text uses the
        // item's own record.
        return QString::fromStdString(CMaterialObjectGuidHelper(fullIdAt(index.row())).m_name);
    case Qt::DecorationRole:
        return previewOf(fullIdAt(index.row()));
    case FullIdRole:
        return QString::fromStdString(fullIdAt(index.row()));
    case ItemIdRole:
        return QString::fromStdString(info.m_id);
    // True only for materials that belong to the user; objects answer false.
    case EditableRole: {
        const std::shared_ptr<CLibraryDataSource> source = m_source.lock();
        return source && source->isMaterialLibrary() && info.m_isUser;
    }
    default:
        return QVariant();
    }
}

// The call to previewOf makes sure the cache has an entry, fetching the picture if need be. A null
// pixmap there marks a miss.
bool ILibraryItemsModel::hasPreview(const std::string& fullId) const {
    previewOf(fullId);
    const auto kept = m_previews.find(fullId);
    return kept != m_previews.end() && !kept->second.isNull();
}

QPixmap ILibraryItemsModel::previewOf(const std::string& fullId) const {
    // A miss is kept too: the item shows the placeholder until its preview's notice.
    const auto kept = m_previews.find(fullId);
    if (kept != m_previews.end())
        return kept->second.isNull() ? UIUtils::namedPixmap("prev_gen") : kept->second;
    const std::shared_ptr<CLibraryDataSource> source = m_source.lock();
    const std::shared_ptr<CXImage> preview = source ? source->getItemPreview(fullId) : nullptr;
    const CXPixelBuffer* pixels = preview ? preview->getNativeImage().get() : nullptr;
    if (pixels && pixels->getWidth() > 0 && pixels->getHeight() > 0) {
        const QImage image(pixels->getData(), pixels->getWidth(), pixels->getHeight(), pixels->getStride(),
                           QImage::Format_ARGB32_Premultiplied);
        // QImage only wraps the bytes of the pixel buffer. The copy gives the cached pixmap its
        // own pixels, so it does not depend on the preview, which is let go on return.
        const QPixmap pixmap = QPixmap::fromImage(image.copy());
        m_previews.emplace(fullId, pixmap);
        return pixmap;
    }
    // A null pixmap is stored, not the placeholder, so that hasPreview can tell a miss from a
    // picture.
    m_previews.emplace(fullId, QPixmap());
    return UIUtils::namedPixmap("prev_gen");
}

void ILibraryItemsModel::previewGenerated(const std::string& itemId, const std::vector<int>& rows) {
    // What was kept for the item goes whether or not its cell is on screen: a cell out of sight
    // when its preview arrived would otherwise show the placeholder, or the old picture, for good.
    std::erase_if(m_previews,
                  [&itemId](const auto& kept) { return CMaterialObjectGuidHelper(kept.first).m_guid == itemId; });
    // Rows that now hold another item, or none, are skipped. The cache was emptied before the
    // signal because the repaint comes back through previewOf, which must ask the source again.
    for (int row : rows) {
        const std::string fullId = fullIdAt(row);
        if (fullId.empty() || CMaterialObjectGuidHelper(fullId).m_guid != itemId)
            continue;
        const QModelIndex changed = index(row);
        emit dataChanged(changed, changed, {Qt::DecorationRole});
    }
}

} // namespace quillo
