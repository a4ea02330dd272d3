#include "Core/Model/Annotations/CMeasurement.h"

#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <cmath>
#include <limits>

namespace zelkcore {

namespace {

bool insideRect(const CXRect& rect, const CXPoint& point) {
    return point.x >= rect.origin.x && point.x <= rect.getMaxX() && point.y >= rect.origin.y &&
           point.y <= rect.getMaxY();
}

float squaredDistance(const CXPoint& a, const CXPoint& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// How far a point inside the rectangle goes along the direction before it leaves it; 0 outside.
float get2DPointRayToRectDistance(const CXPoint& point, const CXPoint& direction, const CXRect& rect) {
    if (!insideRect(rect, point))
        return 0.0f;
    constexpr float far = std::numeric_limits<float>::infinity();
    const float tx = direction.x > 0.0f   ? (rect.getMaxX() - point.x) / direction.x
                     : direction.x < 0.0f ? (rect.origin.x - point.x) / direction.x
                                          : far;
    const float ty = direction.y > 0.0f   ? (rect.getMaxY() - point.y) / direction.y
                     : direction.y < 0.0f ? (rect.origin.y - point.y) / direction.y
                                          : far;
    return std::min(tx, ty);
}

// The distance to line of an automatic dimension: clear of the rectangle it starts in, when it
// runs along an axis.
float calcMeasureDistant(const CView2DBaseResourcer*, const CXPoint& first, const CXPoint& second, float offset,
                         const std::vector<CXRect>& rects) {
    const CXRect* container = nullptr;
    for (const CXRect& rect : rects)
        if (insideRect(rect, first)) {
            container = &rect;
            break;
        }
    const float dx = second.x - first.x, dy = second.y - first.y;
    if (!container || (std::fabs(dx) > 0.01f && std::fabs(dy) > 0.01f))
        return offset;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0.0f))
        return offset;
    const CXPoint normal(-dy / length, dx / length);
    const float distance = std::max(get2DPointRayToRectDistance(first, normal, *container),
                                    get2DPointRayToRectDistance(second, normal, *container));
    return std::isfinite(distance) ? distance : offset;
}

} // namespace

// ---- Automatic dimensions --------------------------------------------------------------------

CObjPointer<CMeasurement> CMeasurement::createAutoMeasure(const CMeasurementLimit& first,
                                                          const CMeasurementLimit& second, CSpatialStructure* parent,
                                                          CView2DBaseResourcer* view, bool swap, float offset,
                                                          const std::vector<CXRect>& avoid) {
    if (!view)
        return nullptr;
    const IfcGeometricProjectionEnum kind = view->getViewKind();
    if (kind != PLAN_VIEW && kind != ELEVATION_VIEW)
        return nullptr;
    // The view plane's normal in the parent's space.
    Ogre::Vector3 normal = Ogre::Vector3::UNIT_Z;
    const CViewContext* context = view->getViewContext();
    if (kind == ELEVATION_VIEW && context) {
        const Ogre::Matrix4 toParent =
            get3DTransform(context->getInspectedProduct(), parent) * context->getDrawMatrix().inverse();
        normal = toParent.linear() * Ogre::Vector3::UNIT_Z;
    } else {
        normal = get3DTransform(view->getCurrentOperatedSpatialStructure(), parent).linear() * Ogre::Vector3::UNIT_Z;
    }
    CMeasurementLimit ends[2] = {first, second};
    for (CMeasurementLimit& end : ends)
        end.updateSpatialPoint(parent);
    const float normalLength = normal.length();
    if (!(normalLength > 0.0f))
        return nullptr;
    const Ogre::Vector3 delta = ends[1].getPoint() - ends[0].getPoint();
    if (delta.crossProduct(normal).length() / normalLength < 0.01f)
        return nullptr;
    const float scale = context && context->getTargetScale() > 0.0f ? context->getTargetScale() : 0.01f;
    CObjPointer<CMeasurement> measurement = createEmptyMeasurement(parent, ends[0].getPoint(), scale, kind);
    measurement->m_limits[0].setProductBinding(ends[swap ? 1 : 0]);
    measurement->m_limits[1].setProductBinding(ends[swap ? 0 : 1]);
    const Ogre::Vector3 a = measurement->m_limits[0].getPoint(), b = measurement->m_limits[1].getPoint();
    measurement->m_distanceToLine = calcMeasureDistant(view, CXPoint(a.x, a.y), CXPoint(b.x, b.y), offset, avoid);
    measurement->setOption(OF_ShortExtensionLines | OF_AutomaticDimension, true);
    // An elevation dimension is measured in the view's plane: without it a vertical one would
    // measure nothing and be taken for one whose labels do not fit.
    if (kind == ELEVATION_VIEW)
        measurement->updateViewBindingPlane(view);
    measurement->updateText(view);
    measurement->updateBoundBoxIfInvalid();
    measurement->setStateFlags(SF_ViewBoundsInvalid);
    measurement->updateViewBoundBoxIfInvalid({view});
    if (measurement->m_labelsOutside)
        return nullptr;
    return measurement;
}

