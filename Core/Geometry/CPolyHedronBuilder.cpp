/*
 * Sweeps a polygon's edges upward as sloped planes and records the lines where neighbouring planes
 * meet, giving roof-like faces. The base contour becomes sides, hips between them and a ring of
 * active edges, which mark where each side's face still grows. Building then runs in stages
 * between slope changes, and in each stage the lowest collapse or split is carried out until none
 * is left below the target. Every side keeps a chain of items running up its left boundary, across
 * the active edge and down the right, which the projection later walks. Contours must be added
 * before building, and results read after it.
 */
#include "Core/Geometry/CPolyHedronBuilder.h"

#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/System/CXLogMessage.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace zelkcore {

using Precise::Plane;
using Precise::Vector2;
using Precise::Vector3;

namespace {

constexpr Vector3 kUp(0.0, 0.0, 1.0);

Vector3 midpoint(const Vector3& a, const Vector3& b) { return (a + b) * 0.5; }

bool near(const Vector3& a, const Vector3& b, double tolerance) {
    return (a - b).squaredLength() < tolerance * tolerance;
}

// Points closer than 1e-9 to the last kept one are dropped, and a contour with fewer than three
// vertices left adds nothing. Callers detect that by comparing contour counts.
void emitContour(const std::vector<Vector2>& points, CPolyContour& contour) {
    std::vector<gpc_vertex> vertices;
    vertices.reserve(points.size());
    for (const Vector2& p : points)
        if (vertices.empty() || (p.x - vertices.back().x) * (p.x - vertices.back().x) +
                                        (p.y - vertices.back().y) * (p.y - vertices.back().y) >
                                    1e-18)
            vertices.push_back({p.x, p.y});
    // The contour closes by itself, so a last point equal to the first would give an edge of no
    // length.
    if (vertices.size() > 1 && std::abs(vertices.front().x - vertices.back().x) < 1e-9 &&
        std::abs(vertices.front().y - vertices.back().y) < 1e-9)
        vertices.pop_back();
    if (vertices.size() >= 3)
        contour.add_contour(vertices.data(), int(vertices.size()), 0);
}

} // namespace

// ---- Side ----

CBasePolyHedronBuilder::Side::Side(const BaseEdge* edge, const Vector3& start, const Vector3& end,
                                   const Vector2& direction, double inverseSlope)
    : m_edge(edge), m_start(start), m_end(end), m_direction(direction) {
    setSlope(inverseSlope, start);
}

// Slope and plane change together here, so the slope read by the vertical and outward tests agrees
// with the plane used for intersections.
void CBasePolyHedronBuilder::Side::setSlope(double inverseSlope, const Vector3& through) {
    m_inverseSlope = inverseSlope;
    m_plane.redefine(getNormalForInverseSlope(inverseSlope), through);
}

// The inverse slope is horizontal run per unit of height: 0 is a vertical wall, a positive value
// leans to the right of the direction, where the interior lies. For direction (1, 0) and inverse
// slope 1 the normal is (0, 0.707, 0.707), so the plane climbs towards negative y.
Vector3 CBasePolyHedronBuilder::Side::getNormalForInverseSlope(double inverseSlope) const {
    const double scale = 1.0 / std::sqrt(1.0 + inverseSlope * inverseSlope);
    return Vector3(-m_direction.y, m_direction.x, inverseSlope) * scale;
}

const Plane& CBasePolyHedronBuilder::Side::getCurrentPlane() const {
    // Plane distances are true lengths just as long as the normal has unit length, and the
    // tolerances used with getDistance count on that.
    CX_SOFT_ASSERT(std::abs(m_plane.normal.squaredLength() - 1.0) < 1e-6);
    return m_plane;
}

// The z of a unit normal spans less than 2 in total, so the factor 3 lets the basic priority
// decide first and the flatter slope break ties. Priority 1 with z = -0.9 gives 2.1 and still
// beats priority 0 with z = 0.9. A side without an edge counts as priority 0.
double CBasePolyHedronBuilder::Side::getCurrentPriority() const {
    return 3.0 * (m_edge ? m_edge->getBasicPriority() : 0u) + m_plane.normal.z;
}

// A plain side has one endless slope, so it reports its run for a height of 1 whatever segment is
// asked for.
std::pair<double, double> CBasePolyHedronBuilder::Side::getSegmentSizeNZ(unsigned) const {
    return {m_inverseSlope, 1.0};
}

// One slope means there is no elevation at which to switch.
void CBasePolyHedronBuilder::Side::collectSegmentSwitchingPoints(std::vector<std::pair<double, Side*>>&, double,
                                                                 double) {}

// Start of a chain item in walking order. Kind 2 is a hip climbed from its origin, kind 3 a hip
// descended from its top, kind 1 the active edge from left to right, and kinds 4 and 5 the two
// halves of a crease between slope segments.
Vector3 CBasePolyHedronBuilder::Side::itemPt0(Chain::const_iterator item) const {
    switch (item->kind) {
    case 1:
        return item->edge->left->pt1();
    case 2:
        return item->hip->origin;
    case 3:
        return item->hip->pt1();
    case 4:
    case 5:
        // A crease half stores no point of its own and borrows the start of the item after it, so
        // a crease item must never be the last in its chain.
        return itemPt0(std::next(item));
    default:
        return Vector3();
    }
}

// End of a chain item. The lower crease half runs left to right and the upper half runs back, so
// each ends where the item following its partner starts. In the chain 2, 4, 2, 1, 3, 5, 3 the item
// 4 ends at the top of the last hip, and the item 5 at the origin of the second.
Vector3 CBasePolyHedronBuilder::Side::itemPt1(Chain::const_iterator item) const {
    switch (item->kind) {
    case 1:
        return item->edge->right->pt1();
    case 2:
        return item->hip->pt1();
    case 3:
        return item->hip->origin;
    case 4:
        return itemPt0(std::next(Chain::const_iterator(item->join->upper)));
    case 5:
        return itemPt0(std::next(Chain::const_iterator(item->join->lower)));
    default:
        return Vector3();
    }
}

