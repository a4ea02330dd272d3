// How a roof side shows and picks in the plan: its outer faces and gable footprints seen from
// above, with the base line of the side's first segment.
#include "Core/Rooms/CRoofSide.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Graphics/CX2DContext.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

// Half of one 8-bit step: a colour below it would not show.
constexpr float kVisibleAlpha = 0.0019607844f;

// Kinds 2 and 4 are the outer surfaces, 14 is a gable's footprint. Drawing, bound and picking all
// rest on this one test, which keeps them in agreement about the outline.
bool inPlanShape(const CRoofFace& face) { return face.kind == 2 || face.kind == 4 || face.kind == 14; }

// Falls back to one shared default object when the representation or its first drawing info is
// missing, so callers get a valid reference and need no null check.
const CDrawingInfo& drawingInfoOf(const CRepresentation* representation) {
    static const CDrawingInfo defaults;
    const CDrawingInfo* info = representation ? representation->getDrawingInfo(0) : nullptr;
    return info ? *info : defaults;
}

// The flag alone is not enough: a stroke colour with alpha 0.001 lies under the 0.00196 limit and
// is skipped even with the flag set.
bool strokes(const CDrawingInfo& info) {
    return (info.m_flags & CDrawingInfo::kStroke) && info.m_strokeColor.getAlpha() > kVisibleAlpha;
}

bool fills(const CDrawingInfo& info) {
    return (info.m_flags & CDrawingInfo::kFill) && info.m_fillColor.getAlpha() > kVisibleAlpha;
}

// Every contour point of the face in the side's plan.
template <class Visit> void forEachFacePoint(const CRoofFace& face, const Ogre::Matrix4* transform, Visit visit) {
    // The face's own transform acts first and lifts its flat contour into the side's space; the
    // optional one then carries it on into the caller's space.
    const Ogre::Matrix4 m = transform ? *transform * face.transform : face.transform;
    std::vector<CXPoint> points;
    for (int i = 0; i < face.contour.getContourCount(); ++i) {
        face.contour.getContourTypeAndPoints(i, points);
        for (size_t k = 0; k < points.size(); ++k) {
            const Ogre::Vector3 v = m * Ogre::Vector3(points[k].x, points[k].y, 0.0f);
            // The z of the result is dropped, which is the projection onto the plan or the draw
            // plane.
            visit(i, k, CXPoint(v.x, v.y));
        }
    }
}

} // namespace

// Adds the face to whatever the path already holds, one closed subpath per contour. A contour is
// closed when the first point of the next one arrives and the last one after the loop: two
// contours of four points give move, three lines, close, twice over.
void CRoofSide::appendFaceLocal2DShape(CXBezierPath& path, const CRoofFace& face, const Ogre::Matrix4* transform) {
    int current = -1;
    forEachFacePoint(face, transform, [&](int contour, size_t k, const CXPoint& p) {
        if (k == 0) {
            if (current >= 0)
                path.closePath();
            path.moveToPoint(p);
            current = contour;
        } else {
            path.lineToPoint(p);
        }
    });
    // Still -1 when the face had no points; then there is no open subpath to close.
    if (current >= 0)
        path.closePath();
}

// A negative segment gives the faces of the whole side, any other value those of that segment
// alone. The base line belongs to segment 0, so it is added for the whole side and for 0 but not
// for 1 and up.
std::shared_ptr<CXBezierPath> CRoofSide::getLocalPlanViewShape(int segment, const Ogre::Matrix4* transform) const {
    auto path = std::make_shared<CXBezierPath>();
    if (segment <= 0) {
        path->moveToPoint(CXPoint(0.0f, 0.0f));
        path->lineToPoint(CXPoint(m_baseLength, 0.0f));
    }
    // The sign is tested before the cast, since -1 as unsigned would match no segment.
    for (const CRoofFace& face : m_faces)
        if (inPlanShape(face) && (segment < 0 || face.segment == unsigned(segment)))
            appendFaceLocal2DShape(*path, face, transform);
    return path;
}

