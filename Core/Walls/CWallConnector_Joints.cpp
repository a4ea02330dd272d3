// The geometry of one joint: how the sides of two walls touch or cross, which ends a contact joins
// and where its two corners lie, and how the ends of a node of three or more walls form a ring.
#include "Core/Walls/CWallConnector.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace zelkcore {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
// Distance in model units by which a crossing may miss a side and still count as lying on it.
// crossWalls applies it to each of the sixteen side pairs.
constexpr float kContactPrecision = 1e-4f;

// These repeat the numbers of ESide and match the order in which crossWalls reads the points of
// getWallSides. If one of the three changes alone, the contact patterns below mix up long sides
// and caps.
enum : int { L = 0, R = 1, S = 2, E = 3 };
// A wall end is a bool throughout: it picks control vertex 0 or 2 in endX and serves as index 0 or
// 1 into the rows of connectWallsInNode.
constexpr bool kStart = false, kEnd = true;

double cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

float halfLength(const CWall* wall) {
    return 0.5f * std::fabs(wall->getControlVertex(2).x - wall->getControlVertex(0).x);
}

// Position of a plan point along the wall, in the same local frame as endX, so that the two can be
// subtracted. How far the point lies to the side of the wall is dropped.
float localX(const CWall* wall, const CXPoint& point) { return wall->getPlacement().GPtoLP(point).x; }

float endX(const CWall* wall, bool end) { return wall->getControlVertex(end ? 2 : 0).x; }

// The angle between the walls at a's joined end, less one full turn when it is pi or more: 3*pi/2
// becomes -pi/2, and pi itself becomes -pi. Smaller angles pass unchanged.
float jointAngle(const CWall* a, const CWall* b, bool endOfA) {
    double angle = a->getAngleToWall(CObjPointer<CWall>(const_cast<CWall*>(b)), !endOfA, false);
    if (angle >= kPi)
        angle -= kTwoPi;
    return float(angle);
}

using Candidate = std::optional<CXPoint>;

} // namespace

ECrossType crossingLinesWithPrec(CXPoint& out, const CXPoint& p1, const CXPoint& p2, const CXPoint& p3,
                                 const CXPoint& p4, float precision) {
    const double d1x = p2.x - p1.x, d1y = p2.y - p1.y;
    const double d2x = p4.x - p3.x, d2y = p4.y - p3.y;
    const double fx = p3.x - p1.x, fy = p3.y - p1.y;
    const double den = cross(d1x, d1y, d2x, d2y);
    // den is the product of both lengths and the sine of the angle between them, so here
    // `precision` bounds an area and not a distance. A segment of zero length gives 0 and leaves
    // here, before the divisions below. On this path `out` keeps what the caller passed in.
    if (std::fabs(den) <= precision) {
        // The lines coincide only when the offset from p1 to p3 runs along both directions.
        const bool onLine = std::fabs(cross(fx, fy, d1x, d1y)) <= precision && std::fabs(cross(fx, fy, d2x, d2y)) <= precision;
        return onLine ? ECT_Collinear : ECT_Parallel;
    }
    // Solves p1 + t*d1 = p3 + u*d2. For (0,0)-(10,0) and (4,-2)-(4,3), den is 50, t = 20/50 = 0.4
    // and u = 20/50 = 0.4, so the crossing is (4,0).
    const double t = cross(fx, fy, d2x, d2y) / den;
    const double u = cross(fx, fy, d1x, d1y) / den;
    // Written before the range test, so an ECT_Outside result still carries the crossing of the
    // extended lines. Joint corners that lie beyond the ends of both sides come from it.
    out = CXPoint(float(p1.x + t * d1x), float(p1.y + t * d1y));
    // The precision is a distance along each segment, so that a wall drawn up to another's face
    // touches it whatever the rounding of the crossing.
    const double length1 = std::hypot(d1x, d1y), length2 = std::hypot(d2x, d2y);
    // Turns the distance into a share of the segment: with a precision of 0.0001 and a length of
    // 10, t may run from -0.00001 to 1.00001.
    const double tolT = length1 > 0.0 ? precision / length1 : 0.0;
    const double tolU = length2 > 0.0 ? precision / length2 : 0.0;
    const bool onFirst = t >= -tolT && t <= 1.0 + tolT;
    const bool onSecond = u >= -tolU && u <= 1.0 + tolU;
    if (!onFirst || !onSecond)
        return ECT_Outside;
    // One end of either segment is enough. A side that ends halfway along another gives t = 0.5
    // and u = 1, which is a touch and not a cross.
    const bool atEnd = std::fabs(t) <= tolT || std::fabs(t - 1.0) <= tolT || std::fabs(u) <= tolU ||
                       std::fabs(u - 1.0) <= tolU;
    return atEnd ? ECT_Touch : ECT_Cross;
}