// Segment of this side's face that an item borders. A hip touches two sides, so the index is taken
// from the half that belongs to this one: segmentR for kind 2, segmentL for kind 3. In the chain
// 2, 4, 2, 1, 3, 5, 3 after one switch the result is 0, 0, 1, 1, 1, 1, 0.
int CBasePolyHedronBuilder::Side::itemSegment(Chain::const_iterator item) const {
    switch (item->kind) {
    case 1:
        return m_segment;
    case 2:
        return item->hip->segmentR;
    case 3:
        return item->hip->segmentL;
    case 4: {
        // The segment below the crease: the descending hip after the upper half.
        auto after = std::next(Chain::const_iterator(item->join->upper));
        return after != m_chain.end() && after->kind == 3 ? after->hip->segmentL : m_segment - 1;
    }
    case 5: {
        // The upper half closes the segment above the crease, whose first item is the climbing hip
        // right after the lower half.
        auto after = std::next(Chain::const_iterator(item->join->lower));
        return after != m_chain.end() && after->kind == 2 ? after->hip->segmentR : m_segment;
    }
    default:
        return 0;
    }
}

// ---- SegmentedSide ----

unsigned CBasePolyHedronBuilder::SegmentedSide::getSegmentsCount() const {
    return m_edge ? m_edge->getSegmentsCount() : 1u;
}

// Returns the horizontal run and the height of a segment: inverse slope 0.5 over height 4 gives
// {2, 4}.
std::pair<double, double> CBasePolyHedronBuilder::SegmentedSide::getSegmentSizeNZ(unsigned segment) const {
    if (!m_edge)
        return Side::getSegmentSizeNZ(segment);
    const auto [inverseSlope, height] = m_edge->getSegmentInverseSlopeAndHeight(segment);
    return {inverseSlope * height, height};
}

// Lists the elevations at which one segment ends and the next begins, so the last segment adds
// none. The range includes from and excludes to: with base 0 and heights 2, 3 and 4 the switches
// are at 2 and 5, and a call from 0 to 5 lists just 2, leaving 5 to a call that starts there.
void CBasePolyHedronBuilder::SegmentedSide::collectSegmentSwitchingPoints(std::vector<std::pair<double, Side*>>& list,
                                                                          double from, double to) {
    const unsigned count = getSegmentsCount();
    double elevation = m_start.z;
    for (unsigned i = 0; i + 1 < count; ++i) {
        const double height = getSegmentSizeNZ(i).second;
        CX_SOFT_ASSERT(height > 0.0);
        elevation += height;
        if (elevation >= from && elevation < to)
            list.emplace_back(elevation, this);
    }
}

// Adds up the run and height of the segments below the current one. The run goes to the right of
// the direction, so direction (1, 0) with one finished segment of run 1 and height 2 gives the
// start plus (0, -1, 2).
Vector3 CBasePolyHedronBuilder::SegmentedSide::getCurrentSegmentStartXYZ() const {
    double run = 0.0;
    double height = 0.0;
    for (int i = 0; i < m_segment; ++i) {
        const auto [r, h] = getSegmentSizeNZ(unsigned(i));
        run += r;
        height += h;
    }
    return m_start + Vector3(m_direction.y * run, -m_direction.x * run, height);
}

void CBasePolyHedronBuilder::SegmentedSide::switchCurrentSegment() {
    // The index has to move first, because the start point below sums the segments under
    // m_segment.
    ++m_segment;
    const double inverseSlope = m_edge ? m_edge->getSegmentInverseSlopeAndHeight(unsigned(m_segment)).first : 0.0;
    // Passing the new plane through the top of the old segment makes both planes share the level
    // crease line, so the face stays continuous.
    setSlope(inverseSlope, getCurrentSegmentStartXYZ());
}

// ---- builder ----

CBasePolyHedronBuilder::CBasePolyHedronBuilder(double baseElevation) : m_currentElevation(baseElevation) {}

CBasePolyHedronBuilder::~CBasePolyHedronBuilder() = default;

void CBasePolyHedronBuilder::collectSegmentSwitchingPoints(std::vector<std::pair<double, Side*>>& list, double from,
                                                           double to) {
    // Walks all sides, also those whose active edges are gone, so their segment index keeps
    // advancing too.
    for (auto& side : m_sides)
        side->collectSegmentSwitchingPoints(list, from, to);
}

std::size_t CBasePolyHedronBuilder::getActiveEdgesCount() const { return m_activeEdges.size(); }

// Applies the first two rows of a row-major matrix with four columns, the fourth being the
// translation. There is no perspective division.
Vector2 CBasePolyHedronBuilder::projectVector(const float* m, const Vector3& p) {
    return {double(m[0]) * p.x + double(m[1]) * p.y + double(m[2]) * p.z + double(m[3]),
            double(m[4]) * p.x + double(m[5]) * p.y + double(m[6]) * p.z + double(m[7])};
}

// Cleans each contour before sides are made from it. Each vertex carries the index of the edge
// leaving it, so a side can still find its source edge after vertices were removed. A contour left
// with fewer than three vertices is skipped.
void CBasePolyHedronBuilder::addBaseContour(const BaseContour& contour, double baseElevation, int tag) {
    using Vertex = std::pair<Vector3, unsigned>;
    for (unsigned c = 0; c < contour.getContoursCount(); ++c) {
        const unsigned count = contour.getContourEdgeCount(c);
        if (count == 0)
            continue;
        std::vector<Vertex> vertices;
        vertices.reserve(count);
        for (unsigned e = 0; e < count; ++e) {
            const Vector2 p = contour.getContourEdgePt0(c, e);
            const Vertex vertex{Vector3(p.x, p.y, baseElevation), e};
            // A vertex that is not finite is left out, and the edge before it then runs on to the
            // next vertex kept.
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                continue;
            // Of two vertices within 1e-3 the later one stays, since its index names the real edge
            // leaving the merged point, while the earlier index names the tiny edge between them.
            if (!vertices.empty() && (vertices.back().first - vertex.first).squaredLength() < 1e-6)
                vertices.back() = vertex;
            else
                vertices.push_back(vertex);
        }
        if (vertices.size() >= 2 && (vertices.back().first - vertices.front().first).squaredLength() < 1e-6)
            vertices.pop_back();
        // Near-collinear vertices go, spikes of 180 degrees among them; the merged edge keeps the
        // index of the longer part. Passes repeat until none goes, since a removal can make the
        // vertex before it collinear.
        for (bool removed = true; removed && vertices.size() >= 3;) {
            removed = false;
            for (std::size_t i = 0; vertices.size() >= 3 && i < vertices.size();) {
                const std::size_t n = vertices.size();
                const std::size_t j = (i + 1) % n;
                const Vector3& a = vertices[i].first;
                const Vector3& b = vertices[j].first;
                const Vector3& cc = vertices[(i + 2) % n].first;
                const Vector2 ab(b.x - a.x, b.y - a.y);
                const Vector2 bc(cc.x - b.x, cc.y - b.y);
                const double cross = ab.crossProduct(bc);
                // A part of no length (left by a removed spike) goes as well.
                if (cross * cross <= 1e-6 * ab.squaredLength() * bc.squaredLength()) {
                    // This index has to be copied before the erase, which shifts or destroys the
                    // entry at j.
                    if (bc.squaredLength() > ab.squaredLength())
                        vertices[i].second = vertices[j].second;
                    vertices.erase(vertices.begin() + std::ptrdiff_t(j));
                    // When i is the last vertex, j wraps to 0, and erasing the first entry moves
                    // the current vertex down by one.
                    if (j < i)
                        --i;
                    removed = true;
                    // The same i is tried again, since the merged edge has a new successor to
                    // compare with.
                    continue;
                }
                ++i;
            }
        }
        if (vertices.size() >= 3)
            addSimpleBaseContour(vertices, tag, c);
    }
}

