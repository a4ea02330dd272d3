// The transient shapes a running tool shows in the overlay: what each setter stores and redraws,
// and how the overlay pass draws them.
#include "Core/View2D/CView2DBaseResourcer.h"

#include "Core/Commands/Events/CInputHandler.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Graphics/CX2DContext.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/Graphics/CXStrokeStyle.h"
#include "Core/Foundation/Text/CXAttributedString.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/Foundation/Text/CXTextAttributes.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Tools2D/CInputHandler2DMovingVirtualDotBase.h"
#include "Core/Tools2D/CInputHandlerRotatingSelectionDotBase.h"
#include "Core/Tools2D/CInputHandlerView2DSelectionBase.h"

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

// One typographic point in metres, 0.0254 / 72. Divided by the drawing scale, it gives the length
// that a point of text or line covers in the drawing.
constexpr float kPointSize = 0.00035277777f;
constexpr uint8_t kBandWithoutCaption = 0x40;

const CXColor kSelectionBoxStroke(0.53f, 0.53f, 0.68f, 1.0f);
const CXColor kSelectionBoxFill(0.65f, 0.79f, 1.0f, 0.2f);
const CXColor kGuideLinesColor(0.6f, 0.0f, 0.6f, 0.4f);
const CXColor kBandGrey(0.5f, 0.5f, 0.5f, 1.0f);

// The tools that drag a rectangle out: the rectangle forms of the plan's contour products and the
// elevation view's tools.
bool isRectangleBandTool(E2DTool tool) {
    // The contour products come in groups of four, and the last two of each group are the
    // rectangle forms. Offsets 2 and 3 from the first tool give true, 4 and 5 false, 6 and 7 true
    // again. A tool added inside the range must keep this pattern.
    const int t = int(tool);
    if (t >= E2DT_FirstContourProduct && t <= E2DT_LastContourProduct)
        return (t - E2DT_FirstContourProduct) % 4 >= 2;
    return t >= E2DT_FirstElevationTool && t <= E2DT_LastElevationTool;
}

// CXRect::ZERO stands for "nothing shown" throughout the setters, so they can compare and erase
// without a separate flag.
bool isZero(const CXRect& rect) { return rect == CXRect::ZERO; }

CXPoint centreOf(const CXRect& r) { return CXPoint(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2); }

CXRect centredOn(const CXPoint& centre, const CXSize& size) {
    return CXRect(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height);
}

// A null or empty path gives ZERO, so a caller that gets anything else may dereference the path
// without testing it.
CXRect boundsOf(const std::shared_ptr<CXBezierPath>& path) {
    return path && !path->isEmpty() ? path->getBounds() : CXRect::ZERO;
}

// The layout is brought up to date before its size is read. The size is in points, and the caller
// scales it to the drawing.
CXSize layoutSizeOf(const std::shared_ptr<CXText>& text) {
    if (!text)
        return CXSize(0, 0);
    text->ensureLayoutValid();
    return text->getLayoutSize();
}

CXStrokeStyle dashes(float on, float off) {
    CXStrokeStyle style;
    const float lengths[] = {on, off};
    style.setLineDash(lengths, 2, 0.0f);
    return style;
}

} // namespace

// ---- Setters ---------------------------------------------------------------------------------

void CView2DBaseResourcer::selectByRubberBand(const CXRect&, bool, bool) {}

