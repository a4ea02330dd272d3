// The column in the plan and in the elevation: drawing, selection, handles and resizing.
#include "Core/Rooms/CColumn.h"

#include "Core/Foundation/Graphics/CX2DContext.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentItem.h"
#include "Core/Library/CRepresentation.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"

#include <cmath>

namespace zelkcore {

namespace {

// Half of one 8-bit step: a colour below it would not show.
constexpr float kVisibleAlpha = 0.0019607844f;
// Callers test this mask in two ways: one locked direction is enough to refuse a resize, while
// picking a resize handle is ruled out when both are locked.
constexpr unsigned kPlanAxes = EAC_Width | EAC_Depth;

// The edges count as inside, and the tolerance widens the rectangle on all four sides: with x from
// 0 to 2 and a tolerance of 0.25, 2.25 is still inside.
bool isInside(const CXRect& rect, float tolerance, const CXPoint& point) {
    return point.x >= rect.origin.x - tolerance && point.x <= rect.origin.x + rect.size.width + tolerance &&
           point.y >= rect.origin.y - tolerance && point.y <= rect.origin.y + rect.size.height + tolerance;
}

} // namespace

// ---- Plan ------------------------------------------------------------------------------------

void CColumn::draw(CX2DContext* context, CView2DBaseResourcer* view) {
    if (view)
        drawImpl(context, view, view->getBuildingElementsLineWidthPt());
}

void CColumn::drawSelection(CX2DContext* context, CView2DBaseResourcer* view, bool handles) {
    if (!context || !view)
        return;
    // In the elevation the selection is just the outline of the projected box, without handles;
    // there may be no outline to draw.
    if (view->getViewKind() == ELEVATION_VIEW) {
        if (const std::shared_ptr<CXBezierPath> outline = project3DBoundToEV(view)) {
            outline->ensureNativeGeometryValid();
            context->drawShapePt(*outline, CXColor::selectionShapeColor(), view->getFurnitureLineWidthPt(context->getDPI()));
        }
        return;
    }
    // Handles disappear while an operation runs on the column.
    const bool showHandles = handles && isVisible() && !view->areHandlesHidden() && getCurrentOper() == EOper_None;
    // Style 0 draws no handles, 1 is for a column that can be resized, and 2 is for one that is
    // locked or has a plan direction locked.
    const int style = !showHandles ? 0 : isLocked() || (getSizeLock() & kPlanAxes) != 0 ? 2 : 1;
    CXPoint rotate;
    // The position is asked for just when handles show; otherwise rotate stays unset and a null
    // pointer is passed on.
    const bool hasRotate = showHandles && getRotateHandlePointPosition(view->getRotatingDotLineLength(this), rotate);
    drawRectSelection(context, view, getLocal2DBound(PLAN_VIEW), getPlacement().getAffineTransform(),
                      view->getBuildingElementsLineWidthPt(), style, hasRotate ? &rotate : nullptr,
                      isLocked() ? 2 : 1);
}

void CColumn::pickXYHandle(PickingParameterStruct& params) {
    // Cleared first, so the early returns below leave no handle from an earlier pick.
    params.handle = H_None;
    if (isLocked() || !isVisible())
        return;
    // The rotate handle is tried before the size lock and the bounds are looked at: a column of
    // locked size can still be turned, and a handle standing off the rectangle is not ruled out by
    // the bounds test.
    params.handle = getRotateHandleNumber(params.point, params.rotatingDotLineLength, params.radius);
    if (params.handle != H_None || (getSizeLock() & kPlanAxes) == kPlanAxes)
        return;
    if (!isInside(get2DBound(), params.radius, params.point))
        return;
    // The local bound goes in with the placement's transform, so the handles follow a turned
    // column.
    params.handle = getHandleNumberForRectRepresentationProduct(params.point, getLocal2DBound(PLAN_VIEW),
                                                                getPlacement().getAffineTransform(), params.radius,
                                                                params.handleOffset, params.pickingMode & PM_HandleVisibility);
}

// Uses the same bound and transform as drawSelection and pickXYHandle, so that a handle is
// reported where it is drawn and picked.
CXPoint CColumn::getXYHandleLocation(int handle) const {
    return getHandlePointForRectRepresentationProduct(handle, getLocal2DBound(PLAN_VIEW),
                                                      getPlacement().getAffineTransform());
}

int CColumn::calculateResizedRect(int handle, const CXRect& rect, const CXPoint& point, CXRect& out) {
    // The limits hold for the drawn size; the rectangle is the unscaled local bound.
    const Ogre::Vector3& scale = getScale();
    // With a scale of 2, a smallest drawn size of 0.1 becomes a local limit of 0.05. The sign is
    // dropped because a mirrored column has the same limits, and a scale of 0 counts as 1 to avoid
    // dividing by zero.
    const float sx = std::fabs(scale.x) > 0.0f ? std::fabs(scale.x) : 1.0f;
    const float sy = std::fabs(scale.y) > 0.0f ? std::fabs(scale.y) : 1.0f;
    const ResizeLimits limits{getMinResizedRectSize() / sx, getMaxResizedRectSize() / sx, getMinResizedRectSize() / sy,
                              getMaxResizedRectSize() / sy};
    return calculateResizedRectImpl(handle, rect, point, out, &limits);
}

int CColumn::moveXYControlTo(int handle, const CXPoint& point, CView2DBaseResourcer*) {
    if ((getSizeLock() & kPlanAxes) != 0)
        return H_None;
    const CXRect old = getLocal2DBound(PLAN_VIEW);
    // An empty plan bound gives no size to start from, so the drag is refused.
    if (!(old.size.width > 0.0f) || !(old.size.height > 0.0f))
        return H_None;
    CXRect resized;
    // The handle's point is turned into local space, where the old bound lies.
    const int answer = calculateResizedRect(handle, old, getPlacement().GPtoLP(point), resized);
    if (answer == H_None)
        return H_None;
    // The new location is worked out while the placement still matches the old bound.
    const CXPoint location = locationForResizedBound(old, resized);
    // Local sizes become drawn sizes here, before _setWidth and _setDepth write new scales. A
    // bound 0.5 wide at scale 2 dragged to 0.75 gives a width of 1.5, and with a model box 0.5
    // wide _setWidth then sets the scale to 3.
    const float width = resized.size.width * getScale().x, depth = resized.size.height * getScale().y;
    moveTo(Ogre::Vector3(location.x, location.y, getLocation().z), false);
    _setWidth(width);
    _setDepth(depth);
    return answer;
}

// In a horizontal move the z of both vectors is dropped: a delta of (1, 0, 0.2) with a correction
// of (0.5, 0, 0.1) gives (1.5, 0, 0). Otherwise the correction is ignored.
Ogre::Vector3 CColumn::getAdjusted3DMoveDelta(const Ogre::Vector3& delta, const Ogre::Vector3& correction,
                                              bool horizontal) const {
    if (!horizontal)
        return delta;
    return Ogre::Vector3(delta.x + correction.x, delta.y + correction.y, 0.0f);
}

// ---- Elevation -------------------------------------------------------------------------------

CXAffineTransformStruct CColumn::localToEVDrawSpaceMatrix(const CView2DBaseResourcer* view) const {
    CXAffineTransformStruct transform;
    if (const auto* elevation = dynamic_cast<const CView2DPanelHostResourcer*>(view);
        elevation && elevation->getCurrentPanelHost()) {
        // Ogre keeps the translation in the fourth column of the matrix. Just its x and y are
        // taken, which leaves out any turn or scale; without a current panel host the transform
        // stays as constructed.
        const Ogre::Matrix4 toDrawSpace = elevation->productToDrawSpace(this);
        transform.tx = toDrawSpace[0][3];
        transform.ty = toDrawSpace[1][3];
    }
    return transform;
}

// False means that nothing was drawn here. Once the outline is drawn the answer is true, whether
// or not a hatch follows.
bool CColumn::drawAutoReprItemImpl(CX2DContext* context, CView2DBaseResourcer* view, CRepresentItem* item) {
    if (!context || !view || !item || view->getViewKind() != ELEVATION_VIEW)
        return false;
    const CRepresentation* representation = getRepresentations().getFirstRepresentation(ELEVATION_VIEW);
    const CDrawingInfo* info = representation ? representation->getDrawingInfo(0) : nullptr;
    // A stroke or fill needs both its flag and a visible alpha; without them a null colour is
    // passed on. A representation without drawing settings gets neither.
    const bool strokes = info && (info->m_flags & CDrawingInfo::kStroke) && info->m_strokeColor.getAlpha() > kVisibleAlpha;
    const bool fills = info && (info->m_flags & CDrawingInfo::kFill) && info->m_fillColor.getAlpha() > kVisibleAlpha;
    const CXColor stroke = strokes ? getEffective2DColor(info->m_strokeColor) : CXColor::clearColor();
    const CXColor fill = fills ? getEffective2DColor(info->m_fillColor) : CXColor::clearColor();
    const CXAffineTransformStruct transform = localToEVDrawSpaceMatrix(view);
    drawRepresentItem(context, *item, transform, strokes ? &stroke : nullptr, fills ? &fill : nullptr,
                      view->getFurnitureLineWidthPt(context->getDPI()), getImage2DOpacity());
    // The hatch is left out while the column is being worked on, and for items that are not vector
    // images, since it needs a shape to fill.
    if (getCurrentOper() != EOper_None || !representation || !representation->shouldHatch(0) ||
        item->getRepresentType() != ERIT_VectorImage)
        return true;
    const std::shared_ptr<CXBezierPath>& shape = item->get2DShape();
    if (!shape || shape->isEmpty())
        return true;
    const std::string& pattern = info && !info->m_hatchPattern.empty() ? info->m_hatchPattern
                                                                      : CDrawingInfo::m_defaultHatchPattern;
    // The pattern lies in the view's space: mirrored with a host seen from behind.
    CXAffineTransformStruct toView = transform;
    // The mirror goes into the pattern's matrix alone; the context below still gets the plain
    // transform, so the outline itself is not mirrored.
    if (const auto* elevation = dynamic_cast<const CView2DPanelHostResourcer*>(view); elevation && elevation->isBackSide())
        toView.setProduct(transform, CXAffineTransformStruct(-1, 0, 0, 1, 0, 0));
    // Saving and restoring belong together: without the restore, the added transform would carry
    // over into whatever is drawn next.
    context->saveGraphicsStateAndClip();
    context->concatTransform(transform);
    view->fillShapeWithAcadPattern(context, shape, toView, pattern,
                                   info ? getEffective2DColor(info->m_hatchColor) : CXColor::clearColor(), 0.5f);
    context->restoreGraphicsState();
    return true;
}

void CColumn::redefineInitialDrawSettings(IfcGeometricProjectionEnum view) {
    if (view != ELEVATION_VIEW)
        return;
    if (CRepresentation* representation = getRepresentations().getFirstRepresentation(ELEVATION_VIEW))
        if (CDrawingInfo* info = representation->getFirstDrawingInfo()) {
            // The two flags are added to those already set, so other settings of the drawing stay.
            // The colours are overwritten.
            info->m_flags |= CDrawingInfo::kStroke | CDrawingInfo::kFill;
            info->m_strokeColor = CXColor::blackColor();
            info->m_fillColor = CXColor::whiteColor();
        }
    setStateFlags(SF_PlanDrawingChanged);
}

// Bound, picking and selection in the elevation work on the column's rectangle and not on its
// exact outline.
bool CColumn::get2DBoundInEV(CXRect& rect, CView2DBaseResourcer* view) const { return project3DBoundToEV(rect, view); }

bool CColumn::pickXYProductInElevationView(const CXPoint& point, CObjPointer<CProduct>& result,
                                           CView2DBaseResourcer* view, float tolerance) {
    return pickXYProductRectInElevationView(point, tolerance, result, view);
}

// The rectangle alone decides; the point is not used.
bool CColumn::selectByBoundsInElevationView(const CXRect& rect, const CXPoint&, CView2DBaseResourcer* view) {
    return selectProductRectByBoundsInElevationView(rect, view);
}

void CColumn::flipAroundPt(const CXPoint& point, CView2DBaseResourcer* view) { flipDrawInSliceProductAroundPt(point, view); }

} // namespace zelkcore
