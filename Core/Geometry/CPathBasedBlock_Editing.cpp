/*
 * Turns drags, picks, flips and dimension queries in the plan into changes or readings of the
 * block's live plan outline. A point arrives in the parent's plan coordinates, is taken through
 * the placement into local ones, and the outline, the placement or both are then changed. A drag
 * of a vertex needs createContourEditorHelper beforehand, because the helper performs the move on
 * the shared outline. m_editedHandle keeps the outcome of the last drag or insertion. The
 * elevation view works from the block's projected 3D bound instead of the outline.
 */
#include "Core/Geometry/CPathBasedBlock.h"

#include "Core/Foundation/Graphics/CX2DContext.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Library/CRepresentItem.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Products/EAxesCombination.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View2D/CContourEditorHelper.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <cmath>

namespace zelkcore {

namespace {

// Option bit: the outline's points may not be edited.
constexpr uint64_t kContourFixed = 0x8000;
// Below this width or height the bounds cannot be scaled back from their size: the new origin
// divides by it.
constexpr float kMinResizableSize = 1e-6f;

// Edges count as inside, and a `by` of 0 gives the plain test. The rectangle and the point must be
// in the same coordinates: pickXYProduct calls it once with the parent's and then with local ones.
bool insideGrown(const CXRect& rect, float by, const CXPoint& point) {
    return point.x >= rect.origin.x - by && point.x <= rect.getMaxX() + by && point.y >= rect.origin.y - by &&
           point.y <= rect.getMaxY() + by;
}

} // namespace

// Gates the vertex drag, the contour editor and the picking of contour handles. Resizing by the
// rectangle does not ask it, so a generated outline can still be stretched.
bool CPathBasedBlock::isContourFixed() const {
    return (getOptionFlags() & kContourFixed) != 0;
}

// ---- Resize and contour handles ----------------------------------------------------------------

int CPathBasedBlock::calculateResizedRect(int handle, const CXPoint& localPoint, IfcGeometricProjectionEnum view,
                                          CXRect& out) const {
    // The rectangle is computed from the plan outline alone, so another view is refused even when
    // the block has an outline for it.
    const std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
    if (view != PLAN_VIEW || !shape)
        return H_None;
    const Ogre::Vector3& scale = getScale();
    // The sign is dropped so that a mirrored placement still gives positive limits, and a zero
    // scale counts as 1 to avoid dividing by it.
    const auto factor = [](float s) { return s != 0.0f ? std::fabs(s) : 1.0f; };
    ResizeLimits limits;
    // The limits apply to the size after scaling, while the rectangle is local. At a scale of 2
    // the smallest local width is 0.0095 / 2 = 0.00475 and the largest 100 / 2 = 50.
    limits.minWidth = getMinResizedRectSize() / factor(scale.x);
    limits.maxWidth = getMaxResizedRectSize() / factor(scale.x);
    limits.minHeight = getMinResizedRectSize() / factor(scale.y);
    limits.maxHeight = getMaxResizedRectSize() / factor(scale.y);
    return calculateResizedRectImpl(handle, shape->getBounds(), localPoint, out, &limits);
}

// Handles 0 to 7 belong to the bounds and those from H_FirstContourVertex on to the vertices. A
// number between the two ranges, or a negative one, is refused.
int CPathBasedBlock::moveXYControlTo(int handle, const CXPoint& point, CView2DBaseResourcer*) {
    if (handle >= 0 && handle <= 7)
        return moveResizeHandle(handle, point);
    if (handle >= H_FirstContourVertex)
        return moveContourHandle(handle, point);
    return H_None;
}

// Computes the new rectangle first, then moves the placement and rescales the outline to fit it.
// Any size lock refuses the drag, even a lock on an axis this handle would not change.
int CPathBasedBlock::moveResizeHandle(int handle, const CXPoint& point) {
    const std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
    if (hasAdditionalTransformForView(PLAN_VIEW) || !shape || getSizeLock() != 0)
        return H_None;
    const CXRect bounds = shape->getBounds();
    // These copies must be taken before the setters below, since the shape is the live outline
    // that they rescale.
    const float x = bounds.origin.x, y = bounds.origin.y, w = bounds.size.width, h = bounds.size.height;
    // An outline without width or depth cannot be scaled back from its size: the new origin
    // would be infinite or not a number, and would be saved so.
    if (!(w >= kMinResizableSize) || !(h >= kMinResizableSize))
        return H_None;
    CXRect r;
    const int answer = calculateResizedRect(handle, getPlacement().GPtoLP(point), PLAN_VIEW, r);
    if (answer == H_None)
        return H_None;
    // The new origin is chosen so that the outline, scaled about the local zero, lands on the
    // rectangle. With x = 1, w = 2 and a rectangle from 1 with width 4, the ratio is 2 and the
    // origin 1 - 2 = -1; the left edge scales to 2 and lies at -1 + 2 = 1 again.
    const float ratio = r.size.width / w;
    const CXPoint origin(r.origin.x - x * ratio, r.origin.y - y * r.size.height / h);
    // The origin is expressed in the old local system, so it has to be converted before
    // setPlacementData replaces the placement.
    const CXPoint location = getPlacement().LPtoGP(origin);
    // A plan drag knows only x and y, so the height z, the direction and the scale are carried
    // over unchanged.
    setPlacementData(CPlacement(Ogre::Vector3(location.x, location.y, getLocation().z), getDirection(), getScale()));
    const Ogre::Vector3& scale = getScale();
    // The setters take sizes under the placement's scale, whereas r is local, hence the
    // multiplication.
    _setWidth(r.size.width * scale.x);
    _setDepth(r.size.height * scale.y);
    // The thickness follows the width's ratio, not the depth's: widening from 2 to 3 gives 1.5,
    // which turns a thickness of 0.2 into 0.3.
    if (getOptionFlags() & OF_KeepProportions)
        _setHeight(ratio * getHeight());
    m_editedHandle = H_None;
    // The answer can differ from the handle passed in, so the caller must go on dragging with the
    // returned one.
    return answer;
}

// Moves one vertex through the contour editor. When there is no editor or it declines the move,
// the outline stays as it was, yet the handle is still recorded and returned, so the drag goes on.
int CPathBasedBlock::moveContourHandle(int handle, const CXPoint& point) {
    const std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
    if (hasAdditionalTransformForView(PLAN_VIEW) || !shape || isContourFixed())
        return H_None;
    const int vertex = handle - H_FirstContourVertex;
    // The last element is left out because it closes the outline and has no vertex of its own. The
    // point is converted with the placement as it is now, since the previous step's
    // afterOutlineEdit may have shifted the local origin.
    if (vertex < shape->getElementCount() - 1 && m_contourEditorHelper &&
        m_contourEditorHelper->moveContourHandle(vertex, getPlacement().GPtoLP(point))) {
        setStateFlags(SF_2DBoundInvalid);
        afterOutlineEdit();
        onHandleMoved();
    }
    m_editedHandle = handle;
    return handle;
}

// The new point is written straight into the live outline. A refusal also clears m_editedHandle,
// so a handle from an earlier edit does not linger.
int CPathBasedBlock::insertXYControlTo(int handle, const CXPoint& point) {
    const std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
    int inserted = H_None;
    if (shape && !hasAdditionalTransformForView(PLAN_VIEW) &&
        insertXYControlToImpl(handle, getPlacement().GPtoLP(point), shape.get())) {
        afterOutlineEdit();
        inserted = handle;
    }
    m_editedHandle = inserted;
    return inserted;
}

// A removed point can shrink the bounds, so the origin rule is applied again. The model is
// invalidated in either case, without asking whether the placement moved.
void CPathBasedBlock::removeXYControl(int handle) {
    const std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
    if (!shape || hasAdditionalTransformForView(PLAN_VIEW))
        return;
    if (removeXYControlImpl(handle, shape.get()))
        adjustOriginFromPlanViewShape();
    invalidateModel();
}

// The editor shares ownership of the live outline, so what it moves is the block itself. A
// rectangle handle or a fixed outline leaves an existing editor in place.
void CPathBasedBlock::createContourEditorHelper(int handle) {
    if (handle < H_FirstContourVertex || isContourFixed())
        return;
    if (std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW))
        m_contourEditorHelper = std::make_shared<CContourEditorHelper>(shape, handle - H_FirstContourVertex);
}