// Works in three passes because of what each needs: a hip needs both of its sides, and an active
// edge needs the hips at both ends of its side.
void CBasePolyHedronBuilder::addSimpleBaseContour(const std::vector<std::pair<Vector3, unsigned>>& vertices, int tag,
                                                  unsigned contour) {
    const std::size_t n = vertices.size();
    const std::size_t first = m_sides.size();
    for (std::size_t k = 0; k < n; ++k) {
        const Vector3& start = vertices[k].first;
        const Vector3& end = vertices[(k + 1) % n].first;
        Vector2 direction(end.x - start.x, end.y - start.y);
        const double length = direction.length();
        if (length > 1e-8)
            direction = direction * (1.0 / length);
        std::unique_ptr<Side> side = createNewSide(start, end, direction, tag, contour, vertices[k].second);
        // Two placeholders reserve the front and back of the chain. The hips fill them in any
        // order: with four sides, side 0 gets its front hip at k = 0 and its back hip at k = 3.
        side->m_chain.push_back(SideEdge());
        side->m_chain.push_back(SideEdge());
        m_sides.push_back(std::move(side));
    }
    for (std::size_t k = 0; k < n; ++k) {
        // The side leaving the vertex is the hip's left one and the side arriving is its right
        // one. A side's left end is therefore the end point of its direction, and its right end
        // the start point.
        Side* sideL = m_sides[first + (k + 1) % n].get();
        Side* sideR = m_sides[first + k].get();
        Hip* hip = createNewHip(sideL, sideR, vertices[(k + 1) % n].first);
        hip->itemL = std::prev(sideL->m_chain.end());
        *hip->itemL = SideEdge{3, hip, nullptr, nullptr};
        hip->itemR = sideR->m_chain.begin();
        *hip->itemR = SideEdge{2, hip, nullptr, nullptr};
    }
    for (std::size_t k = 0; k < n; ++k)
        createAndAttachInitialActiveEdge(m_sides[first + k].get());
}

// Direction of the line in which two side planes meet, for a hip that starts on both. Rising lines
// are scaled to z = 1, so their length along the hip equals the height gained. Level lines have z
// near 0 and are not scaled.
Vector3 CBasePolyHedronBuilder::getSidesIntersection(const Side* sideL, const Side* sideR, bool& reversed,
                                                     bool& convex) const {
    const Vector3 nL = sideL->m_plane.normal;
    const Vector3 nR = sideR->m_plane.normal;
    const Vector3 c = nL.crossProduct(nR);
    const Vector2& dL = sideL->m_direction;
    const Vector2& dR = sideR->m_direction;
    Vector3 direction;
    // The z of the cross product vanishes when the two base directions are parallel. Otherwise the
    // division sets z to the exact 1.0 that elongateActiveHipsToElevation compares against.
    if (std::abs(c.z) >= 1e-6) {
        direction = Vector3(c.x / c.z, c.y / c.z, 1.0);
    } else if (c.squaredLength() >= 1e-10) {
        // The planes meet in a level line: it runs away from the side of lower priority.
        const bool apart = dL.dotProduct(dR) < 0.0;
        const bool p = sideL->getCurrentPriority() <= sideR->getCurrentPriority() || apart;
        // Picks the sign so that the line runs along dL when p holds and against it otherwise.
        // Sides with opposite directions, as at a ridge, take dL whatever their priorities.
        direction = p == (dL.dotProduct(Vector2(c.x, c.y)) > 0.0) ? c : -c;
        // Rounding could leave a tiny negative z here, and isActiveEdgeCollapsing requires hips
        // that do not descend.
        direction.z = std::max(direction.z, 0.0);
    } else if (dL.dotProduct(dR) >= 0.0) {
        const double sL = sideL->m_inverseSlope;
        const double sR = sideR->m_inverseSlope;
        // Nearly equal planes have no usable intersection line, so the hip climbs along the mean
        // of the two sides' upward runs, which lies in both planes when the slopes match.
        direction = Vector3((sL * dL.y + sR * dR.y) / 2.0, (-sL * dL.x - sR * dR.x) / 2.0, 1.0);
    } else {
        direction = Vector3(dL.x, dL.y, 0.0);
    }
    reversed = c.dotProduct(direction) < 0.0;
    // Contours keep the interior on the right of their direction, so a convex corner turns right.
    // Arriving along (0, 1) and leaving along (1, 0) gives a positive c.z.
    convex = std::abs(c.z) >= 1e-6 && c.z > 0.0;
    return direction;
}