// Taking minimum and absolute difference makes the direction of the drag irrelevant: from (10, 4)
// to (2, 9) the band has its origin at (2, 4) and size 8 x 5. Until the longer side reaches 16
// one-point line widths the band counts as absent, so a click with a slight movement shows
// nothing.
void CView2DBaseResourcer::setRubberBandPoints(const CXPoint& a, const CXPoint& b) {
    CXRect rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(a.x - b.x), std::fabs(a.y - b.y));
    if (!(std::max(rect.size.width, rect.size.height) >= 16.0f * getOnePointLineWidth()))
        rect = CXRect::ZERO;
    // While the drag stays under the threshold both sides are ZERO, so those moves cause no
    // redraw.
    if (rect == m_rubberBandRect)
        return;
    // The old area has to be invalidated while the member still holds it; after the assignment
    // nobody knows what to erase.
    if (!isZero(m_rubberBandRect))
        invalidateRect(m_rubberBandRect, true, EDCT_Operated);
    // Stored first: the overlay layer is made for a band that is there.
    m_rubberBandRect = rect;
    if (!isZero(rect))
        invalidateRect(rect, true, EDCT_Operated);
}

void CView2DBaseResourcer::setContourProductBandRect(const CXRect& rect, bool withCaption) {
    // Only this one bit changes, and the other bits of m_flags are kept. It is set before the band
    // is stored because the overlay pass picks the drawing style by it.
    m_flags = withCaption ? uint8_t(m_flags & ~kBandWithoutCaption) : uint8_t(m_flags | kBandWithoutCaption);
    setCaptionedBand(rect, CXRect::ZERO, rect);
}

// The outer rectangle decides the extent of the redraw, while the caption gives the area of the
// inner one.
void CView2DBaseResourcer::setRoomBandRects(const CXRect& inner, const CXRect& outer) {
    setCaptionedBand(outer, inner, inner);
}

// Works in a fixed order: erase the old band using the old caption, replace path and text, then
// invalidate the new band using the new caption. A ZERO outer rectangle ends the band.
void CView2DBaseResourcer::setCaptionedBand(const CXRect& outer, const CXRect& inner, const CXRect& measured) {
    const CXRect old = boundsOf(m_operatedPath);
    if (old == outer)
        return;
    // Drawing units per point of text. At a drawing scale of 0.01 this is about 0.0353, so a
    // caption 72 points wide covers 2.54 units.
    const float perPoint = kPointSize / getDrawingScale();
    // The band with its caption centred on it.
    auto captioned = [&](const CXRect& band) {
        // The caption is measured when the lambda is called, not when it is defined. The first
        // call below therefore sees the old text and the last one the new text.
        const CXSize size = layoutSizeOf(m_operatedText);
        // A small band can be narrower than its caption. Without the union, the ends of the text
        // would be left behind when the band moves or vanishes.
        return band.unionRect(centredOn(centreOf(band), CXSize(size.width * perPoint, size.height * perPoint)), true);
    };
    if (!isZero(old))
        invalidateRect(captioned(old), true, EDCT_Operated);
    if (isZero(outer)) {
        m_operatedPath.reset();
        m_operatedText.reset();
        return;
    }
    // A fresh path is needed because the rectangles are appended; the old path would still hold
    // the former outline.
    m_operatedPath = std::make_shared<CXBezierPath>();
    m_operatedPath->appendBezierPathWithRect(outer);
    // The second rectangle raises the element count, by which drawRoomBand tells a band with an
    // inner rectangle from a plain one.
    if (!isZero(inner))
        m_operatedPath->appendBezierPathWithRect(inner);
    CXTextAttributes attributes = CXTextAttributes::captionAttributes(ECI_RoomSlab);
    attributes.setFontSize(10.0f);
    const CProject* project = getProject();
    // The project does the formatting, so without one the caption has no text. A measured
    // rectangle of 4 x 3 passes an area of 12 together with its size.
    const std::string area = project && !isZero(measured)
                                 ? project->getFormattedArea(measured.size.width * measured.size.height, measured.size)
                                 : std::string();
    m_operatedText = std::make_shared<CXText>();
    m_operatedText->setAttributedString(CXAttributedString(area, attributes));
    invalidateRect(captioned(outer), true, EDCT_Operated);
}

