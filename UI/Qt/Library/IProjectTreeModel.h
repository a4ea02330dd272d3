#pragma once

#include "UI/Qt/Library/IProductExt.h"

#include <QAbstractItemModel>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zelkcore {
class CSpatialStructure;
}

namespace quillo {

// The rows of the project tree under one structure, in three columns: "title", "visibility" and
// "lockStatus". Rows are the controller's `IProductExt` objects, reused across reloads by key, so
// a reload keeps what they stand for; the tree itself is walked again on every reload.
class IProjectTreeModel : public QAbstractItemModel {
public:
    enum Column { kTitle = 0, kVisibility = 1, kLockStatus = 2 };
    using Rows = std::map<std::string, std::shared_ptr<IProductExt>>;

    explicit IProjectTreeModel(QObject* parent = nullptr);
    ~IProjectTreeModel() override;

    // The key of a row: container 0 a product, 1 its "Auxiliary Objects" group, 2 its
    // "Elevation View Auxiliaries" group; empty for any other container.
    static std::string projectKeyForCProduct(const zelkcore::CProduct* product, int containerType);
    // The container of an entry's key: 1 for kind 3, 2 for kind 8, else 0.
    static int containerTypeOf(int32_t kind);

    // Walks the structure again, taking rows from `previous` by key; `expanded` tells which rows
    // the outline shows open. A null structure empties the tree.
    void reload(zelkcore::CSpatialStructure* structure, Rows& rows, const std::function<bool(const IProductExt*)>& expanded);
    void clear();
    void setAllStoreys(bool all) { m_allStoreys = all; }
    bool isAllStoreys() const { return m_allStoreys; }
    // Called after a rename has run, for the interface update.
    void setRenamed(std::function<void()> renamed) { m_renamed = std::move(renamed); }

    IProductExt* rowOf(const QModelIndex& index) const;
    QModelIndex indexOfRow(const IProductExt* row, int column = 0) const;
    bool isTopLevel(const QModelIndex& index) const { return index.isValid() && !index.parent().isValid(); }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Node {
        std::shared_ptr<IProductExt> row;
        Node* parent = nullptr;
        int indexInParent = 0;
        std::vector<std::unique_ptr<Node>> children;
    };
    void build(Node& node, const zelkcore::CProjectTreeItem& item, Rows& previous, Rows& rows,
               const std::function<bool(const IProductExt*)>& expanded);
    Node* nodeOf(const QModelIndex& index) const;

    Node m_root;
    std::map<const IProductExt*, Node*> m_nodes;
    bool m_allStoreys = false;
    std::function<void()> m_renamed;
};

} // namespace quillo
