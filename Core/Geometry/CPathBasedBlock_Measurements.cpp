/*
 * Supplies the block's snapping points, shows live dimensions during a drag and paints its
 * automatic picture. The dimensions are given as point indexes, so they depend on the numbering
 * that getMeasurementPointAt uses: vertices first, then three corners of the bounds. Painting
 * works in the block's local coordinates under the placement's transform.
 */
#include "Core/Geometry/CPathBasedBlock.h"

#include "Core/Foundation/Graphics/CX2DContext.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CMeasurementLimit.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Library/CRepresentItem.h"
#include "Core/Library/CRepresentation.h"
#include "Core/View2D/CView2DBaseResourcer.h"

namespace zelkcore {

namespace {

// Half of one 8-bit step: a colour below it would not show.
constexpr float kVisibleAlpha = 0.0019607844f;


} // namespace

// The outline is looked up for the view's own kind, not just for the plan, and the placement's
// transform goes along because its points are local.
bool CPathBasedBlock::collectStartPointsForSnapingToBaseMetric(int handle, CView2DBaseResourcer* view,
                                                               std::vector<CXPoint>& points) {
    if (!view)
        return false;
    const std::shared_ptr<CXBezierPath> shape = getShape(view->getViewKind());
    return CProduct::collectStartContourProductPointsForSnapingToBaseMetric(handle, shape.get(), getPlacement().getAffineTransform(), points);
}

void CPathBasedBlock::addOperMeasurements(CView2DBaseResourcer* view, int handle) {
    if (!view || view->getViewKind() != PLAN_VIEW || !getShape(PLAN_VIEW))
        return;
    const float distance = view->getOperationMeasurementDist();
    const int first = getFirstBindingIndex(PLAN_VIEW);
    const int last = getLastBindingIndex(PLAN_VIEW);
    if (handle >= 0 && handle <= 7) {
        // The three corners after the last vertex make two dimensions. With four vertices last is
        // 3, so they join points 4 and 5, then 5 and 6.
        addOperMeasureForPoints(last + 1, last + 2, distance, view);
        addOperMeasureForPoints(last + 2, last + 3, distance, view);
        return;
    }
    const int vertex = handle - H_FirstContourVertex;
    const int lastVertex = last - first;
    if (vertex < 0 || vertex > lastVertex)
        return;
    // Neighbours wrap around the closed outline: with four vertices, vertex 0 is measured to 3 and
    // to 1.
    addOperMeasureForPoints(vertex, vertex == 0 ? lastVertex : vertex - 1, distance, view);
    // With two vertices both neighbours are the same point, so a second dimension would only
    // repeat the first.
    if (lastVertex > 1)
        addOperMeasureForPoints(vertex, vertex == lastVertex ? 0 : vertex + 1, distance, view);
}

bool CPathBasedBlock::drawAutoReprItemImpl(CX2DContext* context, CView2DBaseResourcer* view, CRepresentItem* item) {
    if (!context || !view || !item)
        return false;
    CRepresentation* representation = getRepresentations().getFirstRepresentation(view->getViewKind());
    const std::shared_ptr<CXBezierPath> shape = representation ? representation->getModelShape() : nullptr;
    if (!shape || shape->isEmpty())
        return false;
    // The refusals come before the graphics state is saved, so each save below is matched by the
    // restore at the end.
    shape->ensureNativeGeometryValid();
    context->saveGraphicsStateAndClip();
    // The outline is local, so the placement goes into the context rather than into the points,
    // and the restore takes it out again.
    context->concatTransform(getPlacement().getAffineTransform());
    if (const std::shared_ptr<CXImage>& image = item->get2DImage())
        context->fillShapeWithImage(*shape, *image, getImage2DOpacity());
    const CDrawingInfo* info = representation->getDrawingInfo(0);
    const float lineWidth = 0.5f * view->getBuildingElementsLineWidthPt();
    // The stroke comes after the fill so that the picture does not cover it, and at half the line
    // width of building elements.
    if (info && (info->m_flags & CDrawingInfo::kStroke) && info->m_strokeColor.getAlpha() > kVisibleAlpha &&
        lineWidth > 0.0f)
        context->drawShapePt(*shape, getEffective2DColor(info->m_strokeColor), lineWidth, nullptr);
    context->restoreGraphicsState();
    return true;
}

// Both guides are left untouched, so a caller must not read them after this answer.
bool CPathBasedBlock::getEndGuides(CGuide&, CGuide&, int, const CWall*) const { return false; }

} // namespace zelkcore