int CWallConnector::crossWalls(const CWall* a, const CWall* b, CrossTypes* types, CrossPoints* points) {
    if (!a || !b || !types)
        return 0;
    // Two points for each side: side i runs from point 2i to point 2i + 1.
    CXPoint sa[8], sb[8];
    a->getWallSides(sa, 8);
    b->getWallSides(sb, 8);
    int meets = 0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            CXPoint point;
            const ECrossType type = crossingLinesWithPrec(point, sa[2 * i], sa[2 * i + 1], sb[2 * j], sb[2 * j + 1],
                                                          kContactPrecision);
            (*types)[i][j] = type;
            // For parallel or collinear sides the crossing test set no point, so the entry means
            // nothing there. Readers must look at the type first.
            if (points)
                (*points)[i][j] = point;
            if (type & ECT_Meets)
                ++meets;
        }
    return meets;
}

// The member tables read with W's sides as rows (transposed when W is the second wall of the test),
// with the window test of joint corners.
struct CWallConnector::Tables {
    const CrossTypes& types;
    const CrossPoints& points;
    bool swapped;
    const CWall* w;
    const CWall* v;
    // Greatest distance along the wall between a corner and the joined end. One value serves both
    // walls, the larger half length: for walls 4 and 10 long it is 5, so on the short wall even a
    // corner at its far end passes.
    float window;

    // With `swapped` set, i still names a side of w and j a side of v, although the test was run
    // with v first. The joint routines can thus be written once and called for either order.
    ECrossType T(int i, int j) const { return swapped ? types[j][i] : types[i][j]; }
    const CXPoint& P(int i, int j) const { return swapped ? points[j][i] : points[i][j]; }
    bool m(int i, int j) const { return (T(i, j) & ECT_Meets) != 0; }
    // The lines are not parallel and the crossing lies near the two joined ends.
    bool accepted(int i, int j, bool endOfW, bool endOfV) const {
        // Relies on the numeric order of ECrossType, so values must not be renumbered without
        // checking this and the same comparison in connectWallsInNode.
        if (T(i, j) < ECT_Touch)
            return false;
        const CXPoint& p = P(i, j);
        // Both distances are measured along the respective wall, and a corner exactly at the
        // window's edge is refused.
        return std::fabs(localX(w, p) - endX(w, endOfW)) < window && std::fabs(localX(v, p) - endX(v, endOfV)) < window;
    }
    // acc takes a crossing of the extended lines if it is near both joined ends, while meet wants
    // a real contact on both sides but does not care where along the walls it lies.
    Candidate acc(int i, int j, bool endOfW, bool endOfV) const {
        return accepted(i, j, endOfW, endOfV) ? Candidate(P(i, j)) : std::nullopt;
    }
    Candidate meet(int i, int j) const { return m(i, j) ? Candidate(P(i, j)) : std::nullopt; }
    // dist0 and dist2 measure along w from its start and from its end, named after control
    // vertices 0 and 2.
    float dist0(const CXPoint& p) const { return std::fabs(localX(w, p) - endX(w, kStart)); }
    float dist2(const CXPoint& p) const { return std::fabs(localX(w, p) - endX(w, kEnd)); }
};

namespace {

// The order of the list is the order of preference, and an empty result means that no candidate
// holds.
Candidate firstOf(std::initializer_list<Candidate> candidates) {
    for (const Candidate& c : candidates)
        if (c)
            return c;
    return std::nullopt;
}

CXPoint pick(const Candidate& primary, const CXPoint& fallback) { return primary ? *primary : fallback; }

} // namespace