// Outline and label are handled one after the other, each with its own erase and redraw, so either
// can be present without the other. Without a project both count as absent.
void CView2DBaseResourcer::setOperatedPathAndText(const std::shared_ptr<CXBezierPath>& path,
                                                  const std::shared_ptr<CXText>& text,
                                                  const CXAffineTransformStruct& transform) {
    const CProject* project = getProject();
    const CXRect bounds = project ? boundsOf(path) : CXRect::ZERO;
    const CXRect old = boundsOf(m_operatedPath);
    if (bounds != old) {
        if (!isZero(old))
            invalidateRect(old, true, EDCT_Operated);
        // Bounds other than ZERO prove that there is a project and that the path is set and not
        // empty, which makes the dereference below valid.
        if (!isZero(bounds)) {
            if (!m_operatedPath)
                m_operatedPath = std::make_shared<CXBezierPath>();
            *m_operatedPath = *path;
            invalidateRect(bounds, true, EDCT_Operated);
        } else {
            m_operatedPath.reset();
        }
    } else if (m_operatedPath && path && path.get() != m_operatedPath.get()) {
        // The same bounds may still hold another outline.
        *m_operatedPath = *path;
        invalidateRect(bounds, true, EDCT_Operated);
    }

    CXRect label = CXRect::ZERO;
    if (project && text) {
        // The same factor as in drawToolLabel, and the two must stay equal, or the invalidated
        // rectangle no longer fits the drawn text. The zoom counts only between 1 and 1.5: a zoom
        // of 0.5 acts as 1, a zoom of 3 as 1.5.
        const float k = getOnePointLineWidth() * std::clamp(getZoom(), 1.0f, 1.5f);
        const CXSize size = layoutSizeOf(text);
        // The label is laid out around the origin and then placed by the transform, just as it is
        // drawn. With a layout of 40 x 10 and k of 0.02 the rectangle before the transform runs
        // from (-0.4, -0.1) to (0.4, 0.1).
        label = transform.transformRect(centredOn(CXPoint(0, 0), CXSize(size.width * k, size.height * k)));
    }
    // The old label is redrawn even if its rectangle stays the same, since the wording may have
    // changed within it.
    if (!isZero(m_operatedRect))
        invalidateRect(m_operatedRect, true, EDCT_Operated);
    // Reached when there is no project, no text or nothing laid out. Text and rectangle are
    // cleared together, as the rectangle is only meaningful with its text.
    if (isZero(label) || label.isEmpty()) {
        m_operatedText.reset();
        m_operatedRect = CXRect::ZERO;
        return;
    }
    if (!m_operatedText || m_operatedText == text)
        m_operatedText = std::make_shared<CXText>();
    m_operatedText->setAttributedString(text->getAttributedString());
    // Kept for two uses: the next call erases this area, and drawOperatedFeedback centres the
    // label on it.
    m_operatedRect = label;
    invalidateRect(label, true, EDCT_Operated);
}

// The path is stored in its own coordinates along with the transform that places it, so both are
// needed to find the area it covers. Every call erases the old shape and redraws the new one,
// without a check for equality.
void CView2DBaseResourcer::setOperatedHelperPath(const std::shared_ptr<CXBezierPath>& path,
                                                 const CXAffineTransformStruct& transform) {
    const CXRect area = path && !path->isEmpty() ? transform.transformRect(path->getBounds()) : CXRect::ZERO;
    // The old area is computed with the old transform, so this must run before either member is
    // replaced.
    const CXRect old = m_operatedHelperPath && !m_operatedHelperPath->isEmpty()
                           ? m_operatedHelperTransform.transformRect(m_operatedHelperPath->getBounds())
                           : CXRect::ZERO;
    if (!isZero(old))
        invalidateRect(old, true, EDCT_Operated);
    if (isZero(area)) {
        m_operatedHelperPath.reset();
        m_operatedHelperTransform = CXAffineTransformStruct::IDENTITY;
        return;
    }
    // The clone keeps the stored shape apart from the caller's path object.
    m_operatedHelperPath = path->clone();
    m_operatedHelperTransform = transform;
    invalidateRect(area, true, EDCT_Operated);
}

