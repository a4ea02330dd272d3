/*
 * Gathers the points by which a moved selection can snap, together with the box round the
 * selection. The constructor does all the work: it filters the selected products, sends each one
 * through the visit methods, and finally shifts everything by the displacement. The visit methods
 * deliver points in the space of the product's parent, and appendPoint carries them on with the
 * top of m_transforms, which leads to the operated structure's space. Each push on that stack must
 * be matched by a pop before the next selected product is handled.
 */
#include "Core/View2D/CPlanViewSnapPointsCollector.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Geometry/CAxis2Placement.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Geometry/CPathBasedBlock.h"
#include "Core/Model/Annotations/CCompass.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CSprite.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Rooms/CColumn.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Rooms/CRoofDormer.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/View2D/CPlanViewNearGuidesCollector.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CWallPanel.h"

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

// transform2D works in place on an array, so the point is copied first and the argument stays
// unchanged.
CXPoint through(const Ogre::Matrix3& m, const CXPoint& p) {
    CXPoint q = p;
    CAxis2Placement::transform2D(m, &q, 1);
    return q;
}

// The box of the rectangle's corners carried by the transform.
CXRect boundThrough(const Ogre::Matrix3& m, const CXRect& rect) {
    CXPoint corners[4] = {rect.origin, CXPoint(rect.getMaxX(), rect.origin.y), CXPoint(rect.getMaxX(), rect.getMaxY()),
                          CXPoint(rect.origin.x, rect.getMaxY())};
    CAxis2Placement::transform2D(m, corners, 4);
    // The extremes start from a real corner and not from zero, so a rectangle far from the origin
    // does not get a box that reaches back to it. A 4 by 2 rectangle turned by a quarter gives a
    // box 2 wide and 4 high.
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const CXPoint& c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x), y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    return CXRect(x0, y0, x1 - x0, y1 - y0);
}

// The first rectangle replaces the accumulator instead of being united with it, which keeps the
// default rectangle out of the result. The flag is cleared here, so the caller passes the same
// variable each time.
CXRect unite(const CXRect& a, const CXRect& b, bool& first) {
    if (first) {
        first = false;
        return b;
    }
    return a.unionRect(b, true);
}

} // namespace

CPlanViewSnapPointsCollector::CPlanViewSnapPointsCollector(CSelection* selection, CSpatialStructure* operated,
                                                           const CXPoint& displacement, float snapDistance)
    : m_selection(selection), m_snapDistance(snapDistance) {
    if (!selection)
        return;
    std::vector<CObjPointer<CProduct>> products;
    selection->getSortedSelectedProducts(products);
    m_snapPoints.reserve(4 * products.size());
    // These three flags choose which points the visit methods add, so they must be set before the
    // first product is visited.
    m_roomSelection = selection->getSelectionKind() == 1;
    m_contourSelection = selection->getSelectionKind() == 3;
    m_allWalls = !products.empty() && selection->areAllSelectedOf(ECI_Wall);
    bool first = true;
    for (const CObjPointer<CProduct>& selected : products) {
        CProduct* product = selected.get();
        if (!product)
            continue;
        if (m_roomSelection && !product->isKindOf(ECI_Wall))
            continue;
        // A part of a dormer is represented by the whole dormer, so the parent and the checks
        // below are taken from the dormer and not from the selected part.
        if (!m_roomSelection && product->getParent() && product->getParent()->isKindOf(ECI_RoofDormer))
            product = product->getParent();
        CProduct* parent = product->getParent();
        if (!parent || !operated || !operated->isIndirectParentOf(product))
            continue;
        // A member of a group is skipped unless that group is itself the operated structure.
        if (parent != operated && parent->isKindOf(ECI_Group))
            continue;
        // Directly inside the operated structure the parent's space is already the target, and the
        // stack stays empty. For a deeper product the transform from its parent is pushed first
        // and serves both its points and its bounds.
        const bool deeper = parent != operated;
        if (deeper)
            m_transforms.push_back(CProduct::get2DTransform(parent, operated));
        // A structure is walked with its children (roofs with their sides and dormers); the
        // children of any other product (mouldings, fillings) offer no points.
        const bool walked = product->isKindOf(ECI_SpatialStructure) && !product->isKindOf(ECI_Group);
        if (walked)
            product->visitHierarchy(this, Behaviour(kBeforeChildren | kAfterChildren), -1);
        else
            product->visit(this, kVisitAlone);
        CXRect bound = product->get2DBound();
        // The top is again the transform pushed above, because the walk has popped whatever it
        // pushed for nested structures.
        if (deeper)
            bound = boundThrough(m_transforms.back(), bound);
        m_selectionBounds = unite(m_selectionBounds, bound, first);
        if (deeper)
            m_transforms.pop_back();
    }
    // The displacement is added last, once all points share the operated structure's space; added
    // earlier, it would be turned along with a turned parent.
    for (std::vector<CXPoint>* list : {&m_snapPoints, &m_horizontalGuidePoints, &m_verticalGuidePoints})
        for (CXPoint& point : *list)
            point = point + displacement;
    m_selectionBounds.origin = m_selectionBounds.origin + displacement;
}

