#pragma once

#include "Core/Foundation/Geometry/CXRect.h"
#include "Core/Model/Products/CObjPointer.h"

namespace zelkcore {

class CProduct;

// The order in which distributing lays products out: by the centres of their rectangles along x
// ("horizontal") or y. Strict: products with equal centres have no order between them.
class CDistributeProductsComparator {
public:
    explicit CDistributeProductsComparator(bool horizontal) : m_horizontal(horizontal) {}
    virtual ~CDistributeProductsComparator() = default;

    // The product's plan bounds; other views measure in their own space.
    virtual CXRect getProductRect(const CProduct* product) const;
    bool operator()(const CObjPointer<CProduct>& a, const CObjPointer<CProduct>& b) const;
    bool isHorizontal() const { return m_horizontal; }

private:
    bool m_horizontal;
};

} // namespace zelkcore
