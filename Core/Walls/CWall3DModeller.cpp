/*
 * Works out how high a loft wall reaches under the roof and turns the result into face contours.
 * The constructor does all the work: it seeds five strips with the plan's heights, walks the
 * storey's roof sides twice and shapes the tops, and the getters only read the strips afterwards.
 * Pass 0 finds where roof outlines cut the wall's two sides, densify puts samples between the
 * cuts, and pass 1 reads the roof heights there. Each step builds on the state the previous one
 * left, so their order is fixed.
 */
#include "Core/Walls/CWall3DModeller.h"

#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Walls/CWall.h"

#include <OgreMatrix3.h>

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

constexpr double kEpsilon = 2.220446049250313e-16;
constexpr float kTolerance = 0.001f;

// Height at x of the line through a and b, also beyond either point. Two points at the same x give
// 0 instead of a division by zero. With z 3 at x = 1 and z 4 at x = 2, x = 0 gives 3 + 1 * (0 - 1)
// / 1 = 2.
float lineZ(const Ogre::Vector3& a, const Ogre::Vector3& b, float x) {
    if (std::fabs(double(b.x) - a.x) <= kEpsilon)
        return 0.0f;
    return a.z + (b.z - a.z) * (x - a.x) / (b.x - a.x);
}

// Even-odd test: each edge that crosses the horizontal line through p to the right of p flips the
// result, so an odd number of crossings means inside.
bool insidePolygon(const std::vector<CXPoint>& polygon, const CXPoint& p) {
    bool inside = false;
    // Starting j at the last point includes the closing edge. For an empty polygon j wraps round,
    // but the loop body never runs.
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const CXPoint &a = polygon[i], &b = polygon[j];
        // The first comparison holds only for an edge with its ends on different sides of p.y, so
        // b.y - a.y cannot be zero in the division.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// Finds the closest point of each edge and compares its distance to p with the tolerance, which
// catches the border points that the even-odd test may put on either side.
bool nearOutline(const std::vector<CXPoint>& polygon, const CXPoint& p, float tolerance) {
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const CXPoint &a = polygon[j], &b = polygon[i];
        const float dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
        // Clamping keeps the closest point on the edge, and an edge of no length uses its start.
        // For the edge (0, 0)-(4, 0) and p = (5, 0), t = 20 / 16 is cut to 1 and the distance is
        // 1.
        const float t = l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0f, 1.0f) : 0.0f;
        if (std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y) <= tolerance)
            return true;
    }
    return false;
}

} // namespace

// A roof face that can bound the wall: its outline in the storey's plan and its plane there.
struct CWall3DModeller::UsedFace {
    std::vector<CXPoint> outline;
    Ogre::Plane plane;
    uint32_t segment = 0;

    // Segment 0 also accepts points within kTolerance of its outline, so a wall end lying on the
    // roof's border counts. Faces of other segments need p to pass the even-odd test.
    bool covers(const CXPoint& p) const {
        return insidePolygon(outline, p) || (segment == 0 && nearOutline(outline, p, kTolerance));
    }
    // The roof's height over a plan point of the storey, as a storey point.
    bool heightOver(const CXPoint& p, Ogre::Vector3& hit) const {
        // The ray starts at z = 0 with a unit direction, so the distance found is the height
        // itself, negative when the plane lies below.
        const Ogre::Ray ray(Ogre::Vector3(p.x, p.y, 0.0f), Ogre::Vector3::UNIT_Z);
        const std::pair<bool, float> t = intersectsLineWithPlane(ray, plane);
        if (!t.first)
            return false;
        hit = Ogre::Vector3(p.x, p.y, t.second);
        return true;
    }
};