// Compares just the value that the projection uses. Two perspective views that differ only in
// orthoOffset are equal, and so are two parallel ones that differ only in fieldOfView.
bool CView2DBaseResourcer::DrawingFrustumInfo::operator==(const DrawingFrustumInfo& o) const {
    if (positionX != o.positionX || positionY != o.positionY || positionZ != o.positionZ || heading != o.heading ||
        perspective != o.perspective)
        return false;
    return perspective ? fieldOfView == o.fieldOfView : orthoOffset == o.orthoOffset;
}

void CView2DBaseResourcer::setDrawingFrustumInfo(const DrawingFrustumInfo& info) {
    if (info == m_drawingFrustumInfo)
        return;
    const CProject* project = getProject();
    // Only the redraw depends on the frustum being shown. The new info is stored in either case,
    // so it is current when the display is switched on.
    if (project && project->isShowFrustum()) {
        const float zoom = getZoom();
        // Half the side of the square redrawn around the marker. The first part shrinks once the
        // zoom exceeds 1: at scale 0.01 it is 2 units up to zoom 1 and 1 unit at zoom 2. The
        // second part adds a margin for line widths.
        const float half =
            2.0f * std::min(1.0f / zoom, 1.0f) * 0.01f / getDrawingScale() + getOnePointLineWidth() * (1.0f + zoom);
        // Covers the old and the new marker position. The cast gives both list elements the same
        // const pointer type, which the braced list needs.
        for (const DrawingFrustumInfo* i : {static_cast<const DrawingFrustumInfo*>(&m_drawingFrustumInfo), &info}) {
            CXPoint marker(i->positionX, i->positionY);
            // Without perspective the marker sits orthoOffset further along the heading, which is
            // in radians. At heading 0 and offset 3, position (5, 2) becomes (8, 2).
            if (!i->perspective)
                marker = CXPoint(marker.x + i->orthoOffset * std::cos(i->heading),
                                 marker.y + i->orthoOffset * std::sin(i->heading));
            invalidateRect(CXRect(marker.x - half, marker.y - half, 2 * half, 2 * half), true, EDCT_Operated);
        }
    }
    // Stored last, because the loop above still reads the previous position from the member.
    m_drawingFrustumInfo = info;
}

void CView2DBaseResourcer::calcSelectionAABBox() {
    // Reset first, so a missing or empty selection leaves ZERO instead of the bounds of the
    // previous one.
    m_selectionBounds = CXRect::ZERO;
    const CSelection* sel = selection();
    if (!sel || sel->isSelectionEmpty())
        return;
    std::vector<CObjPointer<CProduct>> products;
    sel->getSortedSelectedProducts(products);
    for (const CObjPointer<CProduct>& product : products)
        if (product)
            m_selectionBounds = m_selectionBounds.unionRect(
                getAABoundsInViewSpace(product->get2DBound(), product->getParent(), false), true);
}

void CView2DBaseResourcer::setGuides(const std::vector<CDistGuide>& guides) {
    // Taken before the guides are replaced, so that the redraw covers the lines that disappear as
    // well as the new ones.
    const CXRect old = getGuidesClipRect();
    m_guides = guides;
    invalidateRect(old.unionRect(getGuidesClipRect(), true), false, EDCT_Operated);
}

// Used for redrawing and for drawing alike: setGuides invalidates this rectangle and drawGuides
// cuts the lines to it, so no line reaches outside the refreshed area. Without guides it is ZERO.
CXRect CView2DBaseResourcer::getGuidesClipRect() const {
    CXRect clip = CXRect::ZERO;
    for (const CDistGuide& guide : m_guides)
        clip = clip.unionRect(extendBounds(guide.getBBox(0.0f), 16.0f), true);
    return clip;
}

