#include "Core/Model/Annotations/CMovieTrack.h"

#include "Core/Foundation/Graphics/CX2DContext.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

constexpr int kFirstNodeHandle = 3;
constexpr int kHandlesPerNode = 4;
enum ENodeHandle { NH_Position = 0, NH_Forward = 1, NH_FreeLook = 2, NH_Backward = 3 };

const CXColor& defaultTrackColour() {
    static const CXColor colour(0.5f, 0.5f, 0.5f, 0.8f);
    return colour;
}

float squaredDistance(const CXPoint& a, const CXPoint& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// An arrow head at `from` pointing towards `to`, its arms `size` long.
void drawChevron(CX2DContext* context, const CXPoint& from, const CXPoint& to, float size, const CXColor& colour) {
    const float angle = std::atan2(to.y - from.y, to.x - from.x);
    for (float side : {-1.0f, 1.0f}) {
        const float arm = angle + side * 2.5f;
        context->drawLinePt(from, CXPoint(from.x + size * std::cos(arm), from.y + size * std::sin(arm)), colour, 1.0f);
    }
}

void drawRoundHandle(CX2DContext* context, const CXPoint& point, float radius, const CXColor& colour) {
    CXBezierPath circle;
    circle.appendBezierPathWithOvalInRect(CXRect(point.x - radius, point.y - radius, 2 * radius, 2 * radius));
    circle.ensureNativeGeometryValid();
    context->drawAndFillShapePt(circle, colour, CXColor::whiteColor(), 1.0f);
}

} // namespace

void CMovieTrack::updateBaseLeverLength(const CViewContext* context) {
    if (!context || (context->getViewKind() != PLAN_VIEW && context->getViewKind() != ELEVATION_VIEW))
        return;
    const float scale = context->getTargetScale() > 0.0f ? context->getTargetScale() : 0.01f;
    const float zoom = context->getZoom() > 0.0f ? context->getZoom() : 1.0f;
    const float length = 2.0f * (0.01f / scale) * std::min(1.0f, 1.0f / zoom);
    if (length == m_baseLeverLength)
        return;
    m_baseLeverLength = length;
    invalidate2DBoundBox();
}

void CMovieTrack::afterInsertEvent(CViewResourcer* view) {
    CProduct::afterInsertEvent(view);
    if (const CProject* project = getProject())
        updateBaseLeverLength(project->getViewContext(PLAN_VIEW));
}

void CMovieTrack::setupViewContextEvent(CViewContext* context) { updateBaseLeverLength(context); }

CXRect CMovieTrack::getLocal2DBound(IfcGeometricProjectionEnum) const {
    if (m_nodes.empty() || !m_trajectory)
        return CXRect::ZERO;
    const CXRect bounds = m_trajectory->getBounds();
    const float margin = 2.0f * m_baseLeverLength;
    return CXRect(bounds.origin.x - margin, bounds.origin.y - margin, bounds.size.width + 2 * margin,
                  bounds.size.height + 2 * margin);
}

void CMovieTrack::draw(CX2DContext* context, CView2DBaseResourcer* view) {
    if (!context || !view || !m_trajectory || m_nodes.empty() || !view->shouldDrawFilter(*this))
        return;
    const CXColor colour = getEffective2DColor(defaultTrackColour());
    m_trajectory->ensureNativeGeometryValid();
    context->drawShapePt(*m_trajectory, colour, 1.0f);
    if (hasStateFlags(SF_Selected))
        return;
    const float size = 2.0f * 2.0f * view->getOnePointLineWidth();
    for (int i = 0; i < getNodesCount(); ++i)
        drawChevron(context, getPositionControlPoint(i), getVelocityControlPoint(i), size, colour);
}

void CMovieTrack::drawSelection(CX2DContext* context, CView2DBaseResourcer* view, bool handles) {
    if (!context || !view || !m_trajectory || m_nodes.empty())
        return;
    m_trajectory->ensureNativeGeometryValid();
    context->drawShapePt(*m_trajectory, CXColor::selectionShapeColor(), 2.0f);
    const float point = view->getOnePointLineWidth();
    const float size = 4.0f * point;
    for (int i = 0; i < getNodesCount(); ++i)
        drawChevron(context, getPositionControlPoint(i), getVelocityControlPoint(i), size, CXColor::selectionShapeColor());
    if (!handles || !isValidIndex(m_selectedNode))
        return;
    const int i = m_selectedNode;
    const CXPoint position = getPositionControlPoint(i);
    // The camera's field of view, as wide as the track's camera sees.
    const CXPoint look = getFreeLookControlPoint(i);
    const float lookAngle = std::atan2(look.y - position.y, look.x - position.x);
    for (float side : {-0.5f, 0.5f}) {
        const float angle = lookAngle + side * m_cameraParameters.m_fovY;
        context->drawLinePt(position,
                            CXPoint(position.x + m_baseLeverLength * std::cos(angle),
                                    position.y + m_baseLeverLength * std::sin(angle)),
                            CXColor::operationShapeColor(), 1.0f);
    }
    if (getCurrentOper() != EOper_None)
        return;
    const CXPoint forward = getVelocityControlPoint(i), backward = getBackwardVelocityControlPoint(i);
    context->drawLinePt(backward, forward, CXColor::operationShapeColor(), 1.0f);
    for (const CXPoint& handle : {backward, forward, look})
        drawRoundHandle(context, handle, 2.5f * point, CXColor::operationShapeColor());
    drawRoundHandle(context, position, 3.5f * point, CXColor::selectionShapeColor());
}

