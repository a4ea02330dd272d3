/*
 * Turns an arc given by two ends and a height point into a chain of straight segments, and
 * recovers such an arc from walls already joined. The constructor snaps the arc's angle to a step
 * and derives radius, points and height point from it. findArcWalls walks the connections from one
 * segment, lets doesArcWallContainsCurWall judge each neighbour, and yields base points that
 * findArcWallsRadiusAngle feeds back to the constructor. The construct methods turn point lists
 * into paths. A positive height or radius means a bulge to the left of the direction from start to
 * end.
 */
#include "Core/Walls/CalculateArcWall.h"

#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/View2D/CGuide.h"
#include "Core/Walls/CWall.h"

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

constexpr double kPi = 3.141592653589793;
// Five degrees in radians. It is the least angle segmentAngle returns however fine the precision,
// which keeps segment counts bounded.
constexpr float kMinSegmentAngle = 0.08726646f;

// The frame of a chord: x along it, y to its left.
struct ChordFrame {
    // A chord of no length gives the direction (1, 0) and a halfChord of 0, so callers that divide
    // by it must test it first.
    ChordFrame(const CXPoint& s, const CXPoint& e) : start(s) {
        const float theta = std::atan2(e.y - s.y, e.x - s.x);
        c = std::cos(theta);
        sn = std::sin(theta);
        halfChord = 0.5f * std::hypot(e.x - s.x, e.y - s.y);
    }
    // toPlan undoes this. For a chord from (1, 1) to (1, 5), the point (0, 3) becomes (2, 1):
    // level with the middle and 1 to the left.
    CXPoint toLocal(const CXPoint& p) const {
        const CXPoint d = p - start;
        return {c * d.x + sn * d.y, -sn * d.x + c * d.y};
    }
    CXPoint toPlan(const CXPoint& p) const { return {start.x + c * p.x - sn * p.y, start.y + sn * p.x + c * p.y}; }
    CXPoint direction() const { return {c, sn}; }
    CXPoint leftNormal() const { return {-sn, c}; }
    CXPoint rightNormal() const { return {sn, -c}; }

    CXPoint start;
    float c = 1.0f, sn = 0.0f, halfChord = 0.0f;
};

// A value that is not a number counts as 1: the flattest segment, so counts stay defined.
float clampUnit(float v) {
    // The test must come before the clamp, which would pass such a value on to acos.
    return std::isnan(v) ? 1.0f : std::clamp(v, 0.0f, 1.0f);
}

// The angle of one segment whose chord deviates `precision` from a circle of that radius.
float segmentAngle(float precision, float radius) {
    // A chord spanning an angle t lies r * (1 - cos(t / 2)) from its arc at most; this solves that
    // for t. Precision 0.01 on radius 2 gives q = 0.995 and about 0.2 radians. A precision above
    // the radius, or a radius of 0, ends at half a circle.
    const float q = clampUnit(radius != 0.0f ? 1.0f - precision / radius : 0.0f);
    return std::clamp(2.0f * std::acos(q), kMinSegmentAngle, float(kPi));
}

float length(const CXPoint& p) {
    return std::hypot(p.x, p.y);
}

CXPoint normalised(const CXPoint& p) {
    const float l = length(p);
    return l > 0.0f ? p * (1.0f / l) : p;
}

bool isArcSegment(const CWall* wall) {
    // The radius is tested as well as the tool, because findArcWallCenter divides by it.
    return wall && wall->getCreationTool() == 2 && wall->getArcRadius() != 0.0f;
}

} // namespace

float CalculateArcWall::AcrWallBasePoints::getLocalHeight() const {
    // The cross product over the chord's length is the height point's distance from the chord,
    // without its side. A chord (4, 0) with h (2, 1) gives 1.
    const CXPoint chord = m_endPt - m_startPt, h = m_heightPt - m_startPt;
    const float l = length(chord);
    return l > 0.0f ? std::fabs(chord.x * h.y - chord.y * h.x) / l : 0.0f;
}