// ---- Picking ---------------------------------------------------------------------------------

bool CMeasurement::pickXYProduct(const CXPoint& point, float tolerance, CObjPointer<CProduct>& result,
                                 CView2DBaseResourcer* view, CProduct* excluded, bool pickLocked) {
    if ((isLocked() && !pickLocked) || !isVisible() || excluded == this)
        return false;
    if (!insideRect(get2DBound().insetRect(-tolerance, -tolerance), point))
        return false;
    const CXPoint local = getPlacement().GPtoLP(point);
    const std::shared_ptr<CXBezierPath> shape = getLocalShape(view, hasStateFlags(SF_Selected));
    const float lineWidth = view ? view->getOnePointLineWidth() : 0.0f;
    if (!shape->isPointNearStroke(local, tolerance, lineWidth) && !shape->containsPoint(local))
        return false;
    result = this;
    return true;
}

void CMeasurement::pickXYHandle(PickingParameterStruct& params) {
    params.handle = -1;
    if (isLocked() || !isVisible())
        return;
    const float tolerance = params.radius;
    if (!insideRect(get2DBound().insetRect(-tolerance, -tolerance), params.point))
        return;
    params.handle = pickLocalHandle(getPlacement().GPtoLP(params.point), tolerance, 1.0f);
}

int CMeasurement::pickLocalHandle(const CXPoint& local, float tolerance, float ySign) const {
    const float squared = tolerance * tolerance;
    const float length = getLocalLength();
    const float d = m_distanceToLine * ySign;
    if (squaredDistance(local, CXPoint(0.0f, 0.0f)) <= squared)
        return EH_FirstEnd;
    if (squaredDistance(local, CXPoint(length, 0.0f)) <= squared)
        return EH_SecondEnd;
    if (squaredDistance(local, CXPoint(length * 0.5f, d)) <= squared)
        return EH_Line;
    CXPoint extension[4];
    getExtensionLinesPoints(true, length, extension);
    for (CXPoint& point : extension)
        point.y *= ySign;
    const float toFirst = squaredDistance(local, local.getNearestSegmentPoint(extension[0], extension[1]));
    const float toSecond = squaredDistance(local, local.getNearestSegmentPoint(extension[2], extension[3]));
    if (std::min(toFirst, toSecond) <= squared)
        return toFirst <= toSecond ? EH_FirstExtensionLine : EH_SecondExtensionLine;
    // A bound dimension cannot move its ends freely, so its whole line offers the line handle.
    if (isBoundToAnyProduct()) {
        CXPoint line[2];
        getDimensionLinePoints(length, line);
        line[0].y *= ySign;
        line[1].y *= ySign;
        if (squaredDistance(local, local.getNearestSegmentPoint(line[0], line[1])) <= squared)
            return EH_Line;
    }
    return -1;
}

CXPoint CMeasurement::getXYHandleLocation(int handle) const {
    if ((handle == EH_FirstEnd || handle == EH_SecondEnd) && getLimit(handle)) {
        const Ogre::Vector3& point = getLimit(handle)->getPoint();
        return CXPoint(point.x, point.y);
    }
    if (handle == EH_Line)
        return getPlacement().LPtoGP(CXPoint(getLocalLength() * 0.5f, m_distanceToLine));
    return CXPoint(getLocation().x, getLocation().y);
}

// ---- Handles ---------------------------------------------------------------------------------

