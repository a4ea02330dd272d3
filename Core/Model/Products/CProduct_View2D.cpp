/*
 * Draws a product in the 2D views, together with its selection frame and handles, and manages the
 * representations those drawings come from. Drawing starts at draw, which passes the view's line
 * width to drawImpl; an automatic picture is tried first, and otherwise the items are drawn one by
 * one under the product's placement, with hatching on top. Item geometry and local bounds are in
 * the product's coordinates, while m_2DBound and the handle points have the placement applied. The
 * view bounds are cached per view and refreshed by updateViewBoundBoxIfInvalid when their state
 * bit is set.
 */
#include "Core/Model/Products/CProduct.h"

#include "Core/Foundation/Graphics/CX2DContext.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentItemBezierPath.h"
#include "Core/Library/CRepresentItemVectorImage.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

// The picture sizes an automatic picture may have below its limit.
int allowedImageSize(long pixels, int limit) {
    if (pixels <= 16)
        return 16;
    if (pixels >= limit)
        return limit;
    // Rounds up to a power of two, so 100 pixels give 128, and the size stays the same while the
    // product grows from 65 to 128 pixels on screen.
    for (int size = 32; size < 4096; size *= 2)
        if (size >= pixels)
            return size;
    return 4096;
}

// Keeps a division by a zero pixel size, which gives infinity or NaN, out of the rounding to
// integers.
float finiteOrZero(float value) { return std::isfinite(value) ? value : 0.0f; }

// Half of one 8-bit step: a colour below it would not show.
constexpr float kVisibleAlpha = 0.0019607844f;
constexpr uint32_t kMirrors = CRepresentItem::kMirrorX | CRepresentItem::kMirrorY | CRepresentItem::kSwapXY;

bool endsWithSvg(const std::string& name) {
    if (name.size() < 4)
        return false;
    std::string tail = name.substr(name.size() - 4);
    // The character is taken as unsigned because tolower is undefined for negative values, which
    // bytes of non-ASCII names can have.
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return tail == ".svg";
}

// The outline an item draws and hatches: a path item's path or a vector picture's shape.
std::shared_ptr<CXBezierPath> shapeOf(const CRepresentItem* item) {
    std::shared_ptr<CXBezierPath> shape;
    if (const auto* path = dynamic_cast<const CRepresentItemBezierPath*>(item))
        shape = path->getShape();
    else if (const auto* vector = dynamic_cast<const CRepresentItemVectorImage*>(item))
        shape = vector->get2DShape();
    // An empty shape is reported as null, so callers need a single test before drawing or
    // hatching.
    return shape && !shape->isEmpty() ? shape : nullptr;
}

// The mirror of an item's flip bits, about the middle of its bounds.
CXAffineTransformStruct mirrorOf(const CRepresentItem& item) {
    const uint32_t flags = item.getFlags();
    const CXRect bounds = item.get2DBounds();
    const float a = (flags & CRepresentItem::kMirrorX) ? -1.0f : 1.0f;
    const float d = (flags & CRepresentItem::kMirrorY) ? -1.0f : 1.0f;
    const float cx = bounds.origin.x + bounds.size.width / 2.0f, cy = bounds.origin.y + bounds.size.height / 2.0f;
    // A mirrored axis maps x to 2 * cx - x, which keeps the item in its place: bounds from 2 to 6
    // have cx 4, so 2 goes to 6 and 6 to 2. For an unmirrored axis the offset is zero.
    return CXAffineTransformStruct(a, 0.0f, 0.0f, d, cx - a * cx, cy - d * cy);
}

// Maps `from` onto `to`; an axis without extent is left as it is.
CXAffineTransformStruct fitInto(const CXRect& from, const CXRect& to) {
    // A source from 10 to 30 mapped onto 0 to 5 gives kx 0.25 and offset -2.5, so 10 lands on 0
    // and 30 on 5. An axis without extent keeps its scale but is still shifted so that the origins
    // meet.
    const float kx = from.size.width > 0.0f ? to.size.width / from.size.width : 1.0f;
    const float ky = from.size.height > 0.0f ? to.size.height / from.size.height : 1.0f;
    return CXAffineTransformStruct(kx, 0.0f, 0.0f, ky, to.origin.x - from.origin.x * kx,
                                   to.origin.y - from.origin.y * ky);
}

} // namespace