// Reads the member tables and runs no contact test itself, so crossWalls must have filled them for
// this same pair, a first, just before the call. connectWallsInNode overwrites them.
bool CWallConnector::connectCrossedWalls(CWall* a, CWall* b) {
    if (!a || !b)
        return false;
    const Tables t{m_crossTypes, m_crossPoints, false, a, b, std::max(halfLength(a), halfLength(b))};
    int meets = 0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            meets += t.m(i, j) ? 1 : 0;
    // A single contact does not fix a joint, and more than eight of the sixteen pairs meeting is
    // no pattern handled here.
    if (meets < 2 || meets > 8)
        return false;
    const auto m = [&](int i, int j) { return t.m(i, j); };
    // Contact patterns that are no joint: walls touching with both ends, or a cap lying along
    // another's side while the other cap touches too.
    const bool forbidden =
        (m(S, S) && m(S, E)) || (m(E, S) && (m(E, E) || m(S, S))) || (m(S, E) && m(E, E)) ||
        (m(L, S) && m(L, E)) || (m(R, S) && m(R, E)) || (m(S, L) && m(E, L)) || (m(S, R) && m(E, R)) ||
        (m(S, L) && m(E, R)) || (m(S, R) && m(E, L)) || (m(L, S) && m(R, E)) || (m(R, S) && m(L, E)) ||
        (m(S, S) && (m(E, L) || m(E, R))) || (m(S, E) && (m(E, L) || m(E, R))) ||
        (m(E, S) && (m(S, L) || m(S, R))) || (m(E, E) && (m(S, L) || m(S, R))) ||
        (m(S, S) && (m(L, E) || m(R, E))) || (m(E, S) && (m(L, E) || m(R, E))) ||
        ((m(S, E) || m(E, E)) && (m(L, S) || m(R, S)));
    if (forbidden)
        return false;

    bool endOfA = false, endOfB = false;
    CXPoint p1, p2;
    if (m(S, S)) {
        endOfA = kStart, endOfB = kStart;
        // p1 lies on A's side R at its start and on side L at its end; p2 lies on the opposite
        // side. Say both walls start at (0,0), A along x with R on y = -1 and L on y = 1, B along
        // y with L on x = -1 and R on x = 1. Then (R, L) gives the outer corner (-1,-1), beyond
        // both walls, and (L, R) the inner corner (1,1). Contacts between a side and a cap come
        // next, and the crossing of the caps, known to meet, is the last resort.
        p1 = pick(firstOf({t.acc(R, L, kStart, kStart), t.meet(R, S), t.meet(S, L)}), t.P(S, S));
        p2 = pick(firstOf({t.acc(L, R, kStart, kStart), t.meet(L, S), t.meet(S, R)}), t.P(S, S));
    } else if (m(S, E)) {
        endOfA = kStart, endOfB = kEnd;
        p1 = pick(firstOf({t.acc(R, R, kStart, kEnd), t.meet(R, E), t.meet(S, R)}), t.P(S, E));
        p2 = pick(firstOf({t.acc(L, L, kStart, kEnd), t.meet(L, E), t.meet(S, L)}), t.P(S, E));
    } else if (m(E, S)) {
        endOfA = kEnd, endOfB = kStart;
        p1 = pick(firstOf({t.acc(L, L, kEnd, kStart), t.meet(L, S), t.meet(E, L)}), t.P(E, S));
        p2 = pick(firstOf({t.acc(R, R, kEnd, kStart), t.meet(R, S), t.meet(E, R)}), t.P(E, S));
    } else if (m(E, E)) {
        endOfA = kEnd, endOfB = kEnd;
        p1 = pick(firstOf({t.acc(L, R, kEnd, kEnd), t.meet(L, E), t.meet(E, R)}), t.P(E, E));
        p2 = pick(firstOf({t.acc(R, L, kEnd, kEnd), t.meet(R, E), t.meet(E, L)}), t.P(E, E));
    } else {
        const Tables swapped{m_crossTypes, m_crossPoints, true, b, a, t.window};
        // Shared by all four attempts. A routine that fails may leave some fields written, but one
        // that returns true has set both ends and both corners, so nothing from an earlier attempt
        // survives.
        JointEnds joint;
        // Tried in this order; when B is the first wall of a routine it takes (q1, q2) in its own
        // orientation, so A holds them the other way round.
        int found = 0;
        if (getCroossing_01_by_23_01(a, b, t, joint))
            found = 1;
        else if (getCroossing_01_by_23_01(b, a, swapped, joint))
            found = 2;
        else if (getCroossing_0_1_by_2_3(a, b, t, joint))
            found = 1;
        else if (getCroossing_0_1_by_2_3(b, a, swapped, joint))
            found = 2;
        if (found == 0)
            return false;
        if (found == 1)
            endOfA = joint.endOfW, endOfB = joint.endOfV, p1 = joint.q1, p2 = joint.q2;
        else
            endOfA = joint.endOfV, endOfB = joint.endOfW, p1 = joint.q2, p2 = joint.q1;
    }
    // Measured once, from A. B gets the negated angle and the corners in the opposite order,
    // because the corner on one hand of A lies on the other hand of B; both ends must be written
    // together to agree.
    const float angle = jointAngle(a, b, endOfA);
    a->setConnectionToWall(CObjPointer<CWall>(b), endOfA, angle, p1, p2, true, true);
    b->setConnectionToWall(CObjPointer<CWall>(a), endOfB, -angle, p2, p1, true, true);
    return true;
}