int CMeasurement::moveXYControlTo(int handle, const CXPoint& point, CView2DBaseResourcer*) {
    if (m_limits.size() < 2)
        return handle;
    switch (handle) {
    case EH_FirstEnd:
    case EH_SecondEnd:
        m_limits[handle].setProductBinding(Ogre::Vector3(point.x, point.y, 0.0f));
        break;
    case EH_Line: {
        const Ogre::Vector3 a = m_limits[0].getPoint(), b = m_limits[1].getPoint();
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        const CXPoint normal = length > 0.0f ? CXPoint(-dy / length, dx / length) : CXPoint(0.0f, 1.0f);
        setDistToLine((point.x - a.x) * normal.x + (point.y - a.y) * normal.y);
        break;
    }
    case EH_FirstExtensionLine:
    case EH_SecondExtensionLine: {
        if (!m_handleGuide.isSet())
            return handle;
        const size_t grabbed = handle == EH_FirstExtensionLine ? 0 : 1;
        const CXPoint snapped = m_handleGuide.getPointOrthoProjection(point);
        const CXPoint& origin = m_handleGuide.getPoint();
        const CXPoint direction = m_handleGuide.getDirection();
        const Ogre::Vector3 other = m_limits[1 - grabbed].getPoint();
        const float along = (snapped.x - origin.x) * direction.x + (snapped.y - origin.y) * direction.y;
        const float otherAlong = (other.x - origin.x) * direction.x + (other.y - origin.y) * direction.y;
        // The guide runs from the first end to the second: crossing the other end swaps them, so
        // that the dimension keeps its direction and its line stays on its side.
        const bool crossed = grabbed == 0 ? along > otherAlong : along < otherAlong;
        size_t moved = grabbed;
        if (crossed) {
            std::swap(m_limits[0], m_limits[1]);
            moved = 1 - grabbed;
            handle = handle == EH_FirstExtensionLine ? EH_SecondExtensionLine : EH_FirstExtensionLine;
        }
        const float z = m_limits[moved].getPoint().z;
        m_limits[moved].setProductBinding(Ogre::Vector3(snapped.x, snapped.y, z));
        break;
    }
    default:
        return handle;
    }
    return endHandleMove(handle);
}

int CMeasurement::endHandleMove(int handle) {
    m_lastMovedHandle = handle;
    invalidateShapes();
    invalidate2DBoundBox();
    onHandleMoved();
    clearAutoFlagWithUndo();
    return handle;
}

void CMeasurement::moveXYControlTo(int end, const Ogre::Vector3& point) {
    if ((end != EH_FirstEnd && end != EH_SecondEnd) || m_limits.size() < 2)
        return;
    m_limits[end].setProductBinding(point);
    m_lastMovedHandle = end;
    invalidateShapes();
    invalidate2DBoundBox();
    onHandleMoved();
    clearAutoFlagWithUndo();
}

void CMeasurement::setBaseLine(CView2DBaseResourcer* view, int handle) {
    if ((handle != EH_FirstExtensionLine && handle != EH_SecondExtensionLine) || m_limits.size() < 2)
        return;
    // The guide lies where the handles are moved: the plan, or the elevation view's draw space.
    const Ogre::Matrix4 toHandleSpace = isElevationDimension() ? parentToDrawSpace(view) : Ogre::Matrix4::IDENTITY;
    const Ogre::Vector3 a = toHandleSpace * m_limits[0].getPoint(), b = toHandleSpace * m_limits[1].getPoint();
    CXPoint direction(b.x - a.x, b.y - a.y);
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    if (length > 0.0f) {
        direction = direction * (1.0f / length);
    } else {
        const float angle = getPlacement().getPlanAngle().valueRadians();
        direction = CXPoint(std::cos(angle), std::sin(angle));
    }
    const Ogre::Vector3& grabbed = handle == EH_FirstExtensionLine ? a : b;
    m_handleGuide = CGuide(CXPoint(grabbed.x, grabbed.y), CXPoint(grabbed.x + direction.x, grabbed.y + direction.y));
    m_handleFrame = getPlacement().getAffineTransform();
}