void CProduct::drawRepresentItem(CX2DContext* context, const CRepresentItem& item,
                                 const CXAffineTransformStruct& transform, const CXColor* stroke, const CXColor* fill,
                                 float lineWidth, float opacity) {
    context->saveGraphicsStateAndClip();
    // The transform concatenated last acts on the points first: an outline is fitted into the
    // item's rectangle, mirrored about the middle of that rectangle, then placed. In another order
    // the mirror would turn about the wrong centre.
    context->concatTransform(transform);
    if (item.getFlags() & (CRepresentItem::kMirrorX | CRepresentItem::kMirrorY))
        context->concatTransform(mirrorOf(item));
    // A picture takes precedence over an outline. It uses the opacity and ignores stroke and fill,
    // while an outline uses the two colours, whose own alpha counts, and ignores the opacity.
    if (const std::shared_ptr<CXImage>& image = item.get2DImage()) {
        context->drawImage(*image, item.get2DBounds(), opacity);
    } else if (const std::shared_ptr<CXBezierPath> shape = shapeOf(&item)) {
        shape->ensureNativeGeometryValid();
        // A symbol's outline is in its file's units: it is fitted into the item's rectangle.
        const CXRect bounds = item.get2DBounds();
        if (dynamic_cast<const CRepresentItemVectorImage*>(&item) && bounds.size.width > 0.0f &&
            bounds.size.height > 0.0f)
            context->concatTransform(fitInto(shape->getBounds(), bounds));
        // The fill goes first, as it would otherwise cover the inner half of the outline.
        if (fill)
            context->fillShape(*shape, *fill);
        if (stroke && lineWidth > 0.0f)
            context->drawShapePt(*shape, *stroke, lineWidth, nullptr);
    }
    context->restoreGraphicsState();
}

void CProduct::draw(CX2DContext* context, CView2DBaseResourcer* view) {
    if (view)
        drawImpl(context, view, view->getBuildingElementsLineWidthPt());
}

void CProduct::drawImpl(CX2DContext* context, CView2DBaseResourcer* view, float lineWidth) {
    if (!context || !view || !view->shouldDrawFilter(*this) || !view->isBoundsInUpdateRect(this, false))
        return;
    if (drawAutoRepresentationItem(context, view))
        return;
    const CRepresentation* representation = m_representations.getFirstRepresentation(view->getViewKind());
    if (!representation)
        return;
    static const CDrawingInfo defaults;
    // Entry 0 styles all items of the representation; without one the shared defaults apply.
    const CDrawingInfo* entry = representation->getDrawingInfo(0);
    const CDrawingInfo& info = entry ? *entry : defaults;
    // Visibility is judged on the stored colour, before getEffective2DColor fades it for locked
    // products.
    const bool strokes = (info.m_flags & CDrawingInfo::kStroke) && info.m_strokeColor.getAlpha() > kVisibleAlpha;
    const bool fills = (info.m_flags & CDrawingInfo::kFill) && info.m_fillColor.getAlpha() > kVisibleAlpha;
    const CXColor stroke = strokes ? getEffective2DColor(info.m_strokeColor) : CXColor::clearColor();
    const CXColor fill = fills ? getEffective2DColor(info.m_fillColor) : CXColor::clearColor();
    const CXAffineTransformStruct transform = m_placement.getAffineTransform();
    // Hatching is left out while an operation runs on the product.
    const bool hatch = m_currentOper == EOper_None && representation->shouldHatch(0);
    for (const auto& item : representation->getItems()) {
        if (!item || item->isAutomatic())
            continue;
        drawRepresentItem(context, *item, transform, strokes ? &stroke : nullptr, fills ? &fill : nullptr, lineWidth,
                          m_image2DOpacity);
        const std::shared_ptr<CXBezierPath> shape = hatch ? shapeOf(item.get()) : nullptr;
        if (!shape)
            continue;
        // The hatch lies in view space, so that it does not turn with the product.
        context->saveGraphicsStateAndClip();
        // drawRepresentItem restored the graphics state, so the placement has to be applied again
        // for the hatch.
        context->concatTransform(transform);
        view->fillShapeWithAcadPattern(context, shape, view->get2DTransformToViewSpace(this),
                                       info.m_hatchPattern.empty() ? CDrawingInfo::m_defaultHatchPattern
                                                                   : info.m_hatchPattern,
                                       getEffective2DColor(info.m_hatchColor), 0.5f);
        context->restoreGraphicsState();
    }
}

