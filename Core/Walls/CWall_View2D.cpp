// How a wall shows in the plan and is found there: its representations, fill, hatch and side
// outlines, the warning spots of one-sided joints, its selection and its picking.
#include "Core/Walls/CWall.h"

#include "Core/Foundation/Graphics/CX2DContext.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentItemBezierPath.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

// Half of one 8-bit step: a colour below it would not show.
constexpr float kVisibleAlpha = 0.0019607844f;
// In getLocal2DBound this is divided by the plan's target scale to get a margin round the wall: at
// a scale of 0.01 the margin is about 0.035.
constexpr float kPointInModelUnits = 0.00035277777f;

bool visible(const CXColor& colour) { return colour.getAlpha() > kVisibleAlpha; }

// Gives null for an index past the end, for an item that is not a path and for a path item without
// a shape, so callers need a single null test.
std::shared_ptr<CXBezierPath> itemShape(const CRepresentation& representation, size_t index) {
    if (index >= representation.getItems().size())
        return nullptr;
    const auto* item = dynamic_cast<const CRepresentItemBezierPath*>(representation.getItems()[index].get());
    return item ? item->getShape() : nullptr;
}

} // namespace

CRepresentation* CWall::createRepresentation(IfcGeometricProjectionEnum view, float scale) {
    // Must be read before the base call: once the base has made the representation, a lookup would
    // find it and a new plan could no longer be told from an old one.
    const bool existed = getRepresentations().getFirstRepresentation(view) != nullptr;
    CRepresentation* representation = CBuildingElement::createRepresentation(view, scale);
    if (!representation)
        return nullptr;
    if (view == MODEL_VIEW) {
        // The mesh item is added to an empty representation only, so a repeated call does not
        // stack a second one.
        if (representation->getItems().empty())
            representation->createNewItem(ERIT_Mesh3D, unsigned(-1));
    } else if (view == PLAN_VIEW) {
        // A new plan is drawn as the project's wall defaults say; outside a project, filled and
        // outlined. A plan the wall has already keeps its own settings.
        if (CDrawingInfo* info = representation->getFirstDrawingInfo()) {
            // The project's defaults are copied over the whole drawing info, and only for a new
            // plan. Without a project just the fill flag and colour are set, and the other flags
            // stay as they were.
            const CProject* project = getProject();
            if (project && !existed) {
                info->eq(&project->getDefWallDrawingInfo());
            } else if (!project) {
                info->m_flags |= CDrawingInfo::kFill;
                info->m_fillColor = *defaultWallFillColor();
            }
        }
        // getSidesShapes keeps the left side in item 0 and the right side in item 1, so a plan
        // needs two path items. The break stops the loop from running forever when an item cannot
        // be created.
        while (representation->getItems().size() < 2)
            if (!representation->createNewItem(ERIT_BezierPath, unsigned(-1)))
                break;
        updatePlanViewRepresentation();
    }
    return representation;
}

void CWall::updateRepresentation(IfcGeometricProjectionEnum view) {
    if (view == MODEL_VIEW) {
        CBuildingElement::updateRepresentation(view);
        // The mouldings follow the wall's sides, joints and openings.
        updateMouldingsRepresentation();
    } else if (view == PLAN_VIEW)
        updatePlanViewRepresentation();
}

// The plan outline is rebuilt at once, while the 3D representation is only flagged as invalid
// here.
void CWall::updateAllRepresentation() {
    updatePlanViewRepresentation();
    setStateFlags(SF_3DRepresentationInvalid);
}

void CWall::redefineInitialDrawSettings(IfcGeometricProjectionEnum view) {
    if (view != ELEVATION_VIEW)
        return;
    // Touches the first two drawing infos at most, and fewer when the representation has fewer.
    // The hatch flag is added to the flags already set, so fill and stroke settings survive.
    if (CRepresentation* representation = getRepresentations().getFirstRepresentation(ELEVATION_VIEW))
        for (size_t i = 0; i < 2 && i < representation->getDrawingInfosCount(); ++i) {
            CDrawingInfo* info = representation->getDrawingInfo(i);
            info->m_flags |= CDrawingInfo::kHatch;
            info->m_hatchPattern = "AR-BRSTD";
            info->m_hatchColor = CXColor::lightGrayColor();
        }
}

