#pragma once

#include "Core/Tools2D/CInputHandler2DMovingVirtualDotBase.h"

namespace zelkcore {

// The plan selection tool's sub-handler that bends a segment of a block's outline by the dot in
// its middle. Outlines of other products (slabs, slab openings) are not bent here: the drag ends
// with nothing changed.
class CInputHandler2DMovingVirtualDot : public CInputHandler2DMovingVirtualDotBase {
public:
    CInputHandler2DMovingVirtualDot(CView2DBaseResourcer* view, const CObjPointer<CProduct>& product, int handle);
    ~CInputHandler2DMovingVirtualDot() override;

    std::shared_ptr<CXBezierPath> getActiveContour() const override;
    bool rebuildContourElement(const float* values, int count, CXBezierPathElement kind) override;
    CXPoint translatePtFromViewToLocalSpace(const CXPoint& point) const override;
    CXPoint translatePtFromLocalToViewSpace(const CXPoint& point) const override;

    // The middle dot of a segment of the product's plan outline under the point, numbered as the
    // contour helper numbers them (after the outline's own points); -1 when none is, or when one of
    // the outline's points is nearer than the tolerance.
    static int pickVirtualDot(const CView2DBaseResourcer* view, const CProduct* product, const CXPoint& point,
                              float tolerance);
};

} // namespace zelkcore