void CProduct::drawHandleAt(CX2DContext* context, CView2DBaseResourcer* view, const CXPoint& point, int style) {
    // A square of 6 screen points; style 2 (locked) is drawn hollow.
    const float half = 3.0f * view->getOnePointLineWidth();
    const CXRect rect(point.x - half, point.y - half, 2.0f * half, 2.0f * half);
    if (style == 2)
        context->drawRectPt(rect, CXColor::selectionShapeColor(), 1.0f);
    else
        context->drawAndFillRectPt(rect, CXColor::selectionShapeColor(), CXColor::whiteColor(), 1.0f);
}

void CProduct::drawSelection(CX2DContext* context, CView2DBaseResourcer* view, bool handles) {
    // A tilted product gets no handles here.
    if (!context || !view || !handles || !isVisible() || hasAdditionalTransformForView(view->getViewKind()))
        return;
    const int style = isLocked() || getSizeLock() != 0 ? 2 : 1;
    const CXRect& b = m_2DBound;
    const float x = b.origin.x, y = b.origin.y, w = b.size.width, h = b.size.height;
    // Three points along y + h, two at the middle height, three along y, with the centre left out.
    // They come from the cached bound, so the handles sit on the axis-aligned box and do not turn
    // with the product.
    const CXPoint points[8] = {{x, y + h},     {x + w / 2, y + h}, {x + w, y + h}, {x, y + h / 2},
                               {x + w, y + h / 2}, {x, y},         {x + w / 2, y}, {x + w, y}};
    for (const CXPoint& point : points)
        drawHandleAt(context, view, point, style);
}

void CProduct::drawPlanBoundSelection(CX2DContext* context, CView2DBaseResourcer* view, bool handles,
                                      bool sizeLocked) {
    const bool showHandles =
        handles && isVisible() && !view->areHandlesHidden() && getCurrentOper() == EOper_None;
    // Style 0 draws no dots, 1 filled ones and 2 hollow ones. The size lock affects the eight dots
    // alone; the rotate handle turns hollow just for a locked product, since a fixed size does not
    // prevent turning.
    const int style = showHandles ? (isLocked() || sizeLocked ? 2 : 1) : 0;
    CXPoint rotate;
    const bool hasRotate = showHandles && getRotateHandlePointPosition(view->getRotatingDotLineLength(this), rotate);
    // The local bound is passed with the placement, so this frame turns with the product, unlike
    // the points of drawSelection.
    drawRectSelection(context, view, getLocal2DBound(PLAN_VIEW), getPlacement().getAffineTransform(),
                      view->getFurnitureLineWidthPt(context->getDPI()), style, hasRotate ? &rotate : nullptr,
                      isLocked() ? 2 : 1);
}

void CProduct::drawRectSelection(CX2DContext* context, CView2DBaseResourcer* view, const CXRect& rect,
                                 const CXAffineTransformStruct& transform, float lineWidthPt, int style,
                                 const CXPoint* rotateHandle, int rotateStyle) {
    if (!context || !view)
        return;
    context->saveGraphicsStateAndClip();
    context->concatTransform(transform);
    context->drawRectPt(rect, CXColor::selectionShapeColor(), lineWidthPt);
    context->restoreGraphicsState();
    // The dots are drawn untransformed, so that they keep their screen size on scaled products.
    if (style != 0)
        for (int handle = 0; handle < 8; ++handle)
            drawHandleAt(context, view, getHandlePointForRectRepresentationProduct(handle, rect, transform), style);
    if (rotateHandle) {
        // The line to the rotate handle starts at handle 4. It is drawn after the state was
        // restored, so rotateHandle must already have the placement applied, as the handle points
        // do.
        const CXPoint top = getHandlePointForRectRepresentationProduct(4, rect, transform);
        context->drawLinePt(top, *rotateHandle, CXColor::selectionShapeColor(), 1.0f);
        drawHandleAt(context, view, *rotateHandle, rotateStyle);
    }
}

uint32_t CProduct::getPlanView2DFlips() const {
    // The first item that is not automatic answers for the whole plan representation; without one
    // there are no flips.
    if (const CRepresentation* plan = m_representations.getFirstRepresentation(PLAN_VIEW))
        for (const auto& item : plan->getItems())
            if (item && !item->isAutomatic())
                return item->getFlags() & kMirrors;
    return 0;
}