// Works in two ways. For the elevation it builds fresh closed faces that are stored nowhere. For
// other views it hands out the very shapes held by the representation's first two items, so
// whatever a caller draws into them changes the representation; updatePlanViewRepresentation
// relies on this.
bool CWall::getSidesShapes(IfcGeometricProjectionEnum view, std::shared_ptr<CXBezierPath>& side0,
                           std::shared_ptr<CXBezierPath>& side1) {
    if (view == ELEVATION_VIEW) {
        // Each face spans its own side's x range, since joints can make the two sides differ in
        // length. A left side from 0.1 to 3.9 with heights 2.5 and 3 gives (0.1, 0), (0.1, 2.5),
        // (3.9, 3), (3.9, 0).
        const float xs[2][2] = {{m_plan.startLeftSidePoint.x, m_plan.endLeftSidePoint.x},
                                {m_plan.startRightSidePoint.x, m_plan.endRightSidePoint.x}};
        for (int side = 0; side < 2; ++side) {
            auto face = std::make_shared<CXBezierPath>();
            const CXPoint points[4] = {
                {xs[side][0], 0.0f}, {xs[side][0], m_plan.startHeight}, {xs[side][1], m_plan.endHeight}, {xs[side][1], 0.0f}};
            face->appendBezierPathWithPoints(points, 4);
            face->closePath();
            (side == 0 ? side0 : side1) = face;
        }
        return true;
    }
    CRepresentation* representation = getRepresentations().getFirstRepresentation(view);
    if (!representation)
        return false;
    // Missing items and shapes are created on the way. A failure at the second index returns false
    // with side0 already set, so callers must go by the result and not by the pointers.
    for (size_t index = 0; index < 2; ++index) {
        while (representation->getItems().size() <= index)
            if (!representation->createNewItem(ERIT_BezierPath, unsigned(-1)))
                return false;
        // An item of another kind in this slot is left alone and ends the call with false.
        auto* item = dynamic_cast<CRepresentItemBezierPath*>(representation->getItems()[index].get());
        if (!item)
            return false;
        if (!item->getShape())
            item->setShape(std::make_shared<CXBezierPath>());
        (index == 0 ? side0 : side1) = item->getShape();
    }
    return side0 && side1;
}

// Two open paths: each side line with the cap of a free end, and no line across a joint.
void CWall::updatePlanViewRepresentation() {
    std::shared_ptr<CXBezierPath> side0, side1;
    if (!getSidesShapes(PLAN_VIEW, side0, side1))
        return;
    // The shapes are emptied in place, not replaced, because the representation's items hold these
    // same objects.
    side0->removeAllPoints();
    side1->removeAllPoints();
    const Plan& p = m_plan;
    // With both ends free, left corners at y 0.1, right corners at y -0.1 and a length of 4, side0
    // runs (0, -0.1), (0, 0.1), (4, 0.1) and side1 runs (4, 0.1), (4, -0.1), (0, -0.1). Together
    // they outline the whole rectangle, and each cap is drawn once.
    if (p.startConnected) {
        side0->moveToPoint(p.startLeftCorner);
    } else {
        side0->moveToPoint(p.startRightCorner);
        side0->lineToPoint(p.startLeftCorner);
    }
    // At a joint the side line may bend between the side point and the corner. Where the two
    // coincide the point is left out, which avoids a segment of no length.
    if (p.startLeftSidePoint != p.startLeftCorner)
        side0->lineToPoint(p.startLeftSidePoint);
    if (p.endLeftSidePoint != p.endLeftCorner)
        side0->lineToPoint(p.endLeftSidePoint);
    side0->lineToPoint(p.endLeftCorner);
    // The right side is traced backwards, from the end to the start, so that the cap of a free end
    // leads straight into it.
    if (p.endConnected) {
        side1->moveToPoint(p.endRightCorner);
    } else {
        side1->moveToPoint(p.endLeftCorner);
        side1->lineToPoint(p.endRightCorner);
    }
    if (p.endRightSidePoint != p.endRightCorner)
        side1->lineToPoint(p.endRightSidePoint);
    if (p.startRightSidePoint != p.startRightCorner)
        side1->lineToPoint(p.startRightSidePoint);
    side1->lineToPoint(p.startRightCorner);
    // The items' stored bounds do not follow edits to the shape by themselves, so they are set
    // again after the paths are complete.
    if (CRepresentation* representation = getRepresentations().getFirstRepresentation(PLAN_VIEW))
        for (const auto& item : representation->getItems())
            if (auto* path = dynamic_cast<CRepresentItemBezierPath*>(item.get()); path && path->getShape())
                path->set2DBounds(path->getShape()->getBounds());
    setStateFlags(SF_PlanDrawingChanged);
    invalidate2DBoundBox();
}