CWall3DModeller::CWall3DModeller(const CWall* wall) : m_pWall(wall) {
    if (!m_pWall)
        return;
    const CWall::Plan& plan = m_pWall->getPlan();
    // Strip j runs from base point 2j at the start to 2j + 1 at the end. Plan points 5-6 thus
    // carry strip 0, 4-7 strip 1, 1-2 strip 2, 0-3 strip 3 and 8-9 strip 4.
    const int order[10] = {5, 6, 4, 7, 1, 2, 0, 3, 8, 9};
    for (int k = 0; k < 10; ++k)
        m_basePoints[k] = Ogre::Vector3(plan.point(order[k]).x, plan.point(order[k]).y, 0.0f);
    // Tops only for now: both passes address a strip's two ends as front() and back(), which floor
    // points would displace.
    _fillVertexesWithBase(true, false);
    CBuildingStorey* storey = m_pWall->getMyBuildingStorey();
    if (m_pWall->getWallType() == EWT_LoftWall && storey) {
        m_toStorey = CProduct::get3DTransform(m_pWall, storey);
        m_toWall = m_toStorey.inverse();
        for (int k = 0; k < 10; ++k)
            m_globalBasePoints[k] = m_toStorey * m_basePoints[k];
        // The cut lists start with the two ends of each side, because _addNewSideVertex0 needs a
        // list that is not empty.
        m_sideVertexes0[0] = m_vertexes[0];
        m_sideVertexes0[1] = m_vertexes[1];
        m_pass = 0;
        storey->visitHierarchy(this, kSkipAuxiliaryProducts, -1);
        densify();
        // The second walk needs the complete list of cuts, since a later roof face may still
        // divide a piece that an earlier one covers.
        m_pass = 1;
        storey->visitHierarchy(this, kSkipAuxiliaryProducts, -1);
        rebuildTops();
        cutAtFloor();
    }
    // If roofs hit exactly one side, top and base are both requested, which drops the computed
    // tops and rebuilds every strip from the plan's heights. Otherwise the floor points are just
    // put around the tops already there.
    _fillVertexesWithBase(m_vertexesHit[0] != m_vertexesHit[1], true);
    if (m_vertexesHit[0] == m_vertexesHit[1])
        adjustCentralEnds();
}

// The order of the blocks matters: floor start, tops, floor end. After the base is added, strips 0
// and 1 have floor points first and last, so their first top is at index 1 and their last at size
// - 2. Strips 2 to 4 get no floor points.
void CWall3DModeller::_fillVertexesWithBase(bool top, bool base) {
    const CWall::Plan& plan = m_pWall->getPlan();
    const float hs = plan.startHeight, he = plan.endHeight;
    auto at = [this](int k, float z) { return Ogre::Vector3(m_basePoints[k].x, m_basePoints[k].y, z); };
    if (top && base)
        for (auto& strip : m_vertexes)
            strip.clear();
    if (base)
        m_vertexes[0].insert(m_vertexes[0].begin(), at(0, 0.0f));
    if (top) {
        m_vertexes[0].push_back(at(0, hs));
        m_vertexes[0].push_back(at(1, hs));
    }
    if (base) {
        m_vertexes[0].push_back(at(1, 0.0f));
        m_vertexes[1].insert(m_vertexes[1].begin(), at(2, 0.0f));
    }
    if (top) {
        m_vertexes[1].push_back(at(2, he));
        m_vertexes[1].push_back(at(3, he));
    }
    if (base)
        m_vertexes[1].push_back(at(3, 0.0f));
    if (top)
        for (int j = 2; j < 5; ++j) {
            m_vertexes[j].push_back(at(2 * j, hs));
            m_vertexes[j].push_back(at(2 * j + 1, hs));
        }
}

std::pair<bool, float> CWall3DModeller::intersectsLineWithPlane(const Ogre::Ray& ray, const Ogre::Plane& plane) {
    const float d = plane.normal.dotProduct(ray.getDirection());
    if (std::fabs(d) < 1.1920929e-07f)
        return {false, 0.0f};
    // Solves normal . (origin + t * direction) + d = 0 for t. For the plane z = 3 with normal -z,
    // d is 3, and a ray going up from z = 0 gives -(0 + 3) / -1 = 3. Flipping the normal changes
    // both signs and leaves t as it is.
    return {true, -(plane.normal.dotProduct(ray.getOrigin()) + plane.d) / d};
}

