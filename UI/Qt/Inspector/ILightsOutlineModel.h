#pragma once

#include "UI/Qt/Library/ITreeItem.h"

#include <QAbstractItemModel>

#include <functional>
#include <memory>
#include <unordered_map>

namespace quillo {

// The lights outline's rows over a tree of items: column 0 the title, column 1 the on/off icon.
// Row objects are the items themselves, so a merge that keeps an item keeps its row's identity.
class ILightsOutlineModel : public QAbstractItemModel {
public:
    // The icon and state of a row's toggle: the pixmap and whether it is on.
    using ToggleInfo = std::function<QVariant(const ITreeItem* item, int role)>;

    // Column 1's on/off state, a bool.
    static constexpr int kToggleStateRole = Qt::UserRole + 1;

    explicit ILightsOutlineModel(QObject* parent = nullptr);

    const std::shared_ptr<ITreeItem>& root() const { return m_root; }
    // Takes a new tree: every row is read again.
    void setRoot(std::shared_ptr<ITreeItem> root);
    void setToggleInfo(ToggleInfo info) { m_toggleInfo = std::move(info); }

    ITreeItem* itemOf(const QModelIndex& index) const;
    QModelIndex indexOf(const ITreeItem* item, int column = 0) const;
    // Every row may show other values; the rows themselves stay.
    void rowsChanged();
    // The title of one item changed.
    void titleChanged(const ITreeItem* item);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void indexParents(ITreeItem* item);

    std::shared_ptr<ITreeItem> m_root;
    std::unordered_map<const ITreeItem*, ITreeItem*> m_parents;
    ToggleInfo m_toggleInfo;
};

} // namespace quillo
