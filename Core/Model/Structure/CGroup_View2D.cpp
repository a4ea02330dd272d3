/*
 * Draws, highlights and hit-tests a group in the plan and elevation views. In plan the group works
 * from its local bound and its placement; in elevation it projects its 3D bound into the view and
 * uses that as a quick test before asking its members. Inserting, removing or moving the group
 * invalidates the elevation contours, so the next drawing does not rely on outdated ones.
 * Selection drawing and handle picking belong together: the rotate handle is shown in plan only,
 * and is picked by its number.
 */
#include "Core/Model/Structure/CGroup.h"

#include "Core/Foundation/Graphics/CX2DContext.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/View2D/CView2DBaseResourcer.h"

namespace zelkcore {

namespace {

// The status bit of a group one of whose members is selected.
constexpr uint32_t kHighlightedGroup = 0x2;

// The members an elevation view shows and picks.
bool isEVMember(const CProduct& product) {
    // Blocks and columns must match by exact class, while furniture is also accepted through
    // isKindOf, so classes derived from it pass.
    switch (product.getClassId()) {
    case ECI_Furniture:
    case ECI_PathBasedBlock:
    case ECI_Column:
    case ECI_Group:
        return true;
    default:
        return product.isKindOf(ECI_Furniture);
    }
}

bool contains(const CXRect& rect, const CXPoint& point) {
    return point.x >= rect.origin.x && point.x <= rect.origin.x + rect.size.width && point.y >= rect.origin.y &&
           point.y <= rect.origin.y + rect.size.height;
}

} // namespace

void CGroup::afterInsertEvent(CViewResourcer* view) {
    // The structure finishes its own insertion first, so the contours are invalidated with the
    // group already in place.
    CSpatialStructure::afterInsertEvent(view);
    invalidateEVDrawingContoursList(false, true);
}

void CGroup::beforeRemoveEvent() {
    CSpatialStructure::beforeRemoveEvent();
    invalidateEVDrawingContoursList(false, true);
}

void CGroup::onPlacementChanged() {
    // Goes straight to CProduct's handling and does not run an override from the structure in
    // between.
    CProduct::onPlacementChanged();
    invalidateEVDrawingContoursList(false, true);
}

void CGroup::draw(CX2DContext* context, CView2DBaseResourcer* view) {
    if (!context || !view || !view->shouldDrawFilter(*this) || !view->isBoundsInUpdateRect(this, false))
        return;
    const IfcGeometricProjectionEnum kind = view->getViewKind();
    if (kind == PLAN_VIEW) {
        CSpatialStructure::draw(context, view);
    } else if (kind == ELEVATION_VIEW) {
        // Blocks and columns are not drawn from here, although isEVMember lets them be picked and
        // collected.
        for (const auto& child : Products(getProducts()))
            if (child && child->isVisible() && (child->isKindOf(ECI_Furniture) || child->isKindOf(ECI_Group)))
                child->draw(context, view);
    }
}

void CGroup::drawSelection(CX2DContext* context, CView2DBaseResourcer* view, bool handles) {
    if (!context || !view)
        return;
    const IfcGeometricProjectionEnum kind = view->getViewKind();
    const float lineWidth = view->getFurnitureLineWidthPt(context->getDPI());
    if (kind == ELEVATION_VIEW) {
        // A highlighted group gets a plain rectangle around its bound, any other the projected
        // outline of its 3D box. Either is skipped when the projection yields nothing.
        if (hasStateFlags(kHighlightedGroup)) {
            CXRect bound;
            if (get2DBoundInEV(bound, view))
                context->drawRectPt(bound, CXColor::highlightedGroupSelectionColor(), 1.0f);
        } else if (const std::shared_ptr<CXBezierPath> outline = project3DBoundToEV(view)) {
            outline->ensureNativeGeometryValid();
            context->drawShapePt(*outline, CXColor::selectionShapeColor(), lineWidth);
        }
        return;
    }
    if (kind != PLAN_VIEW)
        return;
    const CXRect bound = getLocal2DBound(PLAN_VIEW);
    const bool highlighted = hasStateFlags(kHighlightedGroup);
    // The bound is in local coordinates, so the placement is applied as a transform and the
    // rectangle turns with the group. The state is restored before the handle is drawn, because
    // the handle's points are already in the parent's plan and would otherwise be transformed
    // twice.
    context->saveGraphicsStateAndClip();
    context->concatTransform(getPlacement().getAffineTransform());
    context->drawRectPt(bound, highlighted ? CXColor::highlightedGroupSelectionColor() : CXColor::selectionShapeColor(),
                        highlighted ? 1.0f : lineWidth);
    context->restoreGraphicsState();
    if (highlighted || !handles || !isVisible() || getCurrentOper() != EOper_None)
        return;
    CXPoint rotate;
    if (getRotateHandlePointPosition(view->getRotatingDotLineLength(this), rotate)) {
        // The handle's line starts at the middle of the bound's far y edge: a bound at (-2, -1) of
        // size 4 by 2 gives the local point (0, 1), which is then taken into the parent's plan.
        const CXPoint top = getPlacement().LPtoGP(
            CXPoint(bound.origin.x + bound.size.width * 0.5f, bound.origin.y + bound.size.height));
        context->drawLinePt(top, rotate, CXColor::selectionShapeColor(), 1.0f);
        // A locked group still shows its handle, in another style, while pickXYHandle refuses to
        // pick it.
        drawHandleAt(context, view, rotate, isLocked() ? 2 : 1);
    }
}

void CGroup::pickXYHandle(PickingParameterStruct& params) {
    // Set before the early return, so a locked or hidden group reports no handle instead of a
    // value left from an earlier pick.
    params.handle = -1;
    if (isLocked() || !isVisible())
        return;
    params.handle = getRotateHandleNumber(params.point, params.rotatingDotLineLength, params.radius);
}

bool CGroup::get2DBoundInEV(CXRect& rect, CView2DBaseResourcer* view) const { return project3DBoundToEV(rect, view); }

bool CGroup::pickXYProductInElevationView(const CXPoint& point, CObjPointer<CProduct>& result,
                                          CView2DBaseResourcer* view, float tolerance) {
    if (!view || view->getViewKind() != ELEVATION_VIEW)
        return false;
    CXRect bound;
    if (!get2DBoundInEV(bound, view) || !contains(bound.insetRect(-tolerance, -tolerance), point))
        return false;
    // The incoming `result` is a hint naming the group the user is already in. It is copied so
    // that each child starts from the same hint, and `result` itself changes only on a hit.
    const CObjPointer<CProduct> hint = result;
    for (const auto& child : Products(getProducts())) {
        if (!child || !child->isVisible() || !isEVMember(*child))
            continue;
        CObjPointer<CProduct> picked = hint;
        if (!child->pickXYProductInElevationView(point, picked, view, tolerance))
            continue;
        // Take a chair in group H, itself in group G. Without a hint the pick ends at G; with G as
        // the hint H answers with itself and G passes H on; with H as the hint the chair comes
        // through both levels unchanged.
        const bool inside = hint && picked && hint.get() == picked->getParent();
        result = inside ? picked : CObjPointer<CProduct>(this);
        return true;
    }
    return false;
}

bool CGroup::selectByBoundsInElevationView(const CXRect& rect, const CXPoint& point, CView2DBaseResourcer* view) {
    if (!view || view->getViewKind() != ELEVATION_VIEW)
        return false;
    CXRect bound;
    // Touching the bound is not enough: a rectangle lying in the gap between members passes this
    // test but selects nothing below.
    if (!get2DBoundInEV(bound, view) || !bound.intersects(rect))
        return false;
    for (const auto& child : Products(getProducts()))
        if (child && child->isVisible() && isEVMember(*child) && child->selectByBoundsInElevationView(rect, point, view))
            return true;
    return false;
}

void CGroup::flipAroundPt(const CXPoint& point, CView2DBaseResourcer* view) { flipDrawInSliceProductAroundPt(point, view); }

void CGroup::collectEVProducts(std::vector<CObjPointer<CProduct>>& products) const {
    const Products& children = getProducts();
    // With children A, group G holding B and C, then D, the result is D, G, C, B, A. A hidden
    // group is skipped together with everything inside it.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const CObjPointer<CProduct>& child = *it;
        if (!child || !child->isVisible() || !isEVMember(*child))
            continue;
        products.push_back(child);
        if (child->getClassId() == ECI_Group)
            static_cast<const CGroup*>(child.get())->collectEVProducts(products);
    }
}

} // namespace zelkcore
