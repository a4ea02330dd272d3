/*
 * Edits a panel's outline and keeps its origin, placement, size and fillings in step with it. An
 * outline edit changes the stored path in place, then updates the fillings, then lets the origin
 * rule move the panel to suit the new outline, and last announces the change. Resize handles take
 * another path: they set a new placement and then the width and depth. The handle edits test a
 * lock before they change anything, while the rebuild methods test none and leave that to their
 * callers. Points from the plan view are taken into the panel's local space before they meet the
 * outline. The remaining methods pick, draw and measure the outline without changing it.
 */
#include "Core/Walls/CPanel.h"

#include "Core/Foundation/Geometry/CXAffineTransformStruct.h"
#include "Core/Foundation/Graphics/CX2DContext.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Library/CRepresentItem.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Products/EAxesCombination.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/View2D/CContourEditorHelper.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zelkcore {

namespace {

// Option bit: the outline's points may not be edited.
constexpr uint64_t kGeometryLock = 0x8000;
// A shape narrower or lower than this has no resize handles: the new origin divides by its size.
constexpr float kMinResizableSize = 1e-6f;

// Bounds included.
bool containsPoint(const CXRect& rect, const CXPoint& point) {
    return point.x >= rect.origin.x && point.x <= rect.getMaxX() && point.y >= rect.origin.y &&
           point.y <= rect.getMaxY();
}

} // namespace

bool CPanel::isGeometryLocked() const { return (getOptionFlags() & kGeometryLock) != 0; }

// ---- Shapes ------------------------------------------------------------------------------------

std::shared_ptr<CXBezierPath> CPanel::getShape(IfcGeometricProjectionEnum view) const {
    // The path returned is the stored one, not a copy, so a change made through it changes the
    // panel. It must be followed by the same steps as the edits below.
    return getRepresentations().getFirstRepresentationModelShape(view);
}

std::shared_ptr<CXBezierPath> CPanel::getEditedShape() const {
    return getShape(isEditedInElevation() ? ELEVATION_VIEW : PLAN_VIEW);
}

std::shared_ptr<CXBezierPath> CPanel::getGlobalShape(IfcGeometricProjectionEnum view) const {
    const std::shared_ptr<CXBezierPath> shape = getShape(view);
    if (!shape)
        return nullptr;
    // The stored outline must stay in local coordinates, so a clone is transformed.
    std::shared_ptr<CXBezierPath> copy = shape->clone();
    const Ogre::Matrix3 m = get2DTransform(this, getMyBuildingStorey());
    // The matrix is indexed by row and column, while the affine struct takes the image of X, then
    // the image of Y, then the shift. A quarter turn with m[1][0] = 1 and m[0][1] = -1 becomes (0,
    // 1, -1, 0, tx, ty).
    copy->transformUsingAffineTransform(CXAffineTransformStruct(m[0][0], m[1][0], m[0][1], m[1][1], m[0][2], m[1][2]));
    return copy;
}

CXRect CPanel::getLocal2DBound(IfcGeometricProjectionEnum view) const {
    const std::shared_ptr<CXBezierPath> shape = getShape(view);
    // A missing shape gives the zero rectangle, which the rotation methods below treat as nothing
    // to rotate.
    return shape ? shape->getBounds() : CXRect::ZERO;
}

CRepresentation* CPanel::createRepresentation(IfcGeometricProjectionEnum view, float scale) {
    CRepresentation* representation = CBuildingElement::createRepresentation(view, scale);
    // These three views get one item to hold a shape. The test for an empty list keeps a
    // representation that already has items as it is.
    if (representation && representation->getItems().empty() &&
        (view == MODEL_VIEW || view == PLAN_VIEW || view == ELEVATION_VIEW))
        representation->createNewItem(ERIT_None, unsigned(-1));
    return representation;
}

// ---- Origin rule -------------------------------------------------------------------------------