CalculateArcWall::CalculateArcWall(const AcrWallBasePoints& base, float precision, float thickness, float angleStep,
                                   int maxSegments) {
    const CXPoint& a = base.m_startPt;
    const CXPoint& b = base.m_endPt;
    const ChordFrame frame(a, b);
    // Only the signed distance from the chord matters; where along the chord the height point lies
    // has no effect.
    const float h = frame.toLocal(base.m_heightPt).y;
    // A NaN height or step is as flat as a height of 0: the wall stays straight.
    if (!(h != 0.0f) || std::isnan(h) || !(angleStep > 0.0f) || !(frame.halfChord > 0.0f)) {
        m_points = {a, b};
        return;
    }
    const float w = frame.halfChord;
    // The centre of the circle through both ends and the point h above the middle. With w = 2 and
    // h = 1 it lies at -1.5, which makes the radius 2.5.
    float yc = (h * h + w * w) / (-2.0f * h) + h;
    // A height above half the chord would put the centre on the bulge's side and ask for more than
    // half a circle. The centre is held on the chord instead: w = 2 and h = 3 gives 0.83, set to
    // 0.
    if ((h > 0.0f && yc >= 0.0f) || (h < 0.0f && yc <= 0.0f))
        yc = 0.0f;
    const CXPoint centre = frame.toPlan({w, yc});
    const CXPoint u1 = normalised(a - centre), u2 = normalised(b - centre);
    // Rounding can push the product of two unit vectors just past 1, where acos is not defined,
    // hence the clamp.
    const float phi = std::acos(std::clamp(u1.x * u2.x + u1.y * u2.y, -1.0f, 1.0f));

    double whole = 0.0;
    // Rounds to the nearest whole step, halves upwards. In the example above the angle is about
    // 106.26 degrees, so a step of one degree gives 106.
    const double fraction = std::modf(double(phi) / angleStep, &whole);
    double snapped = (fraction >= 0.5 ? whole + 1.0 : whole) * angleStep;
    m_angle = float(std::clamp(snapped, 0.0, kPi));
    // An arc below half a step snaps to 0 and becomes a straight wall, which also avoids dividing
    // by the sine of 0 below.
    if (m_angle == 0.0f) {
        m_points = {a, b};
        return;
    }
    // The ends stay fixed and the radius gives way to the snapped angle: 2 / sin(53 degrees) is
    // about 2.504 instead of 2.5.
    const float r = w / std::sin(m_angle / 2.0f);
    m_radius = h > 0.0f ? std::fabs(r) : -std::fabs(r);

    // Carries the sign of the radius, so one formula puts the centre to the right of the chord for
    // a left bulge and to the left for a right one.
    const float dc = m_radius * std::cos(m_angle / 2.0f);
    const CXPoint rounded = a + frame.direction() * w + frame.rightNormal() * dc;
    const float alpha0 = std::atan2(a.y - rounded.y, a.x - rounded.x);
    const float alpha = segmentAngle(precision, std::fabs(m_radius));
    // One more than the whole number of fits, so no segment exceeds the angle the precision
    // allows. The cap by maxSegments comes after it and may make them coarser; with a cap of 0 or
    // less only the two ends remain.
    int n = int(std::floor(m_angle / alpha)) + 1;
    n = std::min(n, maxSegments);
    float delta = n > 0 ? m_angle / float(n) : 0.0f;
    // Over a left bulge the way from start to end runs clockwise, so the angle falls.
    if (h > 0.0f)
        delta = -delta;

    m_points.push_back(a);
    for (int i = 1; i < n; ++i) {
        const float angle = alpha0 + float(i) * delta;
        m_points.push_back(rounded + CXPoint(std::cos(angle), std::sin(angle)) * std::fabs(m_radius));
    }
    // Both ends are the given points, not computed ones, so rounding cannot open a gap to
    // neighbouring walls.
    m_points.push_back(b);
    // The arc's rise above the chord plus half the thickness, which puts the height point on the
    // outer face. With the values above and thickness 0.2 it is about 0.997 + 0.1.
    const float v = m_radius - dc + (h >= 0.0f ? 0.5f : -0.5f) * thickness;
    m_heightPoint = a + frame.direction() * w + frame.leftNormal() * v;
}

// Counts for half a circle over the chord, the longest arc the constructor makes, then lowers the
// count until a segment is longer than half the thickness. With w = 1, precision 0.01 and
// thickness 0.8 it starts at 12 and stops at 7, where a segment is about 0.445 long. The result is
// at least 1.
int CalculateArcWall::findMaxSegmentsNumber(const CXPoint& start, const CXPoint& end, float precision,
                                            float thickness) {
    const float w = 0.5f * length(end - start);
    const float alpha = segmentAngle(precision, w);
    int n = int(std::floor(kPi / double(alpha))) + 1;
    while (n >= 2) {
        const double dx = w - w * std::cos(kPi / n), dy = w * std::sin(kPi / n);
        if (dx * dx + dy * dy > double(thickness) * thickness / 4.0)
            return n;
        --n;
    }
    return std::max(n, 1);
}