// Paints in a fixed order: fill, then hatch over it, then the side outlines on top. Fill and hatch
// use m_fillShape, which is kept apart from the representation's items; the outlines come from the
// items themselves.
void CWall::draw(CX2DContext* context, CView2DBaseResourcer* view) {
    if (!context || !view || !view->shouldDrawFilter(*this) || !view->isBoundsInUpdateRect(this, false))
        return;
    CRepresentation* representation = getRepresentations().getFirstRepresentation(view->getViewKind());
    if (!representation)
        return;
    // Stands in when the representation has no drawing info, so the flag and colour tests below
    // need no null check. The hatch call still looks at `drawn`, as its fallback pattern and
    // colour differ.
    static const CDrawingInfo defaults;
    const CDrawingInfo* drawn = representation->getDrawingInfo(0);
    const CDrawingInfo& info = drawn ? *drawn : defaults;
    const bool fills = (info.m_flags & CDrawingInfo::kFill) && visible(info.m_fillColor);
    const bool hatches = representation->shouldHatch(0);
    // From here on there must be no early return: the state saved here is given back only by the
    // restore at the end.
    context->saveGraphicsStateAndClip();
    context->concatTransform(getPlacement().getAffineTransform());
    if ((fills || view->isPrinting() || hatches) && m_fillShape && !m_fillShape->isEmpty()) {
        m_fillShape->ensureNativeGeometryValid();
        if (fills) {
            // The grid lies under the walls: a see-through fill covers it with the sheet first.
            const CXColor colour = getEffective2DColor(info.m_fillColor);
            const CProject* project = getProject();
            // The sheet colour is laid down only on screen, with the grid shown and the fill
            // see-through; an opaque fill hides the grid unaided.
            if (project && project->isShowGrid() && colour.getAlpha() < 1.0f && !view->isPrinting())
                context->fillShape(*m_fillShape, view->getBackgroundColor());
            context->fillShape(*m_fillShape, colour);
        }
        // Hatching is left out while an operation is running on the wall.
        if (getCurrentOper() == EOper_None && hatches)
            view->fillShapeWithAcadPattern(
                context, m_fillShape, view->get2DTransformToViewSpace(this),
                drawn && !info.m_hatchPattern.empty() ? info.m_hatchPattern : CDrawingInfo::m_defaultHatchPattern,
                drawn ? getEffective2DColor(info.m_hatchColor) : CXColor::clearColor(), 0.5f);
    }
    // Strokes every path item that has a non-empty shape, not just the two sides, with one colour
    // and one width given in points.
    if ((info.m_flags & CDrawingInfo::kStroke) && visible(info.m_strokeColor)) {
        const float lineWidth = view->getBuildingElementsLineWidthPt();
        const CXColor colour = getEffective2DColor(info.m_strokeColor);
        for (size_t i = 0; i < representation->getItems().size(); ++i)
            if (const std::shared_ptr<CXBezierPath> shape = itemShape(*representation, i); shape && !shape->isEmpty()) {
                shape->ensureNativeGeometryValid();
                context->drawShapePt(*shape, colour, lineWidth, nullptr);
            }
    }
    context->restoreGraphicsState();
}

// A red disc of a quarter alpha near each end whose joint is one-sided.
void CWall::drawWarningSpots(CX2DContext* context, CView2DBaseResourcer* view) {
    if (!context || !view || !view->shouldDrawFilter(*this) || !view->isBoundsInUpdateRect(this, false) ||
        view->isPrinting() || getCurrentOper() != EOper_None)
        return;
    // False asks about the start and true about the end, here and in the other connection calls.
    const bool startValid = isConnectionValid(false), endValid = isConnectionValid(true);
    if (startValid && endValid)
        return;
    const CViewContext* viewContext = view->getViewContext();
    // The disc shrinks as the zoom grows and stops growing below zoom 1. At target scale 0.01,
    // zoom 2 gives 0.5 and zoom 0.5 gives 1. Without a view context the size is 0.
    const float size = viewContext ? std::min(1.0f / viewContext->getZoom(), 1.0f) *
                                         (0.01f / viewContext->getTargetScale())
                                   : 0.0f;
    const float length = std::fabs(m_controlVertexes[2].x - m_controlVertexes[0].x);
    // The shift towards the middle is capped by the wall's length, so the two centres stay at
    // least two thirds of it apart. With size 0.6 and length 0.9 the shift is 0.15, not 0.2.
    const float offset = std::min(size / 3.0f, length / 6.0f);
    context->saveGraphicsStateAndClip();
    context->concatTransform(getPlacement().getAffineTransform());
    const auto spot = [&](float x, float y) {
        CXBezierPath disc;
        disc.appendBezierPathWithOvalInRect(CXRect(x - 0.5f * size, y - 0.5f * size, size, size));
        disc.ensureNativeGeometryValid();
        context->fillShape(disc, CXColor(1.0f, 0.0f, 0.0f, 0.25f));
    };
    if (!startValid)
        spot(m_controlVertexes[0].x + offset, m_controlVertexes[0].y);
    if (!endValid)
        spot(m_controlVertexes[2].x - offset, m_controlVertexes[2].y);
    context->restoreGraphicsState();
}