// The builder owns hips through m_hips, and chains and active edges hold plain pointers to them.
// The segment indices are frozen at creation, which later tells which hips a slope switch has
// outdated.
CBasePolyHedronBuilder::Hip* CBasePolyHedronBuilder::createNewHip(Side* sideL, Side* sideR, const Vector3& origin) {
    auto hip = std::make_unique<Hip>();
    hip->sideL = sideL;
    hip->sideR = sideR;
    hip->segmentL = sideL->m_segment;
    hip->segmentR = sideR->m_segment;
    hip->origin = origin;
    hip->direction = getSidesIntersection(sideL, sideR, hip->reversed, hip->convex);
    // For nearly parallel planes the direction is an average that need not lie in both, so the
    // checks apply to a real intersection alone.
    if (sideL->m_plane.normal.crossProduct(sideR->m_plane.normal).squaredLength() >= 1e-10) {
        CX_SOFT_ASSERT(std::abs(sideL->m_plane.getDistance(origin)) < 1e-6);
        CX_SOFT_ASSERT(std::abs(sideR->m_plane.getDistance(origin)) < 1e-6);
        CX_SOFT_ASSERT(std::abs(sideL->m_plane.getDistance(origin + hip->direction)) < 1e-6);
        CX_SOFT_ASSERT(std::abs(sideR->m_plane.getDistance(origin + hip->direction)) < 1e-6);
    }
    m_hips.push_back(std::move(hip));
    return m_hips.back().get();
}

CBasePolyHedronBuilder::Hip* CBasePolyHedronBuilder::createNewHip(Side* sideL, Side* sideR, const Vector3& origin,
                                                                   const Vector3& direction, bool reversed) {
    auto hip = std::make_unique<Hip>();
    hip->sideL = sideL;
    hip->sideR = sideR;
    hip->segmentL = sideL->m_segment;
    hip->segmentR = sideR->m_segment;
    hip->origin = origin;
    hip->direction = direction;
    hip->reversed = reversed;
    m_hips.push_back(std::move(hip));
    return m_hips.back().get();
}

void CBasePolyHedronBuilder::attachInitialHip(Side* side, Hip* hip, bool first) {
    if (first) {
        CX_SOFT_ASSERT(hip->sideR == side);
        side->m_chain.push_front(SideEdge{2, hip, nullptr, nullptr});
        hip->itemR = side->m_chain.begin();
    } else {
        CX_SOFT_ASSERT(hip->sideL == side);
        side->m_chain.push_back(SideEdge{3, hip, nullptr, nullptr});
        hip->itemL = std::prev(side->m_chain.end());
    }
}

CBasePolyHedronBuilder::ActiveEdge* CBasePolyHedronBuilder::splitByHips(ActiveEdge* edge, Hip* hipL, Hip* hipR) {
    Side* side = edge->side;
    Hip* formerRight = edge->right;
    auto position = std::next(edge->item);
    hipL->itemL = side->m_chain.insert(position, SideEdge{3, hipL, nullptr, nullptr});
    hipR->itemR = side->m_chain.insert(position, SideEdge{2, hipR, nullptr, nullptr});
    auto added = std::make_unique<ActiveEdge>();
    added->side = side;
    added->left = hipR;
    added->right = formerRight;
    added->item = side->m_chain.insert(position, SideEdge{1, nullptr, added.get(), nullptr});
    edge->right = hipL;
    hipL->edgeL = edge;
    hipR->edgeR = added.get();
    formerRight->edgeL = added.get();
    m_activeEdges.push_back(std::move(added));
    return m_activeEdges.back().get();
}

// Placing the edge before the last item gives the starting chain of climbing hip, active edge,
// descending hip. The hips learn of the edge here, which closes the ring used to step from
// neighbour to neighbour.
CBasePolyHedronBuilder::ActiveEdge* CBasePolyHedronBuilder::createAndAttachInitialActiveEdge(Side* side) {
    auto edge = std::make_unique<ActiveEdge>();
    edge->side = side;
    edge->left = side->m_chain.front().hip;
    edge->right = side->m_chain.back().hip;
    edge->item = side->m_chain.insert(std::prev(side->m_chain.end()), SideEdge{1, nullptr, edge.get(), nullptr});
    edge->left->edgeR = edge.get();
    edge->right->edgeL = edge.get();
    m_activeEdges.push_back(std::move(edge));
    return m_activeEdges.back().get();
}

// Continues the right boundary of an edge with a hip that starts where the current one ends. The
// new item goes directly after the edge, so descending hips stand newest first and the chain stays
// a connected path.
void CBasePolyHedronBuilder::appendHip(ActiveEdge* edge, Hip* hip) {
    CX_SOFT_ASSERT(hip->sideL == edge->side);
    CX_SOFT_ASSERT(near(hip->origin, edge->right->pt1(), 1e-3));
    hip->itemL = edge->side->m_chain.insert(std::next(edge->item), SideEdge{3, hip, nullptr, nullptr});
    // The link is cleared only while it still names this edge, so a link already moved to another
    // edge survives.
    if (edge->right->edgeL == edge)
        edge->right->edgeL = nullptr;
    edge->right = hip;
    hip->edgeL = edge;
}

// Mirror of appendHip for the left boundary. A new hip between two edges needs both calls, one on
// each side, to be linked into the ring.
void CBasePolyHedronBuilder::prependHip(ActiveEdge* edge, Hip* hip) {
    CX_SOFT_ASSERT(hip->sideR == edge->side);
    CX_SOFT_ASSERT(near(hip->origin, edge->left->pt1(), 1e-3));
    hip->itemR = edge->side->m_chain.insert(edge->item, SideEdge{2, hip, nullptr, nullptr});
    if (edge->left->edgeR == edge)
        edge->left->edgeR = nullptr;
    edge->left = hip;
    hip->edgeR = edge;
}

// Wraps the active edge in two crease halves when its side changes slope. It must run before the
// new hips are attached, as they go next to the edge and so end up between the halves.
void CBasePolyHedronBuilder::createAndAttachNewJoin(ActiveEdge* edge) {
    auto join = std::make_unique<Join>();
    join->side = edge->side;
    join->lower = edge->side->m_chain.insert(edge->item, SideEdge{4, nullptr, nullptr, join.get()});
    join->upper = edge->side->m_chain.insert(std::next(edge->item), SideEdge{5, nullptr, nullptr, join.get()});
    m_joins.push_back(std::move(join));
}

