// Aligning and distributing the elevation's products, optionally against its layout guides, and
// editing the points and arcs of a panel's elevation outline at the context-menu point.
#include "Core/View2D/CView2DPanelHostResourcer.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/COperationData.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Elevation/CDistributePanelHostProductsComparator.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Model/Products/EOper.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View2D/CContourAddRemovePointHelper.h"
#include "Core/View2D/CContourHelper.h"
#include "Core/Walls/CPanel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zelkcore {

namespace {

// Bit 15 of the options keeps an outline's geometry as it is.
constexpr uint64_t kGeometryLocked = 0x8000;
// Starting bound for the searches below: the low value starts here and the high one at its
// negative, so low > high afterwards means that nothing was taken.
constexpr float kHuge = std::numeric_limits<float>::max();

// The index is not checked here; alignSelection refuses a mode outside 0..5 before it gets this
// far. The order of the titles has to follow the values of the align modes.
const char* alignTitle(int mode) {
    static const char* const titles[] = {"Left Edges Alignment",         "Right Edges Alignment",
                                         "Top Edges Alignment",          "Bottom Edges Alignment",
                                         "Horizontal Centers Alignment", "Vertical Centers Alignment"};
    return titles[mode];
}

// As with alignTitle, the caller has already limited the mode, here to 0..3, and the order of the
// titles must match the mode values.
const char* distributeTitle(int mode) {
    static const char* const titles[] = {"Horizontal Spaces Distribution", "Horizontal Centers Distribution",
                                         "Vertical Spaces Distribution", "Vertical Centers Distribution"};
    return titles[mode];
}

// Keeps one bad rectangle out of the sums and extremes. A single infinite or NaN size would
// otherwise spread through the shared reference or step into the offset of the other products.
bool finiteRect(const CXRect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

// The guide type that counts for an align mode: vertical guides for the x modes (0, 1, 4).
int alignGuideType(int mode) { return mode == 0 || mode == 1 || mode == 4 ? ELGT_Vertical : ELGT_Horizontal; }
// Modes 0 and 1 spread along x, where a vertical guide gives the position; modes 2 and 3 spread
// along y and need horizontal guides.
int distributeGuideType(int mode) { return mode <= 1 ? ELGT_Vertical : ELGT_Horizontal; }

// Null for a null product and for other classes, so callers can use it both as the test and as the
// cast.
const CLayoutGuide* guideOf(const CProduct* product) {
    return product && product->getClassId() == ECI_LayoutGuide ? static_cast<const CLayoutGuide*>(product) : nullptr;
}

// Whether the selection holds `products` products, or one product with `guides` guides of the
// type given.
bool enoughToArrange(const std::vector<CObjPointer<CProduct>>& active, int guideType, int products, int guides) {
    // With 2 products and 1 guide asked for, two panels pass, and so does one panel with one guide
    // of the right type. Two guides alone do not, as at least one product has to be there to move.
    int productCount = 0, guideCount = 0;
    for (const auto& product : active) {
        if (const CLayoutGuide* guide = guideOf(product.get())) {
            if (int(guide->getType()) == guideType)
                ++guideCount;
        } else if (product->isEVProduct(7)) {
            ++productCount;
        }
        if (productCount >= products || (productCount >= 1 && guideCount >= guides))
            return true;
    }
    return false;
}

} // namespace

// Aligning needs two products to line up with each other, or one product and a guide that serves
// as the reference.
bool CView2DPanelHostResourcer::canAlign(EAlignMode mode) {
    if (int(mode) < 0 || int(mode) > 5)
        return false;
    std::vector<CObjPointer<CProduct>> active;
    getActiveSelectedProducts(active, nullptr, 0);
    return enoughToArrange(active, alignGuideType(mode), 2, 1);
}

// Without guides the two outermost products stay where they are, so a third is needed to have
// something to move. Two guides mark the span themselves, and then one product is enough.
bool CView2DPanelHostResourcer::canDistribute(EDistributeMode mode) {
    if (int(mode) < 0 || int(mode) > 3)
        return false;
    std::vector<CObjPointer<CProduct>> active;
    getActiveSelectedProducts(active, nullptr, 0);
    return enoughToArrange(active, distributeGuideType(mode), 3, 2);
}

namespace {

// Moves one product, with what its operation gathers, by an offset of draw space, each placement
// recorded for undo.
void moveOne(CView2DPanelHostResourcer& view, COperationData& data, CCommands& commands,
             const CObjPointer<CProduct>& product, const CXPoint& delta) {
    // The operation is opened for this product alone, but it may gather further ones, and all of
    // them get the same offset. It must be closed before the next product starts its own. The
    // caller holds the undo group, so the moves of all products become one step.
    data.beginOperation({product}, EOper_PlanMove, 0, false, CObjPointer<CSpatialStructure>());
    for (const auto& operated : data.getOperatedProducts()) {
        // The undo record has to come before the move, because it must hold the placement the
        // product is to return to.
        commands.createUndoForProductPlacement(operated.get(), false);
        operated->moveXYByInElevationView(delta, &view);
    }
    data.endOperation();
}

} // namespace

// Works in two passes: the first reduces the selection to one reference value in draw space, the
// second shifts each product by its own distance to it. Guides of the matching type take
// precedence over products as the reference, and guides and the host are never moved.
bool CView2DPanelHostResourcer::alignSelection(EAlignMode mode) {
    CProject* project = getProject();
    CCommands* commands = project ? project->getCommands(true) : nullptr;
    COperationData* data = operationData();
    if (!commands || !data || int(mode) < 0 || int(mode) > 5)
        return false;
    std::vector<CObjPointer<CProduct>> active;
    getActiveSelectedProducts(active, nullptr, 0);
    const CProduct* host = getCurrentPanelHost();
    // On side 0 the screen mirrors x, so the left edge the user sees is the one with the larger x.
    // Left and right swap their edges and extremes there; the y modes and the centres need no such
    // swap.
    const bool side0 = getCurrentSide() == 0;
    // The smallest and the largest value; the rule of each mode picks which one is the reference.
    float low = kHuge, high = -kHuge;
    bool guided = false;
    const auto take = [&](float value) {
        low = std::min(low, value);
        high = std::max(high, value);
    };
    for (const auto& product : active) {
        if (!product || product.get() == host)
            continue;
        if (const CLayoutGuide* guide = guideOf(product.get())) {
            CXPoint origin;
            // Guides of the other direction, or without an origin, neither set the reference nor
            // drop what the products gave.
            if (int(guide->getType()) != alignGuideType(mode) || !guide->getOriginPt(origin))
                continue;
            // The first guide that counts drops what products gave before it.
            if (!guided) {
                low = kHuge;
                high = -kHuge;
                guided = true;
            }
            float value = 0.0f;
            if (mode <= 1)
                value = origin.x;
            else if (mode <= 3)
                value = origin.y;
            else {
                // For the centre modes the middle of the guide's bounds counts, not its origin
                // point.
                CXRect rect;
                if (!product->get2DBoundInEV(rect, this) || !finiteRect(rect))
                    continue;
                value = mode == 4 ? rect.origin.x + rect.size.width / 2 : rect.origin.y + rect.size.height / 2;
            }
            take(value);
            continue;
        }
        CXRect r;
        // Once a guide has counted, products after it no longer add to the reference. The result
        // therefore does not depend on whether the guide was selected before or after them.
        if (guided || !product->get2DBoundInEV(r, this) || !finiteRect(r))
            continue;
        switch (mode) {
        case EAM_LeftEdges: take(side0 ? r.origin.x + r.size.width : r.origin.x); break;
        case EAM_RightEdges: take(side0 ? r.origin.x : r.origin.x + r.size.width); break;
        case EAM_TopEdges: take(r.origin.y + r.size.height); break;
        case EAM_BottomEdges: take(r.origin.y); break;
        case EAM_HorizontalCenters: take(r.origin.x + r.size.width / 2); break;
        case EAM_VerticalCenters: take(r.origin.y + r.size.height / 2); break;
        }
    }
    float reference = 0.0f;
    // For left edges with panels at x 1..3 and 2..5, side 1 takes 1 and 2, keeps 1 and moves the
    // second panel by -1. Side 0 takes 3 and 5, keeps 5 and moves the first panel by +2, to 3..5.
    switch (mode) {
    case EAM_LeftEdges: reference = side0 ? high : low; break;
    case EAM_RightEdges: reference = side0 ? low : high; break;
    case EAM_TopEdges: reference = high; break;
    case EAM_BottomEdges: reference = low; break;
    case EAM_HorizontalCenters:
    // The middle between the two extreme centres, not the average of all: centres at 1, 2 and 9
    // give 5.
    case EAM_VerticalCenters: reference = (low + high) / 2; break;
    }
    // Catches the case where nothing was taken, as low is then still above high. This has to come
    // before the undo group is opened, so that a refused command leaves no open or empty group
    // behind.
    if (!(low <= high) || !std::isfinite(reference))
        return false;
    commands->beginUndoGrouping();
    for (const auto& product : active) {
        CXRect r;
        // The bounds are read again instead of being kept from the first pass, since an earlier
        // move may have carried this product along with what its operation gathered. The offset
        // then starts from where the product stands now.
        if (!product || product.get() == host || guideOf(product.get()) || !product->get2DBoundInEV(r, this) ||
            !finiteRect(r))
            continue;
        CXPoint delta(0.0f, 0.0f);
        switch (mode) {
        case EAM_LeftEdges: delta.x = reference - (side0 ? r.origin.x + r.size.width : r.origin.x); break;
        case EAM_RightEdges: delta.x = reference - (side0 ? r.origin.x : r.origin.x + r.size.width); break;
        case EAM_TopEdges: delta.y = reference - (r.origin.y + r.size.height); break;
        case EAM_BottomEdges: delta.y = reference - r.origin.y; break;
        case EAM_HorizontalCenters: delta.x = reference - (r.origin.x + r.size.width / 2); break;
        case EAM_VerticalCenters: delta.y = reference - (r.origin.y + r.size.height / 2); break;
        }
        moveOne(*this, *data, *commands, product, delta);
    }
    commands->setActionName(alignTitle(mode));
    commands->endUndoGrouping(true);
    return true;
}

// Finds a span, takes the occupied length off it when equal gaps are wanted, and divides the rest
// into equal steps. The span runs between the outermost matching guides, or between the first and
// last product, which then stay in place. The side does not matter, because equal spacing stays
// equal when mirrored.
bool CView2DPanelHostResourcer::distributeSelection(EDistributeMode mode) {
    CProject* project = getProject();
    CCommands* commands = project ? project->getCommands(true) : nullptr;
    COperationData* data = operationData();
    if (int(mode) < 0 || int(mode) > 3 || !commands || !data)
        return false;
    const bool horizontal = mode <= 1;
    const bool spaces = mode == EDM_HorizontalSpaces || mode == EDM_VerticalSpaces;
    std::vector<CObjPointer<CProduct>> active, moving;
    getActiveSelectedProducts(active, nullptr, 0);
    const CProduct* host = getCurrentPanelHost();
    float guideLow = kHuge, guideHigh = -kHuge, sizes = 0.0f;
    int guides = 0;
    for (const auto& product : active) {
        if (const CLayoutGuide* guide = guideOf(product.get())) {
            CXPoint origin;
            if (int(guide->getType()) == distributeGuideType(mode) && guide->getOriginPt(origin)) {
                const float value = horizontal ? origin.x : origin.y;
                guideLow = std::min(guideLow, value);
                guideHigh = std::max(guideHigh, value);
                ++guides;
            }
            continue;
        }
        CXRect r;
        if (!product || product.get() == host || !product->get2DBoundInEV(r, this) || !finiteRect(r))
            continue;
        // Only the equal-gap modes need the occupied length; the centre modes leave it at 0 and
        // divide the whole span.
        if (spaces)
            sizes += horizontal ? r.size.width : r.size.height;
        moving.push_back(product);
    }
    // A single guide does not make a span, so it is ignored and the products alone decide.
    const bool byGuides = guides >= 2;
    if (byGuides ? moving.empty() : moving.size() < 3)
        return false;
    // The rest relies on this order: the front and back elements become the fixed ends, and the
    // cursor walks from one to the other.
    std::sort(moving.begin(), moving.end(), CDistributePanelHostProductsComparator(horizontal, this));
    const auto rectOf = [this](const CObjPointer<CProduct>& product) {
        CXRect r;
        product->get2DBoundInEV(r, this);
        return r;
    };
    // Near and far mean the lower and higher coordinate in draw space, not left and right on the
    // screen.
    const auto nearEdge = [&](const CXRect& r) { return horizontal ? r.origin.x : r.origin.y; };
    const auto farEdge = [&](const CXRect& r) {
        return horizontal ? r.origin.x + r.size.width : r.origin.y + r.size.height;
    };
    const auto centre = [&](const CXRect& r) {
        return horizontal ? r.origin.x + r.size.width / 2 : r.origin.y + r.size.height / 2;
    };
    float start = 0.0f, end = 0.0f;
    if (byGuides) {
        start = guideLow;
        end = guideHigh;
    } else {
        const CXRect first = rectOf(moving.front()), last = rectOf(moving.back());
        start = spaces ? farEdge(first) : centre(first);
        end = spaces ? nearEdge(last) : centre(last);
        // The span runs from the far edge of the first product to the near edge of the last, so
        // their own sizes lie outside it and must not be taken off.
        if (spaces)
            sizes -= (horizontal ? first.size.width : first.size.height) +
                     (horizontal ? last.size.width : last.size.height);
        moving.erase(moving.begin());
        moving.pop_back();
    }
    if (!spaces)
        sizes = 0.0f;
    // Panels at x 0..1, 2..4 and 9..10 give a span of 1 to 9 and an occupied length of 2, so the
    // step is (8 - 2) / 2 = 3 and the middle panel goes to 4..6. The divisor is at least 2, since
    // one product or more is left here. When the products are longer than the span the step is
    // negative, and they overlap by equal amounts.
    const float step = (end - start - sizes) / float(moving.size() + 1);
    if (!std::isfinite(step))
        return false;
    commands->beginUndoGrouping();
    float cursor = start;
    for (const auto& product : moving) {
        const CXRect r = rectOf(product);
        const float shift = cursor + step - (spaces ? nearEdge(r) : centre(r));
        moveOne(*this, *data, *commands, product, horizontal ? CXPoint(shift, 0.0f) : CXPoint(0.0f, shift));
        // The bounds are read after the move, so the next product is spaced from where this one
        // really ended up, not from where it was meant to go.
        const CXRect moved = rectOf(product);
        cursor = spaces ? farEdge(moved) : centre(moved);
    }
    commands->setActionName(distributeTitle(mode));
    commands->endUndoGrouping(true);
    return true;
}

// Null unless exactly one product is active, so a second selected product of any kind switches the
// contour commands off. The pointer is borrowed and gives the caller no ownership.
CPanel* CView2DPanelHostResourcer::singleSelectedPanelWithShape() const {
    std::vector<CObjPointer<CProduct>> active;
    getActiveSelectedProducts(active, nullptr, 0);
    if (active.size() != 1)
        return nullptr;
    auto* panel = dynamic_cast<CPanel*>(active.front().get());
    return panel && panel->getShape(ELEVATION_VIEW) ? panel : nullptr;
}

bool CView2DPanelHostResourcer::addContourPoint() {
    CProject* project = getProject();
    CCommands* commands = project ? project->getCommands(true) : nullptr;
    CPanel* panel = singleSelectedPanelWithShape();
    // Both are needed: without the undoable set nothing could be recorded, and the points are a
    // panel's.
    if (!commands || !panel)
        return false;
    std::vector<CObjPointer<CProduct>> dimensions;
    commands->findAllBindedMeasurements(dimensions, panel, ELEVATION_VIEW);
    // The bound dimensions are released while the contour changes, because inserting a point
    // shifts the handle numbers after it. From here on there is no early return, so that the
    // binding at the end is reached on success and on failure.
    commands->bindOrUnbindMeasurements(dimensions, false);
    const CXPoint point = contextMenuPointInDrawSpace();
    const float precision = contextMenuPrecision();
    const std::shared_ptr<CXBezierPath> shape = panel->getShape(ELEVATION_VIEW);
    const int handle = pickContourVertexHandle(panel, point, precision);
    std::vector<CXPoint> points;
    shape->collectPoints(points);
    // Vertex handles are numbered from H_FirstContourVertex, so the handle two above it is vertex
    // 2 of the collected points. The contour helper is given a number one higher, 3 for that
    // vertex.
    const int index = handle - CProduct::H_FirstContourVertex;
    // Where and after which handle the new point goes; nothing when neither rule gives one.
    int after = -1;
    CXPoint at = point;
    if (handle >= CProduct::H_FirstContourVertex && index < int(points.size())) {
        std::vector<CContourHelper::VirtualHandleInfo> infos;
        CContourHelper(shape).findVirtualHandleInfosForContourIndex(handle - (CProduct::H_FirstContourVertex - 1),
                                                                    infos);
        // The click hit an existing vertex, where a second point would coincide with it. The new
        // one goes to the location of the single virtual handle found instead, converted from the
        // panel's space into draw space. With none or several, the choice is not clear and nothing
        // is added.
        if (infos.size() == 1) {
            at = panel->getTransformMatrix(this).transformPoint(infos.front().location);
            after = handle;
        }
    } else {
        // Away from the vertices the nearest stretch of the contour decides the position in the
        // order, and the new point lies at the clicked point itself.
        const int nearest = panel->pickXYContourNearestHandle(point, precision, this);
        if (nearest >= CProduct::H_FirstContourVertex - 1)
            after = nearest;
    }
    bool added = false;
    // The contour is touched only if its undo record could be made.
    if (after >= 0 && commands->createUndoForChangeContourGeometry(panel, ELEVATION_VIEW)) {
        added = panel->insertXYControlToInElevationView(after + 1, at, this) >= 0;
        if (added)
            commands->setActionName("Add Contour Point");
    }
    commands->bindOrUnbindMeasurements(dimensions, true);
    return added;
}

bool CView2DPanelHostResourcer::deleteContourPoint() {
    CProject* project = getProject();
    CCommands* commands = project ? project->getCommands(true) : nullptr;
    if (!commands)
        return false;
    CObjPointer<CProduct> picked;
    // This picking method takes a point in view space, so the context-menu point goes in as it is,
    // unlike in addContourPoint, which works in draw space.
    const int handle = pickXYSelectedProductHandleInElevationView(getContextMenuPoint(), contextMenuPrecision(), picked,
                                                                  false);
    auto* panel = dynamic_cast<CPanel*>(picked.get());
    const std::shared_ptr<CXBezierPath> shape = panel ? panel->getShape(ELEVATION_VIEW) : nullptr;
    if (!shape)
        return false;
    std::vector<CXPoint> points;
    shape->collectPoints(points);
    const int index = handle - CProduct::H_FirstContourVertex;
    // A miss gives handle -1 and thus a negative index. The refusals all come before the
    // dimensions are unbound, so none of them can leave a dimension detached.
    if (index < 0 || index >= int(points.size()) || !CContourAddRemovePointHelper::canRemoveHandle(shape, index))
        return false;
    std::vector<CObjPointer<CProduct>> dimensions;
    commands->findAllBindedMeasurements(dimensions, panel, ELEVATION_VIEW);
    commands->bindOrUnbindMeasurements(dimensions, false);
    bool removed = false;
    if (commands->createUndoForChangeContourGeometry(panel, ELEVATION_VIEW)) {
        panel->removeXYControlInElevationView(handle);
        commands->setActionName("Delete Contour Point");
        removed = true;
    }
    commands->bindOrUnbindMeasurements(dimensions, true);
    return removed;
}

bool CView2DPanelHostResourcer::canEditContourGeometry() const {
    const CSelection* sel = selection();
    std::vector<CObjPointer<CProduct>> active;
    getActiveSelectedProducts(active, nullptr, 0);
    // The size test comes before front(), which must not be called on an empty list. A selection
    // that is already in contour mode is not of the ordinary kind and gives false.
    return sel && active.size() == 1 && sel->getSelectionKind() == CSelection::ESK_Ordinary &&
           canEditContourGeometryForProduct(active.front().get());
}

bool CView2DPanelHostResourcer::canFlattenArcSegment() const {
    const CSelection* sel = selection();
    if (!sel || sel->getSelectionKind() != CSelection::ESK_ContourProduct)
        return false;
    CPanel* panel = singleSelectedPanelWithShape();
    if (!panel || panel->isLocked() || (panel->getOptionFlags() & kGeometryLocked))
        return false;
    const std::shared_ptr<CXBezierPath> shape = panel->getShape(ELEVATION_VIEW);
    if (!shape->hasArcs())
        return false;
    // The picking methods take a view that is not const, hence the cast in this const query.
    auto* self = const_cast<CView2DPanelHostResourcer*>(this);
    const CXPoint point = contextMenuPointInDrawSpace();
    const float precision = contextMenuPrecision();
    CProduct::PickingParameterStruct params;
    params.point = point;
    params.radius = precision;
    params.pickingMode = CProduct::PM_ContourVertices;
    params.handleOffset = getViewSpaceResizeHandleSize();
    const int handle = panel->pickXYHandleInElevationView(params, self);
    std::vector<CXPoint> points;
    shape->collectPoints(points);
    // A point on a vertex belongs to no single segment, so flattening is offered only between
    // vertices.
    if (handle >= CProduct::H_FirstContourVertex && handle - CProduct::H_FirstContourVertex < int(points.size()))
        return false;
    const int nearest = panel->pickXYContourNearestHandle(point, precision, self);
    std::vector<CContourHelper::VirtualHandleInfo> infos;
    CContourHelper(shape).findVirtualHandleInfosForContourIndex(nearest - (CProduct::H_FirstContourVertex - 1), infos);
    // Exactly one virtual handle of the arc kind marks the segment as an arc. A straight segment,
    // or one without a clear handle, is refused.
    return infos.size() == 1 && infos.front().kind == CContourHelper::EHK_Arc;
}

// Finds the segment again from the context-menu point with the same index conversion as
// canFlattenArcSegment. The lock, the geometry bit and the arc kind are looked at there and not
// here, so that query belongs before this call.
bool CView2DPanelHostResourcer::flattenArcSegment() {
    CProject* project = getProject();
    CCommands* commands = project ? project->getCommands(true) : nullptr;
    CPanel* panel = singleSelectedPanelWithShape();
    if (!commands || !panel)
        return false;
    const int nearest = panel->pickXYContourNearestHandle(contextMenuPointInDrawSpace(), contextMenuPrecision(), this);
    return commands->flattenContourProductSegment(panel, panel->getContourFlatnessKoef(),
                                                  nearest - (CProduct::H_FirstContourVertex - 1), ELEVATION_VIEW);
}

} // namespace zelkcore
