/*
 * Handles a dimension that is bound to an elevation view: its bounds, its handles, picking,
 * dragging and turning. The limits are kept in the parent's space, so dragging and flipping map
 * them to draw space with parentToDrawSpace and bring the new point back through the inverse.
 * Picking takes the view point into the local frame, where the dimension line is horizontal.
 * updateViewBindingPlane stores the plane, orientation and mirror flag that snapIntoEVSpace and
 * the placement code read, so it has to run before they can use the current view.
 */
#include "Core/Model/Annotations/CMeasurement.h"

#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"

#include <cmath>

namespace zelkcore {

namespace {

// Points on the edges count as inside.
bool insideRect(const CXRect& rect, const CXPoint& point) {
    return point.x >= rect.origin.x && point.x <= rect.getMaxX() && point.y >= rect.origin.y &&
           point.y <= rect.getMaxY();
}

CXPoint planOf(const Ogre::Vector3& point) { return CXPoint(point.x, point.y); }

} // namespace

// A panel host maps the parent straight into its own drawing; another view, or a null one, goes
// through the project's elevation context.
Ogre::Matrix4 CMeasurement::parentToDrawSpace(const CView2DBaseResourcer* view) const {
    if (const auto* host = dynamic_cast<const CView2DPanelHostResourcer*>(view))
        return host->productToDrawSpace(getParent());
    return parentToEVDrawSpace();
}

// The placement is computed into a local copy, so the stored one stays untouched. On failure the
// rectangle is left at zero.
bool CMeasurement::get2DBoundInEV(CXRect& rect, CView2DBaseResourcer*) const {
    rect = CXRect::ZERO;
    if (!isElevationDimension())
        return false;
    CAxis2Placement placement;
    return updatePlacementAnd2DBound(placement, rect);
}

CXRect CMeasurement::get2DViewBoundImpl(CView2DBaseResourcer* view) {
    if (!view || view->getViewKind() != m_viewBinding.m_viewType)
        return CXRect::ZERO;
    if (!isElevationDimension())
        return CScaleDependentProduct::get2DViewBoundImpl(view);
    CXRect bound;
    if (!get2DBoundInEV(bound, view))
        return CXRect::ZERO;
    return view->get2DTransformToViewSpace(nullptr).transformRect(bound);
}

CXPoint CMeasurement::getXYHandleLocationInElevationView(int handle, CView2DBaseResourcer* view) const {
    const Ogre::Matrix4 toDraw = parentToDrawSpace(view);
    // The end handles sit on the measured points themselves, not on the dimension line.
    if ((handle == EH_FirstEnd || handle == EH_SecondEnd) && getLimit(handle))
        return planOf(toDraw * getLimit(handle)->getPoint());
    CAxis2Placement placement;
    CXRect bound;
    if (!updatePlacementAnd2DBound(placement, bound))
        placement = getPlacement();
    const CXAffineTransformStruct toView = placementToEVDrawSpace(placement);
    if (handle == EH_Line) {
        // The shape of a flagged view is mirrored, so the handle must be too: with length 4 and
        // distance 0.5 it lies at local (2, -0.5).
        const float d = m_viewBinding.m_flipped ? -m_distanceToLine : m_distanceToLine;
        return toView.transformPoint(CXPoint(getLocalLength() * 0.5f, d));
    }
    return CXPoint(toView.tx, toView.ty);
}

// Returns the handle that the drag must go on with, which may differ from the one passed in.
int CMeasurement::moveXYControlToInElevationView(int handle, const CXPoint& point, CView2DBaseResourcer* view) {
    if (!isElevationDimension() || m_limits.size() < 2)
        return handle;
    const Ogre::Matrix4 toDraw = parentToDrawSpace(view);
    const Ogre::Matrix4 toParent = toDraw.inverse();
    const Ogre::Vector3 target = toParent * Ogre::Vector3(point.x, point.y, 0.0f);
    switch (handle) {
    case EH_FirstEnd:
    case EH_SecondEnd:
        m_limits[handle].setProductBinding(target);
        break;
    case EH_Line: {
        const Ogre::Vector3 side = getDirection() * Ogre::Vector3::UNIT_Y;
        // Only the part across the line counts; sliding the pointer along the line leaves the
        // distance unchanged.
        const float distance = (target - m_limits[0].getPoint()).dotProduct(side);
        setDistToLine(m_viewBinding.m_flipped ? -distance : distance);
        break;
    }
    case EH_FirstExtensionLine:
    case EH_SecondExtensionLine: {
        if (!m_handleGuide.isSet())
            return handle;
        const size_t grabbed = handle == EH_FirstExtensionLine ? 0 : 1;
        const CXPoint snapped = m_handleGuide.getPointOrthoProjection(point);
        const CXPoint& origin = m_handleGuide.getPoint();
        const CXPoint direction = m_handleGuide.getDirection();
        const CXPoint other = planOf(toDraw * m_limits[1 - grabbed].getPoint());
        const float along = (snapped.x - origin.x) * direction.x + (snapped.y - origin.y) * direction.y;
        const float otherAlong = (other.x - origin.x) * direction.x + (other.y - origin.y) * direction.y;
        size_t moved = grabbed;
        // The grabbed limit has passed the other one, so they trade places and the first stays
        // first along the guide. With limits at 0 and 5, dragging the first to 6 leaves 5 in slot
        // 0, puts 6 in slot 1 and returns the second handle. The test relies on a guide that runs
        // from the first limit towards the second.
        if (grabbed == 0 ? along > otherAlong : along < otherAlong) {
            std::swap(m_limits[0], m_limits[1]);
            moved = 1 - grabbed;
            handle = handle == EH_FirstExtensionLine ? EH_SecondExtensionLine : EH_FirstExtensionLine;
        }
        m_limits[moved].setProductBinding(toParent * Ogre::Vector3(snapped.x, snapped.y, 0.0f));
        break;
    }
    default:
        return handle;
    }
    return endHandleMove(handle);
}

bool CMeasurement::pickXYProductInElevationView(const CXPoint& point, CObjPointer<CProduct>& result,
                                                CView2DBaseResourcer* view, float tolerance) {
    if (!view || !isElevationDimension() || !isVisible())
        return false;
    if (!insideRect(get2DViewBoundFast(view).insetRect(-tolerance, -tolerance), point))
        return false;
    // The view point is brought through draw space into the local frame.
    CXAffineTransformStruct toLocal;
    toLocal.setProduct(getProjectedLocalToEVDrawSpace(view), view->get2DTransformToViewSpace(nullptr));
    if (!toLocal.invert())
        return false;
    const CXPoint local = toLocal.transformPoint(point);
    // A selected dimension is tested with its picking shape, whose extension lines ignore the
    // offset gap.
    const std::shared_ptr<CXBezierPath> shape = getLocalShape(view, hasStateFlags(SF_Selected));
    if (!shape->isPointNearStroke(local, tolerance, view->getOnePointLineWidth()) && !shape->containsPoint(local))
        return false;
    result = this;
    return true;
}

int CMeasurement::pickXYHandleInElevationView(PickingParameterStruct& params, CView2DBaseResourcer* view) {
    // Set before the early returns, so that -1 reports no hit on each of them.
    params.handle = -1;
    if (!view || !isElevationDimension() || isLocked() || !isVisible())
        return params.handle;
    const float tolerance = params.radius;
    if (!insideRect(get2DViewBoundFast(view).insetRect(-tolerance, -tolerance), params.point))
        return params.handle;
    CXAffineTransformStruct toLocal;
    toLocal.setProduct(getProjectedLocalToEVDrawSpace(view), view->get2DTransformToViewSpace(nullptr));
    if (!toLocal.invert())
        return params.handle;
    // A view seen from the front shows the shape mirrored, and its handles with it.
    params.handle =
        pickLocalHandle(toLocal.transformPoint(params.point), tolerance, m_viewBinding.m_flipped ? -1.0f : 1.0f);
    return params.handle;
}

bool CMeasurement::selectByBoundsInElevationView(const CXRect& rect, const CXPoint&, CView2DBaseResourcer* view) {
    CXRect bound;
    return get2DBoundInEV(bound, view) && bound.intersects(rect);
}

void CMeasurement::flipAroundPt(const CXPoint& point, CView2DBaseResourcer* view) {
    if (!isElevationDimension())
        return;
    const Ogre::Matrix4 toDraw = parentToDrawSpace(view);
    const Ogre::Matrix4 toParent = toDraw.inverse();
    for (CMeasurementLimit& limit : m_limits) {
        const Ogre::Vector3 p = toDraw * limit.getPoint();
        // Half a turn about the point, with the depth kept: around (5, 0), a limit at (2, 1) goes
        // to (8, -1).
        limit.setProductBinding(toParent * Ogre::Vector3(2.0f * point.x - p.x, 2.0f * point.y - p.y, p.z));
    }
    invalidateShapes();
    invalidate2DBoundBox();
}

void CMeasurement::updateViewBindingPlane(CView2DBaseResourcer* view) {
    const auto* host = dynamic_cast<const CView2DPanelHostResourcer*>(view);
    if (!host || !host->getCurrentPanelHost())
        return;
    const Ogre::Matrix4 toParent = host->productToDrawSpace(getParent()).inverse();
    // The draw matrix may scale, while plane distances and projections need a unit normal.
    const Ogre::Vector3 normal = (toParent.linear() * Ogre::Vector3::UNIT_Z).normalisedCopy();
    m_viewBinding.m_viewPlane = Ogre::Plane(normal, toParent * Ogre::Vector3::ZERO);
    Ogre::Quaternion orientation(toParent.linear());
    orientation.normalise();
    m_viewBinding.m_viewOrientation = orientation;
    // The binding's flag says that the view is not seen from behind.
    m_viewBinding.m_flipped = !host->isBackSide();
    invalidateShapes();
    invalidate2DBoundBox();
}

void CMeasurement::snapIntoEVSpace() {
    const Ogre::Plane& plane = m_viewBinding.m_viewPlane;
    if (plane.normal.isZeroLength())
        return;
    for (CMeasurementLimit& limit : m_limits)
        limit.setPoint(limit.getPoint() - plane.getDistance(limit.getPoint()) * plane.normal);
    invalidateShapes();
    invalidate2DBoundBox();
}

} // namespace zelkcore
