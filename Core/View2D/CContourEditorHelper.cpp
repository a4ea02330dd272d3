/*
 * Moves one vertex of an outline by rewriting path elements in place. The constructor reads the
 * central angles of the arcs on either side of the vertex; each moveContourHandle call then writes
 * the new end points and refits those arcs to their new chords. The angles are not read again from
 * the moved path, so rounding does not build up over a long drag. Moves must use the index given
 * to the constructor, since the stored angles belong to it.
 */
#include "Core/View2D/CContourEditorHelper.h"

#include "Core/Foundation/Geometry/CoreMath.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"

#include <cmath>
#include <optional>
#include <vector>

namespace zelkcore {

namespace {

constexpr double kPi = 3.141592653589793;

// Sets the end point (the last two floats) of an element that has points; false for a close.
bool setElementEndPoint(CXBezierPath& path, int index, const CXPoint& point) {
    const float* floats = nullptr;
    const CXBezierPathElement code = path.elementAtIndex(index, &floats);
    const int count = CXBezierPath::floatsPerElement(code);
    if (!floats || count < 2)
        return false;
    // The whole element is copied and written back, so control points or arc parameters ahead of
    // the end point keep their values.
    std::vector<float> values(floats, floats + count);
    values[count - 2] = point.x;
    values[count - 1] = point.y;
    path.setAssociatedFloats(values.data(), count, code, index);
    return true;
}

// The last element before `index` that carries a point.
bool elementStartPoint(const CXBezierPath& path, int index, CXPoint& point) {
    for (int i = index - 1; i >= 0; --i)
        if (path.getElementEndPoint(i, point))
            return true;
    return false;
}

// The last element with a point; it closes the contour when it returns to the first point.
int lastPointElement(const CXBezierPath& path) {
    CXPoint end;
    int last = path.getElementCount() - 1;
    while (last > 0 && !path.getElementEndPoint(last, end))
        --last;
    return last;
}

} // namespace

// The base class is initialised first, so it still sees the path before the parameter is moved
// into m_path.
CContourEditorHelper::CContourEditorHelper(std::shared_ptr<CXBezierPath> path, int index)
    : CContourHelper(path), m_path(std::move(path)), m_index(index) {
    if (!m_path || index < 0 || index >= m_path->getElementCount())
        return;
    m_hasAngleBefore = calculateCircleAngle(elementEndingAt(index), m_angleBefore);
    m_hasAngleAfter = calculateCircleAngle(index + 1, m_angleAfter);
}

// With a move, three lines of which the last returns to the start, and a close, point 0 gives
// element 3. An open outline gives -1, which the callers take as no arc.
int CContourEditorHelper::elementEndingAt(int index) const {
    if (index != 0 || !m_path)
        return index;
    const int last = lastPointElement(*m_path);
    CXPoint first, end;
    if (last > 0 && m_path->getElementEndPoint(0, first) && m_path->getElementEndPoint(last, end) && end == first)
        return last;
    return -1;
}

bool CContourEditorHelper::calculateCircleAngle(int element, float& angle) const {
    if (!m_path || element < 0 || element >= m_path->getElementCount())
        return false;
    const float* floats = nullptr;
    if (m_path->elementAtIndex(element, &floats) != CXBezierArcTo)
        return false;
    std::vector<VirtualHandleInfo> infos;
    findVirtualHandleInfosForContourIndex(element, infos);
    // An arc that degenerates to a line is listed as EHK_Line, and an unusable one is not listed;
    // neither has an angle to keep.
    if (infos.size() != 1 || infos[0].kind != EHK_Arc)
        return false;
    float radius = 0.0f, fitted = 0.0f;
    if (!CoreMath::calculateRadiusForPoints(infos[0].segmentStart, infos[0].segmentEnd, infos[0].location,
                                            std::nullopt, radius, fitted))
        return false;
    // The sign of the radius passes to the angle, and recalculateArcElement turns it back into the
    // sweep flag.
    angle = radius < 0.0f ? -fitted : fitted;
    return true;
}

bool CContourEditorHelper::recalculateArcElement(const CXPoint& start, const CXPoint& end, float angle, float* values,
                                                 int count) const {
    if (count != 7 || !values || start == end || !std::isfinite(angle))
        return false;
    const double phi = std::atan2(double(end.y) - start.y, double(end.x) - start.x);
    // The end in the frame turned by phi about the start lies on its x axis at the chord length.
    const double dx = double(end.x) - start.x, dy = double(end.y) - start.y;
    const double chord = dx * std::cos(phi) + dy * std::sin(phi);
    const double s = std::sin(std::fabs(double(angle)) / 2);
    if (s == 0.0)
        return false;
    // A chord is 2r sin(angle / 2), so a chord of 10 at a quarter turn gives 5 / 0.7071, about
    // 7.07.
    float radius = float(chord * 0.5 / s);
    // Brings the rotation into the range from -180 up to, but not including, 180 degrees: a phi of
    // 90 goes through -90 and 270 back to 90, while 180 becomes -180.
    double turned = std::fmod(phi - kPi, 2 * kPi);
    if (turned < 0)
        turned += 2 * kPi;
    float rotation = float(turned * 180.0 / kPi - 180.0);
    float ry = radius;
    if (CXBezierPath::makeArcParamsValid(start, end, radius, ry, rotation) < 1)
        return false;
    values[0] = radius;
    values[1] = ry;
    values[2] = rotation;
    values[3] = 0.0f;
    values[4] = angle < 0.0f ? 1.0f : 0.0f;
    return true;
}

bool CContourEditorHelper::reshapeArc(int element, float angle) {
    const float* floats = nullptr;
    if (element < 0 || m_path->elementAtIndex(element, &floats) != CXBezierArcTo)
        return false;
    CXPoint start, end;
    if (!elementStartPoint(*m_path, element, start) || !m_path->getElementEndPoint(element, end))
        return false;
    float values[7];
    std::copy(floats, floats + 7, values);
    if (!recalculateArcElement(start, end, angle, values, 7))
        return false;
    m_path->setAssociatedFloats(values, 7, CXBezierArcTo, element);
    return true;
}

bool CContourEditorHelper::moveContourHandle(int index, const CXPoint& point) {
    // The last element is refused, so element index + 1 exists for the second reshapeArc call
    // below.
    if (!m_path || index < 0 || index >= m_path->getElementCount() - 1 || !std::isfinite(point.x) ||
        !std::isfinite(point.y))
        return false;
    CXPoint old;
    if (!m_path->getElementEndPoint(index, old))
        return false;
    // An open outline keeps its last point when its first one moves.
    const int closing = elementEndingAt(index);
    // The closing element was looked up while both points still coincided; once either is written,
    // the comparison in elementEndingAt would fail.
    if (index == 0 && closing > 0)
        setElementEndPoint(*m_path, closing, point);
    setElementEndPoint(*m_path, index, point);
    // reshapeArc reads both ends from the path, so it must run after the points are set. Where the
    // ends coincide it leaves the arc alone, and a later move can still refit it from the stored
    // angle.
    if (m_hasAngleBefore)
        reshapeArc(closing, m_angleBefore);
    if (m_hasAngleAfter)
        reshapeArc(index + 1, m_angleAfter);
    return true;
}

} // namespace zelkcore
