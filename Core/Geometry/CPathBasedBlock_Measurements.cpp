#include "Core/Geometry/CPathBasedBlock.h"

#include "Core/Foundation/Graphics/CX2DContext.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CMeasurementLimit.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Library/CRepresentItemImage.h"
#include "Core/Library/CRepresentItemVectorImage.h"
#include "Core/Library/CRepresentation.h"
#include "Core/View2D/CView2DBaseResourcer.h"

namespace zelkcore {

namespace {

// Half of one 8-bit step: a colour below it would not show.
constexpr float kVisibleAlpha = 0.0019607844f;

std::shared_ptr<CXImage> imageOf(const CRepresentItem* item) {
    if (const auto* raster = dynamic_cast<const CRepresentItemImage*>(item))
        return raster->get2DImage();
    if (const auto* vector = dynamic_cast<const CRepresentItemVectorImage*>(item))
        return vector->get2DImage();
    return nullptr;
}

// Snapping starts of a drag, in the parent's plan: the neighbouring vertices of a vertex handle,
// the corners of the outline's bounds for any other handle.
bool collectContourStartPoints(int handle, const CXBezierPath* path, const CXAffineTransformStruct& transform,
                               std::vector<CXPoint>& points) {
    if (!path || path->isEmpty())
        return false;
    const size_t before = points.size();
    // The last element closes the outline, so the vertices are the ends of all the others.
    const int vertices = path->getElementCount() - 1;
    if (handle >= CProduct::H_FirstContourVertex) {
        const int vertex = handle - CProduct::H_FirstContourVertex;
        if (vertex >= vertices || vertices < 2)
            return false;
        const int previous = vertex == 0 ? vertices - 1 : vertex - 1;
        const int next = vertex + 1 == vertices ? 0 : vertex + 1;
        CXPoint point;
        if (path->getElementEndPoint(previous, point))
            points.push_back(transform.transformPoint(point));
        if (next != previous && path->getElementEndPoint(next, point))
            points.push_back(transform.transformPoint(point));
    } else {
        const CXRect bounds = path->getBounds();
        const CXPoint corners[4] = {bounds.origin, CXPoint(bounds.getMaxX(), bounds.origin.y),
                                    CXPoint(bounds.getMaxX(), bounds.getMaxY()),
                                    CXPoint(bounds.origin.x, bounds.getMaxY())};
        for (const CXPoint& corner : corners)
            points.push_back(transform.transformPoint(corner));
    }
    return points.size() > before;
}

} // namespace

bool CPathBasedBlock::collectStartPointsForSnapingToBaseMetric(int handle, CView2DBaseResourcer* view,
                                                               std::vector<CXPoint>& points) {
    if (!view)
        return false;
    const std::shared_ptr<CXBezierPath> shape = getShape(view->getViewKind());
    return collectContourStartPoints(handle, shape.get(), getPlacement().getAffineTransform(), points);
}

void CPathBasedBlock::addOperMeasurements(CView2DBaseResourcer* view, int handle) {
    if (!view || view->getViewKind() != PLAN_VIEW || !getShape(PLAN_VIEW))
        return;
    const float distance = view->getOperationMeasurementDist();
    const int first = getFirstBindingIndex(PLAN_VIEW);
    const int last = getLastBindingIndex(PLAN_VIEW);
    if (handle >= 0 && handle <= 7) {
        addOperMeasureForPoints(last + 1, last + 2, distance, view);
        addOperMeasureForPoints(last + 2, last + 3, distance, view);
        return;
    }
    const int vertex = handle - H_FirstContourVertex;
    const int lastVertex = last - first;
    if (vertex < 0 || vertex > lastVertex)
        return;
    addOperMeasureForPoints(vertex, vertex == 0 ? lastVertex : vertex - 1, distance, view);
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
    shape->ensureNativeGeometryValid();
    context->saveGraphicsStateAndClip();
    context->concatTransform(getPlacement().getAffineTransform());
    if (const std::shared_ptr<CXImage> image = imageOf(item))
        context->fillShapeWithImage(*shape, *image, getImage2DOpacity());
    const CDrawingInfo* info = representation->getDrawingInfo(0);
    const float lineWidth = 0.5f * view->getBuildingElementsLineWidthPt();
    if (info && (info->m_flags & CDrawingInfo::kStroke) && info->m_strokeColor.getAlpha() > kVisibleAlpha &&
        lineWidth > 0.0f)
        context->drawShapePt(*shape, getEffective2DColor(info->m_strokeColor), lineWidth, nullptr);
    context->restoreGraphicsState();
    return true;
}

void CPathBasedBlock::addOperMeasureForPoints(int first, int second, float distance, CView2DBaseResourcer* view) {
    CSpatialStructure* structure = getParent();
    if (!view || !structure)
        return;
    const Ogre::Vector3 at = get3DTransform(this, structure) * getMeasurementPointAt(first);
    const CViewContext* context = view->getViewContext();
    CObjPointer<CMeasurement> dimension = CMeasurement::createEmptyMeasurement(
        structure, CXPoint(at.x, at.y), context ? context->getTargetScale() : 0.01f, PLAN_VIEW);
    if (!dimension || !dimension->getLimit(0) || !dimension->getLimit(1))
        return;
    dimension->getLimit(0)->setProductBinding(this, first);
    dimension->getLimit(1)->setProductBinding(this, second);
    if (structure->hasMeasurementWithPoints(dimension.get()))
        return;
    dimension->updateSpatialPoints(true);
    dimension->setDistToLine(distance);
    dimension->setOperationalColors();
    dimension->updateText(view);
    view->addOperMeasurement(dimension);
}

bool CPathBasedBlock::getEndGuides(CGuide&, CGuide&, int, const CWall*) const { return false; }

} // namespace zelkcore