void CProduct::setPlanView2DFlips(bool x, bool y, bool z) {
    setPlanView2DFlips((x ? CRepresentItem::kMirrorX : 0u) | (y ? CRepresentItem::kMirrorY : 0u) |
                       (z ? CRepresentItem::kSwapXY : 0u));
}

bool CProduct::isRepresentationLocked(IfcGeometricProjectionEnum view) const {
    const CRepresentation* representation = m_representations.getFirstRepresentation(view);
    return representation && representation->isLocked();
}

// Returns true when the lock really changed, so a missing representation and a repeated call both
// give false.
bool CProduct::setRepresentationLocked(IfcGeometricProjectionEnum view, bool locked) {
    CRepresentation* representation = m_representations.getFirstRepresentation(view);
    if (!representation || representation->isLocked() == locked)
        return false;
    representation->setFlags(locked ? representation->getFlags() | CRepresentation::kLocked
                                    : representation->getFlags() & ~CRepresentation::kLocked);
    return true;
}

// An existing representation is returned as it is, with its items, so calling this twice does not
// add a second one.
CRepresentation* CProduct::addEmptyRepresentation(IfcGeometricProjectionEnum view) {
    if (CRepresentation* representation = m_representations.getFirstRepresentation(view))
        return representation;
    return createRepresentation(view, 1.0f);
}

// The view argument is not used: the item comes from the model representation whatever view is
// asked for.
CRepresentItem* CProduct::getFirstRepresentItem(IfcGeometricProjectionEnum) const {
    const CRepresentation* model = m_representations.getFirstRepresentation(MODEL_VIEW);
    return model && !model->getItems().empty() ? model->getItems().front().get() : nullptr;
}

void CProduct::change2DRepresentationImage(unsigned index, const std::string& fileName, const CXRect& bounds) {
    CRepresentation* plan = m_representations.getFirstRepresentation(PLAN_VIEW);
    if (!plan)
        return;
    CRepresentItem* item = index < plan->getItems().size() ? plan->getItems()[index].get() : nullptr;
    // With the same name nothing is done, so new bounds passed with an unchanged file name are not
    // applied.
    if (item && item->getName() == fileName)
        return;
    // The drawn outline of a building element is kept and not replaced by a picture.
    if (item && item->getRepresentType() == ERIT_BezierPath && isKindOf(ECI_BuildingElement))
        return;
    const ERepresentItemType wanted = endsWithSvg(fileName) ? ERIT_VectorImage : ERIT_Image;
    if (!item || item->getRepresentType() != wanted) {
        CObjPointer<CRepresentItem> replacement = CRepresentItem::create(wanted);
        if (item) {
            // The flags, which include the mirror bits, are copied before the old item is removed,
            // as removal may destroy it.
            replacement->setFlags(item->getFlags());
            plan->removeItemAt(index, false);
        }
        // An index past the end appends: with two items, index 5 inserts at 2.
        item = plan->insertItemAt(replacement, std::min<unsigned>(index, unsigned(plan->getItems().size())));
    }
    if (!item)
        return;
    item->setName(fileName);
    item->set2DBounds(bounds);
    if (item->loadExternal())
        invalidate2DBoundBox();
}

CXColor CProduct::getEffective2DColor(const CXColor& colour) const {
    const CProject* project = getProject();
    if (project && project->getFadeLockedObjectsIn2D() && isLocked())
        return CXColor(colour.getRed(), colour.getGreen(), colour.getBlue(), colour.getAlpha() * 0.4f);
    return colour;
}