CXPoint CalculateArcWall::findArcWallHeightPt(const CXPoint& start, const CXPoint& end, float angle) {
    const ChordFrame frame(start, end);
    const float t = std::sin(angle / 2.0f);
    // The rise of an arc of this angle over the chord; half a circle rises by halfChord. A
    // negative angle makes it negative and puts the point to the right, and an angle of 0 gives
    // the chord's middle.
    const float s = t != 0.0f ? (1.0f - std::cos(angle / 2.0f)) * frame.halfChord / t : 0.0f;
    return (start + end) * 0.5f + frame.leftNormal() * s;
}

CXPoint CalculateArcWall::findArcWallMinimalHeightPt(const CXPoint& start, const CXPoint& end) {
    const float w = 0.5f * length(end - start);
    const float q = clampUnit(w > 0.0f ? 1.0f - 0.03f / w : 0.0f);
    // The lower limit keeps a bulge on long chords: with w = 10 the acos is about 0.077 and is
    // raised to 0.087.
    const float angle = std::clamp(std::acos(q), kMinSegmentAngle, float(kPi));
    return findArcWallHeightPt(start, end, angle);
}

CXPoint CalculateArcWall::findArcWallCenter(const CObjPointer<CWall>& wall) {
    if (!isArcSegment(wall.get()))
        return CXPoint::ZERO;
    const CXPoint s = wall->getXYHandleLocation(0), e = wall->getXYHandleLocation(2);
    const ChordFrame frame(s, e);
    const float r = wall->getArcRadius();
    // Half the angle this segment spans, from its own chord and the arc's radius. The clamp
    // absorbs rounding when the chord is close to the diameter.
    const float a = std::asin(std::clamp(frame.halfChord / r, -1.0f, 1.0f));
    return (s + e) * 0.5f + frame.rightNormal() * (r * std::cos(a));
}

bool CalculateArcWall::doesArcWallContainsCurWall(const CObjPointer<CWall>& candidate, const CObjPointer<CWall>& wall,
                                                  const CXPoint& centre) {
    if (!candidate || !wall || candidate.get() == wall.get() || !isArcSegment(candidate.get()))
        return false;
    // The signed radii are compared, so an arc bulging the other way does not match.
    if (std::fabs(candidate->getArcRadius() - wall->getArcRadius()) > 0.001f)
        return false;
    if (std::fabs(candidate->getThickness() - wall->getThickness()) > 0.001f)
        return false;
    const unsigned slots = candidate->getMaterialNamesCount();
    if (slots != wall->getMaterialNamesCount())
        return false;
    for (unsigned i = 0; i < slots; ++i)
        if (candidate->getMaterialNameAt(i) != wall->getMaterialNameAt(i))
            return false;
    const CXPoint cs = candidate->getXYHandleLocation(0) - centre, ce = candidate->getXYHandleLocation(2) - centre;
    const float r = wall->getArcRadius(), r2 = r * r;
    // The tolerance applies to the difference of the squared distances from the centre, not to the
    // distances themselves.
    const bool startOn = std::fabs(r2 - (cs.x * cs.x + cs.y * cs.y)) <= 0.001f;
    const bool endOn = std::fabs(r2 - (ce.x * ce.x + ce.y * ce.y)) <= 0.001f;
    // With both ends on the circle the candidate is a full segment and must be as long as the
    // wall. With neither end on it, it belongs to something else.
    if (startOn && endOn) {
        const auto segmentLength = [](const CWall& w) {
            return std::fabs(w.getControlVertex(2).x - w.getControlVertex(0).x);
        };
        return std::fabs(segmentLength(*candidate) - segmentLength(*wall)) <= 0.001f;
    }
    if (startOn == endOn)
        return false;
    // A shorter end segment of the same arc: its free end lies on a chord of one segment angle.
    const float chord = length(wall->getXYHandleLocation(2) - wall->getXYHandleLocation(0));
    const float beta = 2.0f * std::asin(std::clamp(chord / (2.0f * r), -1.0f, 1.0f));
    const CXPoint on = startOn ? cs : ce, other = startOn ? ce : cs;
    const float phi0 = std::atan2(on.y, on.x);
    // The candidate may leave the circle point either way round, so the ends of a full segment in
    // both directions are tried.
    for (float sign : {-1.0f, 1.0f}) {
        const CXPoint p = CXPoint(std::cos(phi0 + sign * beta), std::sin(phi0 + sign * beta)) * std::fabs(r);
        const CXPoint nearest = other.getNearestSegmentPoint(on, p);
        const CXPoint d = nearest - other;
        // A squared distance: the free end may lie 0.01 off the chord.
        if (d.x * d.x + d.y * d.y <= 0.0001f)
            return true;
    }
    return false;
}

