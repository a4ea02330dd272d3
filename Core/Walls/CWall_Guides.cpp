// The straight lines taken from a wall for joining and snapping, in the parent's plan.
#include "Core/Walls/CWall.h"

#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View2D/CDistGuide.h"
#include "Core/View2D/CGuide.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/Walls/CPanel.h"
#include "Core/Walls/CPanelsNearestCmp.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zelkcore {

namespace {

// Keeps the lines of a very short wall from degenerating.
float guideExtension(float thickness) { return std::max(0.5f * thickness, 0.001f); }

} // namespace

// A wall no longer than half its thickness gets its end point pushed out: with thickness 0.3 and
// length 0.1 the line is 0.25 long, so its direction can still be read.
CGuide CWall::getCentralGuide() const {
    const Ogre::Vector3& c0 = m_controlVertexes[0];
    const Ogre::Vector3& c2 = m_controlVertexes[2];
    const float h = guideExtension(m_thickness);
    CXPoint p2(c2.x, c2.y);
    if (h >= std::fabs(c2.x - c0.x))
        p2.x = c2.x + h;
    return CGuide::fromPoints(getPlacement().LPtoGP(CXPoint(c0.x, c0.y)), getPlacement().LPtoGP(p2));
}

// The two lines run in opposite directions, side 0 from start to end at +half and side 1 back from
// end to start at -half, so in the wall's own plan the body lies to the right of both.
void CWall::getSideGuides(CGuide& side0, CGuide& side1) const {
    const Ogre::Vector3& c0 = m_controlVertexes[0];
    const Ogre::Vector3& c2 = m_controlVertexes[2];
    const float half = 0.5f * m_thickness;
    const float h = guideExtension(m_thickness);
    const bool degenerate = h >= std::fabs(c2.x - c0.x);
    CXPoint a(c0.x, c0.y + half), b(c2.x, c2.y + half);
    if (degenerate)
        b.x = c2.x + h;
    side0 = CGuide::fromPoints(getPlacement().LPtoGP(a), getPlacement().LPtoGP(b));
    // Side 1 runs backwards, so on a very short wall it is lengthened past the start, not the end.
    CXPoint c(c2.x, c2.y - half), d(c0.x, c0.y - half);
    if (degenerate)
        d.x = c0.x - h;
    side1 = CGuide::fromPoints(getPlacement().LPtoGP(c), getPlacement().LPtoGP(d));
}

CGuide CWall::getSideGuide(int side) const {
    CGuide side0, side1;
    getSideGuides(side0, side1);
    return side == 0 ? side0 : side1;
}

// Snaps the dragged wall to multiples of 15 degrees from baseAngle. best may already hold a line
// from an earlier call, and it is kept when no angle fits or the new line is farther from the
// points.
void CWall::getNearestAngleGuide(CDistGuide& best, float baseAngle, const std::vector<CXPoint>& points,
                                 double distance) const {
    const Ogre::Vector3& c0 = m_controlVertexes[0];
    const Ogre::Vector3& c2 = m_controlVertexes[2];
    if (c0.x == c2.x && c0.y == c2.y)
        return;
    // The fixed end anchors the line; the dragged end is free.
    const bool startMoves = m_movingHandle == 0;
    // A moving handle other than 0, the idle -1 included, makes the start the anchor.
    const CXPoint anchor = getPlacement().LPtoGP(startMoves ? CXPoint(c2.x, c2.y) : CXPoint(c0.x, c0.y));
    const CXPoint free = getPlacement().LPtoGP(startMoves ? CXPoint(c0.x, c0.y) : CXPoint(c2.x, c2.y));
    const float length = std::hypot(free.x - anchor.x, free.y - anchor.y);
    if (length < 0.001f)
        return;
    constexpr float kTwoPi = 6.2831855f;
    constexpr float kStep = 0.2617994f;  // 15 degrees
    constexpr float kWindow = 0.0872665f; // 5 degrees
    float phi = std::fmod(std::atan2(free.y - anchor.y, free.x - anchor.x) - baseAngle, kTwoPi);
    if (phi < 0.0f)
        phi += kTwoPi;
    double previousInitDistance = 0.0;
    for (int k = 0; float(k) * kStep <= kTwoPi; ++k) {
        const float candidate = float(k) * kStep;
        // At most one multiple passes, since windows of 5 degrees either side do not overlap at
        // steps of 15: 33 degrees takes 30, while 38 is 8 from 30 and 7 from 45 and takes none.
        if (!(std::fabs(phi - candidate) < kWindow))
            continue;
        const float angle = candidate + baseAngle;
        const CGuide line(anchor, anchor + CXPoint(std::cos(angle), std::sin(angle)) * length);
        double d = 0.0;
        if (line.arePointsNearGuide(points, distance, &d) < 0)
            continue;
        // A best line of nearly no length stands for none found yet and loses to the first
        // candidate.
        const bool empty = std::fabs(best.getLength()) <= CGuide::kDegenerateNorm;
        const bool tie = !empty && std::fabs(d - best.m_distance) <= 0.001;
        const bool won = empty || (!tie && d < best.m_distance);
        if (!won && !tie)
            continue;
        const double initDistance = line.getInitPointsDistanceToPoints(points);
        if (won || initDistance <= previousInitDistance) {
            // The cast copies just the line part; distance, product and type are set separately
            // and must stay in step with it.
            static_cast<CGuide&>(best) = line;
            best.m_distance = d;
            best.m_product = const_cast<CWall*>(this);
            best.m_type = CDistGuide::EGT_Other;
        }
        previousInitDistance = initDistance;
    }
}