CXSize CProduct::getAutoRepresentImageSize(const CView2DBaseResourcer* view, const CXSize& dpi) const {
    if (!view)
        return CXSize(128.0f, 128.0f);
    const IfcGeometricProjectionEnum kind = view->getViewKind();
    const CRepresentation* representation = m_representations.getFirstRepresentation(kind);
    const std::shared_ptr<CXBezierPath> shape = representation ? representation->getModelShape() : nullptr;
    // The model's own outline is preferred as the measure; the view's local bound serves when
    // there is none or it is empty.
    const CXRect bound = shape && !shape->isEmpty() ? shape->getBounds() : getLocal2DBound(kind);
    const Ogre::Vector3& scale = m_placement.m_scale;
    const float width = finiteOrZero(std::fabs(bound.size.width * scale.x));
    // The elevation view shows the product's height, so its vertical extent follows the z scale
    // instead of y.
    const float height = finiteOrZero(std::fabs(bound.size.height * (kind == ELEVATION_VIEW ? scale.z : scale.y)));

    const CSettings* settings = CSettings::getSingleton();
    const bool printing = view->isPrinting();
    CXSize pixelDpi = dpi;
    if (printing) {
        const float printDpi = float(settings ? settings->APGetPrintDpiForImages() : 150);
        pixelDpi = CXSize(printDpi, printDpi);
    }
    const CXSize pixel = view->getOnePixelSize(pixelDpi);
    const int limit = printing ? 4096 : std::min(settings ? settings->getMaxAuxViewSize() : 1024, 4096);

    const double widthPixels = finiteOrZero(float(width / pixel.width));
    const double heightPixels = finiteOrZero(float(height / pixel.height));
    // The longer side is chosen in pixels and rounded to an allowed size, and the shorter follows
    // the model's proportions. A 4 by 1 product at 0.01 per pixel has 400 by 100 pixels; with a
    // limit of 1024 the long side becomes 512 and the short one 512 * 1 / 4 = 128.
    const bool wide = widthPixels >= heightPixels;
    // The cap keeps lround in range where long has 32 bits.
    const double longer = std::min(std::max(widthPixels, heightPixels), 1e9);
    const int longSide = allowedImageSize(std::lround(longer), limit);
    const float longModel = wide ? width : height, shortModel = wide ? height : width;
    // A product without extent would divide by zero, so its short side is 1 pixel; a zero bound
    // gives 16 by 1.
    const int shortSide =
        longModel <= 0.00001f ? 1 : std::max(1, int(std::lround(double(longSide) * shortModel / longModel)));
    return wide ? CXSize(float(longSide), float(shortSide)) : CXSize(float(shortSide), float(longSide));
}

const CXRect& CProduct::get2DViewBoundFast(const CView2DBaseResourcer* view) const {
    return view ? getCachedViewBound(view->getViewID()) : CXRect::ZERO;
}

void CProduct::updateViewBoundBoxIfInvalid(const std::vector<CView2DBaseResourcer*>& views) {
    if (!hasStateFlags(SF_ViewBoundsInvalid))
        return;
    // One bit covers the bounds of all views, so the list must hold each view to be refreshed; a
    // view left out keeps its old rectangle once the bit is cleared.
    for (CView2DBaseResourcer* view : views)
        if (view)
            m_viewBounds[view->getViewID() < 2 ? view->getViewID() : 0] = get2DViewBoundImpl(view);
    clearStateFlags(SF_ViewBoundsInvalid);
}

CXRect CProduct::get2DViewBoundImpl(CView2DBaseResourcer* view) {
    // The elevation view's bounds are mapped by the side transform of its controller, which the
    // products do not reach yet; they have none there.
    if (!view || view->getViewKind() != PLAN_VIEW)
        return CXRect::ZERO;
    CXRect rect = getLocal2DBound(PLAN_VIEW);
    if (getClassId() == ECI_Furniture && getAutoRepresentationUsage(PLAN_VIEW) == 1) {
        const float w = view->getOnePointLineWidth();
        // Widens the rectangle by three points on each side: with a point of 0.01 the origin moves
        // by 0.03 and the size grows by 0.06.
        rect = CXRect(rect.origin.x - 3.0f * w, rect.origin.y - 3.0f * w, rect.size.width + 6.0f * w,
                      rect.size.height + 6.0f * w);
    }
    if (hasStateFlags(SF_Selected | SF_ChangedForUpdate) || getCurrentOper() != EOper_None) {
        CXPoint handle;
        if (getRotateHandlePointPosition(view->getRotatingDotLineLength(this), handle)) {
            // The rotate handle can lie outside the bound, so it is added to the area. It is
            // converted to local coordinates first, because rect is local until the final mapping
            // to view space.
            const CXPoint local = m_placement.GPtoLP(handle);
            const float w = view->getLineWidth();
            rect = rect.unionRect(CXRect(local.x - w, local.y - w, 2.0f * w, 2.0f * w), true);
        }
    }
    return view->getAABoundsInViewSpace(rect, this, false);
}

} // namespace zelkcore