// Unordered, the list holds the wall, then the segments towards its start, then those towards its
// end. Ordered, it runs from the arc's start to its end. A wall with no matching neighbour gives
// false and an empty list.
bool CalculateArcWall::findArcWalls(const CObjPointer<CWall>& wall, std::vector<CObjPointer<CProduct>>& list,
                                    bool ordered, AcrWallBasePoints* basePoints) {
    list.clear();
    if (!wall || !wall->isPartOfArcWall())
        return false;
    if (!ordered)
        list.emplace_back(wall.get());
    CXPoint s = wall->getXYHandleLocation(0), e = wall->getXYHandleLocation(2);
    const CXPoint centre = findArcWallCenter(wall);
    const auto listed = [&list](const CWall* w) {
        return std::any_of(list.begin(), list.end(), [w](const CObjPointer<CProduct>& p) { return p.get() == w; });
    };
    // Walks from the wall through the connections at one end, appending the segments met.
    const auto walk = [&](bool towardsEnd) {
        CObjPointer<CWall> cur = wall;
        while (cur->isConnectionValid(towardsEnd)) {
            const CWallConnection& connection = cur->getConnection(towardsEnd);
            const bool leftPasses = doesArcWallContainsCurWall(connection.leftWall, wall, centre);
            const bool rightPasses = connection.rightWall.get() != connection.leftWall.get() &&
                                     doesArcWallContainsCurWall(connection.rightWall, wall, centre);
            if (!leftPasses && !rightPasses)
                break;
            CObjPointer<CWall> next = leftPasses ? connection.leftWall : connection.rightWall;
            // Ends the walk on a closed ring. The wall itself is tested apart because an ordered
            // list does not hold it yet during the first walk.
            if (next.get() == wall.get() || listed(next.get()))
                break;
            list.emplace_back(next.get());
            // The outermost point is read at the same end the walk heads for, which relies on the
            // segments all running in one direction.
            if (towardsEnd)
                e = next->getXYHandleLocation(2);
            else
                s = next->getXYHandleLocation(0);
            cur = next;
        }
    };
    walk(false);
    if (ordered) {
        // The first walk lists segments outwards. For A, B, C, D starting at C it finds B, A;
        // reversed and followed by C and then D, they stand in order.
        std::reverse(list.begin(), list.end());
        list.emplace_back(wall.get());
    }
    walk(true);
    if (list.size() > 1) {
        if (basePoints) {
            // The signed radius gives a signed angle, so the height point falls on the side the
            // arc bulges to.
            const float angle =
                2.0f * std::asin(std::clamp(length(e - s) / (2.0f * wall->getArcRadius()), -1.0f, 1.0f));
            *basePoints = {s, e, findArcWallHeightPt(s, e, angle)};
        }
        return true;
    }
    list.clear();
    return false;
}

// Stops at the first wall that belongs to an arc and leaves that arc in `list`. If none does, the
// list ends empty; with no walls given it is not touched.
bool CalculateArcWall::findArcWallsAfterConnection(const std::vector<CObjPointer<CProduct>>& walls,
                                                   std::vector<CObjPointer<CProduct>>& list) {
    for (const auto& product : walls) {
        list.clear();
        if (product && product->isKindOf(ECI_Wall) &&
            findArcWalls(CObjPointer<CWall>(static_cast<CWall*>(product.get())), list, false, nullptr))
            return true;
    }
    return false;
}