namespace {

// The direction that halves a joint angle, upright when the half angle's cosine nearly vanishes.
CXPoint halfAngleDirection(float angle) {
    // This is the y axis turned by half the angle: 90 degrees give (-0.707, 0.707). Near 180
    // degrees the direction would lie along x, so upright is used instead.
    const float c = std::cos(0.5f * angle);
    if (std::fabs(c) < 0.01f)
        return CXPoint(0.0f, 1.0f);
    return CXPoint(-std::sin(0.5f * angle), c);
}

} // namespace

// Mode 0 draws the guides to the corners of side 0, mode 1 to those of side 1, and other modes go
// from corner to corner across the wall. At a free end with thickness 0.2 and vertex 0 at the
// origin, mode 0 gives a local start guide from (0, 0) to (0, 0.1).
void CWall::getEndGuides(CGuide& startGuide, CGuide& endGuide, int mode) const {
    const Ogre::Vector3& v0 = m_controlVertexes[0];
    const Ogre::Vector3& v2 = m_controlVertexes[2];
    const float half = 0.5f * m_thickness;
    CXPoint c0(v0.x, v0.y - half), c1(v0.x, v0.y + half), c2(v2.x, v2.y + half), c3(v2.x, v2.y - half);
    CXPoint m0(v0.x, v0.y), m2(v2.x, v2.y);
    const CWallConnection& start = m_connections[0];
    const CWallConnection& end = m_connections[1];
    // At the start leftPoint replaces the corner at -half, at the end it replaces the one at
    // +half. The guide's first point then lies one unit from the joint's corner along the half
    // angle.
    if (start.hasNeighbour()) {
        c0 = start.leftPoint;
        c1 = start.rightPoint;
        if (mode == 1)
            m0 = start.leftPoint + halfAngleDirection(start.leftAngle);
        else if (mode == 0)
            m0 = start.rightPoint + halfAngleDirection(start.rightAngle);
    }
    if (end.hasNeighbour()) {
        c2 = end.leftPoint;
        c3 = end.rightPoint;
        if (mode == 1)
            m2 = end.rightPoint + halfAngleDirection(end.rightAngle);
        else if (mode == 0)
            m2 = end.leftPoint + halfAngleDirection(end.leftAngle);
    }
    const CAxis2Placement& placement = getPlacement();
    if (mode == 0) {
        startGuide = CGuide(placement.LPtoGP(m0), placement.LPtoGP(c1));
        endGuide = CGuide(placement.LPtoGP(m2), placement.LPtoGP(c2));
    } else if (mode == 1) {
        startGuide = CGuide(placement.LPtoGP(m0), placement.LPtoGP(c0));
        endGuide = CGuide(placement.LPtoGP(m2), placement.LPtoGP(c3));
    } else {
        startGuide = CGuide(placement.LPtoGP(c0), placement.LPtoGP(c1));
        endGuide = CGuide(placement.LPtoGP(c2), placement.LPtoGP(c3));
    }
}

namespace {

// Compared with squared distances, so the tolerance is about 0.001 in length.
constexpr double kOnSegment = 1.0000001e-6;

double squaredDistanceToSegment(const CXPoint& p, const CXPoint& a, const CXPoint& b) {
    const CXPoint q = p.getNearestSegmentPoint(a, b);
    const double dx = double(p.x) - q.x, dy = double(p.y) - q.y;
    return dx * dx + dy * dy;
}

} // namespace

