/*
 * Answers for the handles and measurement points of a roof with a custom contour, and edits that
 * contour when a handle is moved. Points come in the placement's outer coordinates, GPtoLP() takes
 * them into the contour's own, and the contour is changed in place; the placement itself changes
 * only when a width or depth is set. Handles 0 to 7 belong to the bounding rectangle, those from
 * H_FirstContourVertex on to contour elements. Each edit that succeeds calls invalidateModel(),
 * and isCustom() is tested before m_customContour is used.
 */
#include "Core/Rooms/CRoof.h"

#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Model/Products/EAxesCombination.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <cmath>
#include <vector>

namespace zelkcore {

namespace {

// Option bit: the contour's points may not be edited.
constexpr uint64_t kContourLocked = 0x8000;

// The contour's bounds carry the handles only when they have a width and a depth.
bool hasArea(const CXRect& rect) { return rect.size.width > 0.0f && rect.size.height > 0.0f; }

// The end point of element `index`, or false for a close.
bool pointOf(const CXBezierPath& path, int index, CXPoint& point) { return path.getElementEndPoint(index, point); }

// Moves the end point of element `index` to `point`, keeping the element's kind and controls.
void setEndPoint(CXBezierPath& path, int index, const CXPoint& point) {
    const float* floats = nullptr;
    const CXBezierPathElement code = path.elementAtIndex(index, &floats);
    const int count = CXBezierPath::floatsPerElement(code);
    // An element with fewer than two floats has no end point, so it stays as it is.
    if (!floats || count < 2)
        return;
    std::vector<float> copy(floats, floats + count);
    // The end point is the last pair of floats: an element with six has it at 4 and 5, and floats
    // 0 to 3 go back unchanged.
    copy[size_t(count - 2)] = point.x;
    copy[size_t(count - 1)] = point.y;
    path.setAssociatedFloats(copy.data(), count, code, index);
}

} // namespace

// The sign of the scale is dropped, so a mirrored roof still has a positive width: a contour 3
// wide with a scale.x of -2 gives 6.
float CRoof::getWidth() const {
    return isCustom() ? std::fabs(getScale().x) * m_customContour->getBounds().size.width : 0.0f;
}

float CRoof::getDepth() const {
    return isCustom() ? std::fabs(getScale().y) * m_customContour->getBounds().size.height : 0.0f;
}

// Puts the whole size into the contour and resets scale.x to 1. With a contour 3 wide and a scale
// of 2, setting 10 makes the contour 10 wide; if the scale stayed, getWidth() would give 20.
// Refused input leaves contour and placement as they were.
bool CRoof::_setWidth(float width) {
    if (!isCustom() || !std::isfinite(width) || !(width > 0.0f) || !(m_customContour->getBounds().size.width > 0.0f))
        return false;
    m_customContour->setWidth(width);
    Ogre::Vector3 scale = getScale();
    scale.x = 1.0f;
    setPlacementData(CPlacement(getLocation(), getDirection(), scale));
    invalidateModel();
    return true;
}

bool CRoof::_setDepth(float depth) {
    // A contour with no height is refused too, as no factor stretches 0 to `depth`.
    if (!isCustom() || !std::isfinite(depth) || !(depth > 0.0f) || !(m_customContour->getBounds().size.height > 0.0f))
        return false;
    m_customContour->setHeight(depth);
    Ogre::Vector3 scale = getScale();
    scale.y = 1.0f;
    setPlacementData(CPlacement(getLocation(), getDirection(), scale));
    invalidateModel();
    return true;
}

// `rect` is in contour units while the size limits apply to the scaled roof, so each limit is
// divided by its axis scale: a minimum of 1 at scale 2 becomes 0.5.
int CRoof::calculateResizedRect(int handle, const CXRect& rect, const CXPoint& point, CXRect& out) {
    const Ogre::Vector3& scale = getScale();
    // A scale of 0 counts as 1 to keep the division finite.
    const auto factor = [](float s) { return s != 0.0f ? std::fabs(s) : 1.0f; };
    ResizeLimits limits;
    limits.minWidth = getMinResizedRectSize() / factor(scale.x);
    limits.maxWidth = getMaxResizedRectSize() / factor(scale.x);
    limits.minHeight = getMinResizedRectSize() / factor(scale.y);
    limits.maxHeight = getMaxResizedRectSize() / factor(scale.y);
    return calculateResizedRectImpl(handle, rect, point, out, &limits);
}

bool CRoof::canRotate() const { return isCustom(); }

bool CRoof::hasHandles() const { return isCustom(); }

bool CRoof::doesProductHaveRectDots(IfcGeometricProjectionEnum view) const { return view == PLAN_VIEW && isCustom(); }

bool CRoof::doesProductHaveContourDots(IfcGeometricProjectionEnum view) const {
    return view == PLAN_VIEW && isCustom();
}

int CRoof::getFirstBindingIndex(IfcGeometricProjectionEnum view) const {
    return view == PLAN_VIEW && isCustom() ? 0 : -1;
}

// Index of the last contour vertex. The contour's final element, which leads back to the start, is
// left out: 5 elements give 7 measurement points and a last index of 3, so the vertices are 0 to
// 3.
int CRoof::getLastBindingIndex(IfcGeometricProjectionEnum view) const {
    return view == PLAN_VIEW && isCustom() ? getMeasurementPointsCount() - 4 : -1;
}

int CRoof::getMeasurementPointsCount() const { return isCustom() ? m_customContour->getElementCount() + 2 : 0; }

// Gives points in contour coordinates, without the placement: first the vertices up to `last`,
// then three corners of the bounds. An index out of range gives the zero vector.
Ogre::Vector3 CRoof::getMeasurementPointAt(int index) const {
    const int last = getLastBindingIndex(PLAN_VIEW);
    if (!isCustom() || index < 0 || index > last + 3)
        return Ogre::Vector3::ZERO;
    CXPoint p;
    if (index <= last)
        return pointOf(*m_customContour, index, p) ? Ogre::Vector3(p.x, p.y, 0.0f) : Ogre::Vector3::ZERO;
    const CXRect b = m_customContour->getBounds();
    if (!hasArea(b))
        return Ogre::Vector3::ZERO;
    // Consecutive corners span the depth first and then the width, which addOperMeasurements()
    // relies on when it pairs last + 1 with last + 2 and last + 2 with last + 3.
    const CXPoint corners[3] = {{b.origin.x, b.origin.y}, {b.origin.x, b.getMaxY()}, {b.getMaxX(), b.getMaxY()}};
    return Ogre::Vector3(corners[index - last - 1].x, corners[index - last - 1].y, 0.0f);
}

void CRoof::addOperMeasurements(CView2DBaseResourcer* view, int handle) {
    if (!view || view->getViewKind() != PLAN_VIEW || !isCustom())
        return;
    const float distance = view->getOperationMeasurementDist();
    const int last = getLastBindingIndex(PLAN_VIEW);
    if (handle >= 0 && handle <= 7) {
        addOperMeasureForPoints(last + 1, last + 2, distance, view);
        addOperMeasureForPoints(last + 2, last + 3, distance, view);
        return;
    }
    const int p = handle - H_FirstContourVertex;
    if (p < 0 || p > last)
        return;
    // The neighbours wrap round the contour: with a last index of 3, vertex 0 is measured from 3,
    // and vertex 3 to 0.
    addOperMeasureForPoints(p == 0 ? last : p - 1, p, distance, view);
    // At 5 points or fewer the contour has at most two vertices, so both neighbours are the same
    // one and a second measurement would repeat the first.
    if (getMeasurementPointsCount() > 5)
        addOperMeasureForPoints(p, p == last ? 0 : p + 1, distance, view);
}

void CRoof::pickXYHandle(PickingParameterStruct& params) {
    params.handle = H_None;
    if (isLocked() || !isCustom() || !isVisible())
        return;
    // Both axes must be locked to stop a pick that includes the rectangle handles; a single locked
    // axis still lets it through.
    const bool sizeLocked = (getSizeLock() & (EAC_Width | EAC_Depth)) == (EAC_Width | EAC_Depth);
    if ((params.pickingMode & PM_RectHandles) && sizeLocked)
        return;
    if (!(params.pickingMode & (PM_RectHandles | PM_ContourVertices | PM_ContourMidpoints)))
        return;
    params.handle = pickXYHandleImpl(params.point, m_customContour.get(), getPlacement().getAffineTransform(),
                                     params.pickingMode, params.radius, params.handleOffset);
    // The rotate handle is tried last, so a rectangle or contour handle at the same spot wins.
    if (params.handle == H_None && canRotate())
        params.handle = getRotateHandleNumber(params.point, params.rotatingDotLineLength, params.radius);
}

int CRoof::moveXYControlTo(int handle, const CXPoint& point, CView2DBaseResourcer*) {
    if (!isCustom() || !std::isfinite(point.x) || !std::isfinite(point.y))
        return H_None;
    CXBezierPath& contour = *m_customContour;
    if (handle >= 0 && handle <= 7) {
        const CXRect bounds = contour.getBounds();
        // Any size lock bit refuses the resize, and a contour without area would make the factors
        // below divide by zero.
        if (getSizeLock() != 0 || !hasArea(bounds))
            return H_None;
        CXRect r;
        if (calculateResizedRect(handle, bounds, getPlacement().GPtoLP(point), r) == H_None || !hasArea(r))
            return H_None;
        // The contour is scaled and moved into the new rectangle; the placement keeps its place.
        const float kx = r.size.width / bounds.size.width, ky = r.size.height / bounds.size.height;
        // The offset keeps the old origin on the new one. For bounds from x = 2 with width 4,
        // resized to width 8 at the same origin, kx is 2 and the offset -2: x = 2 stays at 2 and x
        // = 6 goes to 10.
        contour.transformUsingAffineTransform(CXAffineTransformStruct(
            kx, 0, 0, ky, r.origin.x - bounds.origin.x * kx, r.origin.y - bounds.origin.y * ky));
        m_currentHandle = H_None;
        invalidateModel();
        onHandleMoved();
        return handle;
    }
    const int p = handle - H_FirstContourVertex;
    // The last element has no handle of its own; it is moved only along with element 0.
    if (p < 0 || p >= contour.getElementCount() - 1)
        return H_None;
    const CXPoint local = getPlacement().GPtoLP(point);
    CXPoint first, closing;
    const int lastElement = contour.getElementCount() - 1;
    // The contour closes with a line back onto its first point: that point moves with it.
    const bool closes = p == 0 && pointOf(contour, 0, first) && pointOf(contour, lastElement, closing) &&
                        std::hypot(first.x - closing.x, first.y - closing.y) < 1e-5;
    // `closes` has to be worked out before this call, since once the first point has moved it no
    // longer matches the closing one and the contour would come open.
    setEndPoint(contour, p, local);
    if (closes)
        setEndPoint(contour, lastElement, local);
    invalidateModel();
    onHandleMoved();
    m_currentHandle = handle;
    return handle;
}

int CRoof::insertXYControlTo(int handle, const CXPoint& point) {
    if (!isCustom() || !insertXYControlToImpl(handle, getPlacement().GPtoLP(point), m_customContour.get()))
        return H_None;
    invalidateModel();
    m_currentHandle = handle;
    return handle;
}

// m_currentHandle is not changed here, unlike in insertXYControlTo().
void CRoof::removeXYControl(int handle) {
    if (isCustom() && removeXYControlImpl(handle, m_customContour.get()))
        invalidateModel();
}

// Gives H_None when the contour may not be edited, 8 when no element lies within reach, and
// otherwise 9 plus the element index, so element 2 gives 11.
int CRoof::pickXYContourNearestHandle(const CXPoint& point, float radius, CView2DBaseResourcer* view) {
    if (!isCustom() || (getOptionFlags() & kContourLocked))
        return H_None;
    int element = -1;
    const float lineWidth = view ? view->getLineWidth() : 0.0f;
    if (!m_customContour->isPointNearStroke(getPlacement().GPtoLP(point), radius, lineWidth, &element) || element < 0)
        return 8;
    return 9 + element;
}

CXPoint CRoof::getXYHandleLocation(int handle) const {
    return isCustom() ? getXYHandleLocationImpl(handle, m_customContour.get(), getPlacement().getAffineTransform())
                      : CXPoint();
}

// The handle sits beyond the middle of the maximum y edge. `lineLength` is added before LPtoGP(),
// so the placement acts on it as on the contour. On false `point` is left untouched.
bool CRoof::getRotateHandlePointPosition(float lineLength, CXPoint& point) const {
    const CXRect b = isCustom() ? m_customContour->getBounds() : CXRect::ZERO;
    if (!hasArea(b))
        return false;
    point = getPlacement().LPtoGP(CXPoint(b.origin.x + b.size.width * 0.5f, b.origin.y + b.size.height + lineLength));
    return true;
}

// The centre is that of the contour's bounds, which need not be the placement's location.
bool CRoof::getRotatingCenterPosition(CXPoint& point) const {
    const CXRect b = isCustom() ? m_customContour->getBounds() : CXRect::ZERO;
    if (!hasArea(b))
        return false;
    point = getPlacement().LPtoGP(CXPoint(b.origin.x + b.size.width * 0.5f, b.origin.y + b.size.height * 0.5f));
    return true;
}

bool CRoof::collectStartPointsForSnapingToBaseMetric(int handle, CView2DBaseResourcer*, std::vector<CXPoint>& points) {
    return isCustom() && collectStartContourProductPointsForSnapingToBaseMetric(
                             handle, m_customContour.get(), getPlacement().getAffineTransform(), points);
}

} // namespace zelkcore