void CWall::drawSelection(CX2DContext* context, CView2DBaseResourcer* view, bool withHandles) {
    if (!context || !view || view->getViewKind() != PLAN_VIEW)
        return;
    // The selection frames the plain body, the axis widened by half the thickness each way, and
    // not the outline shaped by the joints.
    const float x0 = m_controlVertexes[0].x, x2 = m_controlVertexes[2].x, y0 = m_controlVertexes[0].y;
    const CXRect body(x0, y0 - 0.5f * m_thickness, x2 - x0, m_thickness);
    drawRectSelection(context, view, body, getPlacement().getAffineTransform(),
                      view->getBuildingElementsLineWidthPt(), 0, nullptr, 0);
    if (!withHandles || !isVisible() || view->areHandlesHidden() || getCurrentOper() != EOper_None)
        return;
    drawResizeOperationElement(context, view);
    const int style = isLocked() ? 2 : 1;
    // Handles 0 and 2 are the ends of the axis, the same numbers pickXYHandle reports.
    drawHandleAt(context, view, getXYHandleLocation(0), style);
    drawHandleAt(context, view, getXYHandleLocation(2), style);
}

// The drawing and the view bound both take the arrow's place from here, so they cannot disagree.
// Resize type 1 is the start and 2 the end; any other type returns false and leaves both outputs
// untouched.
bool CWall::getResizeArrowAnchor(float& x, bool& atEnd) const {
    const int type = int(getLengthResizeType());
    if (type != 1 && type != 2)
        return false;
    atEnd = type == 2;
    // The arrow sits at the end of the shorter side, whose end point can differ from the other
    // side's at a slanting joint.
    const bool left = getShortestSide() == 0;
    if (atEnd)
        x = left ? m_plan.endLeftSidePoint.x : m_plan.endRightSidePoint.x;
    else
        x = left ? m_plan.startLeftSidePoint.x : m_plan.startRightSidePoint.x;
    return true;
}

void CWall::drawResizeOperationElement(CX2DContext* context, CView2DBaseResourcer* view) {
    float x = 0.0f;
    bool atEnd = false;
    if (!context || !view || !getResizeArrowAnchor(x, atEnd))
        return;
    context->saveGraphicsStateAndClip();
    context->concatTransform(getPlacement().getAffineTransform());
    view->drawOperationArrow(context, CXPoint(x, 0.0f), atEnd);
    context->restoreGraphicsState();
}

// Widens the base bound by the resize arrow while the wall is selected, changed or in an
// operation. The area must cover what drawResizeOperationElement paints, or parts of the arrow
// could fall outside the redrawn region.
CXRect CWall::get2DViewBoundImpl(CView2DBaseResourcer* view) {
    CXRect bound = CBuildingElement::get2DViewBoundImpl(view);
    float x = 0.0f;
    bool atEnd = false;
    if (!view || view->getViewKind() != PLAN_VIEW ||
        !(hasStateFlags(SF_Selected | SF_ChangedForUpdate) || getCurrentOper() != EOper_None) ||
        !getResizeArrowAnchor(x, atEnd))
        return bound;
    const CXSize arrow = view->getOperationArrowSize();
    // The arrow reaches from its anchor towards the middle of the wall. Anchored at x 4 at the
    // end, with size 1 by 0.4, it covers x 3 to 4 and y -0.2 to 0.2.
    const CXRect rect(atEnd ? x - arrow.width : x, -0.5f * arrow.height, arrow.width, arrow.height);
    return bound.unionRect(view->getAABoundsInViewSpace(rect, this, false), true);
}