// Takes the edge out of its side's chain and frees it, while the finished hips stay in the chain
// as part of the face. The pointer dangles afterwards, so whatever is still needed from the edge
// has to be read first.
void CBasePolyHedronBuilder::destroyActiveEdge(ActiveEdge* edge) {
    edge->side->m_chain.erase(edge->item);
    if (edge->left && edge->left->edgeR == edge)
        edge->left->edgeR = nullptr;
    if (edge->right && edge->right->edgeL == edge)
        edge->right->edgeL = nullptr;
    edge->alive = false;
    m_activeEdges.remove_if([edge](const std::unique_ptr<ActiveEdge>& e) { return e.get() == edge; });
}

void CBasePolyHedronBuilder::elongateActiveHipsToElevation(double elevation) {
    if (elevation <= m_currentElevation)
        return;
    // In a closed ring each hip is the left hip of one edge, so visiting left hips reaches all of
    // them once.
    for (const auto& edge : m_activeEdges) {
        Hip* hip = edge->left;
        // Level hips gain no height and keep their length. For rising ones length equals height,
        // so an origin at z = 2 and an elevation of 5 give length 3.
        if (hip->direction.z == 1.0 && hip->pt1().z < elevation)
            hip->length = elevation - hip->origin.z;
    }
    m_currentElevation = elevation;
}

// Must follow the slope switches at an elevation the hips have already reached. Sides that
// switched get a crease, and a hip is continued by a new one if either of its sides switched,
// since its direction depends on both planes.
void CBasePolyHedronBuilder::createNewHipsForNewSideSegments() {
    // Creases come first because this test compares with the left hip's segment, which prependHip
    // replaces further down.
    for (const auto& edge : m_activeEdges)
        if (edge->side->m_segment != edge->left->segmentR)
            createAndAttachNewJoin(edge.get());
    // Collected in advance, because the loop below changes the left hips of the edges.
    std::vector<Hip*> hips;
    hips.reserve(m_activeEdges.size());
    for (const auto& edge : m_activeEdges)
        hips.push_back(edge->left);
    for (Hip* hip : hips) {
        if (hip->segmentL == hip->sideL->m_segment && hip->segmentR == hip->sideR->m_segment)
            continue;
        ActiveEdge* before = hip->edgeL;
        ActiveEdge* after = hip->edgeR;
        if (!CX_SOFT_ASSERT(before && after))
            continue;
        Hip* next = createNewHip(hip->sideL, hip->sideR, hip->pt1());
        appendHip(before, next);
        prependHip(after, next);
    }
}

// Raises the sides to the target, stopping at each elevation where a slope changes. Returns false
// when a stage reaches its step limit, which leaves the build partly done at the elevation reached
// so far.
bool CBasePolyHedronBuilder::buildUpSegmentedSidesToElevation(double target, bool stayLevelWhenVertical) {
    auto stage = [this](double elevation, bool flag) {
        // One call handles one collision, so it repeats until a call finds none below the stage's
        // elevation. The limit ends a stage whose collisions would otherwise go on without end.
        for (int step = 1;; ++step) {
            if (buildUpSidesToFirstCollision(elevation, flag) == CT_None)
                return true;
            if (step >= kMaxStepsPerStage)
                return false;
        }
    };
    std::vector<std::pair<double, Side*>> points;
    collectSegmentSwitchingPoints(points, m_currentElevation, target);
    std::unordered_map<const Side*, std::size_t> order;
    for (std::size_t i = 0; i < m_sides.size(); ++i)
        order[m_sides[i].get()] = i;
    // Equal elevations are ordered by position in m_sides rather than by address, so the result
    // does not vary between runs.
    std::sort(points.begin(), points.end(), [&order](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : order[a.second] < order[b.second];
    });
    for (std::size_t i = 0; i < points.size();) {
        const double elevation = points[i].first;
        if (!stage(elevation, false))
            return false;
        // Sides switching at exactly the same elevation change together, so the new hips are
        // computed once from planes that are all up to date.
        for (; i < points.size() && points[i].first == elevation; ++i)
            if (auto* side = dynamic_cast<SegmentedSide*>(points[i].second))
                side->switchCurrentSegment();
        createNewHipsForNewSideSegments();
    }
    return stage(target, stayLevelWhenVertical);
}

// Finds the lowest event up to the target, carries out that one and returns its kind. An event
// changes the ring, so the others have to be searched again by the next call. With no event, the
// hips just grow to the target.
CBasePolyHedronBuilder::CollisionType CBasePolyHedronBuilder::buildUpSidesToFirstCollision(double target,
                                                                                           bool stayLevelWhenVertical) {
    double best = target;
    CollapseParams collapse;
    bool haveCollapse = false;
    for (const auto& edge : m_activeEdges) {
        CollapseParams params;
        // A collapse exactly at the target still counts, and among collapses at equal height the
        // last one found wins.
        if (isActiveEdgeCollapsing(edge.get(), params) && params.convergencePoint.z <= best) {
            collapse = params;
            best = params.convergencePoint.z;
            haveCollapse = true;
        }
    }
    if (haveCollapse) {
        // A neighbour that reaches the shared hip's point sooner along it collapses first.
        const std::size_t limit = m_activeEdges.size();
        const ActiveEdge* first = collapse.edge;
        for (std::size_t n = 0; n < limit; ++n) {
            ActiveEdge* neighbour = collapse.edge->left->edgeL;
            CollapseParams params;
            // Both lengths are measured along the same hip, the left one of this edge and the
            // right one of its neighbour, so they compare directly. The walk stops at the first
            // neighbour that is not sooner, and the limit keeps it from circling the ring.
            if (!neighbour || neighbour == first || !isActiveEdgeCollapsing(neighbour, params) ||
                !(collapse.hipLengthL > params.hipLengthR))
                break;
            collapse = params;
        }
        first = collapse.edge;
        for (std::size_t n = 0; n < limit; ++n) {
            ActiveEdge* neighbour = collapse.edge->right->edgeR;
            CollapseParams params;
            if (!neighbour || neighbour == first || !isActiveEdgeCollapsing(neighbour, params) ||
                !(collapse.hipLengthR > params.hipLengthL))
                break;
            collapse = params;
        }
    }

    SplittingParams split;
    bool haveSplit = false;
    // While no side leans outward, a hip at a convex corner never reaches another side first:
    // only the others are tried.
    const bool noneOutward = std::all_of(m_activeEdges.begin(), m_activeEdges.end(),
                                         [](const auto& e) { return e->side->m_inverseSlope >= 0.0; });
    std::vector<Hip*> hips;
    hips.reserve(m_activeEdges.size());
    for (const auto& edge : m_activeEdges)
        if (!(noneOutward && edge->left->convex))
            hips.push_back(edge->left);
    for (const auto& edge : m_activeEdges) {
        ActiveEdge* e = edge.get();
        // The hips bounding this edge lie in its own plane, and the next ones out meet that plane
        // where the neighbouring edge collapses. Neither can count as a split.
        const Hip* leftOfLeft = e->left->edgeL ? e->left->edgeL->left : nullptr;
        const Hip* rightOfRight = e->right->edgeR ? e->right->edgeR->right : nullptr;
        for (Hip* hip : hips) {
            if (hip == leftOfLeft || hip == e->left || hip == e->right || hip == rightOfRight)
                continue;
            SplittingParams params;
            if (!isActiveEdgeSplittedByHip(e, hip, params))
                continue;
            const double z = params.point.z;
            // A split has to be strictly lower than a collapse found before, so at equal height
            // the collapse goes first.
            if (z < best || (z == best && !haveCollapse)) {
                split = params;
                best = z;
                haveSplit = true;
            }
        }
    }

    if (haveSplit) {
        performActiveEdgeSplitting(split);
        return CT_Split;
    }
    if (haveCollapse) {
        performActiveEdgeCollapse(collapse);
        return CT_Collapse;
    }
    // With the flag set and nothing but vertical sides left, the hips keep their height and
    // m_currentElevation does not move. An empty list of edges also counts as vertical.
    const bool allVertical = std::all_of(m_activeEdges.begin(), m_activeEdges.end(),
                                         [](const auto& e) { return e->side->m_inverseSlope == 0.0; });
    if (!(stayLevelWhenVertical && allVertical))
        elongateActiveHipsToElevation(target);
    return CT_None;
}