bool CPanel::adjustOriginFromElevationViewShape(const std::shared_ptr<CXBezierPath>& path) {
    if (!path)
        return false;
    // The elevation outline's y is the panel's height, so the lower left corner of its bounds is
    // the local point (m.x, 0, m.y). If the left edge was dragged to -0.2, the path is shifted by
    // +0.2 and the panel moves by -0.2 along its X axis: the outline stays where it was in space
    // and starts at zero again.
    const CXPoint m = path->getBounds().origin;
    const Ogre::Vector3 g = getPlacement().LVtoGV(Ogre::Vector3(m.x, 0.0f, m.y));
    // A squared distance of 1e-12 is a shift of 1e-6. Below that nothing is moved, and false tells
    // the caller that the origin stayed.
    if (getLocation().squaredDistance(g) < 1e-12f)
        return false;
    // The shift of the path and the move of the panel belong together; either one alone would
    // displace the outline.
    path->transformUsingAffineTransform(CXAffineTransformStruct(1, 0, 0, 1, -m.x, -m.y));
    moveTo(g, false);
    return true;
}

void CPanel::afterOutlineEdit(const std::shared_ptr<CXBezierPath>& shape, IfcGeometricProjectionEnum view) {
    updateFillingsStretchedCoordinates();
    const bool moved =
        view == ELEVATION_VIEW ? adjustOriginFromElevationViewShape(shape) : adjustOriginFromPlanViewShape(shape);
    // When the origin rule has moved the panel, the move stands for the change. The model is
    // invalidated here only for an edit that left the origin in place.
    if (!moved)
        invalidateModel();
}

bool CPanel::rebuildShapeFromGShape(const std::shared_ptr<CXBezierPath>& path) {
    const std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
    if (!path || !shape)
        return false;
    // `path` must not be the stored outline itself, since that is emptied before the points are
    // copied in.
    shape->removeAllPoints();
    shape->appendBezierPath(path.get());
    // The new points come in the coordinates the panel is placed in, so the inverse placement
    // turns them into local ones. This must happen before the origin rule changes the placement.
    shape->transformUsingAffineTransform(getPlacement().getAffineInverseTransform());
    afterOutlineEdit(shape, PLAN_VIEW);
    return true;
}

bool CPanel::rebuildShapeFromLShape(const std::shared_ptr<CXBezierPath>& path, IfcGeometricProjectionEnum view,
                                    bool adjustOrigin) {
    const std::shared_ptr<CXBezierPath> shape = getShape(view);
    if (!path || !shape)
        return false;
    // A caller may edit the stored outline directly and pass it back. Clearing it would then lose
    // the points, so only the follow-up steps run.
    if (path != shape) {
        shape->removeAllPoints();
        shape->appendBezierPath(path.get());
    }
    updateFillingsStretchedCoordinates();
    // Views other than plan and elevation have no origin rule and keep the origin even when the
    // adjustment is asked for.
    if (adjustOrigin) {
        if (view == ELEVATION_VIEW)
            adjustOriginFromElevationViewShape(shape);
        else if (view == PLAN_VIEW)
            adjustOriginFromPlanViewShape(shape);
    }
    // Called even when the origin did not move, because the outline has changed in any case.
    onPlacementChanged();
    return true;
}

bool CPanel::rebuildShapeElement(const float* points, int count, CXBezierPathElement type, int elementIndex,
                                 IfcGeometricProjectionEnum view) {
    const std::shared_ptr<CXBezierPath> shape = getShape(view);
    if (!shape)
        return false;
    // The element index, type and float count are passed on as given, so they must fit an element
    // the path has.
    shape->setAssociatedFloats(points, count, type, elementIndex);
    updateFillingsStretchedCoordinates();
    if (view == ELEVATION_VIEW)
        adjustOriginFromElevationViewShape(shape);
    else if (view == PLAN_VIEW)
        adjustOriginFromPlanViewShape(shape);
    onPlacementChanged();
    return true;
}

