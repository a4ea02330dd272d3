#pragma once

#include "Core/Model/Products/CObjPointer.h"
#include "Core/Model/Products/CProduct.h"

#include <cstdint>

namespace zelkcore {

// One entry of the project tree or of the material list: a product and what of it the entry
// shows. The tree is not stored; entries are made again from the products on every query.
struct CProjectTreeItem {
    // A product with its materials below it.
    static constexpr int32_t kMaterialOwner = 2;
    // kMaterialEntry + n: virtual material slot n of an element.
    static constexpr int32_t kMaterialEntry = 0x30000;

    CObjPointer<CProduct> m_product;
    int32_t m_kind = 0;

    CProjectTreeItem() = default;
    CProjectTreeItem(const CObjPointer<CProduct>& product, int32_t kind) : m_product(product), m_kind(kind) {}

    bool isMaterialEntry() const { return (uint32_t(m_kind) >> 16) == 3; }
    // The virtual slot of a material entry.
    unsigned getMaterialIndex() const { return uint32_t(m_kind) & 0xFFFFu; }

    bool operator==(const CProjectTreeItem& other) const {
        return m_product.get() == other.m_product.get() && m_kind == other.m_kind;
    }
};

} // namespace zelkcore