// Computes where the two hips of an edge meet and how long each is by then. A false result means
// they diverge, miss each other or would meet behind their origins, and params may then be partly
// filled.
bool CBasePolyHedronBuilder::isActiveEdgeCollapsing(ActiveEdge* edge, CollapseParams& params) const {
    const Vector3& n = edge->side->m_plane.normal;
    const Hip* L = edge->left;
    const Hip* R = edge->right;
    for (const Hip* hip : {L, R}) {
        CX_SOFT_ASSERT(hip->direction.z >= 0.0);
        CX_SOFT_ASSERT(hip->direction.squaredLength() > 0.0);
        CX_SOFT_ASSERT(std::abs(hip->direction.dotProduct(n)) < 1e-6);
    }
    // On an untouched side whose two hips start at one point, this detects hips that spread apart.
    // The edge grows from nothing, and without the test it would be taken for one that has already
    // closed.
    if (edge->side->m_chain.size() == 3 && near(L->origin, R->origin, 1e-9) &&
        n.dotProduct(R->direction.crossProduct(L->direction)) > 0.0)
        return false;
    params.edge = edge;
    const Vector3 endL = L->pt1();
    const Vector3 endR = R->pt1();
    const Vector3 aeDir = endL - endR;
    // The normal crossed with up points along the side's direction, so this measures the edge from
    // its right to its left end. Zero or less means the ends have met or crossed.
    if (aeDir.dotProduct(n.crossProduct(kUp)) <= 0.0) {
        // Already gone: the edge closes where it stands.
        CX_SOFT_ASSERT(aeDir.squaredLength() < 1e-6);
        params.convergencePoint = midpoint(endL, endR);
        params.hipLengthL = L->length;
        params.hipLengthR = R->length;
        return true;
    }
    const Vector3 cross = L->direction.crossProduct(R->direction);
    if (cross.squaredLength() >= 1e-12) {
        // L.origin + t L.direction = R.origin + u R.direction, solved in the plane that drops the
        // largest component of the cross product.
        const Vector3 w = R->origin - L->origin;
        const double ax = std::abs(cross.x), ay = std::abs(cross.y), az = std::abs(cross.z);
        auto pick = [](const Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; };
        int i = 0, j = 1;
        // Dropping the largest component keeps the determinant, which is that component up to its
        // sign, well away from zero.
        if (ax >= ay && ax >= az) {
            i = 1;
            j = 2;
        } else if (ay >= az) {
            i = 2;
            j = 0;
        }
        const double ldi = pick(L->direction, i), ldj = pick(L->direction, j);
        const double rdi = pick(R->direction, i), rdj = pick(R->direction, j);
        const double wi = pick(w, i), wj = pick(w, j);
        const double det = -ldi * rdj + rdi * ldj;
        // For a side 4 long along x with L from (4, 0, 0) along (-1, -1, 1) and R from the origin
        // along (1, -1, 1), the determinant is -2, t and u are both 2, and the hips meet at (2,
        // -2, 2).
        const double t = (-wi * rdj + rdi * wj) / det;
        const double u = (ldi * wj - wi * ldj) / det;
        if (t < -1e-6 || u < -1e-6)
            return false;
        const Vector3 pL = L->pt(t);
        const Vector3 pR = R->pt(u);
        params.convergencePoint = pR.z < pL.z ? pR : pL;
        // A hip is not shortened. If it is already past the meeting point, its end misses that
        // point and the final test rejects the collapse.
        params.hipLengthL = std::max(L->length, t);
        params.hipLengthR = std::max(R->length, u);
    } else {
        // Parallel hips meet just when they lie on one line, here within 1e-3.
        const Vector3 v = R->origin - L->origin;
        if (v.crossProduct(L->direction).squaredLength() / L->direction.squaredLength() > 1e-6)
            return false;
        const Vector3 sr = endR - endL;
        const double a = L->direction.dotProduct(sr);
        const double b = R->direction.dotProduct(sr);
        const double s2 = sr.squaredLength();
        params.hipLengthL = L->length;
        params.hipLengthR = R->length;
        // Both ends move towards each other, and each covers half the gap. With a gap of (4, 0, 0)
        // and direction (2, 0, 0), a is 8 and s2 is 16, so the length grows by 1 and the end moves
        // 2.
        if (a > 0.0 && b < 0.0) {
            params.convergencePoint = midpoint(endL, endR);
            params.hipLengthL += s2 / (2.0 * a);
            params.hipLengthR += s2 / (-2.0 * b);
        } else if (a > 0.0) {
            params.convergencePoint = endR;
            params.hipLengthL += s2 / a;
        } else if (b < 0.0) {
            params.convergencePoint = endL;
            params.hipLengthR += s2 / -b;
        } else {
            params.convergencePoint = midpoint(endL, endR);
        }
    }
    // Confirms that both hips really end at the point, which also discards skew lines and parallel
    // hips that are not approaching.
    return near(L->pt(params.hipLengthL), params.convergencePoint, 1e-3) &&
           near(R->pt(params.hipLengthR), params.convergencePoint, 1e-3);
}