CXRect CRoofSide::getLocal2DBound(IfcGeometricProjectionEnum view) const {
    if (view != PLAN_VIEW)
        return CBuildingElement::getLocal2DBound(view);
    // Starts from the base line, so a side without faces still has a bound. Taking the minimum and
    // maximum with 0 also covers a negative length. With length 6 and faces from y -0.5 to 3 the
    // result is origin (0, -0.5), size 6 by 3.5.
    float minX = std::min(0.0f, m_baseLength), maxX = std::max(0.0f, m_baseLength), minY = 0.0f, maxY = 0.0f;
    for (const CRoofFace& face : m_faces)
        if (inPlanShape(face))
            forEachFacePoint(face, nullptr, [&](int, size_t, const CXPoint& p) {
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y);
                maxY = std::max(maxY, p.y);
            });
    return CXRect(minX, minY, maxX - minX, maxY - minY);
}

void CRoofSide::draw(CX2DContext* context, CView2DBaseResourcer* view) {
    // Applies to the plan only; sides filtered out or outside the update rectangle leave before
    // any path is built.
    if (!context || !view || view->getViewKind() != PLAN_VIEW || !view->shouldDrawFilter(*this) ||
        !view->isBoundsInUpdateRect(this, false))
        return;
    const CRepresentation* representation = getRepresentations().getFirstRepresentation(PLAN_VIEW);
    const CDrawingInfo& info = drawingInfoOf(representation);
    const std::shared_ptr<CXBezierPath> shape = getLocalPlanViewShape(-1, nullptr);
    shape->ensureNativeGeometryValid();
    // The hatch lies in view space, so that it does not turn with the side.
    const CXAffineTransformStruct toView = view->get2DTransformToViewSpace(this);
    // Paired with the restore at the end, so the placement set here does not reach what is drawn
    // next.
    context->saveGraphicsStateAndClip();
    context->concatTransform(getPlacement().getAffineTransform());
    // Fill, hatch and stroke are painted in this order, each over the one before; with the fill
    // last it would cover the other two.
    if (fills(info))
        context->fillShape(*shape, getEffective2DColor(info.m_fillColor));
    // The hatch is left out while an operation runs on the side. The representation is tested
    // again because the defaults may stand in for its drawing info.
    if (getCurrentOper() == EOper_None && representation && representation->shouldHatch(0))
        view->fillShapeWithAcadPattern(context, shape, toView,
                                       info.m_hatchPattern.empty() ? CDrawingInfo::m_defaultHatchPattern
                                                                   : info.m_hatchPattern,
                                       getEffective2DColor(info.m_hatchColor), 0.5f);
    if (strokes(info))
        context->drawShapePt(*shape, getEffective2DColor(info.m_strokeColor), view->getBuildingElementsLineWidthPt());
    context->restoreGraphicsState();
}

namespace {

// The elevation view edits this side: every face of the side it shows, outlined in draw space.
void drawSelectionInElevation(const CRoofSide& roofSide, CX2DContext* context, const CView2DPanelHostResourcer& view) {
    const CViewContext* viewContext = view.getViewContext();
    // Without a view context the side becomes -1, which the next test turns away along with other
    // values than 0 and 1.
    const int side = viewContext ? viewContext->getCurrentSide() : -1;
    if (view.getCurrentPanelHost() != &roofSide || (side != 0 && side != 1))
        return;
    // The outline is built in draw space already, so no placement is put on the context here,
    // unlike in the plan.
    const Ogre::Matrix4 toDrawSpace = view.productToDrawSpace(&roofSide);
    CXBezierPath outline;
    for (const CRoofFace& face : roofSide.getFaces()) {
        // Side 0 shows the outer kinds 2 and 4, side 1 the inner kinds 3 and 5. Segments are not
        // told apart, so the whole side is outlined.
        const bool shown = side == 0 ? face.kind == 2 || face.kind == 4 : face.kind == 3 || face.kind == 5;
        if (shown)
            CRoofSide::appendFaceLocal2DShape(outline, face, &toDrawSpace);
    }
    if (outline.isEmpty())
        return;
    outline.ensureNativeGeometryValid();
    context->saveGraphicsStateAndClip();
    context->drawShapePt(outline, CXColor::selectionShapeColor(), view.getBuildingElementsLineWidthPt());
    context->restoreGraphicsState();
}

} // namespace

