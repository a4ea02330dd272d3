/*
 * Represents a guide as the endless line a x + b y + c = 0 through two points and does the
 * measuring, snapping and crossing on it. The coefficients are not normalised; m_length is the
 * norm of (a, b), which equals the distance between the two points, and distances are divided by
 * it. Two equal points give a length of 0, and the methods that measure or snap treat such a guide
 * as near nothing or as causing no shift.
 */
#include "Core/View2D/CGuide.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zelkcore {

// From (0, 0) to (10, 0) this gives a = 0, b = 10, c = 0 and length 10, so signedDistance of (3,
// 4) is 40 / 10 = 4. Swapping the points negates all three coefficients and so the sign of the
// distance.
CGuide::CGuide(const CXPoint& p1, const CXPoint& p2) : m_p1(p1), m_p2(p2) {
    m_a = double(p1.y) - double(p2.y);
    m_b = double(p2.x) - double(p1.x);
    m_c = -(m_a * p1.x + m_b * p1.y);
    m_length = std::sqrt(m_a * m_a + m_b * m_b);
}

double CGuide::signedDistance(const CXPoint& point) const {
    if (m_length == 0.0)
        return 0.0;
    return (m_a * point.x + m_b * point.y + m_c) / m_length;
}

CXPoint CGuide::getPointOrthoProjection(const CXPoint& point) const {
    const double norm2 = m_a * m_a + m_b * m_b;
    if (norm2 == 0.0)
        return point;
    const double x = point.x, y = point.y;
    // For the guide through (0, 0) and (10, 10), a = -10, b = 10 and c = 0, so the point (4, 0)
    // lands on (400 / 200, 400 / 200) = (2, 2).
    return CXPoint(float((m_b * m_b * x - m_a * m_b * y - m_a * m_c) / norm2),
                   float((m_a * m_a * y - m_a * m_b * x - m_b * m_c) / norm2));
}

// The result is the shift to add to the point, not its new position. Upright and level guides are
// handled apart so that the other coordinate gets a shift of exactly 0: an upright guide at x = 5
// moves (3, 7) by (2, 0).
CXPoint CGuide::snapPoint(const CXPoint& point) const {
    if (std::fabs(m_b) <= kDegenerateNorm && m_a != 0.0)
        return CXPoint(float(-m_c / m_a - point.x), 0.0f);
    if (std::fabs(m_a) <= kDegenerateNorm && m_b != 0.0)
        return CXPoint(0.0f, float(-m_c / m_b - point.y));
    return getPointOrthoProjection(point) - point;
}

bool CGuide::getIntersectionWithGuide(const CGuide& other, CXPoint& point) const {
    const double det = m_a * other.m_b - other.m_a * m_b;
    if (det == 0.0)
        return false;
    // Cramer's rule on the two line equations; for parallel guides the output point is left
    // untouched.
    point = CXPoint(float((m_b * other.m_c - other.m_b * m_c) / det), float((other.m_a * m_c - m_a * other.m_c) / det));
    return true;
}

int CGuide::arePointsNearGuide(const std::vector<CXPoint>& points, double distance, double* outDistance) const {
    if (points.empty() || m_length == 0.0)
        return -1;
    int best = -1;
    double bestDistance = std::numeric_limits<double>::max();
    for (size_t i = 0; i < points.size(); ++i) {
        const double d = std::fabs(signedDistance(points[i]));
        // The strict comparison keeps the first of several equally near points.
        if (d < bestDistance) {
            bestDistance = d;
            best = int(i);
        }
    }
    // The limit itself still counts as near, and outDistance is written only on success.
    if (bestDistance > distance)
        return -1;
    if (outDistance)
        *outDistance = bestDistance;
    return best;
}

bool CGuide::isAnyPointNearGuide(const std::vector<CXPoint>& points, double distance, double& outDistance) const {
    if (points.empty() || m_length == 0.0)
        return false;
    const double a = m_a, b = m_b, c = m_c;
    double best = std::numeric_limits<double>::max();
    for (const CXPoint& p : points) {
        const double d = std::fabs(a * p.x + b * p.y + c);
        best = d < best ? d : best;
    }
    // Dividing by the length does not change which point is nearest, so it is done once, after the
    // loop.
    best /= m_length;
    if (!(best <= distance))
        return false;
    outDistance = best;
    return true;
}