// V's end region lies across one long side of W, touching it with one of its long sides and one of
// its caps.
bool CWallConnector::getCroossing_01_by_23_01(const CWall*, const CWall*, const Tables& t, JointEnds& out) const {
    const auto P = [&](int i, int j) { return t.P(i, j); };
    const auto acc = [&](int i, int j, bool ew, bool ev) { return t.accepted(i, j, ew, ev); };
    // Side R of W is tried before side L, and for each the side L of V before its side R. The
    // order of the cap tests does not matter: connectCrossedWalls has already refused pairs where
    // both caps of one wall meet the same side of the other.
    if (t.m(R, L) || t.m(R, R)) {
        if (t.m(R, L)) {
            if (t.m(R, E)) {
                out.endOfV = kEnd;
                // Picks the end of W nearer to the middle of the two contacts. With W from 0 to
                // 10, the side contact at 8 and the cap contact at 9, the distances are 8 and 1,
                // so the end is joined. Contacts at 1 and 2 give 1 and 8, and the start is joined.
                if (t.dist0(P(R, L)) > t.dist2(P(R, E))) {
                    out.endOfW = kEnd;
                    out.q1 = acc(L, R, kEnd, kEnd) ? P(L, R) : P(R, E);
                    out.q2 = P(R, L);
                } else {
                    out.endOfW = kStart;
                    out.q1 = acc(R, R, kStart, kEnd) ? P(R, R) : P(R, E);
                    out.q2 = acc(L, L, kStart, kEnd) ? P(L, L) : P(R, L);
                }
                return true;
            }
            if (t.m(R, S)) {
                out.endOfV = kStart;
                // The same choice with the distances taken the other way round; here a tie goes to
                // the end, while in the branch above it goes to the start.
                if (t.dist2(P(R, L)) <= t.dist0(P(R, S))) {
                    out.endOfW = kEnd;
                    out.q1 = acc(L, L, kEnd, kStart) ? P(L, L) : P(R, L);
                    out.q2 = acc(R, R, kEnd, kStart) ? P(R, R) : P(R, S);
                } else {
                    out.endOfW = kStart;
                    out.q1 = P(R, L);
                    out.q2 = acc(L, R, kStart, kStart) ? P(L, R) : P(R, S);
                }
                return true;
            }
            // Once a long side of V meets R without a cap doing so, the routine gives up and does
            // not try side L.
            return false;
        }
        if (t.m(R, E) && !t.m(R, S)) {
            out.endOfV = kEnd;
            // Side L of V does not meet R from here on, so its side R gives the side contact that
            // is weighed against the cap.
            if (t.dist2(P(R, R)) > t.dist0(P(R, E))) {
                out.endOfW = kStart;
                out.q1 = P(R, R);
                out.q2 = acc(L, L, kStart, kEnd) ? P(L, L) : P(R, E);
            } else {
                out.endOfW = kEnd;
                out.q1 = acc(L, R, kEnd, kEnd) ? P(L, R) : P(R, R);
                out.q2 = acc(R, L, kEnd, kEnd) ? P(R, L) : P(R, E);
            }
            return true;
        }
        if (t.m(R, S)) {
            out.endOfV = kStart;
            if (t.dist0(P(R, R)) > t.dist2(P(R, S))) {
                out.endOfW = kEnd;
                out.q1 = acc(L, L, kEnd, kStart) ? P(L, L) : P(R, S);
                out.q2 = P(R, R);
            } else {
                out.endOfW = kStart;
                // With W's start joined, q1 belongs to side R and q2 to side L of W. Where the
                // long sides have no accepted crossing near the ends, the contacts already found
                // on R are used instead.
                out.q1 = acc(R, L, kStart, kStart) ? P(R, L) : P(R, S);
                out.q2 = acc(L, R, kStart, kStart) ? P(L, R) : P(R, R);
            }
            return true;
        }
        return false;
    }
    // From here no long side of V meets R, and the same cases are worked out on side L of W.
    if (t.m(L, R) && !t.m(L, L)) {
        if (t.m(L, S)) {
            out.endOfV = kStart;
            if (t.dist2(P(L, R)) <= t.dist0(P(L, S))) {
                out.endOfW = kEnd;
                out.q1 = acc(L, L, kEnd, kStart) ? P(L, L) : P(L, S);
                out.q2 = acc(R, R, kEnd, kStart) ? P(R, R) : P(L, R);
            } else {
                out.endOfW = kStart;
                out.q1 = acc(R, L, kStart, kStart) ? P(R, L) : P(L, S);
                out.q2 = P(L, R);
            }
            return true;
        }
        if (t.m(L, E)) {
            out.endOfV = kEnd;
            if (t.dist0(P(L, R)) <= t.dist2(P(L, E))) {
                out.endOfW = kStart;
                out.q1 = acc(R, R, kStart, kEnd) ? P(R, R) : P(L, R);
                out.q2 = acc(L, L, kStart, kEnd) ? P(L, L) : P(L, E);
            } else {
                out.endOfW = kEnd;
                out.q1 = P(L, R);
                out.q2 = acc(R, L, kEnd, kEnd) ? P(R, L) : P(L, E);
            }
            return true;
        }
        return false;
    }
    // Also reached when both long sides of V meet L; the contact of V's side L then decides.
    if (t.m(L, L)) {
        if (t.m(L, E)) {
            out.endOfV = kEnd;
            if (t.dist2(P(L, L)) > t.dist0(P(L, E))) {
                out.endOfW = kStart;
                out.q1 = acc(R, R, kStart, kEnd) ? P(R, R) : P(L, E);
                out.q2 = P(L, L);
            } else {
                out.endOfW = kEnd;
                out.q1 = acc(L, R, kEnd, kEnd) ? P(L, R) : P(L, E);
                out.q2 = acc(R, L, kEnd, kEnd) ? P(R, L) : P(L, L);
            }
            return true;
        }
        if (t.m(L, S)) {
            out.endOfV = kStart;
            if (t.dist0(P(L, L)) > t.dist2(P(L, S))) {
                out.endOfW = kEnd;
                out.q1 = P(L, L);
                out.q2 = acc(R, R, kEnd, kStart) ? P(R, R) : P(L, S);
            } else {
                out.endOfW = kStart;
                out.q1 = acc(R, L, kStart, kStart) ? P(R, L) : P(L, L);
                out.q2 = acc(L, R, kStart, kStart) ? P(L, R) : P(L, S);
            }
            return true;
        }
    }
    return false;
}

