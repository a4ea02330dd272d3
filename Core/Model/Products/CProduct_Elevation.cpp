/*
 * Handles products in an elevation view by carrying their geometry between product space and the
 * view's flat draw space. Outlines go forward: the eight corners of a 3D box are projected and
 * wrapped in a convex hull. Moves and flips go back through the inverse matrix, so they stop when
 * it cannot be inverted. Picking and rectangle selection first try the cached view bound and then
 * work out the elevation bound.
 */
#include "Core/Model/Products/CProduct.h"

#include "Core/Foundation/Geometry/CoreMath.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace zelkcore {

namespace {

// Two separate bits, so one call of invalidateEVDrawingContoursList can report both lists at once,
// as 0x60000.
constexpr uint32_t kPassiveEVContoursChanged = 0x20000;
constexpr uint32_t kActiveEVContoursChanged = 0x40000;

// The elevation controller of a view that shows a host; null otherwise, for then there is no view
// plane to project onto.
const CView2DPanelHostResourcer* elevationWithHost(const CView2DBaseResourcer* view) {
    // A dynamic_cast of a null pointer yields null, so callers may pass a null view.
    const auto* elevation = dynamic_cast<const CView2DPanelHostResourcer*>(view);
    return elevation && elevation->getCurrentPanelHost() ? elevation : nullptr;
}

// Ogre counts neither an empty nor an infinite box as finite; such boxes have no usable corners.
bool isFiniteBox(const Ogre::AxisAlignedBox& box) { return box.isFinite(); }

// Positive when the path o, a, b turns left: for (0,0), (1,0), (1,1) it gives 1 * 1 - 0 * 1 = 1.
// Zero means the three points lie on one line.
float cross(const CXPoint& o, const CXPoint& a, const CXPoint& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex outline of the points, counter-clockwise.
std::vector<CXPoint> convexHull(std::vector<CXPoint> points) {
    // The hull is built in two sweeps, which need the points ordered by x and then by y.
    std::sort(points.begin(), points.end(),
              [](const CXPoint& a, const CXPoint& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (points.size() < 3)
        return points;
    // Room for both sweeps before the surplus is cut off.
    std::vector<CXPoint> hull(2 * points.size());
    size_t k = 0;
    for (const CXPoint& p : points) {
        // Whatever does not turn left is dropped, zero included, so repeated points and points
        // along an edge vanish. A box seen face on projects its 8 corners onto 4 places and gives
        // 4 hull points.
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0.0f)
            --k;
        hull[k++] = p;
    }
    // The way back builds the upper side. It starts at the last point but one, as the last already
    // ends the lower side, and the bound in lower keeps it from removing points of the first
    // sweep.
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0.0f)
            --k;
        hull[k++] = points[i];
    }
    // The second sweep ends on the starting point again, so the last entry is cut off.
    hull.resize(k - 1);
    return hull;
}

} // namespace

std::shared_ptr<CXBezierPath> CProduct::project3DBoundToEV(CView2DBaseResourcer* view) const {
    const CView2DPanelHostResourcer* elevation = elevationWithHost(view);
    if (!elevation)
        return nullptr;
    Ogre::AxisAlignedBox box;
    // For this class the box is made from the plan bound and reaches from z = 0 up to the
    // thickness.
    if (getClassId() == ECI_PathBasedBlock) {
        const CXRect plan = getLocal2DBound(PLAN_VIEW);
        // Written as a negated comparison so that a NaN size is refused along with zero and
        // negative ones.
        if (!(plan.size.width > 0.0f) || !(plan.size.height > 0.0f))
            return nullptr;
        box.setExtents(plan.origin.x, plan.origin.y, 0.0f, plan.origin.x + plan.size.width,
                       plan.origin.y + plan.size.height, getThickness());
    } else {
        box = getLocalAABB(0);
    }
    if (!isFiniteBox(box))
        return nullptr;
    // The corners seen flat in draw space: x along the host face, y up.
    const Ogre::Matrix4 toDrawSpace = elevation->productToDrawSpace(this);
    std::vector<CXPoint> points;
    for (const Ogre::Vector3& corner : box.getAllCorners()) {
        const Ogre::Vector3 p = toDrawSpace * corner;
        points.emplace_back(p.x, p.y);
    }
    const std::vector<CXPoint> outline = convexHull(points);
    if (outline.empty())
        return nullptr;
    auto path = std::make_shared<CXBezierPath>();
    path->appendBezierPathWithPoints(outline.data(), int(outline.size()));
    path->closePath();
    return path;
}

bool CProduct::project3DBoundToEV(CXRect& rect, CView2DBaseResourcer* view) const {
    const std::shared_ptr<CXBezierPath> outline = project3DBoundToEV(view);
    // The rectangle is overwritten on failure too, with zero, so a caller must not expect its old
    // value to remain.
    rect = outline ? outline->getBounds() : CXRect::ZERO;
    return bool(outline);
}

