#pragma once

#include "Core/Tools2D/CInputHandler2DMovingVirtualDotBase.h"

namespace zelkcore {

class CView2DPanelHostResourcer;

// Drags the dot in the middle of a side of an opening's or a wall panel's elevation outline: the
// side bends into the arc through the pointer (straight again on its chord), as one undo step.
class CInputHandlerPanelHostMovingVirtualDot : public CInputHandler2DMovingVirtualDotBase {
public:
    CInputHandlerPanelHostMovingVirtualDot(CView2DPanelHostResourcer* view, const CObjPointer<CProduct>& product,
                                           int handle);
    ~CInputHandlerPanelHostMovingVirtualDot() override;

    std::shared_ptr<CXBezierPath> getActiveContour() const override;
    bool rebuildContourElement(const float* values, int count, CXBezierPathElement kind) override;
    CXPoint translatePtFromViewToLocalSpace(const CXPoint& point) const override;
    CXPoint translatePtFromLocalToViewSpace(const CXPoint& point) const override;

    // Whether the handle is a mid-side dot of the product's elevation outline.
    static bool isVirtualDot(const CProduct* product, int handle);

private:
    CView2DPanelHostResourcer* m_panelHostView = nullptr;
};

} // namespace zelkcore