bool CPanel::flattenContourSegment(float koef, int segment) {
    if (isLocked() || isGeometryLocked())
        return false;
    const std::shared_ptr<CXBezierPath> shape = getEditedShape();
    // `koef` blends both limits linearly: 0 gives 0.001 and 0.08726646, 1 gives 0.01 and
    // 0.3141593. When the path reports that nothing was flattened, the steps below are skipped.
    if (!shape || !shape->flattenSegment(0.009f * koef + 0.001f, 0.22689284f * koef + 0.08726646f, segment))
        return false;
    updateFillingsStretchedCoordinates();
    if (isEditedInElevation())
        adjustOriginFromElevationViewShape(shape);
    else
        adjustOriginFromPlanViewShape(shape);
    onPlacementChanged();
    return true;
}

// ---- Handles -----------------------------------------------------------------------------------

int CPanel::calculateResizedRect(int handle, const CXPoint& localPoint, IfcGeometricProjectionEnum view,
                                 CXRect& out) const {
    if (view != PLAN_VIEW && view != ELEVATION_VIEW)
        return H_None;
    const std::shared_ptr<CXBezierPath> shape = getShape(view);
    if (!shape)
        return H_None;
    const Ogre::Vector3& scale = getScale();
    // The sign is dropped because a mirrored panel has a negative scale but a positive size. A
    // zero scale counts as 1 to avoid dividing by zero.
    const auto factor = [](float s) { return s != 0.0f ? std::fabs(s) : 1.0f; };
    const float sx = factor(scale.x), sOther = factor(view == PLAN_VIEW ? scale.y : scale.z);
    ResizeLimits limits;
    // The limits are real sizes, while the bounds are local and unscaled. With a scale of 2, a
    // minimum of 0.1 becomes 0.05 in local units.
    limits.minWidth = getMinResizedRectSize() / sx;
    limits.maxWidth = getMaxResizedRectSize() / sx;
    limits.minHeight = getMinResizedRectSize() / sOther;
    limits.maxHeight = getMaxResizedRectSize() / sOther;
    return calculateResizedRectImpl(handle, shape->getBounds(), localPoint, out, &limits);
}

int CPanel::moveXYControlTo(int handle, const CXPoint& point, CView2DBaseResourcer*) {
    // Numbers 0 to 7 are the resize handles and those from H_FirstContourVertex on are outline
    // vertices. A number between the two ranges moves nothing.
    if (handle >= 0 && handle <= 7)
        return moveResizeHandle(handle, point);
    if (handle >= H_FirstContourVertex)
        return moveContourHandle(handle, point);
    return H_None;
}

int CPanel::moveResizeHandle(int handle, const CXPoint& point) {
    const std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
    // One locked dimension is enough to refuse all eight handles.
    if (!shape || (getSizeLock() & (EAC_Width | EAC_Depth)))
        return H_None;
    const CXRect bounds = shape->getBounds();
    const float x = bounds.origin.x, y = bounds.origin.y, w = bounds.size.width, h = bounds.size.height;
    // A flat outline cannot be scaled back from its size: the new origin would be infinite or
    // not a number, and would be saved so.
    if (!(w >= kMinResizableSize) || !(h >= kMinResizableSize))
        return H_None;
    CXRect resized;
    const int answer = calculateResizedRect(handle, getPlacement().GPtoLP(point), PLAN_VIEW, resized);
    if (answer == H_None)
        return H_None;
    // Scaling the outline about its local origin moves its corner from x to x * newWidth / w, and
    // the new origin makes up for that. With x = -0.5 and w = 1, a right edge dragged to 1.5 gives
    // a width of 2: the corner scales to -1, so the origin becomes -0.5 + 1 = 0.5 and the left
    // edge stays at -0.5.
    const CXPoint origin(resized.origin.x - x * resized.size.width / w, resized.origin.y - y * resized.size.height / h);
    const CXPoint location = getPlacement().LPtoGP(origin);
    // Only the plan position changes; height, direction and scale are carried over. The location
    // had to be computed with the old placement, before this replaces it.
    setPlacementData(CPlacement(Ogre::Vector3(location.x, location.y, getLocation().z), getDirection(), getScale()));
    const Ogre::Vector3& scale = getScale();
    // The resized rectangle is in unscaled local units, so the scale is put back: 0.8 at a scale
    // of 2 sets a width of 1.6.
    setWidth(resized.size.width * scale.x);
    setDepth(resized.size.height * scale.y);
    m_activeControlIndex = H_None;
    return answer;
}

