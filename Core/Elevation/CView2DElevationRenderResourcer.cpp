/*
 * Draws an elevation either whole or limited to a set of products handed in beforehand.
 * setSubSceneDrawingProductsAndAABox stores that set, and drawContent uses the base class drawing
 * while it is empty.
 */
#include "Core/Elevation/CView2DElevationRenderResourcer.h"

#include "Core/Foundation/Graphics/CX2DContext.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Model/Products/CProduct.h"

namespace zelkcore {

CView2DElevationRenderResourcer::CView2DElevationRenderResourcer(CProject* project, CViewContext* viewContext)
    : CView2DPanelHostResourcer(project, viewContext) {}

CView2DElevationRenderResourcer::CView2DElevationRenderResourcer(I2DHostView* host, CProject* project,
                                                                 CViewContext* viewContext)
    : CView2DPanelHostResourcer(host, project, viewContext) {}

CView2DElevationRenderResourcer::~CView2DElevationRenderResourcer() = default;

void CView2DElevationRenderResourcer::setSubSceneDrawingProductsAndAABox(
    const std::vector<CObjPointer<CProduct>>& products, const CXRect& bounds) {
    // A caller may pass m_subScene itself; then only the bounds change.
    if (&products != &m_subScene)
        m_subScene = products;
    m_selectionBounds = bounds;
}

// Inactive products keep their own colour here.
CXColor CView2DElevationRenderResourcer::getInactiveColor(const CXColor& color) const { return color; }

// Layout guides are left out of the drawing, and so is a null product.
bool CView2DElevationRenderResourcer::skipDrawingProduct(const CProduct* product) const {
    return !product || product->getClassId() == ECI_LayoutGuide;
}

void CView2DElevationRenderResourcer::drawContent(CX2DContext* context, EDrawingContentType type) {
    (void)type;
    if (!context)
        return;
    // Without a set everything is drawn, whatever content type was asked for.
    if (m_subScene.empty()) {
        CView2DPanelHostResourcer::drawContent(context, EDCT_All);
        return;
    }
    const CXAffineTransformStruct side = getViewToPanelHostSideTransform();
    context->concatTransform(side);
    // Gathered afresh on each call, so no outlines are kept between drawings.
    ContoursList list;
    CElevationDrawingContoursFinderVisitor(this, CElevationDrawingContoursFinderVisitor::LM_Active)
        .getDrawingContoursList(list);
    drawSortedContours(list, context);
    context->concatTransform(side);
}

} // namespace zelkcore
