#pragma once

#include "Core/View2D/CDistributeProductsComparator.h"

namespace zelkcore {

class CView2DPanelHostResourcer;

// Distributing in an elevation orders products by the centres of their elevation rectangles.
class CDistributePanelHostProductsComparator : public CDistributeProductsComparator {
public:
    CDistributePanelHostProductsComparator(bool horizontal, CView2DPanelHostResourcer* view)
        : CDistributeProductsComparator(horizontal), m_view(view) {}

    CXRect getProductRect(const CProduct* product) const override;

private:
    CView2DPanelHostResourcer* m_view;
};

} // namespace zelkcore
