/*
 * Compares two products by the centres of the rectangles that the overridable getProductRect
 * gives, along the axis chosen at construction.
 */
#include "Core/View2D/CDistributeProductsComparator.h"

#include "Core/Model/Products/CProduct.h"

namespace zelkcore {

CXRect CDistributeProductsComparator::getProductRect(const CProduct* product) const {
    // A null product gets a default rectangle, so the comparison needs no null check.
    return product ? product->get2DBound() : CXRect();
}

bool CDistributeProductsComparator::operator()(const CObjPointer<CProduct>& a, const CObjPointer<CProduct>& b) const {
    const CXRect ra = getProductRect(a.get()), rb = getProductRect(b.get());
    if (m_horizontal)
        return ra.origin.x + ra.size.width / 2 < rb.origin.x + rb.size.width / 2;
    return ra.origin.y + ra.size.height / 2 < rb.origin.y + rb.size.height / 2;
}

} // namespace zelkcore