CXSize CView2DBaseResourcer::getOperationArrowSize() const {
    // The height is 1.5 mm on paper, converted to drawing units. At scale 0.01 it is 0.15, and the
    // width 0.27.
    const float h = 0.0015f / getDrawingScale();
    return CXSize(1.8f * h, h);
}

bool CView2DBaseResourcer::isBoundsInVisibleRect(const CProduct* product, bool withHandles) const {
    return product && getAABoundsInViewSpace(product, withHandles).intersects(getVisibleRect());
}

CXRect CView2DBaseResourcer::transformRectInViewSpace(const CXRect& rect) const { return rect; }

// ---- Drawing ---------------------------------------------------------------------------------

void CView2DBaseResourcer::drawOperationArrow(CX2DContext* context, const CXPoint& tip, bool pointingLeft) const {
    if (!context)
        return;
    const CXSize size = getOperationArrowSize();
    const float h = size.height, w = pointingLeft ? -size.width : size.width;
    CXBezierPath arrow;
    arrow.moveToPoint(tip);
    arrow.lineToPoint(CXPoint(tip.x + w, tip.y + h / 2));
    arrow.lineToPoint(CXPoint(tip.x + w, tip.y - h / 2));
    arrow.closePath();
    // A separate stroke through the tip, as tall as the arrow, added as a second subpath of the
    // same shape.
    arrow.moveToPoint(CXPoint(tip.x, tip.y + h / 2));
    arrow.lineToPoint(CXPoint(tip.x, tip.y - h / 2));
    arrow.ensureNativeGeometryValid();
    // The line width is one device pixel expressed in points, for example 0.75 at 96 DPI.
    context->drawAndFillShapePt(arrow, CXColor::operationShapeColor(), CXColor::selectionShapeColor(),
                                72.0f / context->getDPI().width);
}

void CView2DBaseResourcer::drawRubberBand(CX2DContext* context, const CXRect& rect) const {
    // The frame is moved inwards by half a line width so that its stroke stays within the
    // rectangle that was invalidated. A drag along one axis has a side of 0, and the clamp keeps
    // that side from turning negative.
    const float inset = 0.5f * getOnePointLineWidth();
    const CXRect r(rect.origin.x + inset, rect.origin.y + inset, std::max(0.0f, rect.size.width - 2 * inset),
                   std::max(0.0f, rect.size.height - 2 * inset));
    context->drawAndFillRectPt(r, kSelectionBoxStroke, kSelectionBoxFill, 0.5f);
}

void CView2DBaseResourcer::drawRoomBand(CX2DContext* context, const std::shared_ptr<CXBezierPath>& path,
                                        const std::shared_ptr<CXText>& label) const {
    if (!path || path->isEmpty())
        return;
    path->ensureNativeGeometryValid();
    const float width = getBuildingElementsLineWidthPt();
    // Five elements are taken to be a single rectangle, meaning that the band was set without an
    // inner one. It is drawn dashed in red, in contrast to the solid outlines of a band with both
    // rectangles.
    if (path->getElementCount() == 5) {
        const CXStrokeStyle dashed = dashes(8, 8);
        context->drawShapePt(*path, CXColor::redColor(), width, &dashed);
    } else {
        context->drawShapePt(*path, CXColor::blackColor(), width);
        context->drawShapePt(*path, CXColor::selectionShapeColor(), width + 2.0f);
    }
    if (label)
        context->drawText(label, getLineWidth(), centreOf(path->getBounds()), CXRectPlacementCenter);
}