// Called for each roof side during both walks. It brings every face that counts into plan
// coordinates and hands it to the step m_pass selects, so both passes see the same selection of
// faces.
void CWall3DModeller::visit(CRoofSide* side, Flags) {
    if (!side || !m_pWall)
        return;
    const Ogre::Matrix4 toStorey = CProduct::get3DTransform(side, m_pWall->getParent());
    const bool inDormer = side->getParent() && side->getParent()->isKindOf(ECI_RoofDormer);
    for (const CRoofFace& face : side->getFaces()) {
        const uint32_t kind = face.kind;
        // Kind 14 counts only for segment 0 and only when the side's parent is no roof dormer;
        // kinds 3 and 9 to 12 count regardless of both.
        const bool used = kind == 3 || (kind >= 9 && kind <= 12) || (kind == 14 && face.segment == 0 && !inDormer);
        if (!used)
            continue;
        UsedFace u;
        u.segment = face.segment;
        const Ogre::Matrix4 m = toStorey * face.transform;
        std::vector<CXPoint> points;
        if (face.contour.getContourTypeAndPoints(0, points) < 0 || points.size() < 3)
            continue;
        for (const CXPoint& p : points) {
            // Only x and y are kept for the outline; the height is recovered from the plane.
            const Ogre::Vector3 q = m * Ogre::Vector3(p.x, p.y, 0.0f);
            u.outline.emplace_back(q.x, q.y);
        }
        // The face plane, z = 0 of the face's frame, with its normal -z.
        const Ogre::Vector3 origin = m * Ogre::Vector3::ZERO;
        const Ogre::Vector3 normal = (m.linear() * Ogre::Vector3::NEGATIVE_UNIT_Z).normalisedCopy();
        u.plane = Ogre::Plane(normal, origin);
        if (m_pass != 0)
            _visitPass1(u);
        else
            _visitPass0(u);
    }
}

// Collects the cuts along the two sides and raises the strip ends to the highest roof over them.
// Raising first matters because pass 1 only lowers the ends: with a plan height of 2.5 and roofs
// at 3 and 4, this pass gives 4 and the next one 3, where starting from 2.5 would stay at 2.5.
void CWall3DModeller::_visitPass0(const UsedFace& face) {
    for (int k = 0; k < 2; ++k) {
        const Ogre::Vector3 &a = m_globalBasePoints[2 * k], &b = m_globalBasePoints[2 * k + 1];
        for (size_t i = 0, j = face.outline.size() - 1; i < face.outline.size(); j = i++) {
            const CXPoint &p = face.outline[j], &q = face.outline[i];
            const double rx = double(b.x) - a.x, ry = double(b.y) - a.y, sx = double(q.x) - p.x, sy = double(q.y) - p.y;
            const double den = rx * sy - ry * sx;
            // Parallel lines have no single crossing. Where an outline edge runs along the side,
            // its neighbouring edges supply the cuts.
            if (std::fabs(den) <= kEpsilon)
                continue;
            // t is the position along the side and s along the outline edge, both within 0 to 1
            // for a crossing. For the side (0, 0)-(4, 0) and the edge (1, -1)-(1, 1), den is 8, t
            // = 2 / 8 = 0.25 and s = 4 / 8 = 0.5, so the cut is at (1, 0).
            const double t = ((double(p.x) - a.x) * sy - (double(p.y) - a.y) * sx) / den;
            const double s = ((double(p.x) - a.x) * ry - (double(p.y) - a.y) * rx) / den;
            if (t < 0 || t > 1 || s < 0 || s > 1)
                continue;
            Ogre::Vector3 hit;
            if (face.heightOver(CXPoint(float(a.x + t * rx), float(a.y + t * ry)), hit))
                _addNewSideVertex0(m_toWall * hit, k);
        }
    }
    for (int j = 0; j < 5; ++j)
        for (int e = 0; e < 2; ++e) {
            const Ogre::Vector3& g = m_globalBasePoints[2 * j + e];
            Ogre::Vector3 hit;
            if (!face.covers(CXPoint(g.x, g.y)) || !face.heightOver(CXPoint(g.x, g.y), hit))
                continue;
            const float h = (m_toWall * hit).z;
            Ogre::Vector3& end = e == 0 ? m_vertexes[j].front() : m_vertexes[j].back();
            end.z = std::max(end.z, h);
            m_vertexesHit[j] = true;
            if (j < 2) {
                Ogre::Vector3& side = e == 0 ? m_sideVertexes0[j].front() : m_sideVertexes0[j].back();
                side.z = std::max(side.z, h);
            }
        }
}