bool CProduct::pickXYProductRectInElevationView(const CXPoint& point, float tolerance, CObjPointer<CProduct>& result,
                                                CView2DBaseResourcer* view) {
    if (!view)
        return false;
    // A cheap rejection with the cached bound, widened by the tolerance: for a bound from 0 to 10
    // and a tolerance of 2, a point at 11.5 goes on to the exact test.
    const CXRect& cached = get2DViewBoundFast(view);
    if (point.x < cached.origin.x - tolerance || point.x > cached.origin.x + cached.size.width + tolerance ||
        point.y < cached.origin.y - tolerance || point.y > cached.origin.y + cached.size.height + tolerance)
        return false;
    CXRect rect;
    if (!get2DBoundInEV(rect, view))
        return false;
    CXBezierPath outline;
    outline.appendBezierPathWithRect(rect);
    if (!outline.containsPoint(point) && !outline.isPointNearStroke(point, tolerance, view->getLineWidth()))
        return false;
    result = CObjPointer<CProduct>(this);
    return true;
}

bool CProduct::selectProductRectByBoundsInElevationView(const CXRect& rect, CView2DBaseResourcer* view) {
    CXRect bound;
    // The order matters: the view is checked before use, the cached bound spares the costlier
    // call, and bound is filled by get2DBoundInEV before the last test reads it.
    return view && get2DViewBoundFast(view).intersects(rect) && get2DBoundInEV(bound, view) && bound.intersects(rect);
}

void CProduct::moveXYByInElevationView(const CXPoint& delta, CView2DBaseResourcer* view) {
    // A view without a current host can still move the product; the host is needed just for the
    // flag at the end.
    const auto* elevation = dynamic_cast<const CView2DPanelHostResourcer*>(view);
    if (!elevation)
        return;
    const Ogre::Matrix4 toDrawSpace = elevation->productToDrawSpace(m_pParent);
    if (!CoreMath::isInvertible(toDrawSpace))
        return;
    const Ogre::Matrix4 fromDrawSpace = toDrawSpace.inverse();
    // Subtracting the image of zero cancels the translation and leaves the pure direction. If draw
    // space is shifted by 100, a delta of 5 maps to -95 and zero to -100, which gives a move of 5.
    // The parent's matrix is used because the move is in the parent's space.
    moveBy(fromDrawSpace * Ogre::Vector3(delta.x, delta.y, 0.0f) - fromDrawSpace * Ogre::Vector3::ZERO);
    if ((isKindOf(ECI_Element) || isKindOf(ECI_SpatialStructure)) && isEVProduct(1))
        if (CProduct* host = elevation->getCurrentPanelHost(); host && host->asPanelHost())
            host->setStateFlags(SF_3DRepresentationInvalid);
}

void CProduct::flipDrawInSliceProductAroundPt(const CXPoint& point, CView2DBaseResourcer* view) {
    const CView2DPanelHostResourcer* elevation = elevationWithHost(view);
    if (!elevation)
        return;
    const Ogre::Matrix4 toDrawSpace = elevation->productToDrawSpace(m_pParent);
    if (!CoreMath::isInvertible(toDrawSpace))
        return;
    const Ogre::Vector3 origin = toDrawSpace * getLocation();
    CXPoint turned(origin.x, origin.y);
    // Half a turn mirrors the location through the point: (3, 1) about (5, 1) becomes (7, 1). The
    // depth in origin.z is put back unchanged below.
    CXRotatePoint(&turned, std::numbers::pi_v<float>, point);
    m_placement.m_location = toDrawSpace.inverse() * Ogre::Vector3(turned.x, turned.y, origin.z);
    // A half turn about the local z keeps the product facing the same side of the view.
    const Ogre::Quaternion q = m_placement.m_direction;
    // This is q multiplied on the right by the quaternion (0, 0, 0, 1), in w, x, y, z order; the
    // identity (1, 0, 0, 0) becomes (0, 0, 0, 1). The length stays the same, so no normalizing is
    // needed.
    m_placement.m_direction = Ogre::Quaternion(-q.z, q.y, -q.x, q.w);
    // The notifications follow once both location and direction are set, so listeners do not meet
    // a half-turned placement.
    noteGeometryChange();
    onPlacementChanged();
}

void CProduct::invalidateEVDrawingContoursList(bool passive, bool active) const {
    const CProject* project = getProject();
    if (!project || !project->getViewContext(ELEVATION_VIEW))
        return;
    // With both arguments false the call is still made, with no bits set.
    setProjectChangedFlags((passive ? kPassiveEVContoursChanged : 0u) | (active ? kActiveEVContoursChanged : 0u));
}

} // namespace zelkcore