bool CMovieTrack::pickXYProduct(const CXPoint& point, float tolerance, CObjPointer<CProduct>& result,
                                CView2DBaseResourcer* view, CProduct* excluded, bool pickLocked) {
    if ((isLocked() && !pickLocked) || excluded == this || !isVisible() || m_nodes.empty())
        return false;
    const CXRect bound = getLocal2DBound(PLAN_VIEW);
    if (point.x < bound.origin.x - tolerance || point.x > bound.origin.x + bound.size.width + tolerance ||
        point.y < bound.origin.y - tolerance || point.y > bound.origin.y + bound.size.height + tolerance)
        return false;
    bool hit = false;
    if (m_nodes.size() == 1)
        hit = squaredDistance(point, getPositionControlPoint(0)) <= tolerance * tolerance;
    else
        hit = m_trajectory && m_trajectory->isPointNearStroke(point, tolerance, view ? view->getLineWidth() : 0.0f);
    if (hit)
        result = CObjPointer<CProduct>(this);
    return hit;
}

void CMovieTrack::pickXYHandle(PickingParameterStruct& params) {
    params.handle = H_None;
    if (!isVisible() || isLocked() || m_nodes.empty())
        return;
    const float r2 = params.radius * params.radius;
    for (int i = 0; i < getNodesCount(); ++i) {
        const int first = kFirstNodeHandle + kHandlesPerNode * i;
        if (i == m_selectedNode) {
            const std::pair<int, CXPoint> candidates[] = {{first + NH_FreeLook, getFreeLookControlPoint(i)},
                                                          {first + NH_Forward, getVelocityControlPoint(i)},
                                                          {first + NH_Backward, getBackwardVelocityControlPoint(i)}};
            for (const auto& [handle, location] : candidates)
                if (squaredDistance(params.point, location) <= r2) {
                    params.handle = handle;
                    break;
                }
        }
        // A later node wins, and a node's position wins over its other handles.
        if (squaredDistance(params.point, getPositionControlPoint(i)) <= r2)
            params.handle = first + NH_Position;
    }
}

CXPoint CMovieTrack::getXYHandleLocation(int handle) const {
    if (handle < kFirstNodeHandle)
        return CProduct::getXYHandleLocation(handle);
    const int node = (handle - kFirstNodeHandle) / kHandlesPerNode;
    switch ((handle - kFirstNodeHandle) % kHandlesPerNode) {
    case NH_Position: return getPositionControlPoint(node);
    case NH_Forward: return getVelocityControlPoint(node);
    case NH_FreeLook: return getFreeLookControlPoint(node);
    default: return getBackwardVelocityControlPoint(node);
    }
}

int CMovieTrack::moveXYControlTo(int handle, const CXPoint& point, CView2DBaseResourcer*) {
    return moveXYControlTo(handle, point, false);
}

int CMovieTrack::moveXYControlTo(int handle, const CXPoint& point, CView2DBaseResourcer*, bool changePitch) {
    return moveXYControlTo(handle, point, changePitch);
}

int CMovieTrack::moveXYControlTo(int handle, const CXPoint& point, bool changePitch) {
    if (handle < kFirstNodeHandle)
        return H_None;
    const int node = (handle - kFirstNodeHandle) / kHandlesPerNode;
    if (!isValidIndex(node))
        return H_None;
    switch ((handle - kFirstNodeHandle) % kHandlesPerNode) {
    case NH_Position: setPositionControlPoint(node, point); break;
    case NH_Forward: setVelocityControlPoint(node, point); break;
    case NH_FreeLook: setFreeLookControlPoint(node, point, !changePitch); break;
    default: setBackwardVelocityControlPoint(node, point); break;
    }
    onHandleMoved();
    return handle;
}

} // namespace zelkcore
