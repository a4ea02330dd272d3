/*
 * Draws a furniture piece in plan and elevation and handles its 2D editing: the selection frame,
 * handle picking, resizing, dimension points and elevation picks. Plan geometry starts from the
 * local plan bound, and the placement carries it into the plan, so drawing, handle positions and
 * resizing must keep using the same pair. Drawing tries the automatic representation first and
 * then falls back to the stored items; both routes end in the same item routine. In elevation the
 * piece is drawn upright at its projected position, and its outline and bounds come from the
 * projected 3D box.
 */
#include "Core/Model/Elements/CFurniture.h"

#include "Core/Foundation/Graphics/CX2DContext.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Library/CRepresentItem.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentItemBezierPath.h"
#include "Core/Library/CRepresentItemVectorImage.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"

#include <cmath>
#include <memory>

namespace zelkcore {

namespace {

// Half of one 8-bit step: a colour below it would not show.
constexpr float kVisibleAlpha = 0.0019607844f;
// The lamp type that draw() leaves out of the picture when the project's ceiling lamp switch is
// off.
constexpr int kCeilingLamp = 3;
// Dimension point indices form one sequence of 12: 0 to 3 are the plan rectangle's corners and 4
// to 11 the box's corners. Both ends are inclusive, and the total has to agree with
// getMeasurementPointsCount().
constexpr int kFirstPlanPoint = 0, kLastPlanPoint = 3, kFirstBoxPoint = 4, kLastBoxPoint = 11;

// The engine's order of a box's corners.
Ogre::Vector3 boxCorner(const Ogre::AxisAlignedBox& box, int corner) {
    const Ogre::Vector3& lo = box.getMinimum();
    const Ogre::Vector3& hi = box.getMaximum();
    switch (corner) {
    case 0: return Ogre::Vector3(lo.x, lo.y, lo.z); // far left bottom
    case 1: return Ogre::Vector3(lo.x, hi.y, lo.z); // far left top
    case 2: return Ogre::Vector3(hi.x, hi.y, lo.z); // far right top
    case 3: return Ogre::Vector3(hi.x, lo.y, lo.z); // far right bottom
    case 4: return Ogre::Vector3(hi.x, lo.y, hi.z); // near right bottom
    case 5: return Ogre::Vector3(lo.x, lo.y, hi.z); // near left bottom
    case 6: return Ogre::Vector3(lo.x, hi.y, hi.z); // near left top
    default: return Ogre::Vector3(hi.x, hi.y, hi.z); // near right top
    }
}

// A symbol's outline in the piece's own space, as it is drawn: its file's units fitted into the
// item's rectangle, then mirrored by the item's flip bits; null for pictures and empty outlines.
std::shared_ptr<CXBezierPath> hatchOutlineOf(const CRepresentItem& item) {
    std::shared_ptr<CXBezierPath> outline;
    if (item.get2DImage())
        return outline;
    if (const auto* path = dynamic_cast<const CRepresentItemBezierPath*>(&item))
        outline = path->getShape();
    else if (const auto* vector = dynamic_cast<const CRepresentItemVectorImage*>(&item))
        outline = vector->get2DShape();
    if (!outline || outline->isEmpty())
        return nullptr;
    // The transforms below change the shape in place, so they work on a copy. The item keeps its
    // own outline, and repeated draws do not add up scale or mirroring.
    auto shape = std::make_shared<CXBezierPath>(*outline);
    const CXRect bounds = item.get2DBounds();
    const CXRect from = outline->getBounds();
    // Only vector images are fitted; a path item's outline skips this step and is just mirrored.
    // The size tests keep the divisions below away from zero.
    if (dynamic_cast<const CRepresentItemVectorImage*>(&item) && bounds.size.width > 0.0f &&
        bounds.size.height > 0.0f && from.size.width > 0.0f && from.size.height > 0.0f) {
        // Scale and offset together map the file's bounds onto the item's. For a file outline from
        // x = 10 to 210 and an item from -0.5 to 0.5, kx is 0.005 and the offset is -0.5 - 10 *
        // 0.005 = -0.55, so 10 lands on -0.5 and 210 on 0.5.
        const float kx = bounds.size.width / from.size.width, ky = bounds.size.height / from.size.height;
        shape->transformUsingAffineTransform(CXAffineTransformStruct(
            kx, 0.0f, 0.0f, ky, bounds.origin.x - from.origin.x * kx, bounds.origin.y - from.origin.y * ky));
    }
    const uint32_t flags = item.getFlags();
    if (flags & (CRepresentItem::kMirrorX | CRepresentItem::kMirrorY)) {
        const float a = (flags & CRepresentItem::kMirrorX) ? -1.0f : 1.0f;
        const float d = (flags & CRepresentItem::kMirrorY) ? -1.0f : 1.0f;
        // Mirroring is about the centre of the item's bounds, so it has to follow the fitting,
        // which brings the shape there. With the centre at x = 3 and a = -1 the offset is 6, and a
        // point at 2 goes to 4; an axis that is not mirrored gets offset 0.
        const float cx = bounds.origin.x + bounds.size.width / 2.0f, cy = bounds.origin.y + bounds.size.height / 2.0f;
        shape->transformUsingAffineTransform(CXAffineTransformStruct(a, 0.0f, 0.0f, d, cx - a * cx, cy - d * cy));
    }
    return shape;
}

} // namespace

// ---- Plan drawing ----------------------------------------------------------------------------

void CFurniture::draw(CX2DContext* context, CView2DBaseResourcer* view) {
    if (!context || !view)
        return;
    // The lamp is skipped only when a project is found and its switch is off; a piece without a
    // project is still drawn.
    if (getLightsCount() > 0 && getLampType() == kCeilingLamp)
        if (const CProject* project = getProject(); project && !project->getShowCeilingLamps())
            return;
    if (!view->shouldDrawFilter(*this) || !view->isBoundsInUpdateRect(this, false))
        return;
    if (drawAutoRepresentationItem(context, view))
        return;
    const CRepresentation* representation = getRepresentations().getFirstRepresentation(view->getViewKind());
    if (!representation)
        return;
    for (const auto& item : representation->getItems())
        if (item && !item->isAutomatic())
            drawReprItemImpl(context, view, item.get());
}

// Draws with the style in entry 0 of the view kind's representation, or with default settings when
// there is no such entry. Returns true once the item has been handed to drawing, even if neither
// stroke nor fill is visible.
bool CFurniture::drawReprItemImpl(CX2DContext* context, CView2DBaseResourcer* view, CRepresentItem* item) {
    const CRepresentation* representation = getRepresentations().getFirstRepresentation(view->getViewKind());
    if (!item || !representation)
        return false;
    static const CDrawingInfo defaults;
    const CDrawingInfo* entry = representation->getDrawingInfo(0);
    const CDrawingInfo& info = entry ? *entry : defaults;
    // A line or fill needs both its flag and a visible alpha. The alpha tested is that of the
    // stored colour, before getEffective2DColor() adjusts it.
    const bool strokes = (info.m_flags & CDrawingInfo::kStroke) && info.m_strokeColor.getAlpha() > kVisibleAlpha;
    const bool fills = (info.m_flags & CDrawingInfo::kFill) && info.m_fillColor.getAlpha() > kVisibleAlpha;
    const CXColor stroke = getEffective2DColor(info.m_strokeColor), fill = getEffective2DColor(info.m_fillColor);
    CXAffineTransformStruct transform = getPlacement().getAffineTransform();
    if (view->getViewKind() == ELEVATION_VIEW) {
        // Drawn upright in the elevation: only the product's position in draw space counts.
        transform = CXAffineTransformStruct();
        // Column 3 of the matrix holds the translation, so rotation and scale are dropped. Without
        // a current panel host the transform stays at identity.
        if (const auto* elevation = dynamic_cast<const CView2DPanelHostResourcer*>(view);
            elevation && elevation->getCurrentPanelHost()) {
            const Ogre::Matrix4 toDrawSpace = elevation->productToDrawSpace(this);
            transform.tx = toDrawSpace[0][3];
            transform.ty = toDrawSpace[1][3];
        }
    }
    // A null colour pointer is how stroke or fill is switched off for the call.
    drawRepresentItem(context, *item, transform, strokes ? &stroke : nullptr, fills ? &fill : nullptr,
                      view->getFurnitureLineWidthPt(context->getDPI()), getImage2DOpacity());
    // The 2D tab's hatch shows inside the symbol in the plan.
    if (view->getViewKind() == PLAN_VIEW && getCurrentOper() == EOper_None && representation->shouldHatch(0))
        if (const std::shared_ptr<CXBezierPath> shape = hatchOutlineOf(*item)) {
            // The hatch lies in view space, so that it does not turn with the piece.
            context->saveGraphicsStateAndClip();
            // The outline is in the piece's own space, so the placement is applied to the context
            // here, while the pattern gets its own transform into view space. The save and restore
            // around it keep the placement from reaching later drawing.
            context->concatTransform(transform);
            view->fillShapeWithAcadPattern(context, shape, view->get2DTransformToViewSpace(this),
                                           info.m_hatchPattern.empty() ? CDrawingInfo::m_defaultHatchPattern
                                                                       : info.m_hatchPattern,
                                           getEffective2DColor(info.m_hatchColor), 0.5f);
            context->restoreGraphicsState();
        }
    return true;
}

// A false answer leaves the place to the stored symbol, so it is returned both while the item is
// still loading and when the mesh is missing.
bool CFurniture::drawAutoReprItemImpl(CX2DContext* context, CView2DBaseResourcer* view, CRepresentItem* item) {
    if (!context || !view || !item || !item->isLoaded())
        return false;
    // A missing mesh's outline would be its placeholder's: the stand-in behind it shows instead.
    const CRepresentation* model = getModelRepresentation();
    // Only the first model item is examined. If there is none, or it is not a 3D item, the
    // missing-mesh test is passed over and the automatic item is drawn.
    const auto* mesh = model && !model->getItems().empty() ? dynamic_cast<const CRepresentItem3D*>(model->getItems().front().get())
                                                           : nullptr;
    if (mesh && mesh->isMissing3DMesh())
        return false;
    return drawReprItemImpl(context, view, item);
}

void CFurniture::drawSelection(CX2DContext* context, CView2DBaseResourcer* view, bool handles) {
    if (!context || !view)
        return;
    // In elevation the selection is the outline of the projected box alone; the handles argument
    // has no effect there.
    if (view->getViewKind() == ELEVATION_VIEW) {
        if (const std::shared_ptr<CXBezierPath> outline = project3DBoundToEV(view)) {
            outline->ensureNativeGeometryValid();
            context->drawShapePt(*outline, CXColor::selectionShapeColor(), view->getFurnitureLineWidthPt(context->getDPI()));
        }
        return;
    }
    const CXRect bound = getLocal2DBound(PLAN_VIEW);
    context->saveGraphicsStateAndClip();
    // The bound is local, so the placement goes onto the context and the frame turns with the
    // piece. The handles further down are drawn after the restore, because their points are
    // already transformed; leaving the placement active would apply it twice.
    context->concatTransform(getPlacement().getAffineTransform());
    context->drawRectPt(bound, CXColor::selectionShapeColor(), view->getFurnitureLineWidthPt(context->getDPI()));
    context->restoreGraphicsState();
    if (!handles || !isVisible() || getCurrentOper() != EOper_None || hasAdditionalTransformForView(PLAN_VIEW))
        return;
    // Style 2 marks resize handles that cannot be used, which a size lock alone is enough to
    // cause. The rotate handle below looks only at the general lock, matching pickXYHandle(),
    // where a size-locked piece can still be turned.
    const int style = isLocked() || getSizeLock() != 0 ? 2 : 1;
    const CXAffineTransformStruct transform = getPlacement().getAffineTransform();
    for (int handle = 0; handle < 8; ++handle)
        drawHandleAt(context, view, getHandlePointForRectRepresentationProduct(handle, bound, transform), style);
    CXPoint rotate;
    if (getRotateHandlePointPosition(view->getRotatingDotLineLength(this), rotate)) {
        const CXPoint top = getHandlePointForRectRepresentationProduct(4, bound, transform);
        context->drawLinePt(top, rotate, CXColor::selectionShapeColor(), 1.0f);
        drawHandleAt(context, view, rotate, isLocked() ? 2 : 1);
    }
}

// ---- Handles and resizing --------------------------------------------------------------------

void CFurniture::pickXYHandle(PickingParameterStruct& params) {
    params.handle = H_None;
    if (isLocked() || !isVisible() || hasAdditionalTransformForView(PLAN_VIEW))
        return;
    // The rotate handle is tried before the size lock and the bounds test, since neither may rule
    // it out: it stands away from the rectangle and stays usable when the size is locked.
    params.handle = getRotateHandleNumber(params.point, params.rotatingDotLineLength, params.radius);
    if (params.handle != H_None || getSizeLock() != 0)
        return;
    const CXRect& bound = getCached2DBound();
    const float r = params.radius;
    // A cheap rejection before the exact test in local space. The bound is grown by the pick
    // radius so that handles on its edge can be hit from outside: with a bound from 0 to 100 and a
    // radius of 5, x from -5 to 105 passes.
    if (params.point.x < bound.origin.x - r || params.point.x > bound.origin.x + bound.size.width + r ||
        params.point.y < bound.origin.y - r || params.point.y > bound.origin.y + bound.size.height + r)
        return;
    params.handle = getHandleNumberForRectRepresentationProduct(params.point, getLocal2DBound(PLAN_VIEW),
                                                                getPlacement().getAffineTransform(), r,
                                                                params.handleOffset, params.pickingMode & PM_HandleVisibility);
}

CXPoint CFurniture::getXYHandleLocation(int handle) const {
    return getHandlePointForRectRepresentationProduct(handle, getLocal2DBound(PLAN_VIEW),
                                                      getPlacement().getAffineTransform());
}

int CFurniture::calculateResizedRect(int handle, const CXRect& rect, const CXPoint& point, CXRect& out) {
    const Ogre::Vector3& scale = getScale();
    // The rectangle is in local units while the size limits are real sizes, so the limits are
    // divided by the scale: at scale 2 a minimum of 10 becomes 5 local units. The absolute value
    // keeps mirrored pieces from getting negative limits, and a zero scale counts as 1.
    const float sx = std::fabs(scale.x) > 0.0f ? std::fabs(scale.x) : 1.0f;
    const float sy = std::fabs(scale.y) > 0.0f ? std::fabs(scale.y) : 1.0f;
    const ResizeLimits limits{getMinResizedRectSize() / sx, getMaxResizedRectSize() / sx, getMinResizedRectSize() / sy,
                              getMaxResizedRectSize() / sy};
    return calculateResizedRectImpl(handle, rect, point, out, &limits);
}

// Resizes in local space, then writes back a new location and real sizes. Returns the handle
// answer of calculateResizedRect(), or H_None with nothing changed when resizing is barred, the
// bound is empty or the drag gives no rectangle.
int CFurniture::moveXYControlTo(int handle, const CXPoint& point, CView2DBaseResourcer*) {
    if (getSizeLock() != 0 || hasAdditionalTransformForView(PLAN_VIEW))
        return H_None;
    const CXRect old = getLocal2DBound(PLAN_VIEW);
    // Written as a negated comparison so that NaN is rejected along with zero and negative sizes;
    // the width is a divisor below.
    if (!(old.size.width > 0.0f) || !(old.size.height > 0.0f))
        return H_None;
    CXRect resized;
    const int answer = calculateResizedRect(handle, old, getPlacement().GPtoLP(point), resized);
    if (answer == H_None)
        return H_None;
    const CXPoint location = locationForResizedBound(old, resized);
    // All new values are worked out before the piece is moved or sized, so they rest on the old
    // scale and height. A local width of 1.5 at scale 2 gives 3. The height follows the change in
    // width, not depth: 0.8 high, widened from 2 to 3, becomes 1.2.
    const float width = resized.size.width * getScale().x, depth = resized.size.height * getScale().y;
    const float height = getHeight() * resized.size.width / old.size.width;
    moveTo(Ogre::Vector3(location.x, location.y, getLocation().z), false);
    _setWidth(width);
    _setDepth(depth);
    if (getOptionFlags() & OF_KeepProportions)
        _setHeight(height);
    return answer;
}

Ogre::Vector3 CFurniture::getAdjusted3DMoveDelta(const Ogre::Vector3& delta) {
    return glueLockedMoveDelta(delta, getDirection(), isElevationLocked());
}

// ---- Dimension points ------------------------------------------------------------------------

int CFurniture::getFirstBindingIndex(IfcGeometricProjectionEnum view) const {
    return view == ELEVATION_VIEW ? kFirstBoxPoint : kFirstPlanPoint;
}

int CFurniture::getLastBindingIndex(IfcGeometricProjectionEnum view) const {
    return view == ELEVATION_VIEW ? kLastBoxPoint : kLastPlanPoint;
}

// Points are in the piece's local space. An index out of range, an empty plan bound or a box that
// is not finite gives the zero vector, which a caller cannot tell from a real point at the origin.
Ogre::Vector3 CFurniture::getMeasurementPointAt(int index) const {
    if (index >= kFirstPlanPoint && index <= kLastPlanPoint) {
        const CXRect b = getLocal2DBound(PLAN_VIEW);
        if (!(b.size.width > 0.0f) || !(b.size.height > 0.0f))
            return Ogre::Vector3::ZERO;
        const float x = b.origin.x, y = b.origin.y, w = b.size.width, h = b.size.height;
        const Ogre::Vector3 corners[4] = {{x, y, 0}, {x + w, y, 0}, {x + w, y + h, 0}, {x, y + h, 0}};
        return corners[index];
    }
    if (index >= kFirstBoxPoint && index <= kLastBoxPoint) {
        const Ogre::AxisAlignedBox box = getLocalAABB(0);
        // Box indices are shifted to start at 0, so index 9 asks for corner 5.
        return box.isFinite() ? boxCorner(box, index - kFirstBoxPoint) : Ogre::Vector3::ZERO;
    }
    return Ogre::Vector3::ZERO;
}

// ---- Elevation view --------------------------------------------------------------------------

bool CFurniture::hasAdditionalTransformForView(IfcGeometricProjectionEnum view) const {
    // The test is on the exact class id, so a derived class that reports another id gets the base
    // class's answer. The plan editing methods above ask about PLAN_VIEW and are not affected by
    // this case.
    if (view == ELEVATION_VIEW && getClassId() == ECI_Furniture)
        return true;
    return CElement::hasAdditionalTransformForView(view);
}

bool CFurniture::canUseAutoRepresentation(IfcGeometricProjectionEnum view, int usage) const {
    // The usage bit matters in elevation only; other views accept automatic representations
    // whatever the usage.
    return view != ELEVATION_VIEW || (usage & 0x2) != 0;
}

bool CFurniture::isEVProduct(int subType) const { return getClassId() == ECI_Furniture && (subType & 0x2) != 0; }

bool CFurniture::isProductDrawingInEV() const { return getClassId() == ECI_Furniture; }

bool CFurniture::get2DBoundInEV(CXRect& rect, CView2DBaseResourcer* view) const { return project3DBoundToEV(rect, view); }

bool CFurniture::pickXYProductInElevationView(const CXPoint& point, CObjPointer<CProduct>& result,
                                              CView2DBaseResourcer* view, float tolerance) {
    return pickXYProductRectInElevationView(point, tolerance, result, view);
}

bool CFurniture::selectByBoundsInElevationView(const CXRect& rect, const CXPoint&, CView2DBaseResourcer* view) {
    return selectProductRectByBoundsInElevationView(rect, view);
}

void CFurniture::flipAroundPt(const CXPoint& point, CView2DBaseResourcer* view) {
    flipDrawInSliceProductAroundPt(point, view);
}

} // namespace zelkcore