// One cap of V lies across W's long sides and the other does not: V joins W's end toward which it
// extends.
bool CWallConnector::getCroossing_0_1_by_2_3(const CWall* w, const CWall* v, const Tables& t, JointEnds& out) const {
    const bool sides0 = t.m(L, S) || t.m(R, S), sides1 = t.m(L, E) || t.m(R, E);
    CXPoint far;
    // Exactly one cap of V may reach W's long sides. With both or neither, V has no single end to
    // join.
    if (sides0 && !sides1) {
        out.endOfV = kStart;
        far = v->getXYHandleLocation(2);
    } else if (sides1 && !sides0) {
        out.endOfV = kEnd;
        far = v->getXYHandleLocation(0);
    } else {
        return false;
    }
    const float x = localX(w, far);
    // The end of W nearer to V's far end wins. With W from 0 to 10 and the far end at 3, the
    // distances are 7 and 3, so the start is joined; at 5 they are equal and the end is taken.
    out.endOfW = std::fabs(x - endX(w, kEnd)) > std::fabs(x - endX(w, kStart)) ? kStart : kEnd;
    const bool ew = out.endOfW, ev = out.endOfV;
    Candidate q1, q2;
    if (ev == kStart && ew == kStart) {
        q1 = firstOf({t.acc(R, L, ew, ev), t.meet(R, S), t.meet(S, L)});
        q2 = firstOf({t.acc(L, R, ew, ev), t.meet(L, S), t.meet(S, R)});
    } else if (ev == kStart) {
        q1 = firstOf({t.acc(L, L, ew, ev), t.meet(L, S), t.meet(E, L)});
        q2 = firstOf({t.acc(R, R, ew, ev), t.meet(R, S), t.meet(E, R)});
    } else if (ew == kStart) {
        q1 = firstOf({t.acc(R, R, ew, ev), t.meet(R, E), t.meet(S, R)});
        q2 = firstOf({t.acc(L, L, ew, ev), t.meet(L, E), t.meet(S, L)});
    } else {
        q1 = firstOf({t.acc(L, R, ew, ev), t.meet(L, E), t.meet(E, R)});
        q2 = firstOf({t.acc(R, L, ew, ev), t.meet(R, E), t.meet(E, L)});
    }
    // Unlike the cap-to-cap joints there is no last resort here: a missing corner means no joint.
    if (!q1 || !q2)
        return false;
    out.q1 = *q1;
    out.q2 = *q2;
    return true;
}