float CalculateArcWall::findArcWallsRadiusAngle(const CObjPointer<CWall>& wall) {
    std::vector<CObjPointer<CProduct>> list;
    AcrWallBasePoints base;
    if (!findArcWalls(wall, list, false, &base))
        return 0.0f;
    const int n = findMaxSegmentsNumber(base.m_startPt, base.m_endPt, wall->getArcPrecision(), wall->getThickness());
    const CalculateArcWall arc(base, wall->getArcPrecision(), wall->getThickness(), 0.017453292f, n);
    // Wraps the angle into -180 to 180 degrees: 106 becomes -74, then 286, then 106 again. Half a
    // circle comes out as -180, and the sign test below turns it to match the radius.
    double angle = std::fmod(double(arc.m_angle) - kPi, 2.0 * kPi);
    if (angle < 0.0)
        angle += 2.0 * kPi;
    float degrees = float(angle * 57.29577951308232 - 180.0);
    if (degrees * arc.m_radius < 0.0f)
        degrees = -degrees;
    return degrees;
}

void CalculateArcWall::constructArcWallRepresentation(const std::vector<CXPoint>& points, float thickness,
                                                      const std::shared_ptr<CXBezierPath>& path) {
    if (!path)
        return;
    // Cleared before the count is checked, so too few points leave an empty path and not the old
    // outline.
    path->removeAllPoints();
    if (points.size() < 2)
        return;
    const float half = thickness / 2.0f;
    // The corners of each side: the ends offset across the first and last segments, and the
    // crossings of the offset lines of neighbouring segments.
    std::vector<CXPoint> sides[2];
    for (int side = 0; side < 2; ++side) {
        const float sign = side == 0 ? 1.0f : -1.0f;
        const auto offsetLine = [&](size_t i) {
            const CXPoint d = normalised(points[i + 1] - points[i]);
            const CXPoint n = CXPoint(-d.y, d.x) * (sign * half);
            return CGuide(points[i] + n, points[i + 1] + n);
        };
        const CXPoint d0 = normalised(points[1] - points[0]);
        sides[side].push_back(points[0] + CXPoint(-d0.y, d0.x) * (sign * half));
        for (size_t i = 1; i + 1 < points.size(); ++i) {
            CXPoint corner;
            // Where neighbouring offset lines yield no crossing the corner is left out and the
            // side runs on to its next one. For points (0, 0), (2, 0), (2, 2) and thickness 0.2
            // the left corner is (1.9, 0.1) and the right one (2.1, -0.1).
            if (offsetLine(i - 1).getIntersectionWithGuide(offsetLine(i), corner))
                sides[side].push_back(corner);
        }
        const size_t last = points.size() - 1;
        const CXPoint dl = normalised(points[last] - points[last - 1]);
        sides[side].push_back(points[last] + CXPoint(-dl.y, dl.x) * (sign * half));
    }
    std::vector<CXPoint> run;
    // The first run takes in both end caps: the right start corner, the whole left side, then the
    // right end corner. The second follows the right side back to the start and completes the
    // outline.
    run.push_back(sides[1].front());
    run.insert(run.end(), sides[0].begin(), sides[0].end());
    run.push_back(sides[1].back());
    path->appendBezierPathWithPoints(run.data(), int(run.size()));
    std::vector<CXPoint> back(sides[1].rbegin(), sides[1].rend());
    path->appendBezierPathWithPoints(back.data(), int(back.size()));
}

void CalculateArcWall::constructHelperDotRepresentation(const std::vector<CXPoint>& points,
                                                        const std::shared_ptr<CXBezierPath>& path,
                                                        CXAffineTransformStruct& transform) {
    // Set before any return, so the caller gets a usable transform even without a path.
    transform = CXAffineTransformStruct::IDENTITY;
    if (!path)
        return;
    if (points.size() < 2) {
        path->removeAllPoints();
        return;
    }
    // The marker is built once, about its own origin; later calls change only the transform. It is
    // a double-headed arrow along y, so after the rotation it points across the chord.
    if (path->isEmpty()) {
        const float a = 16.0f / 3.0f, b = 8.0f / 3.0f;
        const CXPoint marker[] = {{0, 8},  {a, b},   {b, b},   {b, -b}, {a, -b},
                                  {0, -8}, {-a, -b}, {-b, -b}, {-b, b}, {-a, b}};
        path->appendBezierPathWithPoints(marker, 10);
        path->closePath();
    }
    const CXPoint chord = points.back() - points.front();
    transform.Rotation(std::atan2(chord.y, chord.x));
    const size_t n = points.size();
    // An odd count has a middle point: index 2 of 5. For an even count it is the middle of the
    // central segment: between indices 1 and 2 of 4.
    const CXPoint middle = n % 2 ? points[n / 2] : (points[n / 2 - 1] + points[n / 2]) * 0.5f;
    transform.tx = middle.x;
    transform.ty = middle.y;
}

} // namespace zelkcore
