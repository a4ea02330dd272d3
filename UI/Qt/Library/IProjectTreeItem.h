#pragma once

#include "Core/Model/Project/CProjectTreeItem.h"
#include "UI/Qt/Library/ITreeItem.h"

namespace quillo {

// A tree item that stands for one entry of the core's project tree. Reloads keep the items that
// are still wanted: every item is marked unused, the rebuild marks those it finds again, and the
// rest go with their subtrees.
class IProjectTreeItem : public ITreeItem {
public:
    // The entry is copied; the copy holds its product until the item goes.
    explicit IProjectTreeItem(const zelkcore::CProjectTreeItem& entry) : m_pProjectTreeItem(entry) {}

    const zelkcore::CProjectTreeItem* projectTreeItem() const { return &m_pProjectTreeItem; }
    bool expandable() const { return isGroupItem(); }
    IProjectTreeItem* asProjectTreeItem() override { return this; }

    // The child standing for the same product and kind: the direct children first, in order,
    // then, with `deep`, each child's subtree in order. Null when none does.
    IProjectTreeItem* findChildProjectTreeItem(const zelkcore::CProjectTreeItem& entry, bool deep) const;

    bool isUsed() const { return m_bUsedFlag; }
    void setUsedFlag(bool used) { m_bUsedFlag = used; }
    // Clears the flag of this item and of all below it.
    void setAllItemsUnused();
    // Removes every child not marked used, with its subtree, keeps the order of the others and
    // cleans them the same way.
    void removeAllUnusedItems();

private:
    zelkcore::CProjectTreeItem m_pProjectTreeItem;
    bool m_bUsedFlag = false;
};

} // namespace quillo
