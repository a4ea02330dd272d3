#pragma once

#include "Core/Model/Project/CProjectTreeItem.h"

#include <vector>

namespace zelkcore {

// The model behind the project tree and the material list of the selection, computed from the
// products on every query.
class CProjectTreeHelper {
public:
    // The direct children of an entry in the material list: for an element's owner entry, one
    // entry per visible material slot in the element's table order.
    static void getMaterialChildren(const CProjectTreeItem& item, std::vector<CProjectTreeItem>& children);
    static size_t getMaterialChildrenCount(const CProjectTreeItem& item);
    // An empty entry (no product) for an index out of range.
    static CProjectTreeItem getMaterialChildAt(const CProjectTreeItem& item, size_t index);
};

} // namespace zelkcore