int CPanel::moveContourHandle(int handle, const CXPoint& point) {
    if (isGeometryLocked())
        return H_None;
    const std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
    const int vertex = handle - H_FirstContourVertex;
    // The path's last element is not offered as a vertex. The vertex moves only while a contour
    // editor helper exists, so createContourEditorHelper has to come first.
    if (shape && vertex < shape->getElementCount() - 1 && m_contourEditorHelper &&
        m_contourEditorHelper->moveContourHandle(vertex, getPlacement().GPtoLP(point))) {
        // The kept 2D bound no longer fits the outline, so it is marked before the follow-up steps
        // run.
        setStateFlags(SF_2DBoundInvalid);
        afterOutlineEdit(shape, PLAN_VIEW);
        onHandleMoved();
    }
    // The handle stays active even when the vertex did not move, so a drag can go on after a
    // refused step.
    m_activeControlIndex = handle;
    return handle;
}

int CPanel::insertXYControlTo(int handle, const CXPoint& point) {
    const std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
    int inserted = H_None;
    // The insertion edits the path, so it stands last in the condition: a missing shape or a lock
    // ends the test before the path is touched.
    if (shape && !isGeometryLocked() && insertXYControlToImpl(handle, getPlacement().GPtoLP(point), shape.get())) {
        afterOutlineEdit(shape, PLAN_VIEW);
        inserted = handle;
    }
    m_activeControlIndex = inserted;
    return inserted;
}

void CPanel::removeXYControl(int handle) {
    const std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
    // As with insertion, the lock is tested before the call that edits the path, and the follow-up
    // runs only when a point was removed.
    if (shape && !isGeometryLocked() && removeXYControlImpl(handle, shape.get()))
        afterOutlineEdit(shape, PLAN_VIEW);
}

void CPanel::createContourEditorHelper(int handle) {
    if (handle < H_FirstContourVertex || isGeometryLocked())
        return;
    // The helper gets the stored outline, not a copy, so its moves reach the panel directly.
    // Handles are turned into vertex numbers from 0, and a new helper replaces the one before it.
    if (std::shared_ptr<CXBezierPath> shape = getEditedShape())
        m_contourEditorHelper = std::make_shared<CContourEditorHelper>(shape, handle - H_FirstContourVertex);
}

void CPanel::destroyContourEditorHelper() { m_contourEditorHelper.reset(); }

CXPoint CPanel::getXYHandleLocation(int handle) const {
    return getXYHandleLocationImpl(handle, getShape(PLAN_VIEW).get(), getPlacement().getAffineTransform());
}

void CPanel::pickXYHandle(PickingParameterStruct& params) {
    // Cleared first, so each early return below reports that no handle was picked.
    params.handle = H_None;
    if (!isVisible() || isLocked())
        return;
    // Here both width and depth must be locked before the resize handles stop being pickable.
    if ((params.pickingMode & PM_RectHandles) && (getSizeLock() & (EAC_Width | EAC_Depth)) == (EAC_Width | EAC_Depth))
        return;
    // A request that includes outline points ends here for a locked outline, even if it asks for
    // resize handles as well.
    if ((params.pickingMode & (PM_ContourMidpoints | PM_ContourVertices)) && isGeometryLocked())
        return;
    // A negative inset enlarges the bound, so handles on the border can be caught from slightly
    // outside: a radius of 0.1 turns the range 0 to 1 into -0.1 to 1.1.
    const CXRect bound = get2DBound().insetRect(-params.radius, -params.radius);
    if (!containsPoint(bound, params.point))
        return;
    params.handle = pickXYHandleImpl(params.point, getShape(PLAN_VIEW).get(), getPlacement().getAffineTransform(),
                                     params.pickingMode, params.radius, params.handleOffset);
}

