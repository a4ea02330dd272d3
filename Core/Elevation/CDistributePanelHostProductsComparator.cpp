/*
 * Measures a product for distributing by the rectangle it reports for the elevation view, or an
 * empty one when there is none.
 */
#include "Core/Elevation/CDistributePanelHostProductsComparator.h"

#include "Core/Model/Products/CProduct.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"

namespace zelkcore {

CXRect CDistributePanelHostProductsComparator::getProductRect(const CProduct* product) const {
    CXRect rect;
    if (!product || !product->get2DBoundInEV(rect, m_view))
        return CXRect();
    return rect;
}

} // namespace zelkcore