void CWallConnector::adjustConnectionsInNode(CWall* wall, bool end) {
    if (!wall)
        return;
    std::set<const CWall*> visited;
    // True when the neighbour, at either of its ends, holds `wall` on the wanted side. In a closed
    // ring, A having B on its right means that B has A on its left.
    const auto namesBack = [&](const CWall* neighbour, bool asRight) {
        for (bool e : {false, true}) {
            const CWallConnection& c = neighbour->getConnection(e);
            if ((asRight ? c.rightWall : c.leftWall) == wall)
                return true;
        }
        return false;
    };
    const auto usable = [&](const CWall* found) {
        return found && found != wall && found->isJustDuplicated() == wall->isJustDuplicated() &&
               found->getWallType() == wall->getWallType();
    };
    CWallConnection& c = wall->getConnection(end);
    if (!c.hasNeighbour())
        return;
    // The left link is one-sided, so the ring is open there. The walk starts at the right
    // neighbour and goes round to the last wall, which becomes the new left neighbour. If A leads
    // right to B and B to C, where the chain stops, A and C are joined. With no right neighbour,
    // no usable last wall or no common corner, this end gives up its whole connection.
    if (c.leftWall && !namesBack(c.leftWall.get(), true)) {
        bool endOfFound = false;
        CWall* found = c.rightWall ? findLastConnectedWallInNode(wall, true, c.rightWall.get(), endOfFound, visited, 0)
                                   : nullptr;
        if (!usable(found) || !connectWallsInNode(wall, found, end, endOfFound, false)) {
            c.disconnectAll();
            return;
        }
    }
    // The mirror case, tested after the left side has been repaired: the walk starts at the left
    // neighbour and its last wall becomes the right one.
    if (c.rightWall && !namesBack(c.rightWall.get(), false)) {
        bool endOfFound = false;
        CWall* found = c.leftWall ? findLastConnectedWallInNode(wall, false, c.leftWall.get(), endOfFound, visited, 0)
                                  : nullptr;
        if (!usable(found) || !connectWallsInNode(wall, found, end, endOfFound, true))
            c.disconnectAll();
    }
}

