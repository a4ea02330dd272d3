/*
 * Walks a tree of outline items recursively to find the one for a given entry, to clear the used
 * flags and to sweep out the items left unmarked. Children that are not project tree items are
 * passed over by the search and the clearing, but the sweep removes them.
 */
#include "UI/Qt/Library/IProjectTreeItem.h"

namespace quillo {

IProjectTreeItem* IProjectTreeItem::findChildProjectTreeItem(const zelkcore::CProjectTreeItem& entry, bool deep) const {
    const Children* children = getChildren();
    if (!children)
        return nullptr;
    // A direct child wins even over a match deep inside an earlier child, hence two passes.
    for (const auto& child : *children)
        if (auto* item = child->asProjectTreeItem(); item && item->m_pProjectTreeItem == entry)
            return item;
    if (!deep)
        return nullptr;
    for (const auto& child : *children)
        if (auto* item = child->asProjectTreeItem())
            if (IProjectTreeItem* found = item->findChildProjectTreeItem(entry, true))
                return found;
    return nullptr;
}

void IProjectTreeItem::setAllItemsUnused() {
    m_bUsedFlag = false;
    if (const Children* children = getChildren())
        for (const auto& child : *children)
            if (auto* item = child->asProjectTreeItem())
                item->setAllItemsUnused();
}

// This item's own flag is not tested, so the root of a sweep need not be marked.
void IProjectTreeItem::removeAllUnusedItems() {
    Children* children = getChildren();
    if (!children)
        return;
    // Kept items stay where they were: the used ones move up in one pass.
    size_t kept = 0;
    for (size_t i = 0; i < children->size(); ++i) {
        auto* item = (*children)[i]->asProjectTreeItem();
        if (!item || !item->m_bUsedFlag)
            continue;
        item->removeAllUnusedItems();
        // With children used, unused, used, the third moves into slot 1, `kept` ends at 2 and the
        // resize drops the last slot.
        if (kept != i)
            (*children)[kept] = std::move((*children)[i]);
        ++kept;
    }
    children->resize(kept);
}

} // namespace quillo
