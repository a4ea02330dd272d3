// The elevation view's drawing: its two cached outline lists, drawn back to front with white
// fills, unmirrored hatches and strokes, and the content rectangle zooming and printing frame.
#include "Core/View2D/CView2DPanelHostResourcer.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Elevation/CBasePlaneIntersectionHelper.h"
#include "Core/Foundation/Graphics/CX2DContext.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/Graphics/CXStrokeStyle.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Products/CFallbackVisitor.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Walls/COpenFilling.h"
#include "Core/Walls/CSlabOpening.h"

#include <cmath>
#include <algorithm>

namespace zelkcore {

namespace {

// Colours at or below half a step of eight bits are not stroked.
constexpr float kInvisibleAlpha = 0.0019607844f;
// Reaches from -1000 to 1000 on both axes. getContentViewRect cuts its result down to this square,
// so a far-off product cannot stretch the zoom without limit.
const CXRect kWorldLimits(-1000.0f, -1000.0f, 2000.0f, 2000.0f);

// Rectangles that merely touch count as overlapping, because the comparisons are strict: a right
// edge at 2 against a left edge at 2 passes. This also keeps outlines without width or height,
// such as a straight line.
bool overlaps(const CXRect& a, const CXRect& b) {
    return !(a.getMaxX() < b.origin.x || a.origin.x > b.getMaxX() || a.getMaxY() < b.origin.y ||
             a.origin.y > b.getMaxY());
}

} // namespace

// ---- The lists ----

void CView2DPanelHostResourcer::updatePassiveDrawingContoursList() {
    m_passiveContours.clear();
    CElevationDrawingContoursFinderVisitor(this, CElevationDrawingContoursFinderVisitor::LM_Passive)
        .getDrawingContoursList(m_passiveContours);
}

void CView2DPanelHostResourcer::updateActiveDrawingContoursList() {
    m_activeContours.clear();
    CElevationDrawingContoursFinderVisitor(this, CElevationDrawingContoursFinderVisitor::LM_Active)
        .getDrawingContoursList(m_activeContours);
}

// Passive outlines go in before active ones, the order in which drawContent paints them. The
// target must not be one of the two cached lists, since clearing it would empty the source.
void CView2DPanelHostResourcer::getDrawingContoursList(ContoursList& list) const {
    list.clear();
    list.insert(list.end(), m_passiveContours.begin(), m_passiveContours.end());
    list.insert(list.end(), m_activeContours.begin(), m_activeContours.end());
}

// ---- Drawing ----

CXColor CView2DPanelHostResourcer::getInactiveColor(const CXColor& color) const {
    // Only the alpha is scaled: 0.5 becomes 0.2 while a panel host is inspected and 0.45
    // otherwise.
    const float k = getInspectedPanelHost() ? 0.4f : 0.9f;
    return CXColor(color.getRed(), color.getGreen(), color.getBlue(), color.getAlpha() * k);
}

bool CView2DPanelHostResourcer::skipDrawingProduct(const CProduct*) const { return false; }

void CView2DPanelHostResourcer::drawContent(CX2DContext* context, EDrawingContentType type) {
    if (!context)
        return;
    const bool partial = type == EDCT_Content || type == EDCT_Operated;
    // Kept so both members can be put back at the end. Types other than the two partial ones leave
    // them untouched, so a full draw nested in a partial one still sees the outer type.
    const EDrawingContentType previousType = m_drawingContentType;
    const bool previousActive = m_drawingContentActive;
    if (partial) {
        m_drawingContentType = type;
        m_drawingContentActive = true;
    }
    const CXAffineTransformStruct side = getViewToPanelHostSideTransform();
    context->concatTransform(side);
    drawSortedContours(m_passiveContours, context);
    drawSortedContours(m_activeContours, context);
    // Bit 2 of the type asks for the temporary dimensions of a running operation.
    if (type & 4)
        drawOperMeasurements(context);
    // Takes back the transform from above without a saved state. That holds only while the
    // transform is its own inverse, like a mirror that turns x into -x and then into x again. An
    // early return added before this point would leave the context transformed and the two members
    // changed.
    context->concatTransform(side);
    m_drawingContentType = previousType;
    m_drawingContentActive = previousActive;
}

bool CView2DPanelHostResourcer::drawSubScene(CX2DContext* context, const CXRect& rect) {
    // When the scene cannot be opened, endDrawScene is not called either; it pairs with a
    // successful beginDrawScene.
    if (!beginDrawScene(rect, context, EDCT_All))
        return false;
    drawContent(context, EDCT_All);
    endDrawScene();
    return true;
}

void CView2DPanelHostResourcer::drawOperMeasurements(CX2DContext* context) {
    for (const CObjPointer<CMeasurement>& measurement : getOperMeasurements())
        if (measurement && measurement->isVisible())
            measurement->draw(context, this);
}

// List order is depth order: the white fill of a later entry covers what earlier ones drew there.
// Within an entry the steps build up from white fill through hatch, white stroke and coloured
// stroke to the fillings of a slab opening, so moving one changes what is hidden.
void CView2DPanelHostResourcer::drawSortedContours(const ContoursList& list, CX2DContext* context) {
    if (!context)
        return;
    const bool mirrored = isMirrored();
    // On a mirrored side drawContent's transform already flips x, so the pattern is flipped once
    // more and the two cancel; the outline itself stays mirrored.
    const CXAffineTransformStruct hatchTransform =
        mirrored ? CXAffineTransformStruct(-1, 0, 0, 1, 0, 0) : CXAffineTransformStruct(1, 0, 0, 1, 0, 0);
    const CXRect& drawing = getUpdateRect();
    for (const ElevationDrawingStruct& entry : list) {
        CProduct* product = entry.product.get();
        if (!product || skipDrawingProduct(product) || !shouldDrawFilter(*product))
            continue;
        // An entry without a path leaves the drawing to the product itself, ahead of the
        // representation and area tests, so neither of them can drop it.
        if (!entry.path) {
            product->draw(context, this);
            continue;
        }
        CRepresentation* representation = product->getRepresentations().getFirstRepresentation(ELEVATION_VIEW);
        if (!representation)
            continue;
        // Outside the area being drawn nothing is drawn, not even the white fill.
        if (!drawing.isEmpty() && !overlaps(transformRect(entry.path->getBounds()), drawing))
            continue;
        entry.path->ensureNativeGeometryValid();
        // A negative index means the outline has no drawing info. It can still get its white fill,
        // but neither hatch nor stroke.
        const CDrawingInfo* info =
            entry.drawingInfoIndex >= 0 ? representation->getDrawingInfo(size_t(entry.drawingInfoIndex)) : nullptr;
        const bool fill = (entry.flags & ElevationDrawingStruct::kWhiteFill) != 0;
        const bool hatch = (entry.flags & ElevationDrawingStruct::kHatch) && entry.drawingInfoIndex >= 0 &&
                           representation->shouldHatch(size_t(entry.drawingInfoIndex));
        // The entry, its drawing info and the colour must all agree. Alpha is tested before
        // getInactiveColor lowers it, so a faint line does not drop out merely by becoming
        // inactive.
        const bool stroke = (entry.flags & ElevationDrawingStruct::kStroke) && info &&
                            (info->m_flags & CDrawingInfo::kStroke) && info->m_strokeColor.getAlpha() > kInvisibleAlpha;
        const bool dashed = (entry.flags & ElevationDrawingStruct::kDashed) != 0;
        float width = getBuildingElementsLineWidthPt();
        // Inactive outlines are half as wide, but dashed ones keep the full width. The white
        // stroke underneath uses the same value, so the two match.
        if ((entry.flags & ElevationDrawingStruct::kInactiveStroke) && !dashed)
            width *= 0.5f;
        // With no hatch between them, the white fill and the white stroke under the outline's
        // colour go out as one path.
        if (fill && stroke && !hatch)
            context->drawAndFillShapePt(*entry.path, CXColor::whiteColor(), CXColor::whiteColor(), width);
        else if (fill)
            context->fillShape(*entry.path, CXColor::whiteColor());
        if (hatch) {
            CXColor colour = info ? info->m_hatchColor : CXColor::clearColor();
            if (entry.flags & ElevationDrawingStruct::kInactiveHatch)
                colour = getInactiveColor(colour);
            const std::string& pattern = info ? info->m_hatchPattern : CDrawingInfo::m_defaultHatchPattern;
            fillShapeWithAcadPattern(context, entry.path, hatchTransform, pattern, colour, 0.5f);
        }
        if (stroke) {
            CXColor colour = info->m_strokeColor;
            if (entry.flags & ElevationDrawingStruct::kInactiveStroke)
                colour = getInactiveColor(colour);
            // The coloured outline keeps the white one's mitred corners and plain ends, so no white
            // corner shows past it.
            CXStrokeStyle style;
            style.setLineJoin(CXStrokeStyle::kMiterJoin);
            style.setLineCap(CXStrokeStyle::kButtCap);
            if (dashed) {
                // Five drawn, two open, beginning with a drawn stretch. The white stroke below
                // gets no dash pattern, so the gaps show white instead of what lies behind the
                // product.
                const float dashes[] = {5.0f, 2.0f};
                style.setLineDash(dashes, 2, 0.0f);
            }
            // The reverse of the combined fill and stroke above. With a fill and no hatch the
            // white stroke is already there; with a hatch it had to wait, or the hatch would cover
            // it, and without a fill it has not been drawn yet.
            if (!fill || hatch)
                context->drawShapePt(*entry.path, CXColor::whiteColor(), width);
            context->drawShapePt(*entry.path, colour, width, &style);
        }
        if (product->getClassId() == ECI_Opening)
            if (const auto* opening = dynamic_cast<const CSlabOpening*>(product);
                opening && !opening->getFillings().empty()) {
                // Clipping to the opening's outline keeps the fillings from spilling onto the slab
                // around it. The restore has to follow before the next entry, or that one would be
                // clipped too.
                context->saveGraphicsStateAndClip(nullptr, entry.path.get());
                for (const CObjPointer<COpenFilling>& filling : opening->getFillings())
                    if (filling && filling->isVisible())
                        filling->draw(context, this);
                context->restoreGraphicsState();
            }
    }
}

void CView2DPanelHostResourcer::drawSelection(CX2DContext* context) {
    CSelection* sel = selection();
    if (!context || !sel || sel->isSelectionEmpty())
        return;
    context->saveGraphicsStateAndClip();
    const CXAffineTransformStruct side = getViewToPanelHostSideTransform();
    context->concatTransform(side);
    std::vector<CObjPointer<CProduct>> products;
    sel->getSortedSelectedProducts(products);
    // Only what this view shows: the host, the products in its plane and its slice.
    const std::vector<CObjPointer<CProduct>>& shown = getProducts();
    std::vector<CProduct*> active;
    for (const CObjPointer<CProduct>& product : products)
        for (const CObjPointer<CProduct>& candidate : shown)
            if (candidate.get() == product.get()) {
                // The outer loop runs over the selection, so its sorted order is kept. The break
                // stops a product from being added twice should the view list it twice.
                active.push_back(product.get());
                break;
            }
    std::vector<CProduct*> groups;
    // Walks up from each active product through its enclosing groups and stops at the first parent
    // that is not a group. A group without the flag is left out but does not end the walk. Two
    // selected members of one group add it once.
    for (CProduct* product : active) {
        for (CSpatialStructure* parent = product->getParent(); parent && parent->getClassId() == ECI_Group;
             parent = parent->getParent())
            if ((parent->getStateFlags() & 0x4) && std::find(groups.begin(), groups.end(), parent) == groups.end())
                groups.push_back(parent);
    }
    // Counts the products shown in this view, not the whole selection: three selected with one of
    // them in the elevation gives true.
    const bool single = active.size() == 1;
    for (CProduct* product : active)
        product->drawSelection(context, this, single);
    for (CProduct* group : groups)
        group->drawSelection(context, this, false);
    context->concatTransform(side);
    context->restoreGraphicsState();
}

void CView2DPanelHostResourcer::drawGuides(CX2DContext* context) {
    if (!context)
        return;
    const CXAffineTransformStruct side = getViewToPanelHostSideTransform();
    context->concatTransform(side);
    CView2DBaseResourcer::drawGuides(context);
    context->concatTransform(side);
}

void CView2DPanelHostResourcer::drawFrustum(CX2DContext*) {}

// ---- Content rectangles ----

CXRect CView2DPanelHostResourcer::getContentRect(bool withAuxiliary) const {
    static const EClassIdentification kAnnotations[] = {ECI_LayoutGuide, ECI_Measurement, ECI_Text};
    // With auxiliary items, measurements, texts and hidden products count; without them, these are
    // left out. The ground marker is included both ways.
    const CXRect rect = withAuxiliary ? getContentViewRect(nullptr, 0, false, false)
                                      : getContentViewRect(kAnnotations, 3, false, true);
    // Returned without a margin, which would turn no content into a 1.5 by 1.5 square. Otherwise
    // content of 4 by 3 becomes 5.5 by 4.5, with 0.75 added on each edge.
    if (rect.isEmpty())
        return rect;
    return CXRect(rect.origin.x - 0.75f, rect.origin.y - 0.75f, rect.size.width + 1.5f, rect.size.height + 1.5f);
}

CXRect CView2DPanelHostResourcer::getContentRectForPrinting() const {
    static const EClassIdentification kGuides[] = {ECI_LayoutGuide};
    // Unlike getContentRect without auxiliary items, this keeps visible measurements and texts and
    // leaves out the ground marker.
    const CXRect rect = getContentViewRect(kGuides, 1, true, true);
    return rect.isEmpty() ? rect : extendBounds(rect, 1.0f);
}

CXRect CView2DPanelHostResourcer::getContentViewRect(const EClassIdentification* excluded, unsigned count,
                                                     bool noGroundMarker, bool visibleOnly) const {
    CProject* project = getProject();
    CProduct* inspected = getCurrentPanelHost();
    if (!project || !inspected)
        return CXRect::ZERO;
    // Unions the elevation bounds of every product the view shows.
    struct CContentRectCollector : CFallbackVisitor {
        const CView2DPanelHostResourcer* view;
        const EClassIdentification* excluded;
        unsigned count;
        bool visibleOnly;
        CBasePlaneIntersectionHelper plane;
        CXRect rect = CXRect::ZERO;
        CContentRectCollector(const CView2DPanelHostResourcer* v, const EClassIdentification* e, unsigned c, bool only,
                              CProduct* host)
            : view(v), excluded(e), count(c), visibleOnly(only),
              plane(host, v->getDrawSpaceMatrix(), v->getCurrentSide(), 0.01f) {}
        void fallbackVisit(CProduct* product, Flags) override {
            if (!product || (visibleOnly && !product->isVisible()))
                return;
            for (unsigned i = 0; i < count; ++i)
                if (product->isKindOf(excluded[i]))
                    return;
            // Structures draw nothing of their own in an elevation, nor do the terrain and sprites.
            if (product->isKindOf(ECI_SpatialStructure) || product->isKindOf(ECI_PlanarTerrain) ||
                product->isKindOf(ECI_Sprite))
                return;
            if (!product->isKindOf(ECI_Element)) {
                // Annotations count where they were made in this view's plane; layout guides
                // follow the view rectangle and frame nothing.
                if (product->isKindOf(ECI_LayoutGuide) || !plane.doesAuxProductBelongToMainProductPlane(product, 7))
                    return;
            }
            // In view mode 1 a panel must both meet the host's plane and be oriented along
            // negative Y to count. In other modes panels are taken without this test.
            if (product->isKindOf(ECI_Panel) && view->getViewMode() == 1 &&
                !(plane.doesProductIntersectWithPlane(product) &&
                  plane.doesProductHasPlaneOrientation(product, Ogre::Vector3::NEGATIVE_UNIT_Y)))
                return;
            CXRect bound;
            // The product's own elevation bound comes first; the box of its body is used when it
            // reports none or an empty one.
            if (!product->get2DBoundInEV(bound, const_cast<CView2DPanelHostResourcer*>(view)) || bound.isEmpty())
                bound = bodyBound(product);
            // An infinite or NaN bound would spoil the union for the whole view, so such a product
            // is left out.
            if (bound.isEmpty() || !std::isfinite(bound.origin.x) || !std::isfinite(bound.origin.y) ||
                !std::isfinite(bound.size.width) || !std::isfinite(bound.size.height))
                return;
            rect = rect.unionRect(view->transformRect(bound), true);
        }
        // A wall, slab or panel: its body's corners seen in draw space. The body, not the built
        // mesh, so that the view fits the same whether or not a 3D view has drawn the storey (a
        // mesh is padded and holds the joints' shapes). A product without such a body by its
        // own box.
        CXRect bodyBound(const CProduct* product) const {
            Ogre::AxisAlignedBox box = CBasePlaneIntersectionHelper::bodyBoxOf(product);
            if (box.isNull())
                box = CBasePlaneIntersectionHelper::localBoxOf(product);
            // Tested after the fallback because a null box is not finite either, and getAllCorners
            // needs a finite one.
            if (!box.isFinite())
                return CXRect::ZERO;
            const Ogre::Matrix4 toDraw = view->productToDrawSpace(product);
            CXRect bound = CXRect::ZERO;
            // The first corner replaces the zero rectangle; joining it instead would drag the
            // origin into the bound. Corners with x 4, 6 and 5 give 4 to 4, then 4 to 6, and stay
            // there. A turned product can have its extremes at any corner, so all are looked at.
            bool first = true;
            for (const Ogre::Vector3& corner : box.getAllCorners()) {
                const Ogre::Vector3 p = toDraw * corner;
                const CXRect point(p.x, p.y, 0.0f, 0.0f);
                bound = first ? point : CXRect(std::min(bound.origin.x, p.x), std::min(bound.origin.y, p.y),
                                               std::max(bound.getMaxX(), p.x) - std::min(bound.origin.x, p.x),
                                               std::max(bound.getMaxY(), p.y) - std::min(bound.origin.y, p.y));
                first = false;
            }
            return bound;
        }
    } collector(this, excluded, count, visibleOnly, inspected);
    project->visitAll(&collector, CVisitor::Behaviour(50), -1);
    CXRect rect = collector.rect;
    // Adds a square one line width across, centred on the content's left edge at the height of the
    // site's origin. With content from y 2 to 5, that origin at 0 and a width of 0.02, the
    // rectangle then starts at y -0.01. An empty rectangle is left alone, or the marker would pass
    // for content.
    if (!noGroundMarker && !rect.isEmpty()) {
        const float y0 = (productToDrawSpace(project->getSite()) * Ogre::Vector3::ZERO).y;
        const float w = getOnePointLineWidth();
        if (std::isfinite(y0))
            rect = rect.unionRect(CXRect(rect.origin.x - w / 2, y0 - w / 2, w, w), true);
    }
    CXRect clipped;
    // Content from x 900 to 1200 is cut to 900 to 1000; content wholly outside the limits counts
    // as none.
    if (rect.isEmpty() || !rect.intersection(kWorldLimits, clipped))
        return CXRect::ZERO;
    return clipped;
}

void CView2DPanelHostResourcer::scrollToContentRectCenter() {
    CViewContext* context = getViewContext();
    if (!context)
        return;
    // The margin is equal on opposite edges, so this centre is that of the content. With nothing
    // to show the rectangle is zero and the view goes to the origin.
    const CXRect rect = getContentRect(true);
    context->setLocation(CXPoint(rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2));
    adjustViewToViewport(false, false);
    invalidateView();
}

} // namespace zelkcore