void CPathBasedBlock::destroyContourEditorHelper() {
    m_contourEditorHelper.reset();
}

CXPoint CPathBasedBlock::getXYHandleLocation(int handle) const {
    return getXYHandleLocationImpl(handle, getShape(PLAN_VIEW).get(), getPlacement().getAffineTransform());
}

// The handle lies lineLength beyond the maximum y edge, centred in x, and is returned in the
// parent's plan coordinates. The negated test also turns down bounds that are not a number.
bool CPathBasedBlock::getRotateHandlePointPosition(float lineLength, CXPoint& point) const {
    const CXRect b = getLocal2DBound(PLAN_VIEW);
    if (!(b.size.width > 0.0f && b.size.height > 0.0f))
        return false;
    point = getPlacement().LPtoGP(CXPoint(b.origin.x + b.size.width * 0.5f, b.origin.y + b.size.height + lineLength));
    return true;
}

bool CPathBasedBlock::getRotatingCenterPosition(CXPoint& point) const {
    const CXRect b = getLocal2DBound(PLAN_VIEW);
    if (!(b.size.width > 0.0f && b.size.height > 0.0f))
        return false;
    point = getPlacement().LPtoGP(CXPoint(b.origin.x + b.size.width * 0.5f, b.origin.y + b.size.height * 0.5f));
    return true;
}

