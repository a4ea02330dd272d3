/*
 * Adjusts products while they are dragged over a panel host and shows their distances from its
 * edges. One route shifts the drag by the smallest fitting correction to nearby guides or to the
 * grid. The other picks the outermost binding points of the moved products, rounds their distances
 * from the host's edges to the base metric and lays two temporary dimensions there. All positions
 * are compared in draw space, and a point that cannot be worked out is passed along as NaN, which
 * the users of the binding points test for.
 */
#include "Core/View2D/CView2DPanelHostResourcer.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Walls/CPanel.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View2D/CPanelHostNearGuidesCollector.h"
#include "Core/View2D/CPanelHostSnapPointCollector.h"

#include <cmath>

namespace zelkcore {

void CView2DPanelHostResourcer::collectNearGuides(const std::vector<CXPoint>& points, float tolerance) {
    // Called before the list is cleared and again after it is refilled, so that the areas of both
    // the old and the new guides are covered.
    invalidateGuides();
    m_guides.clear();
    { CPanelHostNearGuidesCollector collector(points, tolerance, m_guides, this); }
    m_guidesBounds = getGuidesClipRect();
    invalidateGuides();
}

// The caller passes the proposed move in delta. It is corrected in place when something snapped
// and keeps its value when false is returned, though the guides and the selection bounds may have
// been renewed by then.
bool CView2DPanelHostResourcer::snapSelections(CXPoint& delta, float tolerance, CDistGuide* first,
                                               CDistGuide* second) {
    CSelection* sel = selection();
    if (!sel || sel->isSelectionEmpty() || !std::isfinite(delta.x) || !std::isfinite(delta.y))
        return false;
    removeAllGuides();
    CPanelHostSnapPointCollector collector(this, delta);
    m_selectionBounds = collector.m_bounds;
    CXPoint offset(0.0f, 0.0f);
    bool guides = false;
    if (!collector.m_snapPoints.empty()) {
        collectNearGuides(collector.m_snapPoints, tolerance);
        guides = snapPointsToGuides(collector.m_snapPoints, tolerance, offset, first, second);
    }
    bool gridX = false, gridY = false;
    const CProject* project = getProject();
    if (project && project->isShowGrid()) {
        float y = 0.0f, x = 0.0f;
        gridY = snapPointsToGrid(collector.m_horizontalGuidePoints, false, tolerance, y);
        // Each axis is settled on its own: with a guide correction of 0.03 and a grid correction
        // of 0.01, the grid wins. Without guides the grid value is taken as it is.
        if (gridY && (!guides || std::fabs(y) < std::fabs(offset.y)))
            offset.y = y;
        gridX = snapPointsToGrid(collector.m_verticalGuidePoints, true, tolerance, x);
        if (gridX && (!guides || std::fabs(x) < std::fabs(offset.x)))
            offset.x = x;
    }
    if (!guides && !gridX && !gridY)
        return false;
    delta = delta + offset;
    return true;
}

namespace {

// A panel's points are the corners of its elevation bound: 0 lower left, 1 lower right, 2 upper
// right, 3 upper left, in draw space.
CXPoint boundCorner(const CXRect& bound, int index) {
    return CXPoint(index == 1 || index == 2 ? bound.getMaxX() : bound.origin.x,
                   index >= 2 ? bound.getMaxY() : bound.origin.y);
}

} // namespace

// For a panel the binding index is a corner of its bound, for other products a measurement point
// whose depth is dropped. A panel without a bound gives NaN, so callers must test the result
// before using it.
CXPoint CView2DPanelHostResourcer::bindingPointInDrawSpace(const BindingPair& binding) const {
    CProduct* product = binding.first.get();
    if (!product)
        return CXPoint();
    if (product->isKindOf(ECI_Panel)) {
        CXRect bound;
        if (!product->get2DBoundInEV(bound, const_cast<CView2DPanelHostResourcer*>(this)))
            return CXPoint(NAN, NAN);
        return boundCorner(bound, binding.second);
    }
    const Ogre::Vector3 p = productToDrawSpace(product) * product->getMeasurementPointAt(binding.second);
    return CXPoint(p.x, p.y);
}

// Fills the slots with the leftmost, lowest, rightmost and highest point, in that order. One point
// may fill several slots, and all four stay empty if no product offers a finite point.
void CView2DPanelHostResourcer::findBoundProductsAndMeasurementIndexes(const std::vector<CObjPointer<CProduct>>& moved,
                                                                       BindingPair bindings[4]) const {
    for (int i = 0; i < 4; ++i)
        bindings[i] = BindingPair();
    CXPoint best[4];
    const auto consider = [&](const BindingPair& candidate) {
        const CXPoint p = bindingPointInDrawSpace(candidate);
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return;
        // The comparisons are strict, so of two equal points the earlier one stays. While a slot
        // is empty its entry here is ignored.
        const bool better[4] = {p.x < best[0].x, p.y < best[1].y, p.x > best[2].x, p.y > best[3].y};
        for (int i = 0; i < 4; ++i)
            if (!bindings[i].first || better[i]) {
                bindings[i] = candidate;
                best[i] = p;
            }
    };
    for (const auto& product : moved) {
        if (!product || !product->isEVProduct(7))
            continue;
        if (product->isKindOf(ECI_Panel)) {
            for (int corner = 0; corner < 4; ++corner)
                consider(BindingPair(product, corner));
            continue;
        }
        const int first = product->getFirstBindingIndex(ELEVATION_VIEW), last = product->getLastBindingIndex(ELEVATION_VIEW);
        // A negative first index is raised to 0; if the last one is negative too, the loop does
        // not run.
        for (int index = std::max(first, 0); index <= last; ++index)
            consider(BindingPair(product, index));
    }
}

// The first binding settles x and the second y. The pending move is added because the products
// have not made it yet, and offset is what has to be added on top. On failure offset is zero.
bool CView2DPanelHostResourcer::snapMovingProductsToBaseMetric(const BindingPair bindings[2], CXPoint& offset,
                                                               const CXPoint& pending) const {
    offset = CXPoint(0.0f, 0.0f);
    if (!getInspectedPanelHost() || !bindings[0].first || !bindings[1].first)
        return false;
    const CXRect host = getMaxPanelHostRect();
    const CXPoint b = bindingPointInDrawSpace(bindings[0]) + pending;
    const CXPoint c = bindingPointInDrawSpace(bindings[1]) + pending;
    if (!std::isfinite(b.x) || !std::isfinite(b.y) || !std::isfinite(c.x) || !std::isfinite(c.y))
        return false;
    const float edge = getCurrentSide() == 0 ? host.getMaxX() : host.origin.x;
    offset.x = getNearestPointSnapedToBaseMetric(CXPoint(edge, b.y), b).x - b.x;
    offset.y = getNearestPointSnapedToBaseMetric(CXPoint(c.x, host.origin.y), c).y - c.y;
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) {
        offset = CXPoint(0.0f, 0.0f);
        return false;
    }
    return true;
}