// Keeps the list sorted by x with points more than kTolerance apart. A cut at a known x only
// raises the stored height, so two faces sharing an edge leave one cut there.
void CWall3DModeller::_addNewSideVertex0(const Ogre::Vector3& point, int side) {
    std::vector<Ogre::Vector3>& strip = m_sideVertexes0[side];
    auto found = std::lower_bound(strip.begin(), strip.end(), point, [](const Ogre::Vector3& e, const Ogre::Vector3& v) {
        return std::fabs(e.x - v.x) > kTolerance && e.x < v.x;
    });
    // Past the end of the list the last point is the only one that can be close enough to merge
    // with.
    Ogre::Vector3& candidate = found != strip.end() ? *found : strip.back();
    if (std::fabs(point.x - candidate.x) <= kTolerance)
        candidate.z = std::max(candidate.z, point.z);
    else
        strip.insert(found, point);
    m_vertexesHit[side] = true;
}

// Splits each piece between neighbouring cuts into thirds. Cuts land at indices 0, 3, 6 and so on,
// with two inner samples between them: cuts at x = 0, 3, 9 give samples at 0, 1, 2, 3, 5, 7, 9.
// Later steps depend on this layout.
void CWall3DModeller::densify() {
    for (int u = 0; u < 2; ++u) {
        std::vector<Ogre::Vector3>& s = m_sideVertexes0[u];
        if (s.size() >= 2) {
            s.front().z = std::max(s.front().z, s[1].z);
            s.back().z = std::max(s.back().z, s[s.size() - 2].z);
        }
        std::vector<Ogre::Vector3>& samples = m_sideVertexes1[u];
        samples.clear();
        samples.push_back(s.front());
        for (size_t k = 1; k < s.size(); ++k) {
            const Ogre::Vector3 &p = s[k - 1], &c = s[k];
            const double third = (double(c.x) - p.x) / 3.0;
            // The higher of the two cuts is a fallback that stays when no face covers the piece.
            const float z = std::max(p.z, c.z);
            samples.emplace_back(float(p.x + third), p.y, z);
            samples.emplace_back(float(c.x - third), c.y, z);
            samples.push_back(c);
        }
        m_sideVertexes1Set[u].assign(samples.size(), false);
    }
}

// Lowers the strip ends to the lowest roof over them and sets the inner samples of each piece. Two
// samples per piece are enough to give the line of the roof over it.
void CWall3DModeller::_visitPass1(const UsedFace& face) {
    for (int j = 0; j < 5; ++j)
        for (int e = 0; e < 2; ++e) {
            const Ogre::Vector3& g = m_globalBasePoints[2 * j + e];
            Ogre::Vector3 hit;
            if (!face.covers(CXPoint(g.x, g.y)) || !face.heightOver(CXPoint(g.x, g.y), hit))
                continue;
            Ogre::Vector3& end = e == 0 ? m_vertexes[j].front() : m_vertexes[j].back();
            end.z = std::min(end.z, (m_toWall * hit).z);
            m_vertexesHit[j] = true;
        }
    for (int u = 0; u < 2; ++u) {
        const std::vector<Ogre::Vector3>& samples = m_sideVertexes1[u];
        if (samples.size() < 3)
            continue;
        for (size_t k = 0; 3 * k + 3 < samples.size(); ++k) {
            // No outline crosses the side between two cut points: a face covers both inner
            // samples of a piece or neither.
            for (size_t index : {3 * k + 1, 3 * k + 2}) {
                const Ogre::Vector3 g = m_toStorey * samples[index];
                Ogre::Vector3 hit;
                if (!face.covers(CXPoint(g.x, g.y)) || !face.heightOver(CXPoint(g.x, g.y), hit))
                    break;
                _setNewSideVertex1(m_toWall * hit, u, index);
            }
        }
    }
}