int CPanel::pickXYContourNearestHandle(const CXPoint& point, float radius, CView2DBaseResourcer* view) {
    if (!view || isGeometryLocked())
        return H_None;
    std::shared_ptr<CXBezierPath> shape;
    CXPoint local;
    if (view->getViewKind() == PLAN_VIEW) {
        shape = getShape(PLAN_VIEW);
        local = getPlacement().GPtoLP(point);
    } else if (view->getViewKind() == ELEVATION_VIEW && isEditedInElevation()) {
        shape = getShape(ELEVATION_VIEW);
        // In elevation the point is in the view's coordinates, so the shape-to-view transform is
        // inverted. If it has no inverse, the point is used unchanged. The cast relies on
        // elevation views being panel host resourcers.
        CXAffineTransformStruct toShape = getTransformMatrix(static_cast<const CView2DPanelHostResourcer*>(view));
        local = toShape.invert() ? toShape.transformPoint(point) : point;
    } else {
        return H_None;
    }
    if (!shape)
        return H_None;
    int element = -1;
    shape->isPointNearStroke(local, radius, view->getLineWidth(), &element);
    // Path elements are numbered after the resize handles: element 0 gives 9 and element 3 gives
    // 12. If no element is found, the initial -1 gives 8.
    return element + 9;
}

// ---- Picking -----------------------------------------------------------------------------------

bool CPanel::pickXYProduct(const CXPoint& point, float tolerance, CObjPointer<CProduct>& result,
                           CView2DBaseResourcer* view, CProduct* excluded, bool pickLocked) {
    const EClassIdentification classId = getClassId();
    // These two kinds use the general pick of building elements, so none of the tests below apply
    // to them.
    if (classId == ECI_SlabOpening || classId == ECI_RoomSlab)
        return CBuildingElement::pickXYProduct(point, tolerance, result, view, excluded, pickLocked);
    if ((isLocked() && !pickLocked) || excluded == this || !isVisible())
        return false;
    // The enlarged bound is a quick test that spares distant panels the exact test of each path.
    const CXRect bound = get2DBound().insetRect(-tolerance, -tolerance);
    if (!containsPoint(bound, point))
        return false;
    const CRepresentation* plan = getRepresentations().getFirstRepresentation(PLAN_VIEW);
    if (!plan)
        return false;
    const CXPoint local = getPlacement().GPtoLP(point);
    const float lineWidth = view ? view->getLineWidth() : 0.0f;
    for (const auto& item : plan->getItems()) {
        const std::shared_ptr<CXBezierPath>& path = item ? item->get2DShape() : nullptr;
        // A hit is either near the line or inside the shape, so a click in the middle of the panel
        // counts, and so does one just outside its edge. The first matching item decides.
        if (path && (path->isPointNearStroke(local, tolerance, lineWidth) || path->containsPoint(local))) {
            result = this;
            return true;
        }
    }
    return false;
}

void CPanel::drawSelection(CX2DContext* context, CView2DBaseResourcer* view, bool) {
    const std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
    if (!context || !view || !shape)
        return;
    const CXAffineTransformStruct transform = getPlacement().getAffineTransform();
    // The transform applies only up to the matching restore, so nothing may return in between.
    context->saveGraphicsStateAndClip();
    context->concatTransform(transform);
    // The context strokes the path's built form, which edits of the outline drop.
    shape->ensureNativeGeometryValid();
    context->drawShapePt(*shape, CXColor::selectionShapeColor(), view->getBuildingElementsLineWidthPt());
    context->restoreGraphicsState();
    // The outline is still drawn for a hidden panel or during an operation; only the handle dots
    // are left out.
    if (!isVisible() || view->areHandlesHidden() || getCurrentOper() != EOper_None)
        return;
    const int style = isLocked() || isGeometryLocked() ? 2 : 1;
    // The dots are drawn untransformed, so that they keep their screen size.
    for (int handle = 0; handle < 8; ++handle)
        drawHandleAt(context, view, getHandlePointForRectRepresentationProduct(handle, shape->getBounds(), transform),
                     style);
}

