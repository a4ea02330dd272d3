// Editing wall panels and openings in the elevation view of their host: the map from the elevation
// shape into the view's draw space, picking, selection and the handle drags.
#include "Core/Walls/CPanel.h"

#include "Core/Foundation/Geometry/CXAffineTransformStruct.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Model/Products/EAxesCombination.h"
#include "Core/View2D/CContourEditorHelper.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"

#include <OgreMatrix3.h>
#include <OgreMatrix4.h>

#include <cmath>

namespace zelkcore {

namespace {

// Below this width or height the shape's bounds cannot be scaled back from their size: the new
// origin divides by it.
constexpr float kMinResizableSize = 1e-6f;
// How far a face normal must turn towards the viewer for the face to be seen.
constexpr float kFaceTolerance = 0.01f;

// The static cast rests on the view kind tested just before it. A null view or a view of another
// kind gives null, which the callers here treat as "not shown in elevation".
const CView2DPanelHostResourcer* panelView(const CView2DBaseResourcer* view) {
    return view && view->getViewKind() == ELEVATION_VIEW ? static_cast<const CView2DPanelHostResourcer*>(view)
                                                         : nullptr;
}

// Draw space has z out of the host face towards the viewer.
bool turnsToViewer(const Ogre::Matrix4& toDrawSpace, const Ogre::Vector3& normal) {
    // The normal goes through the linear part alone, so the position of the panel has no say. Its
    // length is divided out because a scaled matrix changes it, and a normal flattened to zero
    // answers false before the division. With a tolerance of 0.01 a face seen edge-on, at about
    // 89.4 degrees or more from the viewer's axis, counts as unseen.
    const Ogre::Vector3 n = toDrawSpace.linear() * normal;
    const float length = n.length();
    return length > 0.0f && n.z / length > kFaceTolerance;
}

// The edges belong to the rect: with x from 0 to 2 and a growth of 0.5, a point at x = 2.5 still
// passes.
bool insideGrown(const CXRect& rect, float by, const CXPoint& point) {
    return point.x >= rect.origin.x - by && point.x <= rect.getMaxX() + by && point.y >= rect.origin.y - by &&
           point.y <= rect.getMaxY() + by;
}

// Touching edges count as contained, so a rect contains itself.
bool contains(const CXRect& outer, const CXRect& inner) {
    return inner.origin.x >= outer.origin.x && inner.origin.y >= outer.origin.y && inner.getMaxX() <= outer.getMaxX() &&
           inner.getMaxY() <= outer.getMaxY();
}

// The inverse of the panel's transform, the identity when it has none.
CXPoint toShape(const CXAffineTransformStruct& transform, const CXPoint& point) {
    // Inversion works in place, so it is done on a copy and the caller keeps its forward
    // transform.
    CXAffineTransformStruct inverse = transform;
    if (!inverse.invert())
        return point;
    return inverse.transformPoint(point);
}

} // namespace

// ---- Transform ---------------------------------------------------------------------------------

bool CPanel::getTransformMatrix(CXAffineTransformStruct& out, const CView2DPanelHostResourcer* view) const {
    // The identity is set before the tests, so a caller that goes on after a failure still holds a
    // usable transform. It fails without a view, without a current host, or for a panel that is
    // not edited in elevation.
    out = CXAffineTransformStruct::IDENTITY;
    if (!view || !view->getCurrentPanelHost() || !isEditedInElevation())
        return false;
    const Ogre::Matrix4 toDraw = view->productToDrawSpace(this);
    Ogre::Matrix4 face = Ogre::Matrix4::IDENTITY;
    if (getClassId() == ECI_WallPanel) {
        // Draw space keeps one turn for both sides of a wall, so that side 0 is seen along +z:
        // there a panel's front (-y) points to -z.
        const Ogre::Vector3 front = view->getCurrentSide() == 0 && view->getInspectedPanelHost()
                                        ? Ogre::Vector3::UNIT_Y
                                        : Ogre::Vector3::NEGATIVE_UNIT_Y;
        // A wall panel is shown from its front alone. Turned away, it has no transform, and
        // therefore no bound, no pick and no selection in this view.
        if (!turnsToViewer(toDraw, front))
            return false;
    } else {
        // An opening is seen from either face of its host: the front half a thickness out along
        // +Y, else the back along -Y.
        const float half = 0.5f * getThickness();
        // The two normals are opposite, so at most one of them can turn to the viewer and the
        // order of the tests does not matter. An opening of thickness 0.2 is moved 0.1 to one side
        // or the other; edge-on, neither test passes and it has no transform.
        if (turnsToViewer(toDraw, Ogre::Vector3::UNIT_Y))
            face.makeTrans(0.0f, half, 0.0f);
        else if (turnsToViewer(toDraw, Ogre::Vector3::NEGATIVE_UNIT_Y))
            face.makeTrans(0.0f, -half, 0.0f);
        else
            return false;
    }
    // The shift to the face stands on the right, so it applies in the panel's own space before the
    // turn into draw space. Of the product, the x and y rows are kept with columns 0, 2 and 3:
    // shape (2, 3) lands at x = 2 * m[0][0] + 3 * m[0][2] + m[0][3]. Column 1 drops out because
    // the shape lies at y = 0 in the panel, and the depth row is not needed for drawing.
    const Ogre::Matrix4 m = toDraw * face;
    // The shape's (x, y) stands at (x, 0, y) in the panel's space.
    out = CXAffineTransformStruct(m[0][0], m[1][0], m[0][2], m[1][2], m[0][3], m[1][3]);
    return true;
}

// For callers that already know the panel is shown. On failure it raises the soft assert and
// returns the identity, so coordinates would then pass through unchanged.
CXAffineTransformStruct CPanel::getTransformMatrix(const CView2DPanelHostResourcer* view) const {
    CXAffineTransformStruct transform;
    const bool b = getTransformMatrix(transform, view);
    CX_SOFT_ASSERT(b);
    return transform;
}

std::shared_ptr<CXBezierPath> CPanel::transformBezierPathInElevationView(const CView2DPanelHostResourcer* view) const {
    const std::shared_ptr<CXBezierPath> shape = getShape(ELEVATION_VIEW);
    if (!view || !shape)
        return nullptr;
    // The path is cloned because the transform rewrites its points: applied to the panel's own
    // shape, it would move the stored outline at each call.
    std::shared_ptr<CXBezierPath> copy = shape->clone();
    copy->transformUsingAffineTransform(getTransformMatrix(view));
    return copy;
}

// Also answers whether the panel is shown in the view: for another view kind panelView gives null,
// the transform fails and the rect stays zero. Success implies that both the shape and the
// transform exist, and the methods below rely on that.
bool CPanel::get2DBoundInEV(CXRect& rect, CView2DBaseResourcer* view) const {
    rect = CXRect::ZERO;
    const std::shared_ptr<CXBezierPath> shape = getShape(ELEVATION_VIEW);
    CXAffineTransformStruct transform;
    if (!shape || !getTransformMatrix(transform, panelView(view)))
        return false;
    rect = transform.transformRect(shape->getBounds());
    return true;
}

// ---- Picking and selection ---------------------------------------------------------------------

bool CPanel::pickXYProductInElevationView(const CXPoint& point, CObjPointer<CProduct>& result,
                                          CView2DBaseResourcer* view, float tolerance) {
    const CView2DPanelHostResourcer* elevation = panelView(view);
    const std::shared_ptr<CXBezierPath> shape = getShape(ELEVATION_VIEW);
    CXRect bound;
    // The grown bound turns distant points away before the costlier outline tests. Once
    // get2DBoundInEV has succeeded, the asserting getTransformMatrix below cannot fail for the
    // same view.
    if (!elevation || !shape || !get2DBoundInEV(bound, view) || !insideGrown(bound, tolerance, point))
        return false;
    const CXPoint local = toShape(getTransformMatrix(elevation), point);
    // A hit is either inside the outline or near its line, so a thin panel can still be caught
    // just beside its edge.
    if (shape->containsPoint(local) || shape->isPointNearStroke(local, tolerance, view->getLineWidth())) {
        result = this;
        return true;
    }
    return false;
}

bool CPanel::selectByBoundsInElevationView(const CXRect& rect, const CXPoint&, CView2DBaseResourcer* view) {
    const CView2DPanelHostResourcer* elevation = panelView(view);
    CXRect bound;
    if (!elevation || !get2DBoundInEV(bound, view))
        return false;
    // A panel wholly inside the rect is selected without a look at its outline, and one whose
    // bound misses the rect is refused. Just the partly covered ones need the stroke test below.
    if (contains(rect, bound))
        return true;
    if (!bound.intersects(rect))
        return false;
    const std::shared_ptr<CXBezierPath> shape = getShape(ELEVATION_VIEW);
    if (!shape)
        return false;
    const CXAffineTransformStruct transform = getTransformMatrix(elevation);
    // The corners are mapped one by one, as a turned panel makes the rect a slanted figure in
    // shape space. They go round the rect in order, so that neighbours in the array form its
    // sides.
    const CXPoint corners[4] = {toShape(transform, rect.origin),
                                toShape(transform, CXPoint(rect.getMaxX(), rect.origin.y)),
                                toShape(transform, CXPoint(rect.getMaxX(), rect.getMaxY())),
                                toShape(transform, CXPoint(rect.origin.x, rect.getMaxY()))};
    return shape->isPolygonIntersectsWithStroke(corners, 4, 0.6f);
}

int CPanel::pickXYHandleInElevationView(PickingParameterStruct& params, CView2DBaseResourcer* view) {
    // Reset first, so that the early returns leave no handle from an earlier pick in the
    // parameters.
    params.handle = H_None;
    const CView2DPanelHostResourcer* elevation = panelView(view);
    if (!elevation || !isVisible() || isLocked())
        return H_None;
    // A lock on either the width or the height bars the rectangle handles, the same test that
    // moveXYControlToInElevationView makes before a resize. A handle that could not be dragged is
    // thus not offered.
    if ((params.pickingMode & PM_RectHandles) && (getSizeLock() & (EAC_Width | EAC_Height)))
        return H_None;
    if ((params.pickingMode & PM_ContourMidpoints) && isGeometryLocked())
        return H_None;
    CXRect bound;
    // Growing the bound by the picking radius keeps handles on the edge reachable from outside.
    // Success also guarantees the shape and the transform used below.
    if (!get2DBoundInEV(bound, view) || !insideGrown(bound, params.radius, params.point))
        return H_None;
    const std::shared_ptr<CXBezierPath> shape = getShape(ELEVATION_VIEW);
    const CXAffineTransformStruct transform = getTransformMatrix(elevation);
    int handle =
        pickXYHandleImpl(params.point, shape.get(), transform, params.pickingMode, params.radius, params.handleOffset);
    // Away from every midpoint the vertices themselves are tried.
    if (handle < 0 && (params.pickingMode & PM_ContourMidpoints)) {
        // Both contour bits are cleared and the vertex bit set again, so the other modes asked for
        // stay in force during the second try.
        const unsigned mode =
            (params.pickingMode & ~unsigned(PM_ContourMidpoints | PM_ContourVertices)) | PM_ContourVertices;
        handle = pickXYHandleImpl(params.point, shape.get(), transform, mode, params.radius, params.handleOffset);
    }
    params.handle = handle;
    return handle;
}

CXPoint CPanel::getXYHandleLocationInElevationView(int handle, CView2DBaseResourcer* view) const {
    return getXYHandleLocationImpl(handle, getShape(ELEVATION_VIEW).get(), getTransformMatrix(panelView(view)));
}

// ---- Handle drags ------------------------------------------------------------------------------

int CPanel::moveXYControlToInElevationView(int handle, const CXPoint& point, CView2DBaseResourcer* view) {
    const CView2DPanelHostResourcer* elevation = panelView(view);
    const std::shared_ptr<CXBezierPath> shape = getShape(ELEVATION_VIEW);
    if (!elevation || !shape)
        return H_None;
    // From here on the drag is worked out in shape space, where both the outline and the resized
    // rect are expressed.
    const CXPoint p = toShape(getTransformMatrix(elevation), point);
    // Handles 0 to 7 resize the bounding rect, and those from H_FirstContourVertex up move one
    // vertex. Numbers between the two ranges are answered with H_None.
    if (handle >= 0 && handle <= 7) {
        if (getSizeLock() & (EAC_Width | EAC_Height))
            return H_None;
        const CXRect b = shape->getBounds();
        const float x = b.origin.x, y = b.origin.y, w = b.size.width, h = b.size.height;
        // A flat shape cannot be scaled back from its size: the new origin would be infinite or
        // not a number, and would be saved so.
        if (!(w >= kMinResizableSize) || !(h >= kMinResizableSize))
            return H_None;
        CXRect r;
        const int answer = calculateResizedRect(handle, p, ELEVATION_VIEW, r);
        if (answer == H_None)
            return H_None;
        // The outline may start away from the panel's origin, and the formula takes its left edge
        // x to become x * r.size.width / w after the resize. The origin makes up the difference.
        // With x = 1, w = 2 and a new rect from 1 with width 4, the edge would go to 2, so the
        // origin moves by 1 - 2 = -1 and the edge stays at 1. The shape's y is handled alike,
        // along the panel's z.
        const Ogre::Vector3 origin(r.origin.x - x * r.size.width / w, 0.0f, r.origin.y - y * r.size.height / h);
        setPlacementData(CPlacement(getPlacement().LVtoGV(origin), getDirection(), getScale()));
        // The rect is in unscaled shape units, while the setters are given scaled sizes: a width
        // of 1.5 at scale 2 is set as 3. The height takes scale.z because the shape's y stands
        // along the panel's z.
        const Ogre::Vector3& scale = getScale();
        setWidth(r.size.width * scale.x);
        setHeight(r.size.height * scale.z);
        m_activeControlIndex = H_None;
        return answer;
    }
    if (handle < H_FirstContourVertex || isGeometryLocked())
        return H_None;
    const int vertex = handle - H_FirstContourVertex;
    // The last element of the outline is no vertex of its own, so a shape of 5 elements accepts
    // vertices 0 to 3. When the vertex is out of range or the helper refuses the move, nothing
    // changes, yet the handle still becomes the active one.
    if (vertex < shape->getElementCount() - 1 && m_contourEditorHelper &&
        m_contourEditorHelper->moveContourHandle(vertex, p)) {
        // The placement change is announced from here just when adjusting the origin answers
        // false.
        if (!adjustOriginFromElevationViewShape(shape))
            onPlacementChanged();
        if (CProduct* host = elevation->getCurrentPanelHost())
            host->setStateFlags(SF_3DRepresentationInvalid);
        onHandleMoved();
    }
    m_activeControlIndex = handle;
    return handle;
}

int CPanel::insertXYControlToInElevationView(int handle, const CXPoint& point, CView2DBaseResourcer* view) {
    const CView2DPanelHostResourcer* elevation = panelView(view);
    const std::shared_ptr<CXBezierPath> shape = getShape(ELEVATION_VIEW);
    int inserted = H_None;
    // The point is converted inside the condition, after the view has been tested, because the
    // transform needs it. A refused insertion leaves H_None as the active control.
    if (elevation && shape && !isGeometryLocked() &&
        insertXYControlToImpl(handle, toShape(getTransformMatrix(elevation), point), shape.get())) {
        if (!adjustOriginFromElevationViewShape(shape))
            onPlacementChanged();
        if (CProduct* host = elevation->getCurrentPanelHost())
            host->setStateFlags(SF_3DRepresentationInvalid);
        inserted = handle;
    }
    m_activeControlIndex = inserted;
    return inserted;
}

void CPanel::removeXYControlInElevationView(int handle) {
    const std::shared_ptr<CXBezierPath> shape = getShape(ELEVATION_VIEW);
    // The order of the chain matters: the origin is adjusted only after a vertex has really been
    // removed, and the placement change is announced only if that adjustment answers false.
    if (shape && !isGeometryLocked() && removeXYControlImpl(handle, shape.get()) &&
        !adjustOriginFromElevationViewShape(shape))
        onPlacementChanged();
}

} // namespace zelkcore