void CPlanViewSnapPointsCollector::appendPoint(const CXPoint& point) {
    m_snapPoints.push_back(m_transforms.empty() ? point : through(m_transforms.back(), point));
}

void CPlanViewSnapPointsCollector::pushTransform(const CProduct* product) {
    const Ogre::Matrix3 m = product->getPlacement().get2DTransform();
    // Each entry holds the whole way to the operated structure, so appendPoint needs only the top
    // one. The structure's own transform stands on the right and acts first: with a top that
    // shifts by 10 and a structure placed at 5, a local x of 1 becomes 6 and then 16.
    m_transforms.push_back(m_transforms.empty() ? m : m_transforms.back() * m);
}

// Flags other than these two leave the stack alone, so a structure visited on its own pushes
// nothing that would remain behind.
void CPlanViewSnapPointsCollector::enterOrLeave(const CProduct* structure, Flags flags) {
    if (flags == kVisitBeforeChildren)
        pushTransform(structure);
    else if (flags == kVisitAfterChildren && !m_transforms.empty())
        m_transforms.pop_back();
}

void CPlanViewSnapPointsCollector::appendLocalRect(const CProduct* product, const CXRect& rect) {
    // The placement turns the four corners themselves, so a turned product offers its real corners
    // and not those of an enclosing box.
    const Ogre::Matrix3 m = product->getPlacement().get2DTransform();
    const float x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
    for (const CXPoint& corner : {CXPoint(x, y), CXPoint(x + w, y), CXPoint(x + w, y + h), CXPoint(x, y + h)})
        appendPoint(through(m, corner));
}

void CPlanViewSnapPointsCollector::appendLocalRectAndPoint(const CProduct* product, const CXRect& rect,
                                                           const CXPoint& point) {
    appendLocalRect(product, rect);
    appendPoint(through(product->getPlacement().get2DTransform(), point));
}

// The handle locations go to appendPoint as they are, being in the parent's space already, while
// the plan's points are local to the wall and need LPtoGP first.
void CPlanViewSnapPointsCollector::visit(CWall* wall, Flags) {
    if (m_roomSelection) {
        appendPoint(wall->getXYHandleLocation(0));
        appendPoint(wall->getXYHandleLocation(2));
        return;
    }
    const CAxis2Placement& placement = wall->getPlacement();
    if (m_allWalls) {
        // While an end handle is dragged, that end is the only point offered; the far end and the
        // corners are left out.
        const int moved = wall->getMovingHandle();
        if (wall->getCurrentOper() != 0 && (moved == 0 || moved == 2)) {
            appendPoint(wall->getXYHandleLocation(moved));
            return;
        }
        const CWall::Plan& plan = wall->getPlan();
        for (const CXPoint& corner : {plan.startRightCorner, plan.startLeftCorner, plan.endLeftCorner, plan.endRightCorner})
            appendPoint(placement.LPtoGP(corner));
        // The axis ends join the corners only when the snap distance is smaller than the wall is
        // thick: with a distance of 8 they are added for a thickness of 20, with 25 they are not.
        if (m_snapDistance < wall->getThickness()) {
            appendPoint(wall->getXYHandleLocation(0));
            appendPoint(wall->getXYHandleLocation(2));
        }
        return;
    }
    // In a mixed selection a wall offers the points of both its sides, and neither its axis ends
    // nor a dragged handle is considered.
    std::vector<CXPoint> points;
    wall->getPlan().appendSidePoints(points, 0);
    wall->getPlan().appendSidePoints(points, 1);
    for (const CXPoint& point : points)
        appendPoint(placement.LPtoGP(point));
}

void CPlanViewSnapPointsCollector::visitPanel(CPanel* panel, bool axisPoints) {
    const std::shared_ptr<CXBezierPath> shape = panel->getShape(PLAN_VIEW);
    if (!shape)
        return;
    const CXRect bounds = shape->getBounds();
    // This case comes before the contour case, so an upright opening or wall panel gives points on
    // its axis, local y 0, even in a contour selection. An opening from x -40 with width 80 gives
    // -40, 40 and its middle 0.
    if (axisPoints && CPlanViewNearGuidesCollector::isUpright(panel)) {
        const CAxis2Placement& placement = panel->getPlacement();
        const float x = bounds.origin.x, w = bounds.size.width;
        appendPoint(placement.LPtoGP(CXPoint(x, 0.0f)));
        appendPoint(placement.LPtoGP(CXPoint(x + w, 0.0f)));
        if (panel->isKindOf(ECI_Opening))
            appendPoint(placement.LPtoGP(CXPoint(x + 0.5f * w, 0.0f)));
        return;
    }
    if (m_contourSelection) {
        // A contour selection snaps by the points of the outline itself; otherwise the corners of
        // its bounds stand in for it.
        std::vector<CXPoint> points;
        shape->collectPoints(points);
        for (const CXPoint& point : points)
            appendPoint(panel->getPlacement().LPtoGP(point));
        return;
    }
    appendLocalRect(panel, bounds);
}