CWall* CWallConnector::findLastConnectedWallInNode(CWall* previous, bool walkLeft, CWall* current, bool& endOfResult,
                                                   std::set<const CWall*>& visited, int depth) {
    // The outermost call empties the set, so the caller can use one set for both walks.
    if (depth == 0)
        visited.clear();
    visited.insert(previous);
    // Bounds the recursion. A null result means that the chain is broken, and endOfResult may then
    // hold the end of a wall passed earlier.
    if (depth > 256 || !current)
        return nullptr;
    const auto names = [&](bool e) {
        const CWallConnection& c = current->getConnection(e);
        return (walkLeft ? c.leftWall : c.rightWall) == previous;
    };
    bool at;
    // The wall is entered at the end that names the previous one. If both ends do, the start is
    // taken.
    if (names(false))
        at = false;
    else if (names(true))
        at = true;
    else
        return nullptr;
    endOfResult = at;
    const CWallConnection& c = current->getConnection(at);
    const CObjPointer<CWall>& onward = walkLeft ? c.rightWall : c.leftWall;
    const CObjPointer<CWall>& back = walkLeft ? c.leftWall : c.rightWall;
    // The walk stops at an open side, at a wall it has already left, or where both sides of this
    // end name the same wall, as in a joint of only two walls.
    if (!onward || visited.count(onward.get()) || onward == back)
        return current;
    return findLastConnectedWallInNode(current, walkLeft, onward.get(), endOfResult, visited, depth + 1);
}

bool CWallConnector::connectWallsInNode(CWall* w, CWall* v, bool endOfW, bool endOfV, bool rightSide) {
    if (!w || !v)
        return false;
    // Overwrites the member tables with this pair, so a contact test made earlier for other walls
    // is gone afterwards.
    crossWalls(w, v, &m_crossTypes, &m_crossPoints);
    const Tables t{m_crossTypes, m_crossPoints, false, w, v, std::max(halfLength(w), halfLength(v))};
    struct Row {
        int primary[2];
        int fallback[2][2];
    };
    // Indexed by [end of W][end of V][side set on W: 0 left, 1 right].
    static const Row rows[2][2][2] = {
        {{{{R, L}, {{R, S}, {S, L}}}, {{L, R}, {{L, S}, {S, R}}}},  // W start, V start
         {{{R, R}, {{R, E}, {S, R}}}, {{L, L}, {{L, E}, {S, L}}}}}, // W start, V end
        {{{{L, L}, {{L, S}, {E, L}}}, {{R, R}, {{R, S}, {E, R}}}},  // W end, V start
         {{{L, R}, {{L, E}, {E, R}}}, {{R, L}, {{R, E}, {E, L}}}}}, // W end, V end
    };
    // Picks the corner pairs that connectCrossedWalls uses for the same ends: W's end, V's start
    // and the left side give (L, L), with (L, S) and (E, L) as fallbacks.
    const Row& row = rows[endOfW][endOfV][rightSide ? 1 : 0];
    CXPoint point;
    if (t.accepted(row.primary[0], row.primary[1], endOfW, endOfV)) {
        point = t.P(row.primary[0], row.primary[1]);
    } else {
        const int* f0 = row.fallback[0];
        const int* f1 = row.fallback[1];
        // Both fallbacks are needed, since the corner is their midpoint: (2,0) and (2.2,0.4) give
        // (2.1,0.2). Nothing has been changed on either wall when this fails.
        if (t.T(f0[0], f0[1]) < ECT_Touch || t.T(f1[0], f1[1]) < ECT_Touch)
            return false;
        const CXPoint& a = t.P(f0[0], f0[1]);
        const CXPoint& b = t.P(f1[0], f1[1]);
        point = CXPoint(0.5f * (a.x + b.x), 0.5f * (a.y + b.y));
    }
    const float angle = jointAngle(w, v, endOfW);
    const CObjPointer<CWall> wp(w), vp(v);
    // Only one side of each end is set, so that the link to the next wall on the other side of the
    // node stays. The flags are mirrored because W's right neighbour has W on its left.
    if (rightSide) {
        w->setConnectionToWall(vp, endOfW, angle, point, point, false, true);
        v->setConnectionToWall(wp, endOfV, -angle, point, point, true, false);
    } else {
        w->setConnectionToWall(vp, endOfW, angle, point, point, true, false);
        v->setConnectionToWall(wp, endOfV, -angle, point, point, false, true);
    }
    return true;
}

} // namespace zelkcore