// The first roof height replaces the fallback from densify, even if it is higher; after that the
// lowest one wins. The flag tells the two cases apart.
void CWall3DModeller::_setNewSideVertex1(const Ogre::Vector3& point, int side, size_t index) {
    Ogre::Vector3& sample = m_sideVertexes1[side][index];
    if (m_sideVertexes1Set[side][index]) {
        sample.z = std::min(sample.z, point.z);
    } else {
        sample.z = point.z;
        m_sideVertexes1Set[side][index] = true;
    }
    m_vertexesHit[side] = true;
}

// Replaces the straight top of each side with one line per piece, drawn through the piece's two
// inner samples and extended to its cuts. Heights at the cuts themselves are not used, as two
// roofs may meet there at different heights.
void CWall3DModeller::rebuildTops() {
    for (int u = 0; u < 2; ++u) {
        std::vector<Ogre::Vector3>& strip = m_vertexes[u];
        std::vector<Ogre::Vector3>& samples = m_sideVertexes1[u];
        if (strip.size() < 2 || samples.size() < 4)
            continue;
        // The end point goes to the end of the samples, carrying the height pass 1 gave it, and
        // returns to the strip after the last piece.
        samples.back() = strip.back();
        strip.pop_back();
        for (size_t k = 0; 3 * k + 3 < samples.size(); ++k) {
            const Ogre::Vector3 &a = samples[3 * k + 1], &b = samples[3 * k + 2], &e = samples[3 * k + 3];
            const Ogre::Vector3 last = strip.back();
            const float zs = lineZ(a, b, last.x);
            // A piece that starts at another height than the previous one ended gets a second
            // point at the same x, which makes a vertical step.
            if (std::fabs(zs - last.z) > kTolerance)
                strip.emplace_back(last.x, last.y, zs);
            strip.emplace_back(e.x, e.y, lineZ(a, b, e.x));
        }
        const Ogre::Vector3& n = samples.back();
        if (std::fabs(n.z - strip.back().z) > kTolerance)
            strip.push_back(n);
        else
            strip.back() = n;
    }
}

// Adds a point where a top crosses the floor, then lifts everything below to 0. Clamping alone
// would bend the slope: from z -1 at x = 0 to z 3 at x = 4, the crossing is at 0 + -1 * 4 / -4 =
// 1, so the top stays flat up to x = 1 and then rises to 3.
void CWall3DModeller::cutAtFloor() {
    for (int u = 0; u < 2; ++u) {
        std::vector<Ogre::Vector3>& strip = m_vertexes[u];
        for (size_t i = 0; i + 1 < strip.size(); ++i) {
            const Ogre::Vector3 p = strip[i], q = strip[i + 1];
            if (!((p.z < 0 && q.z > 0) || (p.z > 0 && q.z < 0)))
                continue;
            const double dz = double(p.z) - q.z;
            const float x = std::fabs(dz) <= kEpsilon ? 0.0f : float(p.x + p.z * (double(q.x) - p.x) / dz);
            strip.insert(strip.begin() + std::ptrdiff_t(i + 1), Ogre::Vector3(x, p.y, 0.0f));
            // Steps over the point just inserted, so the next pair starts at q.
            ++i;
        }
    }
    for (auto& strip : m_vertexes)
        for (Ogre::Vector3& v : strip)
            v.z = std::max(v.z, 0.0f);
}