void CPlanViewSnapPointsCollector::visit(COpening* opening, Flags) { visitPanel(opening, true); }
void CPlanViewSnapPointsCollector::visit(CWallPanel* panel, Flags) { visitPanel(panel, true); }
void CPlanViewSnapPointsCollector::visit(CRoomSlab* slab, Flags) { visitPanel(slab, false); }
void CPlanViewSnapPointsCollector::visit(CSlabOpening* opening, Flags) { visitPanel(opening, false); }

void CPlanViewSnapPointsCollector::visit(CPathBasedBlock* block, Flags) {
    const std::shared_ptr<CXBezierPath> shape = block->getShape(PLAN_VIEW);
    if (!shape)
        return;
    if (m_contourSelection) {
        std::vector<CXPoint> points;
        shape->collectPoints(points);
        for (const CXPoint& point : points)
            appendPoint(block->getPlacement().LPtoGP(point));
        return;
    }
    appendLocalRect(block, shape->getBounds());
}

void CPlanViewSnapPointsCollector::visit(CFurniture* furniture, Flags) {
    // The extra point is the local origin, which the placement carries to where the furniture
    // stands; it need not be the middle of the bounds.
    appendLocalRectAndPoint(furniture, furniture->getLocal2DBound(PLAN_VIEW), CXPoint(0.0f, 0.0f));
}
void CPlanViewSnapPointsCollector::visit(CSprite* sprite, Flags) {
    appendLocalRectAndPoint(sprite, sprite->getLocal2DBound(PLAN_VIEW), CXPoint(0.0f, 0.0f));
}
void CPlanViewSnapPointsCollector::visit(CCompass* compass, Flags) {
    appendLocalRectAndPoint(compass, compass->getLocal2DBound(PLAN_VIEW), CXPoint(0.0f, 0.0f));
}
void CPlanViewSnapPointsCollector::visit(CGroup* group, Flags) { appendLocalRect(group, group->getLocal2DBound(PLAN_VIEW)); }

void CPlanViewSnapPointsCollector::visit(CMeasurement* dimension, Flags) {
    appendPoint(dimension->getXYHandleLocation(0));
    appendPoint(dimension->getXYHandleLocation(1));
}

void CPlanViewSnapPointsCollector::visit(CLayoutGuide* guide, Flags) {
    CXPoint origin;
    if (!guide->getOriginPt(origin))
        return;
    // Guides go to lists of their own and not to m_snapPoints, so the transform that appendPoint
    // would apply is applied here. Any type other than vertical lands in the horizontal list.
    const CXPoint point = m_transforms.empty() ? origin : through(m_transforms.back(), origin);
    (guide->getType() == ELGT_Vertical ? m_verticalGuidePoints : m_horizontalGuidePoints).push_back(point);
}

void CPlanViewSnapPointsCollector::visit(CColumn* column, Flags) {
    const CXRect bound = column->getLocal2DBound(PLAN_VIEW);
    // A column adds the centre of its bounds instead of its local origin: bounds from x -10 with
    // width 30 give 5.
    appendLocalRectAndPoint(column, bound,
                            CXPoint(bound.origin.x + 0.5f * bound.size.width, bound.origin.y + 0.5f * bound.size.height));
}

// The base line: where the side stands, its start and its end.
void CPlanViewSnapPointsCollector::visit(CRoofSide* side, Flags) {
    const Ogre::Vector3& location = side->getLocation();
    const Ogre::Vector3& start = side->getBasePoint();
    const Ogre::Vector2& direction = side->getBaseDirection();
    const float length = side->getBaseLength();
    appendPoint(CXPoint(location.x, location.y));
    appendPoint(CXPoint(start.x, start.y));
    // The end is reached from the start along the direction: start (10, 0), direction (0, 1) and
    // length 50 give (10, 50). No placement of the side is applied to these points, only the
    // stack's top.
    appendPoint(CXPoint(start.x + direction.x * length, start.y + direction.y * length));
}

void CPlanViewSnapPointsCollector::visit(CBuilding* building, Flags flags) { enterOrLeave(building, flags); }

void CPlanViewSnapPointsCollector::visit(CRoof* roof, Flags flags) { enterOrLeave(roof, flags); }

void CPlanViewSnapPointsCollector::visit(CRoofDormer* dormer, Flags flags) {
    // The location is in the parent's space, so it must be added before the dormer's own transform
    // is pushed, or that transform would act on it too. Skipping the visit after the children
    // keeps it from being added twice.
    if (flags != kVisitAfterChildren)
        appendPoint(CXPoint(dormer->getLocation().x, dormer->getLocation().y));
    enterOrLeave(dormer, flags);
}

} // namespace zelkcore
