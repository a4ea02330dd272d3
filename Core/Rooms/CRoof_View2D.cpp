/*
 * Draws a roof and its selection in the plan view, finds what a click on it means, and takes over
 * a new contour. The contour is kept in the roof's own coordinates, so drawing adds the placement
 * to the context while picking brings the point back through GPtoLP(). Sides and dormers have
 * placements of their own inside the roof, which makes a second step of the same kind necessary
 * for them. Each saved graphics state is restored before the method goes on or returns.
 */
#include "Core/Rooms/CRoof.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Graphics/CX2DContext.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Model/Products/EAxesCombination.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

// Option bit: the contour's points may not be edited.
constexpr uint64_t kContourLocked = 0x8000;
// A contour of no width or depth still counts this much, so that a line stays in the bound.
constexpr float kMinBoundSize = 0.001f;

// Climbs the parents of `product`. The structure counts as inside itself, and a null product is
// inside nothing.
bool isInside(const CProduct* product, const CProduct* structure) {
    for (const CProduct* p = product; p; p = p->getParent())
        if (p == structure)
            return true;
    return false;
}

// The roof sides that are direct children of `structure`.
template <class Visit> void forEachSide(const CSpatialStructure& structure, Visit visit) {
    // The kind test is what makes the static_cast valid. The visitor cannot end the loop, so one
    // that is finished has to ignore the remaining sides itself.
    for (const auto& child : structure.getProducts())
        if (child && child->isKindOf(ECI_RoofSide))
            visit(*static_cast<CRoofSide*>(child.get()));
}

} // namespace

CXRect CRoof::getLocal2DBound(IfcGeometricProjectionEnum view) const {
    CXRect bound = CSpatialStructure::getLocal2DBound(view);
    if (!isCustom() || m_customContour->isEmpty())
        return bound;
    CXRect contour = m_customContour->getBounds();
    contour.size.width = std::max(contour.size.width, kMinBoundSize);
    contour.size.height = std::max(contour.size.height, kMinBoundSize);
    return bound.unionRect(contour, true);
}

void CRoof::draw(CX2DContext* context, CView2DBaseResourcer* view) {
    if (!context || !view || !view->shouldDrawFilter(*this))
        return;
    // The base class draws before the placement is added to the context, and the contour then goes
    // on top.
    CSpatialStructure::draw(context, view);
    if (!isCustom() || m_customContour->isEmpty() || view->getViewKind() != PLAN_VIEW)
        return;
    m_customContour->ensureNativeGeometryValid();
    context->saveGraphicsStateAndClip();
    context->concatTransform(getPlacement().getAffineTransform());
    context->drawShapePt(*m_customContour, getEffective2DColor(CXColor::blackColor()),
                         view->getBuildingElementsLineWidthPt());
    context->restoreGraphicsState();
}

void CRoof::drawSelection(CX2DContext* context, CView2DBaseResourcer* view, bool handles) {
    if (!context || !view || view->getViewKind() != PLAN_VIEW)
        return;
    if (getClassId() != ECI_Roof) {
        // A dormer shows the selection of each of its sides.
        for (const auto& child : getProducts())
            if (child)
                child->drawSelection(context, view, handles);
        return;
    }
    const CXAffineTransformStruct transform = getPlacement().getAffineTransform();
    context->saveGraphicsStateAndClip();
    context->concatTransform(transform);
    forEachSide(*this, [&](CRoofSide& side) {
        const std::shared_ptr<CXBezierPath> shape = side.getLocalPlanViewShape(-1, nullptr);
        // This return skips only the one side; the loop goes on and the state is still restored
        // afterwards.
        if (!shape || shape->isEmpty())
            return;
        // The side's placement takes the shape into roof coordinates, and the transform already on
        // the context takes it from there.
        shape->transformUsingAffineTransform(side.getPlacement().getAffineTransform());
        shape->ensureNativeGeometryValid();
        context->fillShape(*shape, CXColor::selectionShapeFillColor());
    });
    context->restoreGraphicsState();
    if (!isCustom() || m_customContour->isEmpty())
        return;
    // The selection outline is drawn either way; this only decides whether handles come with it,
    // and they stay away while an operation is running.
    const bool active = handles && isVisible() && !view->areHandlesHidden() && getCurrentOper() == EOper_None;
    const float lineWidth = view->getBuildingElementsLineWidthPt();
    const CProject* project = getProject();
    const CSelection* selection = project ? project->getSelection() : nullptr;
    if (selection && selection->getSelectionKind() == CSelection::ESK_ContourProduct) {
        // Hidden is tested first, so a locked roof that is not active shows no locked handles.
        const CView2DBaseResourcer::EHandleDrawingTypes type =
            !active                                            ? CView2DBaseResourcer::EHDT_Hidden
            : isLocked() || (getOptionFlags() & kContourLocked) ? CView2DBaseResourcer::EHDT_Locked
                                                                 : CView2DBaseResourcer::EHDT_Normal;
        context->saveGraphicsStateAndClip();
        context->concatTransform(transform);
        m_customContour->ensureNativeGeometryValid();
        context->drawShapePt(*m_customContour, CXColor::selectionShapeColor(), lineWidth);
        for (int i = 0; i < m_customContour->getElementCount(); ++i) {
            CXPoint p;
            // Elements without an end point, such as a close, get no handle.
            if (m_customContour->getElementEndPoint(i, p))
                view->drawHandle(context, p, CView2DBaseResourcer::ptrSmallDiamondShape, false, type, nullptr);
        }
        context->restoreGraphicsState();
        // A contour selection replaces the rectangle with its handles, so the code below must not
        // run for it.
        return;
    }
    const CXRect b = m_customContour->getBounds();
    if (!(b.size.width > 0.0f && b.size.height > 0.0f))
        return;
    // Style 0 goes with an inactive selection, 2 with a locked roof or any size lock, and 1 with
    // the rest.
    const int style = !active ? 0 : isLocked() || getSizeLock() != 0 ? 2 : 1;
    CXPoint rotate;
    const bool withRotate = active && getRotateHandlePointPosition(view->getRotatingDotLineLength(this), rotate);
    drawRectSelection(context, view, b, transform, lineWidth, style, withRotate ? &rotate : nullptr,
                      isLocked() ? 2 : 1);
}

