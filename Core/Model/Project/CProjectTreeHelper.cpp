#include "Core/Model/Project/CProjectTreeHelper.h"

#include "Core/Model/Elements/CElement.h"

#include <algorithm>

namespace zelkcore {

namespace {

// More slots than the list's entries can number are not listed.
constexpr unsigned kMaxMaterialEntries = 65536;

} // namespace

void CProjectTreeHelper::getMaterialChildren(const CProjectTreeItem& item, std::vector<CProjectTreeItem>& children) {
    children.clear();
    if (!item.m_product || item.m_kind != CProjectTreeItem::kMaterialOwner || !item.m_product->isKindOf(ECI_Element))
        return;
    const auto* element = static_cast<const CElement*>(item.m_product.get());
    const unsigned count = std::min(element->getVirtualMaterialNamesCount(), kMaxMaterialEntries);
    for (unsigned table = 0; table < count; ++table) {
        const unsigned slot = element->getVirtualMaterialIndexFromTableIndex(table);
        if (slot < kMaxMaterialEntries && element->isVirtualMaterialVisible(slot))
            children.emplace_back(item.m_product, int32_t(CProjectTreeItem::kMaterialEntry + slot));
    }
}

size_t CProjectTreeHelper::getMaterialChildrenCount(const CProjectTreeItem& item) {
    std::vector<CProjectTreeItem> children;
    getMaterialChildren(item, children);
    return children.size();
}

CProjectTreeItem CProjectTreeHelper::getMaterialChildAt(const CProjectTreeItem& item, size_t index) {
    std::vector<CProjectTreeItem> children;
    getMaterialChildren(item, children);
    return index < children.size() ? children[index] : CProjectTreeItem();
}

} // namespace zelkcore
