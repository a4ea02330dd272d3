#pragma once

#include "UI/Qt/Library/IProjectTreeItemWithTitle.h"

#include <QAbstractItemModel>

#include <memory>
#include <unordered_map>

namespace quillo {

// The rows of the material outline: the selected products (groups open into their products) and
// under each product its visible material slots, in the columns "MaterialInfo" (preview and name)
// and "MaterialType" (the part the slot paints). Row objects are kept across reloads for the
// entries still shown, so a reload keeps what the outline knows of them.
class IMaterialOutlineModel : public QAbstractItemModel {
public:
    enum Column { kMaterialInfo = 0, kMaterialType = 1 };
    // The part icon's name, for the "MaterialType" column.
    static constexpr int kPartIconRole = Qt::UserRole + 1;
    // Whether the slot's part is the one sub-selected in the document.
    static constexpr int kSubSelectedRole = Qt::UserRole + 2;

    explicit IMaterialOutlineModel(QObject* parent = nullptr);
    ~IMaterialOutlineModel() override;

    // Walks the material tree of the site again; a null root empties the outline. Returns the
    // rows that were not shown before the reload.
    std::vector<IProjectTreeItemWithTitle*> reload(const zelkcore::CProjectTreeItem* root);
    // Made on first use; kept for the model's life.
    IProjectTreeItemWithTitle* rootItem();

    // Each core entry gets a row object of its kind: a slot row or a product row.
    static std::shared_ptr<IProjectTreeItemWithTitle> createItemForProjectTreeItem(const zelkcore::CProjectTreeItem& entry);

    IProjectTreeItemWithTitle* itemOf(const QModelIndex& index) const;
    QModelIndex indexOfItem(const ITreeItem* item, int column = 0) const;
    // The row of a core entry, searched in the whole subtree of `owner` (of the root when none).
    QModelIndex indexOfEntry(const zelkcore::CProjectTreeItem& entry, const QModelIndex& owner = QModelIndex()) const;
    // Every row of the outline, depth first.
    void allIndexes(QModelIndexList& out, const QModelIndex& parent = QModelIndex()) const;
    // Rows of slots with that material (or one derived from it) fetch their preview again.
    void updateMaterialImages(const std::string& materialId, const QModelIndex& parent = QModelIndex());

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void rebuild(IProjectTreeItemWithTitle& node, std::vector<IProjectTreeItemWithTitle*>& added, bool isNew);
    IProjectTreeItemWithTitle* childOf(const ITreeItem* node, int row) const;

    std::shared_ptr<IProjectTreeItemWithTitle> m_root;
    std::unordered_map<const ITreeItem*, ITreeItem*> m_parents;
    std::unordered_map<const ITreeItem*, int> m_rows;
};

} // namespace quillo