void CRoofSide::drawSelection(CX2DContext* context, CView2DBaseResourcer* view, bool) {
    if (!context || !view)
        return;
    // An elevation view that is no panel host view draws nothing, and it must not fall through to
    // the plan outline.
    if (view->getViewKind() == ELEVATION_VIEW) {
        if (const auto* elevation = dynamic_cast<const CView2DPanelHostResourcer*>(view))
            drawSelectionInElevation(*this, context, *elevation);
        return;
    }
    if (view->getViewKind() != PLAN_VIEW)
        return;
    const CProject* project = getProject();
    const CSelection* selection = project ? project->getSelection() : nullptr;
    // With no project or no selection this is -1, and the whole side is outlined instead of one
    // segment.
    const int segment = selection ? selection->getSelRoofSideSegment(this, -1) : -1;
    const std::shared_ptr<CXBezierPath> shape = getLocalPlanViewShape(segment, nullptr);
    context->saveGraphicsStateAndClip();
    context->concatTransform(getPlacement().getAffineTransform());
    context->drawShapePt(*shape, CXColor::selectionShapeColor(), view->getBuildingElementsLineWidthPt());
    context->restoreGraphicsState();
}

bool CRoofSide::pickXYProduct(const CXPoint& point, float tolerance, CObjPointer<CProduct>& result,
                              CView2DBaseResourcer* view, CProduct* excluded, bool pickLocked) {
    if (!view || (isLocked() && !pickLocked) || excluded == this || !isVisible())
        return false;
    // Comparisons with NaN are false, so a NaN point would slip through the bound test below.
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(tolerance))
        return false;
    // A cheap rejection before the path is built. The bound is in the same space as the point;
    // only after it is the point turned into the side's local space.
    const CXRect bound = get2DBound();
    if (point.x < bound.origin.x - tolerance || point.x > bound.getMaxX() + tolerance ||
        point.y < bound.origin.y - tolerance || point.y > bound.getMaxY() + tolerance)
        return false;
    const CXPoint local = getPlacement().GPtoLP(point);
    const std::shared_ptr<CXBezierPath> shape = getLocalPlanViewShape(-1, nullptr);
    const CDrawingInfo& info = drawingInfoOf(getRepresentations().getFirstRepresentation(PLAN_VIEW));
    // A side without a visible fill is hit near its lines only; with one, its whole inside counts
    // too.
    if (shape->isPointNearStroke(local, tolerance, view->getLineWidth()) || (fills(info) && shape->containsPoint(local))) {
        result = this;
        return true;
    }
    return false;
}

void CRoofSide::redefineInitialDrawSettings(IfcGeometricProjectionEnum view) {
    CRepresentation* representation = getRepresentations().getFirstRepresentation(view);
    if (!representation)
        return;
    if (view == ELEVATION_VIEW) {
        const char* patterns[2] = {"SPANISH3", "SBBRICKS"};
        // The second limit keeps a representation with fewer than two drawing infos from being
        // read past its end. The hatch flag is added to the others, which stay as they were.
        for (size_t i = 0; i < 2 && i < representation->getDrawingInfosCount(); ++i) {
            CDrawingInfo* info = representation->getDrawingInfo(i);
            info->m_flags |= CDrawingInfo::kHatch;
            info->m_hatchColor = CXColor::lightGrayColor();
            info->m_hatchPattern = patterns[i];
        }
    } else if (view == PLAN_VIEW) {
        if (CDrawingInfo* info = representation->getFirstDrawingInfo()) {
            info->m_strokeColor = CXColor::darkGrayColor();
            info->m_fillColor = CXColor::whiteColor();
        }
    }
    setStateFlags(SF_PlanDrawingChanged);
}

} // namespace zelkcore
