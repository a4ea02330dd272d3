/*
 * Searches a tree of project items and prunes it by mark and sweep. setAllItemsUnused clears the
 * flag on a whole subtree, the caller then marks the items still wanted, and removeAllUnusedItems
 * drops the rest.
 */
#include "UI/Qt/IProjectTreeItem.h"

namespace quillo {

// Compares direct children before going deeper, so a near match wins over a nested one. The item
// itself is not compared.
IProjectTreeItem* IProjectTreeItem::findChildProjectTreeItem(const zelkcore::CProjectTreeItem& entry, bool deep) const {
    const Children* children = getChildren();
    if (!children)
        return nullptr;
    for (const auto& child : *children)
        if (auto* item = dynamic_cast<IProjectTreeItem*>(child.get()); item && item->m_pProjectTreeItem == entry)
            return item;
    if (!deep)
        return nullptr;
    for (const auto& child : *children)
        if (auto* item = dynamic_cast<IProjectTreeItem*>(child.get()))
            if (IProjectTreeItem* found = item->findChildProjectTreeItem(entry, true))
                return found;
    return nullptr;
}

void IProjectTreeItem::setAllItemsUnused() {
    m_bUsedFlag = false;
    if (const Children* children = getChildren())
        for (const auto& child : *children)
            if (auto* item = dynamic_cast<IProjectTreeItem*>(child.get()))
                item->setAllItemsUnused();
}

void IProjectTreeItem::removeAllUnusedItems() {
    Children* children = getChildren();
    if (!children)
        return;
    // Kept items stay where they were: the used ones move up in one pass.
    size_t kept = 0;
    for (size_t i = 0; i < children->size(); ++i) {
        auto* item = dynamic_cast<IProjectTreeItem*>((*children)[i].get());
        // An unused item goes with its whole subtree, so the ancestors of a used item must be
        // marked too. Children of another type are dropped as well.
        if (!item || !item->m_bUsedFlag)
            continue;
        item->removeAllUnusedItems();
        // With A used, B unused and C used, C moves into slot 1 and the list shrinks to 2.
        if (kept != i)
            (*children)[kept] = std::move((*children)[i]);
        ++kept;
    }
    children->resize(kept);
}

} // namespace quillo