// Tests run from the contour's stroke, through the selection bound of a selected roof, to the
// sides, and only a hit on one of these leads on to the dormers. `force` gets past the lock but
// not past invisibility.
bool CRoof::pickXYProduct(const CXPoint& point, float tolerance, CObjPointer<CProduct>& result,
                          CView2DBaseResourcer* view, CProduct* current, bool force) {
    if ((isLocked() && !force) || !isVisible())
        return false;
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(tolerance))
        return false;
    // The roof is what the pick passes over, as every product is.
    if (current == this)
        return false;
    // With one of its sides or dormers current the click picks among them.
    if (current && isInside(current, this))
        return CSpatialStructure::pickXYProduct(point, tolerance, result, view, nullptr, force);
    const CXPoint local = getPlacement().GPtoLP(point);
    const float lineWidth = view ? view->getLineWidth() : 0.0f;
    bool hit = false;
    if (isCustom() && !m_customContour->isEmpty())
        hit = m_customContour->isPointNearStroke(local, tolerance, lineWidth) ||
              (hasStateFlags(SF_Selected) &&
               pickXYProductSelectionBound(local, m_customContour.get(), tolerance, view));
    if (!hit)
        forEachSide(*this, [&](CRoofSide& side) {
            // Once one side is hit the others are passed over, so a later miss cannot overwrite
            // `hit`.
            if (hit || !side.isVisible())
                return;
            const std::shared_ptr<CXBezierPath> shape = side.getLocalPlanViewShape(-1, nullptr);
            // Here the point is moved into the side's coordinates, so the shape can be tested as
            // it is.
            const CXPoint inSide = side.getPlacement().GPtoLP(local);
            hit = shape && (shape->isPointNearStroke(inSide, tolerance, lineWidth) || shape->containsPoint(inSide));
        });
    if (!hit)
        return false;
    // A dormer lies over the roof it cuts into: under the point it is what the click means.
    for (const auto& child : getProducts()) {
        CObjPointer<CProduct> dormer;
        // The dormer gets `local` because its placement is relative to the roof. The first dormer
        // hit in child order wins.
        if (child && child->isKindOf(ECI_RoofDormer) &&
            child->pickXYProduct(local, tolerance, dormer, view, nullptr, force)) {
            // The dormer itself is the result; whatever its own pick put into `dormer` is dropped.
            result = child;
            return true;
        }
    }
    result = this;
    return true;
}

// Takes a path in the coordinates outside the placement. The inverse transform is applied to a
// clone, so the caller's path keeps its points, and drawing with the placement puts the contour
// back where the path was.
void CRoof::rebuildShapeFromGShape(const std::shared_ptr<CXBezierPath>& path) {
    if (!isCustom() || !path)
        return;
    std::shared_ptr<CXBezierPath> local = path->clone();
    local->transformUsingAffineTransform(getPlacement().getAffineInverseTransform());
    m_customContour = std::move(local);
    invalidate2DBoundBox();
}

// Takes a path already in roof coordinates, so it is cloned without a transform. This one calls
// invalidateModel(), where rebuildShapeFromGShape() calls invalidate2DBoundBox().
void CRoof::rebuildShapeFromLShape(const std::shared_ptr<CXBezierPath>& path) {
    if (!isCustom() || !path)
        return;
    m_customContour = path->clone();
    invalidateModel();
}

} // namespace zelkcore
