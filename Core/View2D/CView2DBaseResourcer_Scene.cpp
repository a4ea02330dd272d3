/*
 * Paints a 2D view of the building model: whole scenes, sub-scenes built from a product list,
 * hatch samples and the handles that tools drag. A scene pass opens with beginDrawScene, which
 * checks the context, stores the update rect and transform in the view and lays the background,
 * and it closes with endDrawScene. Between the two, drawScene stacks its layers from the grid up
 * to the operation feedback, and the bits of the content type choose which of them run. Handle
 * outlines are static and shared between views, so createDiamondShapes has to run before
 * drawHandle can show them.
 */
#include "Core/View2D/CView2DBaseResourcer.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Graphics/CX2DContext.h"
#include "Core/Foundation/Graphics/CX2DContextNative.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/Graphics/CXStrokeStyle.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Materials/AutoCadHatchPattern.h"
#include "Core/Materials/CHatchPatternManager.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSpatialStructure.h"

#include <cmath>
#include <vector>

namespace zelkcore {

// Null until createDiamondShapes has run. drawHandle draws nothing for a null shape, so asking for
// a handle too early is silent.
std::shared_ptr<CXBezierPath> CView2DBaseResourcer::ptrDiamondShape, CView2DBaseResourcer::ptrSmallDiamondShape,
    CView2DBaseResourcer::ptrNormalHandleShape, CView2DBaseResourcer::ptrRoundHandleShape,
    CView2DBaseResourcer::ptrSmallRoundHandleShape, CView2DBaseResourcer::ptrRotateHandleShape,
    CView2DBaseResourcer::ptrTouchDiamondShape, CView2DBaseResourcer::ptrTouchSmallDiamondShape,
    CView2DBaseResourcer::ptrTouchNormalHandleShape, CView2DBaseResourcer::ptrTouchRotateHandleShape;

namespace {

// Outlines are laid out around (0, 0), because drawHandle maps the origin onto the handle's
// position. The native geometry is prepared here, before the path is shared.
std::shared_ptr<CXBezierPath> polygon(std::initializer_list<CXPoint> points) {
    auto path = std::make_shared<CXBezierPath>();
    path->appendBezierPathWithPoints(points.begin(), int(points.size()));
    path->closePath();
    path->ensureNativeGeometryValid();
    return path;
}

std::shared_ptr<CXBezierPath> circle(float radius) {
    auto path = std::make_shared<CXBezierPath>();
    path->appendBezierPathWithOvalInRect(CXRect(-radius, -radius, 2 * radius, 2 * radius));
    path->closePath();
    path->ensureNativeGeometryValid();
    return path;
}

const CXColor kHandleStroke(0.1f, 0.5f, 1.0f, 1.0f);
const CXColor kHandleFill(1.0f, 1.0f, 1.0f, 1.0f);
const CXColor kVirtualHandleStroke(0.5f, 0.5f, 0.5f, 1.0f);
const CXColor kCurrentFrustumColor(0.6f, 0.0f, 0.6f, 0.6f);

} // namespace

// May be called for each view that is set up: the static flag turns later calls into no-ops, so
// paths already handed out are not replaced.
void CView2DBaseResourcer::createDiamondShapes() {
    // Main thread only, as all view set-up.
    static bool handlesCreated = false;
    if (handlesCreated)
        return;
    handlesCreated = true;
    // Sizes are in units that drawHandle multiplies by its whole-number pixel factor. The first
    // diamond is 8 units from tip to tip, so it covers 16 pixels at a factor of 2.
    ptrDiamondShape = polygon({{0, 4}, {-4, 0}, {0, -4}, {4, 0}});
    ptrSmallDiamondShape = polygon({{0, 3}, {-3, 0}, {0, -3}, {3, 0}});
    ptrNormalHandleShape = polygon({{-3, -3}, {-3, 3}, {3, 3}, {3, -3}});
    ptrRoundHandleShape = circle(4);
    ptrSmallRoundHandleShape = circle(3);
    ptrRotateHandleShape = circle(3);
    // The touch variants are plain circles that reach further than the shapes they stand in for:
    // radius 6 against 4 for the diamond and 3 for the square.
    ptrTouchDiamondShape = circle(6);
    ptrTouchSmallDiamondShape = circle(5);
    ptrTouchNormalHandleShape = circle(6);
    ptrTouchRotateHandleShape = circle(6);
}

const CXColor& CView2DBaseResourcer::getBackgroundColor() const {
    return CXColor::blueprintBackgroundColor();
}

// A false result means that nothing was stored or painted, and the caller must then skip
// endDrawScene as well.
bool CView2DBaseResourcer::beginDrawScene(const CXRect& rect, CX2DContext* context, EDrawingContentType type) {
    if (!context || !context->isValid())
        return false;
    m_updateRect = rect;
    m_drawTransform = context->getTransform();
    // The background goes with the content layer. A pass for operated items alone leaves out the
    // fill, which would otherwise cover whatever was painted before.
    if (type & EDCT_Content)
        context->fillRect(rect, getBackgroundColor());
    return true;
}

// The order of the calls is the stacking order: each layer paints over the ones before it. A type
// with both bits set runs through content and operated layers in a single pass.
void CView2DBaseResourcer::drawScene(CX2DContext* context, const CXRect& rect, EDrawingContentType type) {
    if (!getViewContext() || !beginDrawScene(rect, context, type))
        return;
    CProject* project = getProject();
    if ((type & EDCT_Content) && project && project->isShowGrid())
        drawGrid(context, rect);
    drawContent(context, type);
    if (type & EDCT_Operated)
        drawSelection(context);
    if (type & EDCT_Content)
        drawFrustum(context);
    if ((type & EDCT_Operated) && (m_flags & 0x02) && project && project->isShowGuidelines())
        drawGuides(context);
    if (type & EDCT_Operated)
        drawOperatedFeedback(context);
    endDrawScene();
}

void CView2DBaseResourcer::drawContent(CX2DContext* context, EDrawingContentType type) {
    CObjPointer<CSpatialStructure> structure = getCurrentSpatialStructure();
    if (!structure)
        return;
    // True only when exactly one of the two kinds is asked for. A combined type leaves both
    // members as they were, so no filter is set up for it.
    const bool partial = type == EDCT_Content || type == EDCT_Operated;
    const EDrawingContentType previousType = m_drawingContentType;
    const bool previousActive = m_drawingContentActive;
    // The structure's draw calls take no content type, so the view passed along with them is what
    // carries it.
    if (partial) {
        m_drawingContentType = type;
        m_drawingContentActive = true;
    }
    structure->draw(context, this);
    structure->drawLabels(context, this);
    // Put back rather than cleared, so that a drawContent call nested inside another pass does not
    // wipe out the outer pass's setting.
    m_drawingContentType = previousType;
    m_drawingContentActive = previousActive;
}

bool CView2DBaseResourcer::drawSubScene(CX2DContext* context, const CXRect& rect) {
    if (!beginDrawScene(rect, context, EDCT_All))
        return false;
    // Copied: a product drawing itself may reach the renderer that owns the list.
    const std::vector<CObjPointer<CProduct>> products = getSubSceneDrawingProducts();
    // Storey plans go first so that they lie beneath the other products. A null entry needs no
    // test here, since dynamic_cast of a null pointer gives null.
    for (const CObjPointer<CProduct>& product : products)
        if (auto* storey = dynamic_cast<CBuildingStorey*>(product.get()))
            storey->drawTopAndBottomStoreysPlans(context, this);
    // Here the null test is needed: a null entry also fails the storey cast and would otherwise be
    // drawn.
    for (const CObjPointer<CProduct>& product : products)
        if (product && !dynamic_cast<CBuildingStorey*>(product.get()))
            product->draw(context, this);
    // Labels wait for a pass of their own, so no product drawn later can cover the label of an
    // earlier one.
    for (const CObjPointer<CProduct>& product : products)
        if (product)
            product->drawLabels(context, this);
    endDrawScene();
    return true;
}

// Stops exceptions from leaving the drawing call. They are logged and reported as false, the same
// answer as for an unusable context, so the caller can't tell the two apart.
bool CView2DBaseResourcer::drawSubSceneToContext(CX2DContextNative* context, const CXRect& rect) {
    try {
        return drawSubScene(context, rect);
    } catch (const std::exception& e) {
        CXLogStdException(__FILE__, __LINE__, e.what());
    } catch (...) {
        CXLogStdException(__FILE__, __LINE__, "unknown exception");
    }
    return false;
}

// Both arguments are dropped, as this class keeps no product list.
void CView2DBaseResourcer::setSubSceneDrawingProductsAndAABox(const std::vector<CObjPointer<CProduct>>&,
                                                              const CXRect&) {}

// The empty vector is static so that the returned reference outlives the call. With it,
// drawSubScene paints the background and no products.
const std::vector<CObjPointer<CProduct>>& CView2DBaseResourcer::getSubSceneDrawingProducts() const {
    static const std::vector<CObjPointer<CProduct>> none;
    return none;
}

void CView2DBaseResourcer::drawPattern(CX2DContext& context, const CXRect& rect, const std::string& patternName,
                                       float scale, float size) {
    // The negated comparisons also turn away NaN, for which scale > 0 is false. Infinity passes
    // them and is caught by isfinite.
    if (!context.isValid() || rect.isEmpty() || !(scale > 0) || !std::isfinite(scale) || !(size > 0) ||
        !std::isfinite(size))
        return;
    const std::shared_ptr<AutoCadHatchPattern> pattern =
        CHatchPatternManager::getManager()->getHatchPattern(patternName);
    if (!pattern)
        return;
    CXBezierPath shape;
    shape.appendBezierPathWithRect(rect);
    shape.ensureNativeGeometryValid();
    // The sample is drawn in the context's own units, taken as points: a pattern inch is 72 of
    // them at full scale.
    const float unit = pattern->getScale() * 72.0f * scale;
    // Every line family of the pattern is filled over the same rect in its own call, and together
    // they make up the hatch. With a pattern scale of 1 and a scale of 0.5, unit is 36.
    const CXAffineTransformStruct toOutput = context.getTransform();
    for (const AutoCadHatchPattern::Line& line : pattern->getLines())
        context.fillShapeWithPattern(&shape, rect, CXAffineTransformStruct::IDENTITY, toOutput, CXColor::grayColor(),
                                     size, 1.0f, unit, line.m_angle, line.m_originX, line.m_originY, line.m_deltaX,
                                     line.m_deltaY, line.m_dashOffset, line.m_dashes.data(),
                                     unsigned(line.m_dashes.size()));
}

void CView2DBaseResourcer::drawGrid(CX2DContext* context, const CXRect& rect) {
    const GridDescription grid = m_gridDescription;
    if (!(grid.step > 0.0f) || !std::isfinite(grid.step) || rect.isEmpty())
        return;
    const CXSize pixel = getOnePixelSize(context->getDPI());
    const double step = grid.step;
    // Steps are only candidates; a line shows where its index divides by one of the multiples.
    // With a step of 0.1 and multiples 10 and 100, index 20 is drawn at 2.0 and index 21 is not. A
    // multiple of zero is switched off, which also avoids dividing by zero.
    auto isLine = [&](long i) {
        return (grid.multiple1 != 0 && i % grid.multiple1 == 0) || (grid.multiple2 != 0 && i % grid.multiple2 == 0);
    };
    // Rounds inwards, so only lines inside the rect count. For x from 2.3 to 5.1 and a step of 0.5
    // the indices run from 5 to 10, that is from 2.5 to 5.0.
    const long firstX = long(std::ceil(rect.origin.x / step)), lastX = long(std::floor(rect.getMaxX() / step));
    const long firstY = long(std::ceil(rect.origin.y / step)), lastY = long(std::floor(rect.getMaxY() / step));
    // A grid too dense to show stays hidden rather than stalling the view.
    if (lastX - firstX > 4000 || lastY - firstY > 4000)
        return;
    // Dashed one pixel on, two off; each set's phase counts from the pixel-snapped origin, so that
    // the dashes of neighbouring lines line up and a light grid shows through the walls' fill.
    const CXPoint origin = snapToPixel(context, CXPoint(0, 0));
    // One device pixel in points, 0.5 at 144 dpi. Line width and dash lengths are both built from
    // it.
    const float pointsPerPixel = 72.0f / context->getDPI().width;
    const auto dashedFrom = [&](float distance, float pixelSize) {
        // fmod keeps the sign of its input, so a negative phase is moved up by one period: a start
        // 4 pixels before the origin gives -1, then 2. A result that is not finite, as after
        // division by a zero pixel size, falls back to 0.
        float phase = std::fmod(distance / pixelSize, 3.0f);
        if (phase < 0.0f || !std::isfinite(phase))
            phase = std::isfinite(phase) ? phase + 3.0f : 0.0f;
        CXStrokeStyle style;
        const float lengths[] = {pointsPerPixel, 2.0f * pointsPerPixel};
        style.setLineDash(lengths, 2, phase * pointsPerPixel);
        // Other caps would stretch each one-pixel dash by half a pixel at both ends and shrink the
        // gap from two pixels to one.
        style.setLineCap(CXStrokeStyle::kButtCap);
        return style;
    };
    std::vector<CXPoint> vertical, horizontal;
    // Lines overshoot the rect by three pixels, exactly one dash period, so the overshoot does not
    // shift the phase.
    const float top = rect.origin.y - 3 * pixel.height, left = rect.origin.x - 3 * pixel.width;
    for (long i = firstX; i <= lastX; ++i)
        if (isLine(i)) {
            const float x = snapToPixel(context, CXPoint(float(i * step), 0)).x;
            // Points are stored in pairs, start then end, and each pair is one segment for
            // drawLineSegmentsPt.
            vertical.push_back(CXPoint(x, top));
            vertical.push_back(CXPoint(x, rect.getMaxY() + 3 * pixel.height));
        }
    for (long i = firstY; i <= lastY; ++i)
        if (isLine(i)) {
            const float y = snapToPixel(context, CXPoint(0, float(i * step))).y;
            horizontal.push_back(CXPoint(left, y));
            horizontal.push_back(CXPoint(rect.getMaxX() + 3 * pixel.width, y));
        }
    if (vertical.empty() && horizontal.empty())
        return;
    context->saveGraphicsStateAndClip();
    context->setShouldAntialias(false);
    if (!vertical.empty()) {
        const CXStrokeStyle style = dashedFrom(top - origin.y, pixel.height);
        context->drawLineSegmentsPt(vertical.data(), unsigned(vertical.size()), CXColor::blueprintGridColor(),
                                    pointsPerPixel, &style);
    }
    if (!horizontal.empty()) {
        const CXStrokeStyle style = dashedFrom(left - origin.x, pixel.width);
        context->drawLineSegmentsPt(horizontal.data(), unsigned(horizontal.size()), CXColor::blueprintGridColor(),
                                    pointsPerPixel, &style);
    }
    context->restoreGraphicsState();
}

void CView2DBaseResourcer::drawSelection(CX2DContext* context) {
    CSelection* sel = selection();
    if (!sel || sel->isSelectionEmpty())
        return;
    CObjPointer<CSpatialStructure> current = getCurrentSpatialStructure();
    std::vector<CObjPointer<CProduct>> products;
    sel->getSortedSelectedProducts(products);
    const bool single = products.size() == 1 || sel->getSelectionKind() == 1;
    context->saveGraphicsStateAndClip();
    // Walks the sorted list backwards, so the first product in it is painted last and ends up on
    // top.
    for (auto it = products.rbegin(); it != products.rend(); ++it) {
        CProduct* product = it->get();
        if (!product || !product->isVisible())
            continue;
        if (!isBoundsInUpdateRect(product, true))
            continue;
        if (product->getParent() == current.get()) {
            product->drawSelection(context, this, single);
        } else {
            // A product under another parent is drawn in that parent's space. Saving and restoring
            // around it keeps the transforms of successive products from piling up.
            context->saveGraphicsStateAndClip();
            context->concatTransform(get2DTransformToViewSpace(product->getParent()));
            product->drawSelection(context, this, single);
            context->restoreGraphicsState();
        }
    }
    context->restoreGraphicsState();
}

void CView2DBaseResourcer::drawFrustum(CX2DContext* context) {
    CProject* project = getProject();
    if (!project || !project->isShowFrustum())
        return;
    const DrawingFrustumInfo& info = m_drawingFrustumInfo;
    const CXPoint apex(info.positionX, info.positionY);
    // The reach is tied to the width of one point, so the rays keep their length on screen as the
    // zoom changes.
    const float reach = 60.0f * getOnePointLineWidth();
    const float half = info.perspective ? info.fieldOfView / 2 : 0.0f;
    CXStrokeStyle dashed;
    const float dashes[] = {4.0f, 3.0f};
    dashed.setLineDash(dashes, 2, 0.0f);
    // A perspective camera gives two rays from the apex that spread by half the field of view:
    // heading 0 and a field of 1 radian give angles of -0.5 and 0.5. Otherwise the rays are
    // parallel and their starts move sideways: heading 0 and an offset of 2 start them at y - 2
    // and y + 2.
    for (float side : {-1.0f, 1.0f}) {
        const float angle = info.heading + side * half;
        CXPoint from = apex;
        if (!info.perspective) {
            const float offset = side * info.orthoOffset;
            from = CXPoint(apex.x - std::sin(info.heading) * offset, apex.y + std::cos(info.heading) * offset);
        }
        const CXPoint to(from.x + std::cos(angle) * reach, from.y + std::sin(angle) * reach);
        context->drawLinePt(from, to, kCurrentFrustumColor, 1.0f, &dashed);
    }
}

// Places the handle in device space, so its size does not follow the zoom.
void CView2DBaseResourcer::drawHandle(CX2DContext* context, const CXPoint& point,
                                      const std::shared_ptr<CXBezierPath>& shape, bool rotate, EHandleDrawingTypes type,
                                      const CXSize* offset) const {
    if (!context || !shape || type == EHDT_Hidden || type == EHDT_Locked)
        return;
    const CXAffineTransformStruct transform = context->getTransform();
    CXPoint device = transform.transformPoint(point);
    // The offset is a direction, so it goes through the linear part of the transform without the
    // translation.
    if (offset)
        device = CXPoint(device.x + transform.a * offset->width + transform.c * offset->height,
                         device.y + transform.b * offset->width + transform.d * offset->height);
    if (!std::isfinite(device.x) || !std::isfinite(device.y))
        return;
    // Whole pixels per point, at least 1: 96 dpi gives 1 and 144 dpi gives 2.
    const float k = std::max(1.0f, std::round(context->getDPI().width / 72.0f));
    // The outline is k pixels wide. An odd width covers whole pixels when centred on a pixel
    // centre, an even one when centred on a pixel edge: 10.7 becomes 10.5 for k = 1 and 11 for k =
    // 2.
    if (int(k) % 2 == 1)
        device = CXPoint(std::floor(device.x) + 0.5f, std::floor(device.y) + 0.5f);
    else
        device = CXPoint(std::round(device.x), std::round(device.y));
    CXAffineTransformStruct placed(k, 0, 0, k, device.x, device.y);
    if (rotate || offset) {
        // Takes over the view's rotation alone; the scale stays k, so the zoom still has no
        // effect.
        const float angle = std::atan2(transform.b, transform.a);
        const float c = std::cos(angle) * k, s = std::sin(angle) * k;
        placed = CXAffineTransformStruct(c, s, -s, c, device.x, device.y);
    }
    // Replaces the current transform instead of adding to it, so the saved one must be set again
    // before returning, or later drawing would land at the handle.
    context->setTransform(placed);
    if (type == EHDT_Virtual)
        context->drawAndFillShapePt(*shape, kVirtualHandleStroke, kHandleFill, 1.0f);
    else if (type == EHDT_Normal)
        context->drawAndFillShapePt(*shape, kHandleStroke, kHandleFill, 1.0f);
    else
        context->drawShapePt(*shape, CXColor::blackColor(), 1.0f);
    context->setTransform(transform);
}

} // namespace zelkcore