// ---- Flips -------------------------------------------------------------------------------------

bool CPathBasedBlock::flipX() {
    const std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
    if (!shape)
        return false;
    const CXRect b = shape->getBounds();
    // Mirrors about the middle of the bounds, x' = -x + w + 2 * origin.x, so the bounds stay put.
    // For bounds from 1 to 4 the offset is 3 + 2 = 5, which swaps 1 and 4.
    shape->transformUsingAffineTransform(CXAffineTransformStruct(-1, 0, 0, 1, b.size.width + 2 * b.origin.x, 0));
    flipMaterialContour(EAC_Width);
    onPlacementChanged();
    return true;
}

bool CPathBasedBlock::flipY() {
    const std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
    if (!shape)
        return false;
    const CXRect b = shape->getBounds();
    // The same mirroring in y, with the offset taken from the height and the y origin. The
    // material contour has to be flipped along with the outline, here on the depth axis.
    shape->transformUsingAffineTransform(CXAffineTransformStruct(1, 0, 0, -1, 0, b.size.height + 2 * b.origin.y));
    flipMaterialContour(EAC_Depth);
    onPlacementChanged();
    return true;
}

bool CPathBasedBlock::flipSides() {
    const Ogre::AxisAlignedBox box = getLocalAABB(0);
    const Ogre::Quaternion q = getDirection();
    Ogre::Vector3 location = getLocation();
    if (box.isFinite()) {
        const Ogre::Vector3 low = box.getMinimum(), high = box.getMaximum();
        // The half turn sends a point p to -p, so shifting by low + high brings the box back over
        // itself. For a box from (0, 0) to (2, 1) the shift is (2, 1), and the corner (2, 1) ends
        // at (0, 0). An empty or infinite box gets no shift and turns about the local origin.
        location += q * Ogre::Vector3(low.x + high.x, low.y + high.y, 0.0f);
    }
    // The old orientation followed by a half turn about the local Z axis.
    const Ogre::Quaternion turned(-q.z, q.y, -q.x, q.w);
    setPlacementData(CPlacement(location, turned, getScale()));
    // After the turn a numbered box corner lies diagonally opposite in the plan, so the parent
    // updates the point indexes that dimensions hold on this block.
    if (CSpatialStructure* parent = getParent())
        parent->updateBoundMeasurementsPointIndexes(CObjPointer<CProduct>(this));
    onPlacementChanged();
    return true;
}

// ---- Gluing ------------------------------------------------------------------------------------

Ogre::Vector3 CPathBasedBlock::getAdjusted3DMoveDelta(const Ogre::Vector3& delta) {
    return glueLockedMoveDelta(delta, getDirection(), isElevationLocked());
}

// ---- Picking and drawing in the plan -----------------------------------------------------------

bool CPathBasedBlock::pickXYProduct(const CXPoint& point, float tolerance, CObjPointer<CProduct>& result,
                                    CView2DBaseResourcer* view, CProduct* excluded, bool pickLocked) {
    if (excluded == this || !isVisible())
        return false;
    const CXPoint local = getPlacement().GPtoLP(point);
    const float lineWidth = view ? view->getLineWidth() : 0.0f;
    // A cheap test in the parent's coordinates comes before the outline tests, which use the local
    // point. A locked block is passed over here unless pickLocked is set.
    if ((pickLocked || !isLocked()) && insideGrown(get2DBound(), tolerance, point)) {
        if (const CRepresentation* plan = getRepresentations().getFirstRepresentation(PLAN_VIEW))
            for (const auto& item : plan->getItems()) {
                const std::shared_ptr<CXBezierPath>& path = item ? item->get2DShape() : nullptr;
                // The interior counts as well as the stroke, so a click anywhere within the
                // outline hits the block.
                if (path && (path->isPointNearStroke(local, tolerance, lineWidth) || path->containsPoint(local))) {
                    result = this;
                    return true;
                }
            }
    }
    // A selected block is also hit near its selection rectangle.
    const CXRect b = getLocal2DBound(PLAN_VIEW);
    // Only a band around the rectangle's edge counts. With a tolerance of 0.1 and a rectangle from
    // 0 to 2, x = 0.05 hits at mid height and x = 0.5 does not. The lock is not asked here, so a
    // selected locked block can still be hit.
    if (hasStateFlags(SF_Selected) && b.size.width > 0.0f && b.size.height > 0.0f && insideGrown(b, tolerance, local) &&
        !insideGrown(b.insetRect(tolerance, tolerance), 0.0f, local)) {
        result = this;
        return true;
    }
    return false;
}