bool CPanel::getRotateHandlePointPosition(float offset, CXPoint& point) const {
    const CXRect b = getLocal2DBound(PLAN_VIEW);
    if (!canRotate() || !(b.size.width > 0.0f && b.size.height > 0.0f))
        return false;
    // The handle sits over the middle of the upper side, `offset` beyond it in local units, so it
    // turns with the panel. Bounds of 2 by 1 at the origin and an offset of 0.3 give the local
    // point (1, 1.3).
    point = getPlacement().LPtoGP(CXPoint(b.origin.x + b.size.width * 0.5f, b.origin.y + b.size.height + offset));
    return true;
}

bool CPanel::getRotatingCenterPosition(CXPoint& point) const {
    const CXRect b = getLocal2DBound(PLAN_VIEW);
    if (!canRotate() || !(b.size.width > 0.0f && b.size.height > 0.0f))
        return false;
    // The centre is that of the outline's bounds, which need not be the placement's origin.
    point = getPlacement().LPtoGP(CXPoint(b.origin.x + b.size.width * 0.5f, b.origin.y + b.size.height * 0.5f));
    return true;
}

// ---- Dimension points --------------------------------------------------------------------------

int CPanel::getMeasurementPointsCount() const {
    const std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
    // A path of n elements has n - 1 outline points and three corners of its bounds. A rectangle
    // made of a start, three lines and a close has n = 5 and so 7 points: 0 to 3 are vertices, 4
    // to 6 are corners.
    return shape ? shape->getElementCount() + 2 : 0;
}

int CPanel::getFirstBindingIndex(IfcGeometricProjectionEnum view) const { return view == PLAN_VIEW ? 0 : -1; }

int CPanel::getLastBindingIndex(IfcGeometricProjectionEnum view) const {
    // Taking off 4 leaves n - 2, the last outline point, so the corners of the bounds are not
    // bound to. Without a shape the result is -4, below the first index, and the range is empty.
    return view == PLAN_VIEW ? getMeasurementPointsCount() - 4 : -1;
}

Ogre::Vector3 CPanel::getMeasurementPointAt(int index) const {
    const std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
    if (!shape || index < 0)
        return Ogre::Vector3::ZERO;
    const int n = shape->getElementCount();
    if (index <= n - 2) {
        const float* floats = nullptr;
        // The last two floats are the element's end point. A curve with six floats gives the fifth
        // and sixth, so its control points are never measured.
        const int count = CXBezierPath::floatsPerElement(shape->elementAtIndex(index, &floats));
        if (!floats || count < 2)
            return Ogre::Vector3::ZERO;
        return Ogre::Vector3(floats[count - 2], floats[count - 1], 0.0f);
    }
    const CXRect b = shape->getBounds();
    // A flat outline has no usable corners, so the zero point is returned for them, while its own
    // vertices above stay available.
    if (!(b.size.width > 0.0f && b.size.height > 0.0f))
        return Ogre::Vector3::ZERO;
    // The three corners follow the outline points in a fixed order: lower left, upper left, upper
    // right. The lower right one has no index.
    if (index == n - 1)
        return Ogre::Vector3(b.origin.x, b.origin.y, 0.0f);
    if (index == n)
        return Ogre::Vector3(b.origin.x, b.origin.y + b.size.height, 0.0f);
    if (index == n + 1)
        return Ogre::Vector3(b.origin.x + b.size.width, b.origin.y + b.size.height, 0.0f);
    return Ogre::Vector3::ZERO;
}

} // namespace zelkcore