// The guides come in pairs, each bounding a stretch of wall between panels. A wall from 0 to 4
// with a panel from 1 to 2 gives guides at 0, 1, 2 and 4; with the panel from 0 to 1 it gives 1
// and 4. A panel over the whole length leaves the list empty.
void CWall::getEndGuides(std::vector<CGuide>& guides, int side, float z1, float z2) const {
    CGuide g1, g2;
    getEndGuides(g1, g2, side);
    guides.clear();
    // The side line runs along the side's own points: 5 to 6 on side 0, 4 to 7 on side 1.
    const CAxis2Placement& placement = getPlacement();
    const CXPoint ps = placement.LPtoGP(side == 0 ? m_plan.startLeftSidePoint : m_plan.startRightSidePoint);
    const CXPoint pe = placement.LPtoGP(side == 0 ? m_plan.endLeftSidePoint : m_plan.endRightSidePoint);
    const CGuide sideLine(ps, pe);
    const auto crossing = [&sideLine](const CGuide& guide, CXPoint& at) {
        return sideLine.getIntersectionWithGuide(guide, at);
    };
    if (!getPanels().empty() && getParent()) {
        std::vector<CObjPointer<CPanel>> panels(getPanels());
        // The loop below compares a panel with the last pair alone, so it depends on this order.
        // Sorting a copy leaves the wall's own list as it is.
        std::stable_sort(panels.begin(), panels.end(), CPanelsNearestCmp(this));
        const float zLow = std::min(z1, z2), zHigh = std::max(z1, z2);
        std::vector<CPanel*> counting;
        for (const auto& panel : panels) {
            if (!panel || !panel->getParent())
                continue;
            // The bottom is measured in the frame of the wall's parent, so z1 and z2 must be given
            // there too. They may come in either order, and a panel that just touches the band
            // counts.
            const float bottom = (get3DTransform(panel->getParent(), getParent()) * panel->getLocation()).z;
            const float top = bottom + panel->getHeight();
            if (zHigh >= std::min(bottom, top) && std::max(bottom, top) >= zLow && panel->isPanelOnHostSide(side, this))
                counting.push_back(panel.get());
        }
        guides.reserve(2 + 2 * counting.size());
        for (CPanel* panel : counting) {
            CGuide ga, gb;
            CXPoint xa, xb;
            if (!panel->getEndGuides(ga, gb, side, this) || !crossing(ga, xa) || !crossing(gb, xb))
                continue;
            // A panel's guides may come in either order; comparing them by x along the wall keeps
            // the pair running from start to end.
            const bool aFirst = placement.GPtoLP(xa).x < placement.GPtoLP(xb).x;
            if (guides.size() >= 2) {
                CXPoint q1, q2;
                crossing(guides[guides.size() - 2], q1);
                crossing(guides.back(), q2);
                const bool aOn = squaredDistanceToSegment(xa, q1, q2) <= kOnSegment;
                const bool bOn = squaredDistanceToSegment(xb, q1, q2) <= kOnSegment;
                // Overlapping panels merge into the last pair. After a pair at 1 and 2, a panel
                // from 1.2 to 1.8 adds nothing, and one from 1.5 to 2.5 moves the closing guide,
                // giving 1 to 2.5.
                if (aOn && bOn)
                    continue;
                if (aOn) {
                    guides.back() = gb;
                    continue;
                }
                if (bOn) {
                    guides.back() = ga;
                    continue;
                }
            }
            guides.push_back(aFirst ? ga : gb);
            guides.push_back(aFirst ? gb : ga);
        }
    }
    if (guides.size() < 2) {
        guides = {g1, g2};
        return;
    }
    // Both closing tests look at the pieces as they are before either changes the list: with one
    // panel alone, dropping its first guide would leave no pair to test the end against.
    CXPoint f1, f2, l1, l2;
    crossing(guides[0], f1);
    crossing(guides[1], f2);
    crossing(guides[guides.size() - 2], l1);
    crossing(guides.back(), l2);
    const bool reachesStart = squaredDistanceToSegment(ps, f1, f2) <= kOnSegment;
    const bool reachesEnd = squaredDistanceToSegment(pe, l1, l2) <= kOnSegment;
    // A panel that reaches the wall's start leaves no piece before it, one at the end none after.
    if (reachesStart)
        guides.erase(guides.begin());
    else
        guides.insert(guides.begin(), g1);
    if (reachesEnd)
        guides.pop_back();
    else
        guides.push_back(g2);
}

// The point given is the end that stays put: dragging handle 2 yields the location of handle 0,
// and the reverse. The middle handle, or a view other than the plan, returns false with an empty
// list.
bool CWall::collectStartPointsForSnapingToBaseMetric(int handle, CView2DBaseResourcer* view,
                                                     std::vector<CXPoint>& points) {
    points.clear();
    if (!view || view->getViewKind() != PLAN_VIEW)
        return false;
    if (handle == 2)
        points.push_back(getXYHandleLocation(0));
    else if (handle == 0)
        points.push_back(getXYHandleLocation(2));
    else
        return false;
    return true;
}

} // namespace zelkcore