// Where the plan's centre point coincides with a corner, the ends of strips 2 to 4 are put on the
// straight line between the two sides' tops. It needs the floor points in place, since it reads
// the tops at index 1 and size - 2.
void CWall3DModeller::adjustCentralEnds() {
    if (m_vertexes[0].size() < 3 || m_vertexes[1].size() < 3)
        return;
    auto across = [](const Ogre::Vector3& a, const Ogre::Vector3& b, float y) {
        if (std::fabs(double(b.y) - a.y) <= kEpsilon)
            return 0.0f;
        // For tops of 3 at y = 0.1 and 2 at y = -0.1, y = 0 gives 3 - 1 * (-0.1 / -0.2) = 2.5.
        return a.z + (b.z - a.z) * (y - a.y) / (b.y - a.y);
    };
    if (samePlanPoint(8, 1)) {
        const Ogre::Vector3 &a = m_vertexes[0][1], &b = m_vertexes[1][1];
        for (int j = 2; j < 5; ++j)
            m_vertexes[j].front().z = across(a, b, m_vertexes[j].front().y);
    }
    if (samePlanPoint(9, 3)) {
        const Ogre::Vector3 &a = m_vertexes[0][m_vertexes[0].size() - 2], &b = m_vertexes[1][m_vertexes[1].size() - 2];
        for (int j = 2; j < 5; ++j)
            m_vertexes[j].back().z = across(a, b, m_vertexes[j].back().y);
    }
}

// Compares exactly, without a tolerance: points a hair apart count as different and get a face
// between them.
bool CWall3DModeller::samePlanPoint(int a, int b) const {
    const CWall::Plan& plan = m_pWall->getPlan();
    return plan.point(a).x == plan.point(b).x && plan.point(a).y == plan.point(b).y;
}

void CWall3DModeller::getContourPoints(std::vector<CXPoint>& points, int index) const {
    points.clear();
    if (index < 0 || index > 4)
        return;
    for (const Ogre::Vector3& v : m_vertexes[index])
        points.emplace_back(v.x, v.z);
}

// The contour has x running from C to A and y as the height. The transform first tips it upright,
// then turns it to the direction from C to A, so its normal points to the right of that direction.
// The origin is the floor point under C.
void CWall3DModeller::endFace(const Ogre::Vector3& c, const Ogre::Vector3& a, const Ogre::Vector3& origin,
                              std::vector<CXPoint>& contour, Ogre::Matrix4& transform) {
    const float length = std::hypot(a.x - c.x, a.y - c.y);
    contour = {{length, 0.0f}, {length, a.z}, {0.0f, c.z}, {0.0f, 0.0f}};
    Ogre::Matrix3 along, up;
    along.FromAngleAxis(Ogre::Vector3::UNIT_Z, Ogre::Radian(std::atan2(a.y - c.y, a.x - c.x)));
    up.FromAngleAxis(Ogre::Vector3::UNIT_X, Ogre::Radian(1.5707964f));
    transform = Ogre::Matrix4(along * up);
    transform.setTrans(origin);
}

bool CWall3DModeller::connectedEndFace(const Ogre::Vector3& c, const Ogre::Vector3& a, std::vector<CXPoint>& contour,
                                       Ogre::Matrix4& transform, float& offset) {
    endFace(c, a, Ogre::Vector3(c.x, c.y, 0.0f), contour, transform);
    offset = 0.0f;
    return true;
}