CXRect CWall::getLocal2DBound(IfcGeometricProjectionEnum view) const {
    if (view != PLAN_VIEW)
        return CBuildingElement::getLocal2DBound(view);
    const float x0 = m_controlVertexes[0].x, x2 = m_controlVertexes[2].x, y0 = m_controlVertexes[0].y;
    CXRect bound(x0, y0 - 0.5f * m_thickness, x2 - x0, m_thickness);
    if (const CProject* project = getProject())
        if (const CViewContext* plan = project->getViewContext(PLAN_VIEW)) {
            // The zoom is only checked for being positive and does not enter the margin. A scale
            // of 0 or less gives no margin instead of a division by zero.
            const float grow = plan->getTargetScale() > 0.0f && plan->getZoom() > 0.0f
                                   ? kPointInModelUnits / plan->getTargetScale()
                                   : 0.0f;
            bound = bound.insetRect(-grow, -grow);
        }
    // Corners at a joint can reach beyond the plain body, so the outline's own bound is joined in.
    bound = bound.unionRect(m_plan.bound(), false);
    // Room for the warning spots.
    if (!isConnectionValid(false) || !isConnectionValid(true))
        bound = bound.insetRect(-0.5f, -0.5f);
    return bound;
}

// Rejects cheaply by the bound in plan coordinates, then tests the shapes in the wall's own
// coordinates. `picked` is written only on a hit, so a miss keeps what the caller had.
bool CWall::pickXYProduct(const CXPoint& point, float tolerance, CObjPointer<CProduct>& picked,
                          CView2DBaseResourcer* view, CProduct* excluded, bool ignoreLock) {
    if ((isLocked() && !ignoreLock) || excluded == this || !isVisible())
        return false;
    // The bound test below only rejects, and each of its comparisons is false for a value that is
    // not a number, so such a point would slip through it.
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(tolerance))
        return false;
    const CXRect bound = get2DBound();
    if (point.x < bound.origin.x - tolerance || point.x > bound.getMaxX() + tolerance ||
        point.y < bound.origin.y - tolerance || point.y > bound.getMaxY() + tolerance)
        return false;
    const CRepresentation* representation = getRepresentations().getFirstRepresentation(PLAN_VIEW);
    if (!representation)
        return false;
    const CXPoint local = getPlacement().GPtoLP(point);
    const float lineWidth = view ? view->getLineWidth() : 0.0f;
    bool hit = false;
    for (size_t i = 0; i < representation->getItems().size() && !hit; ++i)
        if (const std::shared_ptr<CXBezierPath> shape = itemShape(*representation, i); shape && !shape->isEmpty())
            hit = shape->isPointNearStroke(local, tolerance, lineWidth);
    // The outlines are open lines, so a point deep inside the wall is found only through the fill
    // shape.
    if (!hit && m_fillShape && !m_fillShape->isEmpty())
        hit = m_fillShape->containsPoint(local) || m_fillShape->isPointNearStroke(local, tolerance, lineWidth);
    if (hit)
        picked = this;
    return hit;
}

void CWall::pickXYHandle(PickingParameterStruct& params) {
    // Set first, so that every early return reports no handle.
    params.handle = H_None;
    const float r = params.radius;
    if (isLocked() || !isVisible() || !std::isfinite(params.point.x) || !std::isfinite(params.point.y))
        return;
    const CXRect bound = get2DBound();
    if (params.point.x < bound.origin.x - r || params.point.x > bound.getMaxX() + r ||
        params.point.y < bound.origin.y - r || params.point.y > bound.getMaxY() + r)
        return;
    const CXPoint p = getPlacement().GPtoLP(params.point);
    // Compares squares to avoid a root; a point exactly at the radius counts as near.
    const auto near = [&](int index) {
        const float dx = p.x - m_controlVertexes[index].x, dy = p.y - m_controlVertexes[index].y;
        return dx * dx + dy * dy <= r * r;
    };
    // The ends must be tried before the body, whose area covers them too. With an axis from 0 to 4
    // at y 0, thickness 0.2 and radius 0.05, the point (4.02, 0.03) lies in the body area but is
    // within reach of handle 2, so it resizes instead of giving 1.
    if (near(0)) {
        params.handle = 0;
    } else if (near(2)) {
        params.handle = 2;
    } else {
        const float x0 = m_controlVertexes[0].x, x2 = m_controlVertexes[2].x, y0 = m_controlVertexes[0].y;
        const float half = 0.5f * m_thickness;
        if (x2 - x0 + 2.0f * r > 0.0f && p.x >= x0 - r && p.x <= x2 + r && p.y >= y0 - half - r &&
            p.y <= y0 + half + r)
            params.handle = 1;
    }
}

} // namespace zelkcore