// Measures to the two points that define the guide, not to the line between or beyond them; no
// points give 0.
double CGuide::getInitPointsDistanceToPoints(const std::vector<CXPoint>& points) const {
    if (points.empty())
        return 0.0;
    double best = std::numeric_limits<double>::max();
    for (const CXPoint& p : points)
        for (const CXPoint& q : {m_p1, m_p2}) {
            const double dx = double(p.x) - q.x, dy = double(p.y) - q.y;
            best = std::min(best, std::sqrt(dx * dx + dy * dy));
        }
    return best;
}

namespace {

// cos(k x 15 degrees) for k = 0 to 12, exact where it can be, so that guides at the common
// angles come out upright or level without rounding.
constexpr double kCosSteps[13] = {1.0,
                                  0.9659258262890683,
                                  0.8660254037844387,
                                  0.7071067811865476,
                                  0.5,
                                  0.25881904510252074,
                                  0.0,
                                  -0.25881904510252074,
                                  -0.5,
                                  -0.7071067811865476,
                                  -0.8660254037844387,
                                  -0.9659258262890683,
                                  -1.0};

double cosSteps(int k) {
    // Cosine is even and repeats every 24 steps of 15 degrees, and its second half mirrors the
    // first: k = -3 reads entry 3, and k = 18 reads entry 6, which is exactly 0.
    k = std::abs(k) % 24;
    return kCosSteps[k > 12 ? 24 - k : k];
}

// sin(x) = cos(90 degrees - x).
double sinSteps(int k) { return cosSteps(6 - k); }

} // namespace

// Replaces the guide by one that starts at p1, has the same length, and runs exactly along the
// nearest accepted multiple of 15 degrees. When no angle fits, the guide stays as it was.
void CGuide::initWithWellKnownAngle(const CXPoint& p1, const CXPoint& p2) {
    const double dx = double(p2.x) - p1.x, dy = double(p2.y) - p1.y;
    const double d = std::sqrt(dx * dx + dy * dy);
    // Written as a negation so that a NaN distance is refused along with 0.
    if (!(d > 0.0) || !std::isfinite(d))
        return;
    const float theta = float(std::atan2(dy, dx) * 180.0 / 3.141592653589793);
    // Counts 15 degree steps from -180, rounded to the nearest. At 43 degrees, 230.5 / 15 gives m
    // = 15 and o = 3, which is 45 degrees and only 2 away; at 37 degrees o is 2, and 30 is 7 away,
    // so it is refused.
    const int m = int(std::floor((180.0f + theta + 7.5f) / 15.0f));
    const int o = m - 12;
    if (!(std::fabs(float(o * 15) - theta) < 5.0f))
        return;
    // 15 and 75 degrees and their mirror images are too close to the ones that matter.
    if (m % 6 == 1 || m % 6 == 5)
        return;
    *this = CGuide(p1, CXPoint(float(p1.x + d * cosSteps(o)), float(p1.y + d * sinSteps(o))));
}

bool CGuide::snapPointsIfNear(const std::vector<CXPoint>& points, double distance, CXPoint& displacement) const {
    const int index = arePointsNearGuide(points, distance);
    if (index < 0)
        return false;
    // The shift is that of the nearest point alone, so applying it to the whole set keeps its
    // shape.
    displacement = snapPoint(points[size_t(index)]);
    return true;
}

bool CGuide::isBoundNearGuide(const CXRect& rect, double distance) const {
    if (m_length == 0.0)
        return false;
    const CXPoint corners[4] = {rect.origin, CXPoint(rect.getMaxX(), rect.origin.y),
                                CXPoint(rect.getMaxX(), rect.getMaxY()), CXPoint(rect.origin.x, rect.getMaxY())};
    // 0 means no corner has been seen yet. Corners on different sides show that the guide runs
    // through the rectangle even when each corner is far away: a guide at x = 50 cuts a rectangle
    // from 0 to 100 with its corners 50 away.
    int side = 0;
    for (const CXPoint& corner : corners) {
        const double d = signedDistance(corner);
        if (std::fabs(d) <= distance)
            return true;
        const int s = d > 0.0 ? 1 : -1;
        if (side != 0 && s != side)
            return true;
        side = s;
    }
    return false;
}

