/*
 * Records the points and bounds of the products being moved, then shifts everything by the pending
 * displacement. The constructor picks the products that are both selected and operated and visits
 * them; the visits append to the three public point lists and grow m_bounds through uniteBounds.
 * They read positions without the displacement, so the shift must come last and happen once.
 * Without a view, selection or operation data the lists stay empty.
 */
#include "Core/View2D/CPanelHostSnapPointCollector.h"

#include "Core/Commands/Selection/COperationData.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Geometry/CXAffineTransformStruct.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Geometry/CPathBasedBlock.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Rooms/CColumn.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CWallPanel.h"

#include <algorithm>

namespace zelkcore {

CPanelHostSnapPointCollector::CPanelHostSnapPointCollector(CView2DPanelHostResourcer* view, const CXPoint& displacement)
    : m_bounds(CXRect::ZERO), m_view(view) {
    CSelection* selection = view ? view->selection() : nullptr;
    COperationData* data = view ? view->operationData() : nullptr;
    if (selection && data) {
        std::vector<CObjPointer<CProduct>> products;
        selection->getSortedSelectedProducts(products);
        m_snapPoints.reserve(4 * products.size());
        const std::vector<CObjPointer<CProduct>>& operated = data->getOperatedProducts();
        for (const CObjPointer<CProduct>& product : products)
            if (product && std::find(operated.begin(), operated.end(), product) != operated.end())
                product->visit(this, kVisitAlone);
    }
    for (std::vector<CXPoint>* list : {&m_snapPoints, &m_horizontalGuidePoints, &m_verticalGuidePoints})
        for (CXPoint& point : *list)
            point = point + displacement;
    // Moving the origin is enough, as the size does not change. With no bounds found, this is
    // CXRect::ZERO moved by the displacement, so the result is no sign that something was
    // collected.
    m_bounds.origin = m_bounds.origin + displacement;
}

bool CPanelHostSnapPointCollector::uniteBounds(CProduct* product, CXRect& rect) {
    if (!product || !product->get2DBoundInEV(rect, m_view))
        return false;
    // The first rectangle replaces the start value instead of being united with it, so
    // CXRect::ZERO never enters the union.
    m_bounds = m_boundsSet ? m_bounds.unionRect(rect, true) : rect;
    m_boundsSet = true;
    return true;
}

void CPanelHostSnapPointCollector::visit(CLayoutGuide* guide, Flags) {
    CXRect rect;
    uniteBounds(guide, rect);
    CXPoint origin;
    // The origin is kept even when the guide gave no bounds. Type 0 goes to the horizontal list
    // and any other type to the vertical one; m_snapPoints gets nothing.
    if (!guide->getOriginPt(origin))
        return;
    (guide->getType() == ELayoutGuideType(0) ? m_horizontalGuidePoints : m_verticalGuidePoints).push_back(origin);
}

void CPanelHostSnapPointCollector::visit(CMeasurement* measurement, Flags) {
    CXRect rect;
    uniteBounds(measurement, rect);
    for (int handle : {0, 1})
        m_snapPoints.push_back(measurement->getXYHandleLocationInElevationView(handle, m_view));
}

void CPanelHostSnapPointCollector::visitPanel(CPanel* panel) {
    CXRect rect;
    // Runs before the other checks, so a panel without a shape or transform still counts in
    // m_bounds though it adds no points.
    const bool bounded = uniteBounds(panel, rect);
    const std::shared_ptr<CXBezierPath> shape = panel->getShape(ELEVATION_VIEW);
    CXAffineTransformStruct transform = CXAffineTransformStruct::IDENTITY;
    if (!shape || !panel->getTransformMatrix(transform, m_view) || !bounded)
        return;
    const CSelection* selection = m_view->selection();
    if (selection && selection->getSelectionKind() == CSelection::ESK_ContourProduct) {
        // Outline points are local to the panel and need the transform; the rectangle used further
        // down came from get2DBoundInEV and is taken as it is.
        std::vector<CXPoint> points;
        shape->collectPoints(points);
        for (const CXPoint& point : points)
            m_snapPoints.push_back(transform.transformPoint(point));
        return;
    }
    m_snapPoints.insert(m_snapPoints.end(), {rect.origin, CXPoint(rect.getMaxX(), rect.origin.y),
                                             CXPoint(rect.getMaxX(), rect.getMaxY()), CXPoint(rect.origin.x, rect.getMaxY())});
}

void CPanelHostSnapPointCollector::visitBoundBasedProduct(CProduct* product) {
    CXRect rect;
    // rect is written by uniteBounds, so the corners may be read only after it has returned true.
    if (!uniteBounds(product, rect))
        return;
    m_snapPoints.insert(m_snapPoints.end(), {CXPoint(rect.origin.x, rect.getMaxY()), CXPoint(rect.getMaxX(), rect.getMaxY()),
                                             CXPoint(rect.getMaxX(), rect.origin.y), rect.origin});
}

void CPanelHostSnapPointCollector::visit(COpening* opening, Flags) { visitPanel(opening); }
void CPanelHostSnapPointCollector::visit(CWallPanel* panel, Flags) { visitPanel(panel); }
void CPanelHostSnapPointCollector::visit(CFurniture* product, Flags) { visitBoundBasedProduct(product); }
void CPanelHostSnapPointCollector::visit(CGroup* product, Flags) { visitBoundBasedProduct(product); }
void CPanelHostSnapPointCollector::visit(CPathBasedBlock* product, Flags) { visitBoundBasedProduct(product); }
void CPanelHostSnapPointCollector::visit(CColumn* product, Flags) { visitBoundBasedProduct(product); }

} // namespace zelkcore
