/*
 * Keeps the products and the bounds that an off-screen plan render is to draw, on top of what the
 * plan controller does.
 */
#include "Core/View2D/CView2DRenderResourcer.h"

#include "Core/Model/Products/CProduct.h"

namespace zelkcore {

CView2DRenderResourcer::CView2DRenderResourcer(I2DHostView* host, CProject* project, CViewContext* viewContext)
    : CView2DPlanResourcer(host, project, viewContext) {}

CView2DRenderResourcer::CView2DRenderResourcer(CProject* project, CViewContext* viewContext)
    : CView2DPlanResourcer(nullptr, project, viewContext) {}

CView2DRenderResourcer::~CView2DRenderResourcer() { m_products.clear(); }

void CView2DRenderResourcer::setSubSceneDrawingProductsAndAABox(const std::vector<CObjPointer<CProduct>>& products,
                                                                const CXRect& bounds) {
    // A caller may pass back the stored list with new bounds; then only the bounds change.
    if (&products != &m_products)
        m_products = products;
    m_selectionBounds = bounds;
}

} // namespace zelkcore