void CView2DBaseResourcer::drawContourProductBand(CX2DContext* context, const std::shared_ptr<CXBezierPath>& path,
                                                  const std::shared_ptr<CXText>& label, E2DTool tool) const {
    if (!path || path->isEmpty())
        return;
    path->ensureNativeGeometryValid();
    const float width = getBuildingElementsLineWidthPt();
    // This flag overrides the tool: the band is dashed red, and the return skips the label as
    // well.
    if (isBandWithoutCaption()) {
        const CXStrokeStyle dashed = dashes(8, 8);
        context->drawShapePt(*path, CXColor::redColor(), width, &dashed);
        return;
    }
    const int t = int(tool);
    bool withLabel = false;
    // Only these four values ask for the label. For the others the caption may be stored in
    // m_operatedText, but it is not drawn.
    if (t == 10 || t == 11 || t == 18 || t == 19) {
        context->drawShapePt(*path, kBandGrey, width / 2);
        withLabel = true;
    } else if (t == 14 || t == 15 || t == 30 || t == 31) {
        context->drawShapePt(*path, kBandGrey, width / 2);
    } else if (t == 22 || t == 23) {
        const CXStrokeStyle dashed = dashes(8, 8);
        context->drawShapePt(*path, CXColor::blackColor(), width, &dashed);
    } else if (t == 48 || t == 49 || t == 52 || t == 53 || t == 56 || t == 57) {
        // These bands are filled as well as outlined, so the white covers what was drawn beneath
        // them.
        context->drawAndFillShapePt(*path, CXColor::blackColor(), CXColor::whiteColor(), width);
    } else {
        context->drawShapePt(*path, CXColor::blackColor(), width);
    }
    if (withLabel && label)
        context->drawText(label, getLineWidth(), centreOf(path->getBounds()), CXRectPlacementCenter);
}

void CView2DBaseResourcer::drawArcWallTool(CX2DContext* context, const std::shared_ptr<CXBezierPath>& path,
                                           const std::shared_ptr<CXText>& label,
                                           const CXAffineTransformStruct& transform,
                                           const std::vector<CXPoint>* points) const {
    if (!path || path->isEmpty())
        return;
    path->ensureNativeGeometryValid();
    const float width = getBuildingElementsLineWidthPt();
    context->drawShapePt(*path, CXColor::blackColor(), width);
    context->drawShapePt(*path, CXColor::selectionShapeColor(), width);
    // The handles come after the strokes so that they lie on top of the outline. A null pointer
    // means no handles.
    if (points)
        for (const CXPoint& p : *points)
            drawHandle(context, p, ptrDiamondShape, false, EHDT_Normal, nullptr);
    // The label may be null here; drawToolLabel then draws nothing.
    drawToolLabel(context, label, transform);
}

void CView2DBaseResourcer::drawToolLabel(CX2DContext* context, const std::shared_ptr<CXText>& label,
                                         const CXAffineTransformStruct& transform) const {
    if (!context || !label)
        return;
    // Saving and restoring the state confines the transform to the label. Without it, everything
    // drawn later would be displaced too.
    context->saveGraphicsStateAndClip();
    context->concatTransform(transform);
    // The text is centred on the origin, so the transform alone decides its place. The scale must
    // match the factor k in setOperatedPathAndText.
    context->drawText(label, getOnePointLineWidth() * std::clamp(getZoom(), 1.0f, 1.5f), CXPoint(0, 0),
                      CXRectPlacementCenter);
    context->restoreGraphicsState();
}

void CView2DBaseResourcer::drawArcWallToolHelperDot(CX2DContext* context, const std::shared_ptr<CXBezierPath>& path,
                                                    const CXAffineTransformStruct& transform) const {
    if (!context || !path || path->isEmpty())
        return;
    context->saveGraphicsStateAndClip();
    context->concatTransform(transform);
    // The shape is drawn at the origin of its own coordinates, and the transform carries it to its
    // place, matching the area computed in setOperatedHelperPath.
    drawHandle(context, CXPoint(0, 0), path, true, EHDT_Normal, nullptr);
    context->restoreGraphicsState();
}

