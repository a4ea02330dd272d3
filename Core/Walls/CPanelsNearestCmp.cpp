/*
 * Compares two panels by where they begin along the reference's X axis, measuring their handles in
 * the reference's local space so that its own position and turn do not affect the order.
 */
#include "Core/Walls/CPanelsNearestCmp.h"

#include "Core/Model/Products/CProduct.h"
#include "Core/Walls/CPanel.h"

#include <algorithm>

namespace zelkcore {

bool CPanelsNearestCmp::operator()(const CObjPointer<CPanel>& a, const CObjPointer<CPanel>& b) const {
    // A missing panel or reference answers false whichever way round the two are given, so neither
    // comes first.
    if (!a || !b || !m_reference)
        return false;
    const CAxis2Placement& reference = m_reference->getPlacement();
    const auto smallerX = [&reference](const CPanel& panel) {
        // Taking the smaller x makes the direction of the panel irrelevant: handles at 2 and 5, or
        // at 5 and 2, both give 2.
        const CXPoint p0 = reference.GPtoLP(panel.getXYHandleLocation(0));
        const CXPoint p1 = reference.GPtoLP(panel.getXYHandleLocation(1));
        return std::min(p0.x, p1.x);
    };
    return smallerX(*a) < smallerX(*b);
}

} // namespace zelkcore