// Tests whether a hip growing from another part of the ring, or from another ring, runs into the
// face of this edge, and if so where.
bool CBasePolyHedronBuilder::isActiveEdgeSplittedByHip(ActiveEdge* edge, Hip* hip, SplittingParams& params) const {
    const Plane& plane = edge->side->m_plane;
    const Vector3& n = plane.normal;
    const double g = hip->direction.dotProduct(n);
    // The normal points outward, so a hip from the interior nears the plane only if its direction
    // has a positive share along it.
    if (g < 1e-6)
        return false;
    const double t = -plane.getDistance(hip->origin) / g;
    // The plane was met below the hip's present top, so the hit is not ahead of it.
    if (t < hip->length)
        return false;
    const Hip* EL = edge->left;
    const Hip* ER = edge->right;
    // The point must lie between the lines of E's two hips: on the inner side of each, which
    // for both reads as (H.origin - hip.origin) . (H.direction x hip.direction) changing sign.
    if ((hip->origin - EL->origin).dotProduct(hip->direction.crossProduct(EL->direction)) > 0.0 ||
        (hip->origin - ER->origin).dotProduct(hip->direction.crossProduct(ER->direction)) < 0.0)
        return false;
    // These are the lines along which the hip's two sides will meet the split one. A clearly
    // negative z would mean a reflex corner at the new point, so no split happens there.
    const Vector3 left = hip->sideL->m_plane.normal.crossProduct(n);
    const Vector3 right = n.crossProduct(hip->sideR->m_plane.normal);
    if (left.z < -1e-4 || right.z < -1e-4)
        return false;
    params.edge = edge;
    params.hip = hip;
    params.point = hip->pt(t);
    params.leftDirection = left;
    params.rightDirection = right;
    params.splittingHipLength = t;
    return true;
}

// Ends the two hips at the meeting point, then either joins the neighbouring edges with a new hip
// or closes the ring. Neighbours are read before an edge is destroyed, since destroying it clears
// links and frees memory.
void CBasePolyHedronBuilder::performActiveEdgeCollapse(const CollapseParams& params) {
    ActiveEdge* edge = params.edge;
    Hip* L = edge->left;
    Hip* R = edge->right;
    CX_SOFT_ASSERT(params.hipLengthL >= 0.0 && params.hipLengthR >= 0.0);
    // The lengths are set directly because a level hip is not moved by raising the elevation.
    L->length = params.hipLengthL;
    R->length = params.hipLengthR;
    elongateActiveHipsToElevation(params.convergencePoint.z);
    CX_SOFT_ASSERT(near(L->pt1(), params.convergencePoint, 1e-3));
    CX_SOFT_ASSERT(near(R->pt1(), params.convergencePoint, 1e-3));
    ActiveEdge* before = L->edgeL;
    ActiveEdge* after = R->edgeR;
    if (!before || !after || before == edge || after == edge || before == after) {
        // A ring of one or two edges: nothing is left to continue.
        destroyActiveEdge(edge);
        if (before && before != edge)
            destroyActiveEdge(before);
        // In a ring of two, before and after are the same edge, which must be destroyed just once.
        if (after && after != edge && after != before)
            destroyActiveEdge(after);
        return;
    }
    // The outer hips of the two neighbours differ when the ring has more than three edges. The
    // neighbours then become adjacent, and a new hip between their sides starts at the point.
    if (before->left != after->right) {
        destroyActiveEdge(edge);
        Hip* hip = createNewHip(L->sideL, R->sideR, params.convergencePoint);
        appendHip(before, hip);
        prependHip(after, hip);
        return;
    }
    // The last three edges of their ring close at the point.
    Hip* third = before->left;
    // The third hip was already raised to this height if it is rising. A level one gets its length
    // from the distance to the point, divided by the length of its direction.
    if (third->direction.z != 1.0)
        third->length = (params.convergencePoint - third->origin).length() / third->direction.length();
    destroyActiveEdge(before);
    destroyActiveEdge(edge);
    destroyActiveEdge(after);
}

// Cuts an edge in two where a hip strikes it and replaces that hip with two new ones. If the hip
// belongs to the same ring, the ring falls into two, and if it belongs to another, such as that of
// a hole, both join into one.
void CBasePolyHedronBuilder::performActiveEdgeSplitting(const SplittingParams& params) {
    ActiveEdge* edge = params.edge;
    Hip* hip = params.hip;
    Side* side = edge->side;
    // The hip has to reach the point first, because the new hips start there and appendHip and
    // prependHip check that they continue its top.
    hip->length = params.splittingHipLength;
    elongateActiveHipsToElevation(params.point.z);
    ActiveEdge* before = hip->edgeL;
    ActiveEdge* after = hip->edgeR;
    if (!CX_SOFT_ASSERT(before && after))
        return;
    Hip* hipL = createNewHip(hip->sideL, side, params.point);
    Hip* hipR = createNewHip(side, hip->sideR, params.point);
    appendHip(before, hipL);
    prependHip(after, hipR);

    Hip* formerRight = edge->right;
    auto position = std::next(edge->item);
    // Insertion before one fixed position keeps the order of the calls, so the chain reads edge,
    // descending hipR, climbing hipL, added edge. The old edge keeps its left hip, and the added
    // one takes over the former right hip.
    hipR->itemL = side->m_chain.insert(position, SideEdge{3, hipR, nullptr, nullptr});
    hipL->itemR = side->m_chain.insert(position, SideEdge{2, hipL, nullptr, nullptr});
    auto added = std::make_unique<ActiveEdge>();
    added->side = side;
    added->left = hipL;
    added->right = formerRight;
    added->item = side->m_chain.insert(position, SideEdge{1, nullptr, added.get(), nullptr});
    edge->right = hipR;
    hipR->edgeL = edge;
    hipL->edgeR = added.get();
    formerRight->edgeL = added.get();
    m_activeEdges.push_back(std::move(added));
}