void CView2DPanelHostResourcer::updateOperMeasurementWithPanelHost(const BindingPair bindings[4]) {
    const CObjPointer<CSpatialStructure> structure = getCurrentSpatialStructure();
    if (!structure || !getInspectedPanelHost())
        return;
    for (int i = 0; i < 4; ++i)
        if (!bindings[i].first)
            return;
    const CXRect host = getMaxPanelHostRect();
    // The near edge is the left one as the screen shows it.
    const int across = getCurrentSide() == 0 ? 2 : 0;
    const CXPoint b = bindingPointInDrawSpace(bindings[across]);
    const CXPoint c = bindingPointInDrawSpace(bindings[1]);
    if (!std::isfinite(b.x) || !std::isfinite(b.y) || !std::isfinite(c.x) || !std::isfinite(c.y))
        return;
    const float edge = getCurrentSide() == 0 ? host.getMaxX() : host.origin.x;
    const float zoom = getZoom();
    // Zoom 2 gives 0.25 and zoom 0.5 gives 0.5: the distance shrinks as the view is enlarged but
    // does not grow beyond 0.5.
    const float distance = 0.5f / (zoom > 1.0f ? zoom : 1.0f);
    const CViewContext* context = getViewContext();
    const float scale = context ? context->getTargetScale() : 0.01f;
    // The two dimensions are made on the first call and reused afterwards, so repeated calls
    // during a drag just lay them anew.
    while (getOperMeasurements().size() < 2) {
        CObjPointer<CMeasurement> dimension =
            CMeasurement::createEmptyMeasurement(structure.get(), Ogre::Vector3::ZERO, scale, ELEVATION_VIEW);
        if (!dimension)
            return;
        dimension->setMeasurementBehaviour(CMeasurement::EMB_WithinElevationPlane);
        dimension->updateViewBindingPlane(this);
        dimension->setOperationalColors();
        addOperMeasurement(dimension);
    }
    const std::vector<CObjPointer<CMeasurement>> dimensions = getOperMeasurements();
    const Ogre::Matrix4 toStructure = getCurrentPanelHostTransform();
    const auto lay = [&](CMeasurement* dimension, const CXPoint& from, const CXPoint& to) {
        if (!dimension->getLimit(0) || !dimension->getLimit(1))
            return;
        // Invalidated before and after the change, to cover both the old and the new area.
        invalidateRect(dimension, false, EDCT_Operated);
        dimension->getLimit(0)->setProductBinding(toStructure * Ogre::Vector3(from.x, from.y, 0.0f));
        dimension->getLimit(1)->setProductBinding(toStructure * Ogre::Vector3(to.x, to.y, 0.0f));
        dimension->setDistToLine(-distance);
        dimension->updateSpatialPoints(true);
        dimension->updateText(this);
        invalidateRect(dimension, false, EDCT_Operated);
    };
    // The first dimension runs level at the point's height, the second upright from the host's
    // lower edge. With the edge at 5 and a point at (3, 1), the first goes from (5, 1) to (3, 1).
    lay(dimensions[0].get(), CXPoint(edge, b.y), b);
    lay(dimensions[1].get(), CXPoint(c.x, host.origin.y), c);
}

} // namespace zelkcore