void CView2DBaseResourcer::drawRotatingTool(CX2DContext* context, const std::shared_ptr<CXBezierPath>& path,
                                            const std::shared_ptr<CXText>& label,
                                            const CXAffineTransformStruct& transform) const {
    // An empty path suppresses the label too, since the return comes before it is drawn.
    if (!context || !path || path->isEmpty())
        return;
    path->ensureNativeGeometryValid();
    context->drawShapePt(*path, CXColor::selectionShapeColor(), 1.0f);
    drawToolLabel(context, label, transform);
}

// Draws the label alone; a path that is still stored is not shown for this tool.
void CView2DBaseResourcer::drawMovingVirtualDotTool(CX2DContext* context, const std::shared_ptr<CXText>& label,
                                                    const CXAffineTransformStruct& transform) const {
    drawToolLabel(context, label, transform);
}

void CView2DBaseResourcer::drawGuides(CX2DContext* context) {
    if (m_guides.empty())
        return;
    const CXRect clip = getGuidesClipRect();
    const CXStrokeStyle dashed = dashes(4, 2);
    for (const CDistGuide& guide : m_guides) {
        CXPoint p, q;
        // A guide that yields no segment inside the clip rectangle is skipped, and p and q are not
        // used.
        if (!guide.getIntersectionWithRect(clip, p, q))
            continue;
        context->drawLinePt(snapToPixel(context, p), snapToPixel(context, q), kGuideLinesColor, 1.0f, &dashed);
    }
}

// The rubber band is drawn in every case. After it the first matching tool wins and returns, so
// the order of the tests matters, and the helper dot appears only when none of them applies.
void CView2DBaseResourcer::drawOperatedFeedback(CX2DContext* context) {
    if (!isZero(m_rubberBandRect))
        drawRubberBand(context, m_rubberBandRect);
    const CInputHandler* tool = getNestedInputHandler();
    if (tool && tool->isActive()) {
        if (m_current2DTool == E2DT_CreateRoom || m_current2DTool == E2DT_CreateRoomOnce) {
            drawRoomBand(context, m_operatedPath, m_operatedText);
            return;
        }
        if (isRectangleBandTool(m_current2DTool)) {
            drawContourProductBand(context, m_operatedPath, m_operatedText, m_current2DTool);
            return;
        }
    }
    // A selection tool's running sub-tool draws its own feedback.
    if (const auto* selection = dynamic_cast<const CInputHandlerView2DSelectionBase*>(tool);
        selection && selection->isActive()) {
        // There may be no running sub-tool. A dynamic_cast of null gives null, so both tests below
        // then fail and the general drawing follows.
        const CInputHandler* running = selection->getInternalHandler();
        if (const auto* rotating = dynamic_cast<const CInputHandlerRotatingSelectionDotBase*>(running)) {
            drawRotatingTool(context, m_operatedPath, m_operatedText, rotating->getTextPlacement());
            return;
        }
        if (const auto* dot = dynamic_cast<const CInputHandler2DMovingVirtualDotBase*>(running)) {
            drawMovingVirtualDotTool(context, m_operatedText, dot->getAnglePlacement());
            return;
        }
    }
    // Without an active tool a stored path is still drawn, but without its label.
    if (!tool || !tool->isActive()) {
        drawArcWallTool(context, m_operatedPath, nullptr, CXAffineTransformStruct::IDENTITY, nullptr);
    } else {
        // The label sits where its rectangle was placed when it was set.
        const CXPoint centre = centreOf(m_operatedRect);
        // A pure translation, so the label is drawn upright. A rectangle at (2, 1) with size 4 x 2
        // has its centre at (4, 2), and the label is centred there.
        drawArcWallTool(context, m_operatedPath, m_operatedText,
                        CXAffineTransformStruct(1, 0, 0, 1, centre.x, centre.y), nullptr);
    }
    // The dot that the arc is bent by, over the arc; the arc tools clear it when they end.
    drawArcWallToolHelperDot(context, m_operatedHelperPath, m_operatedHelperTransform);
}

} // namespace zelkcore