// Walks each ring from edge to edge through the left hips and takes their tops, which gives the
// outline at the height reached in the order of the base contour. Points within 1e-3 merge, and
// rings shrunk below three points give no contour.
void CBasePolyHedronBuilder::collectContourForTargetElevation(CPolyContour& contour) const {
    contour.clear();
    std::unordered_map<const ActiveEdge*, bool> visited;
    for (const auto& start : m_activeEdges) {
        if (visited[start.get()])
            continue;
        std::vector<Vector2> points;
        const ActiveEdge* edge = start.get();
        for (std::size_t n = 0; edge && !visited[edge] && n <= m_activeEdges.size(); ++n) {
            visited[edge] = true;
            const Vector3 p = edge->left->pt1();
            const Vector2 q(p.x, p.y);
            if (points.empty() || (q - points.back()).squaredLength() >= 1e-6)
                points.push_back(q);
            edge = edge->left->edgeL;
        }
        if (points.size() >= 2 && (points.front() - points.back()).squaredLength() < 1e-6)
            points.pop_back();
        emitContour(points, contour);
    }
}

// Outlines one slope segment of a side by walking its chain and projecting the points with the
// matrix. Returns false, with the contour cleared, if the side does not exist or nothing with
// three distinct points results.
bool CBasePolyHedronBuilder::collectSideSegmentContourProjection(unsigned sideIndex, int segment, const float* matrix,
                                                                 CPolyContour& contour) const {
    contour.clear();
    if (sideIndex >= m_sides.size())
        return false;
    const Side& side = *m_sides[sideIndex];
    std::vector<Vector2> points;
    int previousSegment = 0;
    Vector3 previousPt1;
    bool emitted = false;
    auto emit = [&] {
        const int before = contour.getContourCount();
        emitContour(points, contour);
        emitted = emitted || contour.getContourCount() > before;
        points.clear();
    };
    for (auto item = side.m_chain.cbegin(); item != side.m_chain.cend(); ++item) {
        const int itemSegment = side.itemSegment(item);
        if (previousSegment == segment && !points.empty()) {
            // The chain climbs out of the wanted segment here. The end of its crease is added, but
            // the outline stays open, since the chain comes back down to this segment later.
            if (itemSegment > previousSegment) {
                points.push_back(projectVector(matrix, previousPt1));
            } else if (itemSegment < previousSegment) {
                points.push_back(projectVector(matrix, previousPt1));
                // Dropping to a lower segment completes the outline. The last point repeats the
                // first one, so four points are needed for a triangle.
                if (points.size() >= 4)
                    emit();
            }
        }
        if (itemSegment == segment)
            points.push_back(projectVector(matrix, side.itemPt0(item)));
        previousSegment = itemSegment;
        previousPt1 = side.itemPt1(item);
    }
    // The chain begins and ends in segment 0, so that outline is never left downwards and is
    // closed after the walk, with the origin of the last hip.
    if (segment == 0) {
        points.push_back(projectVector(matrix, previousPt1));
        if (points.size() >= 3)
            emit();
    }
    return emitted;
}

// ---- adaptor and simple builder ----

unsigned CPolyContourAdaptor::getContoursCount() const { return unsigned(std::max(m_contour.getContourCount(), 0)); }

namespace {

// An index past the last contour gives null, which the callers turn into zero edges or a default
// point.
const gpc_vertex_list* contourOf(const CPolyContour& polygon, unsigned contour) {
    return int(contour) < polygon.getContourCount() ? &polygon.getPolygon().contour[contour] : nullptr;
}

} // namespace

unsigned CPolyContourAdaptor::getContourEdgeCount(unsigned contour) const {
    const gpc_vertex_list* list = contourOf(m_contour, contour);
    return list ? unsigned(std::max(list->num_vertices, 0)) : 0u;
}

Vector2 CPolyContourAdaptor::getContourEdgePt0(unsigned contour, unsigned edge) const {
    const gpc_vertex_list* list = contourOf(m_contour, contour);
    if (!list || edge >= unsigned(list->num_vertices))
        return {};
    return {list->vertex[edge].x, list->vertex[edge].y};
}

CSimplePolyHedronBuilder::CSimplePolyHedronBuilder(const BaseContour& contour, double baseElevation)
    : CBasePolyHedronBuilder(baseElevation), m_contour(contour) {}

// The edge index is the one from the source contour, kept through the cleaning in addBaseContour.
// A missing edge, or one without segments, gives a vertical side.
std::unique_ptr<CBasePolyHedronBuilder::Side>
CSimplePolyHedronBuilder::createNewSide(const Vector3& start, const Vector3& end, const Vector2& direction, int,
                                        unsigned contour, unsigned edge) {
    const BaseEdge* baseEdge = m_contour.getContourEdge(contour, edge);
    const double inverseSlope =
        baseEdge && baseEdge->getSegmentsCount() > 0 ? baseEdge->getSegmentInverseSlopeAndHeight(0).first : 0.0;
    // Without this flag from the contour, the side keeps the slope of its first segment for its
    // whole height.
    if (baseEdge && m_contour.areContourEdgeSidesSegmented())
        return std::make_unique<SegmentedSide>(baseEdge, start, end, direction, inverseSlope);
    return std::make_unique<Side>(baseEdge, start, end, direction, inverseSlope);
}

// Succeeds even if all edges have collapsed, in which case the contour comes back empty.
bool CSimplePolyHedronBuilder::getContourForTargetElevation(CPolyContour& contour) const {
    collectContourForTargetElevation(contour);
    return true;
}

bool CSimplePolyHedronBuilder::getSideSegmentContourProjection(unsigned side, int segment, const float* matrix,
                                                               CPolyContour& contour) const {
    return collectSideSegmentContourProjection(side, segment, matrix, contour);
}

} // namespace zelkcore