void CPathBasedBlock::pickXYHandle(PickingParameterStruct& params) {
    params.handle = H_None;
    if (!isVisible() || isLocked() || hasAdditionalTransformForView(PLAN_VIEW))
        return;
    if (params.pickingMode & PM_RectHandles) {
        // The rotate handle stands outside the bounds, so it is tried before the bounds test
        // below, which could reject it. With both width and depth locked it is the only handle on
        // offer.
        params.handle = getRotateHandleNumber(params.point, params.rotatingDotLineLength, params.radius);
        if ((getSizeLock() & (EAC_Width | EAC_Depth)) == (EAC_Width | EAC_Depth))
            return;
    }
    if (params.handle != H_None)
        return;
    // The rotate handle has been tried by now, so a fixed outline can still be rotated.
    if ((params.pickingMode & (PM_ContourMidpoints | PM_ContourVertices)) && isContourFixed())
        return;
    if (!insideGrown(get2DBound(), params.radius, params.point))
        return;
    params.handle = pickXYHandleImpl(params.point, getShape(PLAN_VIEW).get(), getPlacement().getAffineTransform(),
                                     params.pickingMode, params.radius, params.handleOffset);
}

int CPathBasedBlock::pickXYContourNearestHandle(const CXPoint& point, float radius, CView2DBaseResourcer* view) {
    if (!view || isContourFixed() || view->getViewKind() != PLAN_VIEW)
        return H_None;
    const std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
    int element = -1;
    if (!shape || !shape->isPointNearStroke(getPlacement().GPtoLP(point), radius, view->getLineWidth(), &element))
        return H_None;
    // Element e runs from vertex e - 1 to vertex e, so 9 + e is the handle 10 + (e - 1) of the
    // vertex where the segment starts. Element 3 gives 12, the handle of vertex 2.
    return 9 + element;
}

void CPathBasedBlock::drawSelection(CX2DContext* context, CView2DBaseResourcer* view, bool handles) {
    if (!context || !view)
        return;
    if (view->getViewKind() == ELEVATION_VIEW) {
        if (const std::shared_ptr<CXBezierPath> bound = project3DBoundToEV(view))
            context->drawShapePt(*bound, CXColor::selectionShapeColor(), view->getBuildingElementsLineWidthPt());
        return;
    }
    const CXRect b = getLocal2DBound(PLAN_VIEW);
    if (view->getViewKind() != PLAN_VIEW || !(b.size.width > 0.0f && b.size.height > 0.0f))
        return;
    // Handles appear only with the selection tool and while no operation runs, so they vanish
    // during a drag.
    const bool showHandles = handles && isVisible() && !view->areHandlesHidden() &&
                             view->getCurrent2DTool() == E2DT_Selection && getCurrentOper() == EOper_None &&
                             !hasAdditionalTransformForView(PLAN_VIEW);
    const bool sizeLocked = (getSizeLock() & (EAC_Width | EAC_Depth)) != 0;
    // Style 0 draws no handles, 1 the free ones and 2 those of a locked block. A lock on width or
    // depth alone is enough for 2, although pickXYHandle stops offering resize handles only when
    // both are locked.
    const int style = showHandles ? (isLocked() || sizeLocked ? 2 : 1) : 0;
    CXPoint rotate;
    const bool hasRotate = showHandles && getRotateHandlePointPosition(view->getRotatingDotLineLength(this), rotate);
    drawRectSelection(context, view, b, getPlacement().getAffineTransform(), view->getBuildingElementsLineWidthPt(),
                      style, hasRotate ? &rotate : nullptr, isLocked() ? 2 : 1);
}

// ---- Elevation view ----------------------------------------------------------------------------