namespace {

float planDistance(const CXPoint& a, const CXPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

} // namespace

// Start face at side 0, from plan point 5 to point 1 on a connected start, or right across to
// point 0 on a free one. The offset is side 0's length in plan.
bool CWall3DModeller::getContourPoints000(std::vector<CXPoint>& contour, Ogre::Matrix4& transform, float& offset) const {
    contour.clear();
    const CWall::Plan& plan = m_pWall->getPlan();
    if ((plan.startConnected && samePlanPoint(5, 1)) || m_vertexes[0].size() < 3)
        return false;
    endFace(m_vertexes[0][1], plan.startConnected ? m_vertexes[2].front() : m_vertexes[3].front(), m_vertexes[0].front(),
            contour, transform);
    offset = planDistance(plan.point(5), plan.point(6));
    return true;
}

// End face at side 0, from plan point 6 to 2. The offset is minus the face's own width.
bool CWall3DModeller::getContourPoints00(std::vector<CXPoint>& contour, Ogre::Matrix4& transform, float& offset) const {
    contour.clear();
    const CWall::Plan& plan = m_pWall->getPlan();
    if (samePlanPoint(6, 2) || m_vertexes[0].size() < 3)
        return false;
    endFace(m_vertexes[0][m_vertexes[0].size() - 2], m_vertexes[2].back(), m_vertexes[0].back(), contour, transform);
    offset = -planDistance(plan.point(2), plan.point(6));
    return true;
}

// End face at side 1, from plan point 7 to point 3 when connected, or across to point 2 when free,
// with side 1's length as offset.
bool CWall3DModeller::getContourPoints001(std::vector<CXPoint>& contour, Ogre::Matrix4& transform, float& offset) const {
    contour.clear();
    const CWall::Plan& plan = m_pWall->getPlan();
    if ((plan.endConnected && samePlanPoint(7, 3)) || m_vertexes[1].size() < 3)
        return false;
    endFace(m_vertexes[1][m_vertexes[1].size() - 2], plan.endConnected ? m_vertexes[3].back() : m_vertexes[2].back(),
            m_vertexes[1].back(), contour, transform);
    offset = planDistance(plan.point(4), plan.point(7));
    return true;
}

bool CWall3DModeller::getContourPoints01(std::vector<CXPoint>& contour, Ogre::Matrix4& transform, float& offset) const {
    contour.clear();
    const CWall::Plan& plan = m_pWall->getPlan();
    if (samePlanPoint(4, 0) || m_vertexes[1].size() < 3)
        return false;
    endFace(m_vertexes[1][1], m_vertexes[3].front(), m_vertexes[1].front(), contour, transform);
    offset = -planDistance(plan.point(0), plan.point(4));
    return true;
}

// On a connected start the faces run 5-1, 1-8 and 8-0; this is the last of them. A free start has
// the single face 5-0 instead.
bool CWall3DModeller::getContourPoints00002(std::vector<CXPoint>& contour, Ogre::Matrix4& transform,
                                            float& offset) const {
    contour.clear();
    if (!m_pWall->getPlan().startConnected)
        return false;
    return connectedEndFace(m_vertexes[4].front(), m_vertexes[3].front(), contour, transform, offset);
}

bool CWall3DModeller::getContourPoints0002(std::vector<CXPoint>& contour, Ogre::Matrix4& transform, float& offset) const {
    contour.clear();
    if (!m_pWall->getPlan().startConnected || samePlanPoint(8, 1))
        return false;
    return connectedEndFace(m_vertexes[2].front(), m_vertexes[4].front(), contour, transform, offset);
}

// On a connected end the faces run 7-3, 3-9 and 9-2; this one is 9-2.
bool CWall3DModeller::getContourPoints002(std::vector<CXPoint>& contour, Ogre::Matrix4& transform, float& offset) const {
    contour.clear();
    if (!m_pWall->getPlan().endConnected)
        return false;
    return connectedEndFace(m_vertexes[4].back(), m_vertexes[2].back(), contour, transform, offset);
}

bool CWall3DModeller::getContourPoints02(std::vector<CXPoint>& contour, Ogre::Matrix4& transform, float& offset) const {
    contour.clear();
    if (!m_pWall->getPlan().endConnected || samePlanPoint(9, 3))
        return false;
    return connectedEndFace(m_vertexes[3].back(), m_vertexes[4].back(), contour, transform, offset);
}

} // namespace zelkcore