bool CMeasurement::collectStartPointsForSnapingToBaseMetric(int handle, CView2DBaseResourcer* view,
                                                            std::vector<CXPoint>& points) {
    if ((handle != EH_FirstEnd && handle != EH_SecondEnd) || !view)
        return false;
    const IfcGeometricProjectionEnum kind = view->getViewKind();
    if (kind != PLAN_VIEW && kind != ELEVATION_VIEW)
        return false;
    points.push_back(getXYHandleLocation(handle == EH_FirstEnd ? EH_SecondEnd : EH_FirstEnd));
    return true;
}

// ---- Binding to products ---------------------------------------------------------------------

int CMeasurement::getAllMeasurementBinds(std::vector<MeasureBindInfo>& binds,
                                         const std::vector<CObjPointer<CProduct>>& candidates,
                                         const Ogre::Vector3& point, float tolerance) {
    int best = -1;
    for (const CObjPointer<CProduct>& candidate : candidates) {
        if (!candidate || candidate.get() == getParent() || candidate.get() == this)
            continue;
        CObjPointer<CProduct> product;
        float distance = 0.0f;
        const int index = candidate->getMeasurementBind(product, tolerance, point, this, distance);
        if (index < 0)
            continue;
        binds.push_back({product ? product : candidate, index, distance});
        if (best < 0 || distance < binds[best].distance)
            best = static_cast<int>(binds.size()) - 1;
    }
    return best;
}

void CMeasurement::getBestMeasureFor2Points(const std::vector<CObjPointer<CProduct>>& candidates,
                                            CMeasurementLimit limits[2], const Ogre::Vector3 points[2],
                                            float tolerance) {
    std::vector<MeasureBindInfo> binds[2];
    int nearest[2];
    for (int i = 0; i < 2; ++i) {
        limits[i].setProductBinding(points[i]);
        nearest[i] = getAllMeasurementBinds(binds[i], candidates, points[i], tolerance);
    }
    // Two points of one product measure that product; the closest such pair wins.
    int bestFirst = -1, bestSecond = -1;
    float bestSum = 0.0f;
    for (size_t i = 0; i < binds[0].size(); ++i)
        for (size_t j = 0; j < binds[1].size(); ++j) {
            if (binds[0][i].product.get() != binds[1][j].product.get())
                continue;
            const float sum = binds[0][i].distance + binds[1][j].distance;
            if (bestFirst < 0 || sum < bestSum) {
                bestFirst = static_cast<int>(i);
                bestSecond = static_cast<int>(j);
                bestSum = sum;
            }
        }
    if (bestFirst >= 0) {
        nearest[0] = bestFirst;
        nearest[1] = bestSecond;
    }
    for (int i = 0; i < 2; ++i)
        if (nearest[i] >= 0)
            limits[i].setProductBinding(binds[i][nearest[i]].product.get(), binds[i][nearest[i]].index);
}

void CMeasurement::bindMeasurement(float tolerance, bool absolute) {
    CSpatialStructure* parent = getParent();
    if (!parent || m_limits.size() != 2)
        return;
    const Ogre::Vector3 points[2] = {projectedPoint(0), projectedPoint(1)};
    // Elevation dimensions take the same candidates: the products of the parent.
    const std::vector<CObjPointer<CProduct>>& candidates = parent->getProducts();
    CMeasurementLimit limits[2];
    getBestMeasureFor2Points(candidates, limits, points, tolerance);
    for (int i = 0; i < 2; ++i) {
        if (limits[i].isBound())
            m_limits[i].setProductBinding(limits[i].getProduct().get(), limits[i].getBindingIndex());
        else
            m_limits[i].setProductBinding(m_limits[i].getPoint());
    }
    updateSpatialPoints(absolute);
    invalidate2DBoundBox();
    clearAutoFlagWithUndo();
}

float CMeasurement::getAzimuthDegrees(const Ogre::Vector3&) const {
    const CMeasurementLimit* first = getLimit(0);
    if (!first)
        return 0.0f;
    Ogre::Vector3 delta = getLimit(1)->getPoint() - first->getPoint();
    if (isElevationDimension())
        delta = parentToEVDrawSpace().linear() * delta;
    if (std::fabs(delta.x) < 0.000001f && std::fabs(delta.y) < 0.000001f)
        return 0.0f;
    float degrees = std::atan2(delta.x, delta.y) * 57.29578f;
    if (degrees < 0.0f)
        degrees += 360.0f;
    return degrees >= 360.0f ? degrees - 360.0f : degrees;
}

} // namespace zelkcore