bool CPathBasedBlock::get2DBoundInEV(CXRect& rect, CView2DBaseResourcer* view) const {
    return project3DBoundToEV(rect, view);
}

bool CPathBasedBlock::pickXYProductInElevationView(const CXPoint& point, CObjPointer<CProduct>& result,
                                                   CView2DBaseResourcer* view, float tolerance) {
    return pickXYProductRectInElevationView(point, tolerance, result, view);
}

bool CPathBasedBlock::selectByBoundsInElevationView(const CXRect& rect, const CXPoint&, CView2DBaseResourcer* view) {
    return selectProductRectByBoundsInElevationView(rect, view);
}

void CPathBasedBlock::flipAroundPt(const CXPoint& point, CView2DBaseResourcer* view) {
    flipDrawInSliceProductAroundPt(point, view);
}

// Which bit of subType counts depends on the parent: 0x2 inside a group, 0x4 elsewhere. A block
// without a parent belongs to neither.
bool CPathBasedBlock::isEVProduct(int subType) const {
    const CSpatialStructure* parent = getParent();
    if (!parent)
        return false;
    return (subType & (parent->isKindOf(ECI_Group) ? 0x2 : 0x4)) != 0;
}

bool CPathBasedBlock::canUseAutoRepresentation(IfcGeometricProjectionEnum view, int usage) const {
    if (view != PLAN_VIEW)
        return usage != 0;
    if (usage == 0 || (usage & 0x1))
        return true;
    // The pitch is in radians, so the threshold of 0.1 degrees is about 0.00175; smaller tilts
    // count as lying flat.
    if (usage & 0x2)
        return std::fabs(getPitch()) > 0.1f * float(M_PI) / 180.0f;
    return false;
}

// ---- Dimension points --------------------------------------------------------------------------

int CPathBasedBlock::getMeasurementPointsCount() const {
    const std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
    // The closing element has no vertex, which leaves n - 1 vertices plus 3 bounds corners plus 8
    // box corners, n + 10 in all. A four-sided outline has 5 elements and so 15 points: 0-3, 4-6
    // and 7-14.
    return shape ? shape->getElementCount() + 10 : 0;
}

// The plan binds to the vertices and other views to the box corners; the three bounds corners fall
// in neither range. Without an outline the count is 0 and the indexes turn negative, so code using
// them must test the outline first.
int CPathBasedBlock::getFirstBindingIndex(IfcGeometricProjectionEnum view) const {
    return view == PLAN_VIEW ? 0 : getMeasurementPointsCount() - 8;
}

int CPathBasedBlock::getLastBindingIndex(IfcGeometricProjectionEnum view) const {
    return view == PLAN_VIEW ? getMeasurementPointsCount() - 12 : getMeasurementPointsCount() - 1;
}

// Points are in local coordinates. An index out of range or a missing outline gives zero, which a
// caller cannot tell from a real point at the origin.
Ogre::Vector3 CPathBasedBlock::getMeasurementPointAt(int index) const {
    const std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
    if (!shape || index < 0)
        return Ogre::Vector3::ZERO;
    const int last = getLastBindingIndex(PLAN_VIEW), first3D = getFirstBindingIndex(ELEVATION_VIEW);
    if (index <= last) {
        const float* floats = nullptr;
        const int count = CXBezierPath::floatsPerElement(shape->elementAtIndex(index, &floats));
        if (!floats || count < 2)
            return Ogre::Vector3::ZERO;
        // An element's end point is its last pair of floats, after any control points: with six
        // floats, indexes 4 and 5 are read.
        return Ogre::Vector3(floats[count - 2], floats[count - 1], 0.0f);
    }
    if (index <= last + 3) {
        const CXRect b = shape->getBounds();
        if (!(b.size.width > 0.0f && b.size.height > 0.0f))
            return Ogre::Vector3::ZERO;
        // addOperMeasurements relies on this order: the first two corners span the left side, the
        // last two the side at maximum y.
        const CXPoint corners[3] = {{b.origin.x, b.origin.y}, {b.origin.x, b.getMaxY()}, {b.getMaxX(), b.getMaxY()}};
        const CXPoint& c = corners[index - last - 1];
        return Ogre::Vector3(c.x, c.y, 0.0f);
    }
    if (index >= first3D && index < first3D + 8) {
        const Ogre::AxisAlignedBox box = getLocalAABB(0);
        if (!box.isFinite())
            return Ogre::Vector3::ZERO;
        return box.getAllCorners()[index - first3D];
    }
    return Ogre::Vector3::ZERO;
}

} // namespace zelkcore