CXRect CGuide::getBBox(float width) const {
    const float half = 0.5f * width;
    const float x0 = std::min(m_p1.x, m_p2.x), y0 = std::min(m_p1.y, m_p2.y);
    const float x1 = std::max(m_p1.x, m_p2.x), y1 = std::max(m_p1.y, m_p2.y);
    // Half the width is added on each side, so an upright or level guide still gets a box with an
    // area: (0, 0) to (10, 0) at width 4 gives origin (-2, -2) and size 14 by 4.
    return CXRect(x0 - half, y0 - half, x1 - x0 + width, y1 - y0 + width);
}

namespace {

// The crossing of the guide with the line through s1 and s2, in doubles; false when parallel.
bool crossing(double a1, double b1, double c1, const CXPoint& s1, const CXPoint& s2, double& x, double& y) {
    const double a2 = double(s1.y) - s2.y, b2 = double(s2.x) - s1.x;
    const double c2 = -(a2 * s1.x + b2 * s1.y);
    const double det = a1 * b2 - a2 * b1;
    // A segment of no length has a2 and b2 of 0, so it ends here as well.
    if (det == 0.0)
        return false;
    x = (b1 * c2 - b2 * c1) / det;
    y = (a2 * c1 - a1 * c2) / det;
    return true;
}

// Inside the segment's box, with a rounding margin so that a crossing exactly at an end counts.
bool inSegmentBox(double x, double y, const CXPoint& s1, const CXPoint& s2) {
    const double reach = std::max({std::fabs(double(s1.x)), std::fabs(double(s1.y)), std::fabs(double(s2.x)),
                                   std::fabs(double(s2.y)), 1.0});
    // The margin grows with the coordinates, about 0.000001 at 1000. An upright or level segment
    // has a box with no thickness, where the slightest rounding would otherwise lose the crossing.
    const double slack = reach * 1e-9;
    return x >= std::min(s1.x, s2.x) - slack && x <= std::max(s1.x, s2.x) + slack &&
           y >= std::min(s1.y, s2.y) - slack && y <= std::max(s1.y, s2.y) + slack;
}

} // namespace

bool CGuide::getIntersectionWithSegment(const CXPoint& s1, const CXPoint& s2, CXPoint& point) const {
    double x = 0.0, y = 0.0;
    if (!crossing(m_a, m_b, m_c, s1, s2, x, y))
        return false;
    // The point is written even when the crossing lies outside the segment, so it counts only if
    // the result is true. The box test uses the doubles, before rounding to float.
    point = CXPoint(float(x), float(y));
    return inSegmentBox(x, y, s1, s2);
}

bool CGuide::getIntersectionWithRect(const CXRect& rect, CXPoint& p, CXPoint& q) const {
    const float x0 = rect.origin.x, y0 = rect.origin.y, x1 = rect.getMaxX(), y1 = rect.getMaxY();
    const CXPoint edges[4][2] = {{{x0, y0}, {x1, y0}}, {{x1, y0}, {x1, y1}}, {{x1, y1}, {x0, y1}}, {{x0, y1}, {x0, y0}}};
    int hits = 0;
    for (const auto& edge : edges) {
        CXPoint hit;
        // Edges parallel to the guide give no hit. With a guide at x = 5 and a rectangle from 0 to
        // 10, the two level edges give (5, 0) and (5, 10). A single hit fills p but still returns
        // false.
        if (!getIntersectionWithSegment(edge[0], edge[1], hit))
            continue;
        (hits == 0 ? p : q) = hit;
        if (++hits == 2)
            return true;
    }
    return false;
}

bool CGuide::isNearEnough(const CGuide& other, double tolerance) const {
    if (m_length <= kDegenerateNorm || other.m_length <= kDegenerateNorm)
        return false;
    // Normalising makes guides comparable whatever the spacing of their points. The tolerance
    // applies to a sum of squares: level guides at y = 0 and y = 0.1 differ by 0.1 in c, which
    // gives about 0.01.
    const double a1 = m_a / m_length, b1 = m_b / m_length, c1 = m_c / m_length;
    const double a2 = other.m_a / other.m_length, b2 = other.m_b / other.m_length, c2 = other.m_c / other.m_length;
    const double same = (a1 - a2) * (a1 - a2) + (b1 - b2) * (b1 - b2) + (c1 - c2) * (c1 - c2);
    // The same line drawn the other way has all coefficients negated, so the sums vanish where the
    // differences would not.
    const double opposite = (a1 + a2) * (a1 + a2) + (b1 + b2) * (b1 + b2) + (c1 + c2) * (c1 + c2);
    return same <= tolerance || opposite <= tolerance;
}

} // namespace zelkcore
