/*
 * Turns what an elevation view shows into candidate guide lines for the operated points. The
 * constructor does the whole job: it sends itself as a visitor to the view's products, then adds
 * the outlines of the current panel host. The visits first ask skipProduct, then read the geometry
 * in view coordinates and hand point pairs to the inherited addGuideWithChecks or
 * addWellKnownAngleGuide. Panels at rest offer their edges, while a panel or dimension under
 * operation offers only angle lines, and only when m_singlePoint is set.
 */
#include "Core/View2D/CPanelHostNearGuidesCollector.h"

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
#include "Core/Walls/CPanelHost.h"
#include "Core/Walls/CWallPanel.h"

namespace zelkcore {

namespace {

// Codes 1 to 3 count as operated. Code 0 is tested separately by the callers, so a panel with a
// code outside 0 to 3 gives no guides.
bool isOperated(const CProduct* product) {
    const int oper = product->getCurrentOper();
    return oper >= 1 && oper <= 3;
}

} // namespace

CPanelHostNearGuidesCollector::CPanelHostNearGuidesCollector(const std::vector<CXPoint>& points, float snapDistance,
                                                             std::vector<CDistGuide>& output,
                                                             CView2DPanelHostResourcer* view)
    : CBasicNearGuidesCollector(points, snapDistance, output, view), m_host(view) {
    if (!view)
        return;
    // The view's list holds what its plane shows; a copy, since a visit may refresh it.
    const std::vector<CObjPointer<CProduct>> products = view->getProducts();
    // m_host is set before this body runs, so the visits can use it. Dispatch during construction
    // reaches this class's overrides, not those of a class derived from it.
    for (const CObjPointer<CProduct>& product : products)
        if (product)
            product->visit(this, kVisitAlone);
    CProduct* host = view->getCurrentPanelHost();
    const CPanelHost* panelHost = host ? host->asPanelHost() : nullptr;
    if (!panelHost || !host->isVisible())
        return;
    for (const std::shared_ptr<CXBezierPath>& contour :
         {panelHost->getMinPanelHostContour(view), panelHost->getMaxPanelHostContour(view)}) {
        if (!contour)
            continue;
        std::vector<CXPoint> contourPoints;
        contour->collectPoints(contourPoints);
        // The host's contours carry no product, and their points are used as they come, without a
        // transform.
        addContourEdges(nullptr, contourPoints);
    }
}

bool CPanelHostNearGuidesCollector::skipProduct(const CProduct* product) const {
    // A null m_host also skips, which is why the visits below use m_host without a test once this
    // has returned false.
    return !product || !product->isVisible() || !m_host || !m_host->isBoundsInVisibleRect(product, false);
}

void CPanelHostNearGuidesCollector::addContourEdges(CProduct* product, const std::vector<CXPoint>& points) {
    if (points.size() < 2)
        return;
    for (size_t i = 0; i < points.size(); ++i)
        addGuideWithChecks(product, points[i], points[(i + 1) % points.size()], CDistGuide::EGT_Other);
}

void CPanelHostNearGuidesCollector::visitPanel(CPanel* panel) {
    if (skipProduct(panel))
        return;
    const std::shared_ptr<CXBezierPath> shape = panel->getShape(ELEVATION_VIEW);
    const int n = shape ? shape->getElementCount() : 0;
    if (n - 1 < 2 || !panel->isPanelOnHostSide(m_host->getCurrentSide(), m_host->getCurrentPanelHost()))
        return;
    CXAffineTransformStruct transform = CXAffineTransformStruct::IDENTITY;
    if (!panel->getTransformMatrix(transform, m_host))
        return;
    if (isOperated(panel)) {
        // A dragged outline vertex: lines through the vertices before and after it.
        const int handle = m_host->getOperatedHandle();
        if (!m_singlePoint || handle < 10)
            return;
        // Handles number the vertices from 10, and the outline has n - 1 of them to cycle through.
        // With n = 5 and handle 12, first = 5 % 4 = 1, so the loop reads vertices 1, 2 and 3, with
        // the dragged vertex 2 in the middle.
        const int first = (n + handle - 12) % (n - 1);
        std::vector<CXPoint> points;
        for (int k = 0; k < 3; ++k) {
            CXPoint vertex;
            if (!shape->getElementEndPoint((first + k) % (n - 1), vertex))
                break;
            points.push_back(transform.transformPoint(vertex));
        }
        // The neighbour goes first and the dragged vertex second, so the line is anchored at the
        // vertex that stays put.
        if (points.size() >= 2)
            addWellKnownAngleGuide(panel, points[0], points[1]);
        if (points.size() >= 3)
            addWellKnownAngleGuide(panel, points[2], points[1]);
        return;
    }
    if (panel->getCurrentOper() != 0)
        return;
    std::vector<CXPoint> points;
    const CSelection* selection = m_host->selection();
    if (selection && selection->getSelectionKind() == CSelection::ESK_ContourProduct) {
        shape->collectPoints(points);
    } else {
        // The corners go round the local rectangle and are transformed afterwards, so a turned
        // panel offers its own turned sides and not those of an upright box.
        const CXRect r = shape->getBounds();
        points = {CXPoint(r.getMaxX(), r.origin.y), CXPoint(r.getMaxX(), r.getMaxY()), CXPoint(r.origin.x, r.getMaxY()),
                  r.origin};
    }
    for (CXPoint& point : points)
        point = transform.transformPoint(point);
    addContourEdges(panel, points);
}

void CPanelHostNearGuidesCollector::visit(COpening* opening, Flags) { visitPanel(opening); }
void CPanelHostNearGuidesCollector::visit(CWallPanel* panel, Flags) { visitPanel(panel); }

void CPanelHostNearGuidesCollector::visit(CLayoutGuide* guide, Flags) {
    if (skipProduct(guide) || guide->getViewBinding().m_viewType != ELEVATION_VIEW)
        return;
    addGuideWithChecks(guide, guide->getPt0(), guide->getPt1(), CDistGuide::EGT_Other);
}

void CPanelHostNearGuidesCollector::visit(CMeasurement* measurement, Flags) {
    if (skipProduct(measurement) || !isOperated(measurement) || !m_singlePoint)
        return;
    const int moved = m_host->getOperatedHandle();
    if (moved != 0 && moved != 1)
        return;
    // 1 - moved is the end that stays: moving end 0 anchors the line at end 1, and the reverse.
    addWellKnownAngleGuide(measurement, measurement->getXYHandleLocationInElevationView(1 - moved, m_host),
                           measurement->getXYHandleLocationInElevationView(moved, m_host));
}

void CPanelHostNearGuidesCollector::visitBoundBasedProduct(CProduct* product) {
    CXRect r;
    // get2DBoundInEV fills r for this view, so unlike a panel's shape bounds it needs no
    // transform.
    if (skipProduct(product) || product->getCurrentOper() != 0 || !product->get2DBoundInEV(r, m_host))
        return;
    addContourEdges(product, {CXPoint(r.getMaxX(), r.origin.y), CXPoint(r.getMaxX(), r.getMaxY()),
                              CXPoint(r.origin.x, r.getMaxY()), r.origin});
}

void CPanelHostNearGuidesCollector::visit(CFurniture* product, Flags) { visitBoundBasedProduct(product); }
void CPanelHostNearGuidesCollector::visit(CGroup* product, Flags) { visitBoundBasedProduct(product); }
void CPanelHostNearGuidesCollector::visit(CPathBasedBlock* product, Flags) { visitBoundBasedProduct(product); }
void CPanelHostNearGuidesCollector::visit(CColumn* product, Flags) { visitBoundBasedProduct(product); }

} // namespace zelkcore
