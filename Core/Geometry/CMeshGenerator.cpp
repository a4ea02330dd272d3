/*
 * Builds Ogre sub-meshes from plan outlines: vertical sides swept along line segments, and flat
 * lids filled from polygon contours. The append methods collect segments in m_segments, and each
 * side call then picks the segments of one index from it. A create method triangulates into
 * m_vertices and m_indices, may rotate or project the result, and hands it to createSubMeshImpl,
 * which applies the texture matrix, updates m_bounds and fills the hardware buffers. The two
 * arrays are scratch space that the next triangulation clears, so a transform has to run between
 * triangulating and creating.
 */
#include "Core/Geometry/CMeshGenerator.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/Geometry/CTriStrips.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Materials/MaterialContourSubset.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"

#include <OgreDefaultHardwareBufferManager.h>
#include <OgreHardwareBufferManager.h>
#include <OgreMath.h>
#include <OgreMesh.h>
#include <OgreRay.h>
#include <OgreResourceGroupManager.h>
#include <OgreSubMesh.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <unordered_map>

namespace zelkcore {

namespace {

// Half of pi in radians. Turning by it about the X axis sends (x, y, z) to (x, -z, y), so an
// outline's y becomes height: (2, 3, 0.5) ends at (2, -0.5, 3).
constexpr float kQuarterTurn = 1.5707964f;

// A zero vector comes back unchanged instead of being divided by zero, so a segment of no length
// yields a zero normal rather than NaN.
Ogre::Vector3 normalisedOrRaw(const Ogre::Vector3& v) {
    const float length = v.length();
    return length > 0.0f ? v / length : v;
}

CMeshGenerator::t_vertex makeVertex(const Ogre::Vector3& p, const Ogre::Vector3& n, float u, float v) {
    return {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {u, v}};
}

} // namespace

// A step of zero or less means no subdivision, and a running operation does not switch it on: it
// only raises a positive step to at least 5. A step of 0.5 becomes 5, while 8 stays 8. Without
// settings the member keeps its initial value.
CMeshGenerator::CMeshGenerator(const CProduct* product, MeshType type) : m_meshType(type) {
    if (const CSettings* settings = CSettings::getSingleton())
        m_tessellationStep = settings->APGetTessellationFactor();
    // Elements moved by a tool rebuild at every step: keep their meshes coarse meanwhile.
    if (product && m_tessellationStep > 0.0f)
        if (const CProject* project = product->getProject(); project && project->isOperationInProgress())
            m_tessellationStep = std::max(m_tessellationStep, 5.0f);
}

// --- Segments ---

void CMeshGenerator::appendSide(CXPoint a, CXPoint b, float u, int index) {
    // The texture coordinate grows from the segment's end towards its start. For a = (0, 0), b =
    // (3, 4) and u = 2, the end gets 2 and the start gets 7.
    const float length = std::hypot(b.x - a.x, b.y - a.y);
    m_segments.push_back({a, b, index, u + length, u});
}

// Returns the coordinate reached at the first point, so that a caller can continue from it; fewer
// than two points add nothing and return u as given.
float CMeshGenerator::appendPolylineSide(const std::vector<CXPoint>& points, int index, float u) {
    if (points.size() < 2)
        return u;
    // Walking backwards lets u accumulate from the last point. Points A, B, C give the segments
    // BC, then AB, so each segment's end is the start of the one listed before it. Smoothing and
    // vertex reuse depend on this order.
    for (size_t i = points.size() - 1; i-- > 0;) {
        const CXPoint& a = points[i];
        const CXPoint& b = points[i + 1];
        const float startU = u + std::hypot(b.x - a.x, b.y - a.y);
        m_segments.push_back({a, b, index, startU, u});
        u = startU;
    }
    return u;
}

// Each ring is closed by repeating its first point and starts again at u = 0. The rings share one
// index and one list, so list neighbours need not touch.
void CMeshGenerator::appendContourSide(const CPolyContour& contour, int index) {
    std::vector<CXPoint> points;
    for (int ring = 0; ring < contour.getContourCount(); ++ring) {
        contour.getContourTypeAndPoints(ring, points);
        if (points.size() < 2)
            continue;
        points.push_back(points.front());
        appendPolylineSide(points, index, 0.0f);
    }
}

// A region's position in the vector becomes its segment index, which is how a later side call
// selects that region alone. The walk is backwards for the same reason as inside a polyline: u at
// a region's end comes from the start of the region after it.
void CMeshGenerator::appendMaterialContourSubsets(const std::vector<MaterialContourSubset>& subsets) {
    for (size_t i = subsets.size(); i-- > 0;) {
        float u = 0.0f;
        // A region continues the texture of the region after it on the same loop.
        if (!m_segments.empty() && i + 1 < subsets.size() && subsets[i].m_loopIndex == subsets[i + 1].m_loopIndex)
            u = m_segments.back().startU;
        appendPolylineSide(subsets[i].m_points, int(i), u);
    }
}

// The segment's direction turned a quarter to the left: from (0, 0) to (2, 0) the raw normal is
// (0, 2), which becomes (0, 1).
Ogre::Vector3 CMeshGenerator::leftNormal(const t_segment& s) const {
    const Ogre::Vector3 n(s.start.y - s.end.y, s.end.x - s.start.x, 0.0f);
    return normalisedOrRaw(n);
}

// --- Sides ---

void CMeshGenerator::calculateSmoothNormals(size_t segment, float z0, float z1, SharedNormal normals[2]) const {
    const t_segment& s = m_segments[segment];
    const Ogre::Vector3 raw(s.start.y - s.end.y, s.end.x - s.start.x, 0.0f);
    const Ogre::Vector3 n = normalisedOrRaw(raw);
    normals[0] = normals[1] = {false, n};
    // With two segments the previous and the next would be the same one, so smoothing needs at
    // least three. The indices wrap around, which lets the last segment of a closed ring smooth
    // with its first.
    const size_t count = m_segments.size();
    if (count < 3)
        return;
    const t_segment& previous = m_segments[(segment + count - 1) % count];
    const t_segment& next = m_segments[(segment + 1) % count];
    auto blend = [&](const t_segment& other, const CXPoint& mine, const CXPoint& theirs, SharedNormal& out) {
        // Only a neighbour that really touches this segment at that end smooths with it: the
        // list's neighbour may belong to another ring.
        if (mine.x != theirs.x || mine.y != theirs.y)
            return;
        const Ogre::Vector3 otherRaw(other.start.y - other.end.y, other.end.x - other.start.x, 0.0f);
        if (otherRaw == raw)
            return;
        const Ogre::Vector3 m = normalisedOrRaw(otherRaw);
        // The dot product of two unit normals is the cosine of the angle between them, so only
        // bends under about 15 degrees are smoothed; sharper corners keep separate normals and a
        // visible edge. Both segments compute the same sum, so they agree on the normal at the
        // seam.
        if (n.dotProduct(m) > 0.965473f)
            out = {true, normalisedOrRaw(n + m)};
    };
    blend(previous, s.end, previous.start, normals[0]);
    blend(next, s.start, next.end, normals[1]);
    if (z0 > z1) {
        normals[0].second = -normals[0].second;
        normals[1].second = -normals[1].second;
    }
}

// Emits the segments carrying the given index as quads between z0 and z1, leaving m_segments
// untouched so that other indices can follow. The texture's v is the height less vOffset. A
// positive step hands the whole job to the subdivided variant, after the arrays are cleared here.
void CMeshGenerator::triangulateSide(float z0, float z1, float vOffset, int index, bool smooth) {
    m_vertices.clear();
    m_indices.clear();
    if (m_tessellationStep > 0.0f) {
        triangulateSideSubdivided(z0, z1, vOffset, index, smooth);
        return;
    }
    m_vertices.reserve(m_segments.size() * 4);
    m_indices.reserve(m_segments.size() * 6);
    // Whether the last vertices emitted belong to the segment just before this one in the list.
    bool previousEmitted = false;
    for (size_t k = 0; k < m_segments.size(); ++k) {
        const t_segment& s = m_segments[k];
        if (s.index != index) {
            previousEmitted = false;
            continue;
        }
        SharedNormal normals[2];
        if (smooth)
            calculateSmoothNormals(k, z0, z1, normals);
        else
            normals[0] = normals[1] = {false, leftNormal(s)};
        size_t base = m_vertices.size();
        // The end vertices are the previous segment's start vertices only when that segment was
        // emitted just before and its start is this end.
        const bool reuse = smooth && normals[0].first && previousEmitted && m_vertices.size() >= 3;
        // The previous segment pushed its start pair last, so this segment's end pair sits two
        // places before the end of the array. The first segment's neighbour wraps to the last in
        // the list, which has no vertices yet; previousEmitted is still false then and prevents
        // the reuse.
        if (reuse) {
            base = m_vertices.size() - 2;
        } else {
            m_vertices.push_back(makeVertex({s.end.x, s.end.y, z0}, normals[0].second, s.endU, z0 - vOffset));
            m_vertices.push_back(makeVertex({s.end.x, s.end.y, z1}, normals[0].second, s.endU, z1 - vOffset));
        }
        m_vertices.push_back(makeVertex({s.start.x, s.start.y, z0}, normals[1].second, s.startU, z0 - vOffset));
        m_vertices.push_back(makeVertex({s.start.x, s.start.y, z1}, normals[1].second, s.startU, z1 - vOffset));
        const uint32_t b = uint32_t(base);
        // A quad's vertices are end low, end high, start low, start high. With z1 above z0 this
        // order winds both triangles counter-clockwise as seen from the segment's left, the side
        // leftNormal points to.
        m_indices.insert(m_indices.end(), {b, b + 2, b + 1, b + 1, b + 2, b + 3});
        previousEmitted = true;
    }
}

// Same layout as the plain variant, but every segment becomes a grid of columns from end to start,
// each holding rows + 1 vertices from z0 to z1. Counts round up, so a height of 2.5 with a step of
// 1 gives three rows of about 0.83.
void CMeshGenerator::triangulateSideSubdivided(float z0, float z1, float vOffset, int index, bool smooth) {
    const float step = m_tessellationStep;
    const int rows = std::max(1, int(std::ceil(std::fabs(z1 - z0) / step)));
    std::vector<int> columns(m_segments.size());
    size_t total = 0;
    for (size_t k = 0; k < m_segments.size(); ++k) {
        const t_segment& s = m_segments[k];
        columns[k] = std::max(1, int(std::ceil(std::hypot(s.start.x - s.end.x, s.start.y - s.end.y) / step)));
        total += size_t(columns[k]);
    }
    // Sized for one run whose segments share all their seams, counting segments of every index. It
    // is only an estimate: separate seams need more vertices and the vector then grows.
    m_vertices.reserve(size_t(rows) * total + total + size_t(rows) + 1);
    m_indices.reserve(6 * size_t(rows) * total);
    bool previousEmitted = false;
    for (size_t k = 0; k < m_segments.size(); ++k) {
        const t_segment& s = m_segments[k];
        if (s.index != index) {
            previousEmitted = false;
            continue;
        }
        SharedNormal normals[2];
        if (smooth)
            calculateSmoothNormals(k, z0, z1, normals);
        else
            normals[0] = normals[1] = {false, leftNormal(s)};
        const bool reuse = smooth && normals[0].first && previousEmitted && m_vertices.size() >= size_t(rows + 1);
        // When reusing, base points at the last column of the previous segment and the loop skips
        // its own first column, so the index arithmetic below is the same in both cases.
        const size_t base = reuse ? m_vertices.size() - size_t(rows + 1) : m_vertices.size();
        const int c = columns[k];
        for (int i = 0; i <= c; ++i) {
            if (i == 0 && reuse)
                continue;
            const float t = float(i) / float(c);
            const Ogre::Vector3 normal = normalisedOrRaw(normals[0].second * (1.0f - t) + normals[1].second * t);
            // The last column takes the start point exactly instead of an interpolated value.
            // Rounding could otherwise leave it slightly off the next segment's end and open a
            // crack; the last row takes z1 for the same reason.
            const float x = i == c ? s.start.x : s.end.x + (s.start.x - s.end.x) * float(i) / float(c);
            const float y = i == c ? s.start.y : s.end.y + (s.start.y - s.end.y) * float(i) / float(c);
            const float u = i == c ? s.startU : s.endU + (s.startU - s.endU) * float(i) / float(c);
            for (int r = 0; r <= rows; ++r) {
                const float z = r == rows ? z1 : z0 + (z1 - z0) * float(r) / float(rows);
                m_vertices.push_back(makeVertex({x, y, z}, normal, u, z - vOffset));
            }
        }
        for (int a = 0; a < c; ++a)
            for (int b = 0; b < rows; ++b) {
                // p is row b of column a, and q is the same row one column nearer the start. With
                // three rows a column has four vertices, so column 1, row 0 is base + 4 and its q
                // is base + 8.
                const uint32_t p = uint32_t(base + size_t(a) * size_t(rows + 1)) + uint32_t(b);
                const uint32_t q = p + uint32_t(rows + 1);
                m_indices.insert(m_indices.end(), {p, q, p + 1, p + 1, q, q + 1});
            }
        previousEmitted = true;
    }
}

// --- Lids ---

void CMeshGenerator::addPlanarStrip(size_t base, bool down, const std::vector<CXPoint>& plan) {
    for (size_t j = 2; j < plan.size(); ++j) {
        const CXPoint &a = plan[j - 2], &b = plan[j - 1], &c = plan[j];
        // Twice the signed area of the triangle, positive when it runs counter-clockwise from
        // above. Triangles without area are dropped.
        const double turn = double(b.x - a.x) * double(c.y - a.y) - double(b.y - a.y) * double(c.x - a.x);
        if (turn == 0.0)
            continue;
        // The clipper's strips promise no winding: wind each triangle by its corners.
        uint32_t i0 = uint32_t(base + j - 2), i1 = uint32_t(base + j - 1);
        // An upward lid needs counter-clockwise triangles, a downward one clockwise. For (0, 0),
        // (0, 1), (1, 0) the turn is -1, so an upward lid swaps the first two corners.
        if ((turn < 0.0) != down)
            std::swap(i0, i1);
        m_indices.insert(m_indices.end(), {i0, i1, uint32_t(base + j)});
    }
}

// The callback may run several times, so it has to clear the arrays itself and read
// m_tessellationStep anew on each run.
template <class Triangulate> void CMeshGenerator::fitSubdivision(bool subdivide, const Triangulate& triangulate) {
    triangulate();
    if (!subdivide || m_tessellationStep <= 0.0f)
        return;
    const float step = m_tessellationStep;
    // A finer grid than 16-bit indices reach is coarsened rather than dropped, while coarsening
    // still pays: where the outline's own vertices are most of them (a ground around thousands of
    // walls), a coarser grid takes hardly any away and each try costs a whole triangulation.
    for (int guard = 0; m_vertices.size() > kMaxSubMeshVertices && guard < 16; ++guard) {
        const size_t before = m_vertices.size();
        m_tessellationStep *= 2.0f;
        triangulate();
        // Stops when a doubled step removes less than a tenth: 200000 vertices falling to 185000
        // end the loop, falling to 150000 they go on. Whatever is still too large is split by
        // createSubMeshImpl.
        if (m_vertices.size() * 10 > before * 9)
            break;
    }
    // The coarser step was for this lid only; later lids and sides start again from the configured
    // one.
    m_tessellationStep = step;
}

// Fills the contour at height z. Texture coordinates come from plan x and y, with x negated for a
// downward lid because it is seen mirrored from below: x = 3 with uOffset 1 gives u = -2. With
// endNormals the normals fade across the width from the first to the second.
void CMeshGenerator::triangulateLid(const CPolyContour& contour, float z, bool down, float uOffset, bool subdivide,
                                    const std::pair<Ogre::Vector3, Ogre::Vector3>* endNormals) {
    fitSubdivision(subdivide, [&] {
        m_vertices.clear();
        m_indices.clear();
        const Ogre::Vector3 normal(0.0f, 0.0f, down ? -1.0f : 1.0f);
        const CXRect bounds = contour.getBounds();
        // The last condition rejects a width that float addition loses beside the origin, such as
        // 1 at 100000000. All vertices then keep the flat normal.
        const bool blended = endNormals && bounds.size.width > 0.0f && bounds.size.height > 0.0f &&
                             (bounds.origin.x + bounds.size.width) - bounds.origin.x != 0.0f;
        CTriStrips strips;
        contour.getTristrip(&strips, subdivide ? double(m_tessellationStep) : -1.0);
        const float k = down ? -1.0f : 1.0f;
        std::vector<CXPoint> plan;
        for (int s = 0; s < strips.getStripCount(); ++s) {
            const gpc_vertex_list* strip = strips.getStripVertices(s);
            if (!strip || strip->num_vertices <= 2)
                continue;
            const size_t base = m_vertices.size();
            plan.clear();
            for (int v = 0; v < strip->num_vertices; ++v) {
                const float x = float(strip->vertex[v].x), y = float(strip->vertex[v].y);
                Ogre::Vector3 n = normal;
                if (blended) {
                    // Runs from 0 at the left edge of the bounds to 1 at the right: with origin 2
                    // and width 4, x = 3 gives 0.25, three parts of the first normal to one of the
                    // second.
                    const float t = (x - bounds.origin.x) / bounds.size.width;
                    n = normalisedOrRaw(endNormals->first * (1.0f - t) + endNormals->second * t);
                }
                m_vertices.push_back(makeVertex({x, y, z}, n, x * k + uOffset, y));
                plan.emplace_back(x, y);
            }
            addPlanarStrip(base, down, plan);
        }
    });
}

// For points already in strip order, which keep their own heights. Here the winding is trusted to
// alternate instead of being tested as in addPlanarStrip, so the first three points must run
// counter-clockwise from above. Fewer than three leave the arrays empty.
void CMeshGenerator::triangulateLidStrip(const std::vector<Ogre::Vector3>& points, bool down, float uOffset) {
    m_vertices.clear();
    m_indices.clear();
    if (points.size() < 3)
        return;
    m_vertices.reserve(points.size());
    m_indices.reserve(3 * (points.size() - 2));
    const Ogre::Vector3 normal(0.0f, 0.0f, down ? -1.0f : 1.0f);
    const float k = down ? -1.0f : 1.0f;
    for (const Ogre::Vector3& p : points)
        m_vertices.push_back(makeVertex(p, normal, p.x * k + uOffset, p.y));
    const uint32_t f = down ? 1 : 0;
    for (uint32_t j = 2; j < points.size(); ++j) {
        // Every second triangle of a strip is reversed, so its first two corners swap. Upwards,
        // four points give 0, 1, 2 and 2, 1, 3; downwards the parity shifts and gives 1, 0, 2 and
        // 1, 2, 3.
        if ((j + f) % 2 == 0)
            m_indices.insert(m_indices.end(), {j - 2, j - 1, j});
        else
            m_indices.insert(m_indices.end(), {j - 1, j - 2, j});
    }
}

// --- Vertex transforms ---

void CMeshGenerator::applyWorldTransform(const Ogre::Quaternion& q) {
    for (t_vertex& v : m_vertices) {
        const Ogre::Vector3 p = q * Ogre::Vector3(v.position), n = q * Ogre::Vector3(v.normal);
        std::copy(p.ptr(), p.ptr() + 3, v.position);
        std::copy(n.ptr(), n.ptr() + 3, v.normal);
    }
}

void CMeshGenerator::applyWorldTransform(const Ogre::Matrix4& m) {
    Ogre::Matrix3 rotation = m.linear();
    // A quaternion cannot express a mirroring. Negating all nine entries flips the determinant's
    // sign and leaves a proper rotation, and it turns the normals to the side that the mirrored
    // triangles now face. Positions still go through the unchanged matrix below.
    if (rotation.Determinant() < 0.0f)
        rotation = rotation * -1.0f;
    Ogre::Quaternion q;
    q.FromRotationMatrix(rotation);
    const Ogre::Matrix3 linear = m.linear();
    const Ogre::Vector3 translation = m.getTrans();
    for (t_vertex& v : m_vertices) {
        const Ogre::Vector3 p = linear * Ogre::Vector3(v.position) + translation, n = q * Ogre::Vector3(v.normal);
        std::copy(p.ptr(), p.ptr() + 3, v.position);
        std::copy(n.ptr(), n.ptr() + 3, v.normal);
    }
}

// Drops each vertex straight down onto the plane. The ray's direction has unit length, so the hit
// distance is the drop in z: from 10 onto a level plane at 4 it is 6. A vertex below the plane
// stays where it is, so the starting height must lie above it. Texture coordinates remain those of
// the flat plan.
void CMeshGenerator::applyProjection2Plane(const Ogre::Plane& plane) {
    for (t_vertex& v : m_vertices) {
        const Ogre::Ray ray(Ogre::Vector3(v.position), Ogre::Vector3::NEGATIVE_UNIT_Z);
        const std::pair<bool, Ogre::Real> hit = Ogre::Math::intersects(ray, plane);
        if (hit.first && hit.second >= 0.0f)
            v.position[2] -= hit.second;
        std::copy(plane.normal.ptr(), plane.normal.ptr() + 3, v.normal);
    }
}

void CMeshGenerator::applyTextureTransform(const Ogre::Matrix3& m) {
    for (t_vertex& v : m_vertices) {
        // Both values are read first because the second row needs the old u. The matrix's third
        // row is not used.
        const float u = v.uv[0], w = v.uv[1];
        v.uv[0] = m[0][0] * u + m[0][1] * w + m[0][2];
        v.uv[1] = m[1][0] * u + m[1][1] * w + m[1][2];
    }
}

// --- Sub-meshes ---

bool CMeshGenerator::createSubMeshImpl(Ogre::Mesh* mesh, const std::string& name, const Ogre::Matrix3* textureMatrix) {
    if (m_indices.size() < 3 || m_vertices.size() < 3)
        return true;
    if (!mesh)
        return false;
    if (textureMatrix)
        applyTextureTransform(*textureMatrix);
    Ogre::Vector3 low(std::numeric_limits<float>::max()), high(-std::numeric_limits<float>::max());
    for (const t_vertex& v : m_vertices) {
        low.makeFloor(Ogre::Vector3(v.position));
        high.makeCeil(Ogre::Vector3(v.position));
    }
    // Earlier bounds count only when the mesh already has sub-meshes, so a generator reused for a
    // new mesh starts afresh. This has to be asked before createOneSubMesh adds one. m_bounds
    // holds the low corner, then the high one.
    if (mesh->getNumSubMeshes() > 0) {
        low.makeFloor(Ogre::Vector3(m_bounds));
        high.makeCeil(Ogre::Vector3(m_bounds + 3));
    }
    std::copy(low.ptr(), low.ptr() + 3, m_bounds);
    std::copy(high.ptr(), high.ptr() + 3, m_bounds + 3);

    if (m_vertices.size() <= kMaxSubMeshVertices) {
        const std::vector<uint16_t> indices(m_indices.begin(), m_indices.end());
        if (!createOneSubMesh(mesh, name, m_vertices, indices))
            return false;
    } else {
        // More vertices than 16-bit indices reach: the triangles go into several sub-meshes, the
        // first under the name, the others under the name followed by "/1", "/2", ...
        std::vector<t_vertex> vertices;
        std::vector<uint16_t> indices;
        std::unordered_map<uint32_t, uint16_t> renumbered;
        int piece = 0;
        auto flush = [&]() {
            // The final flush may find nothing left, and an empty piece must not become a
            // sub-mesh.
            if (indices.empty())
                return true;
            const std::string pieceName = piece == 0 ? name : name + "/" + std::to_string(piece);
            ++piece;
            const bool made = createOneSubMesh(mesh, pieceName, vertices, indices);
            vertices.clear();
            indices.clear();
            renumbered.clear();
            return made;
        };
        for (size_t t = 0; t + 2 < m_indices.size(); t += 3) {
            size_t fresh = 0;
            for (size_t c = 0; c < 3; ++c)
                fresh += renumbered.count(m_indices[t + c]) ? 0 : 1;
            // Flushing before the triangle is added keeps all three corners in one piece. The map
            // is empty afterwards, so corners shared with the previous piece are copied again.
            if (vertices.size() + fresh > kMaxSubMeshVertices && !flush())
                return false;
            for (size_t c = 0; c < 3; ++c) {
                const uint32_t old = m_indices[t + c];
                // The new number is used only if this piece does not hold the vertex yet;
                // otherwise emplace keeps the earlier one.
                auto [it, added] = renumbered.emplace(old, uint16_t(vertices.size()));
                if (added)
                    vertices.push_back(m_vertices[old]);
                indices.push_back(it->second);
            }
        }
        if (!flush())
            return false;
    }
    mesh->_setBounds(Ogre::AxisAlignedBox(low, high), true);
    return true;
}

// Expects at most as many vertices as 16-bit indices can address, which createSubMeshImpl ensures.
// The sub-mesh takes ownership of the VertexData allocated here.
bool CMeshGenerator::createOneSubMesh(Ogre::Mesh* mesh, const std::string& name, const std::vector<t_vertex>& vertices,
                                      const std::vector<uint16_t>& indices) {
    Ogre::SubMesh* sub = mesh->createSubMesh(name);
    if (!sub)
        return false;
    sub->useSharedVertices = false;
    sub->vertexData = new Ogre::VertexData;
    sub->vertexData->vertexStart = 0;
    sub->vertexData->vertexCount = vertices.size();
    Ogre::VertexDeclaration* declaration = sub->vertexData->vertexDeclaration;
    // Position, normal and texture coordinates lie interleaved in one buffer. The offsets 0, 12
    // and 24 mirror the float layout of t_vertex, so both must change together.
    declaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    declaration->addElement(0, 12, Ogre::VET_FLOAT3, Ogre::VES_NORMAL);
    declaration->addElement(0, 24, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES, 0);
    const bool system = (m_meshType & MT_SystemMemory) != 0;
    // System-memory meshes use the default buffer manager when the globals provide one and need no
    // shadow copy. Others get a shadow buffer, through which write-only data can still be read
    // back.
    Ogre::HardwareBufferManagerBase* manager = Ogre::HardwareBufferManager::getSingletonPtr();
    if (system)
        if (CGlobals* globals = CGlobals::getSingletonPtr(); globals && globals->getDefaultHardwareBufferManager())
            manager = globals->getDefaultHardwareBufferManager();
    if (!manager)
        return false;
    Ogre::HardwareVertexBufferSharedPtr vertexBuffer = manager->createVertexBuffer(
        sizeof(t_vertex), vertices.size(), Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, !system);
    vertexBuffer->writeData(0, vertices.size() * sizeof(t_vertex), vertices.data(), true);
    sub->vertexData->vertexBufferBinding->setBinding(0, vertexBuffer);
    sub->indexData->indexStart = 0;
    sub->indexData->indexCount = indices.size();
    sub->indexData->indexBuffer = manager->createIndexBuffer(Ogre::HardwareIndexBuffer::IT_16BIT, indices.size(),
                                                             Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, !system);
    sub->indexData->indexBuffer->writeData(0, indices.size() * sizeof(uint16_t), indices.data(), true);
    return true;
}

bool CMeshGenerator::createSideSubMesh(Ogre::Mesh* mesh, const std::string& name, float z0, float z1, float vOffset,
                                       int index, bool upright, const Ogre::Matrix3* textureMatrix, bool smooth) {
    triangulateSide(z0, z1, vOffset, index, smooth);
    if (upright)
        applyWorldTransform(Ogre::Quaternion(Ogre::Radian(kQuarterTurn), Ogre::Vector3::UNIT_X));
    return createSubMeshImpl(mesh, name, textureMatrix);
}

// endNormals are given in the lid's own plan, before the upright turn, which rotates them along
// with the vertices.
bool CMeshGenerator::createLidSubMesh(Ogre::Mesh* mesh, const std::string& name, const CPolyContour& contour, float z,
                                      bool down, bool upright, const Ogre::Matrix3* textureMatrix, float uOffset,
                                      bool subdivide, const std::pair<Ogre::Vector3, Ogre::Vector3>* endNormals) {
    triangulateLid(contour, z, down, uOffset, subdivide, endNormals);
    if (upright)
        applyWorldTransform(Ogre::Quaternion(Ogre::Radian(kQuarterTurn), Ogre::Vector3::UNIT_X));
    return createSubMeshImpl(mesh, name, textureMatrix);
}

bool CMeshGenerator::createWallPlaneSubMesh(Ogre::Mesh* mesh, const std::string& name, const CPolyContour& contour,
                                            float z, const Ogre::Plane& plane, const Ogre::Matrix3* textureMatrix,
                                            bool subdivide) {
    triangulateLid(contour, z, false, 0.0f, subdivide);
    applyProjection2Plane(plane);
    return createSubMeshImpl(mesh, name, textureMatrix);
}

// The contour is filled at height zero and the matrix alone places it in space. Texture
// coordinates are taken before that, so they follow the contour's own axes.
bool CMeshGenerator::createPolySideSubMesh(Ogre::Mesh* mesh, const std::string& name, const CPolyContour& contour,
                                           bool down, const Ogre::Matrix4& transform,
                                           const Ogre::Matrix3* textureMatrix, float uOffset, bool subdivide) {
    triangulateLid(contour, 0.0f, down, uOffset, subdivide);
    applyWorldTransform(transform);
    return createSubMeshImpl(mesh, name, textureMatrix);
}

bool CMeshGenerator::createSlopeSubMesh(Ogre::Mesh* mesh, const std::string& name, const CPolyContour& contour,
                                        bool down, const Ogre::Matrix4& transform, const Ogre::Matrix3* textureMatrix,
                                        bool subdivide) {
    triangulateLid(contour, 0.0f, down, 0.0f, subdivide);
    applyWorldTransform(transform);
    return createSubMeshImpl(mesh, name, textureMatrix);
}

// --- Names and resource groups ---

const char* CMeshGenerator::unsigned2string(unsigned value, char buffer[16], unsigned zeros) {
    static const char* const table[16] = {"0000", "0001", "0002",  "0003",  "0004",  "0005",  "0006",  "0007",
                                          "0008", "0009", "00010", "00011", "00012", "00013", "00014", "00015"};
    zeros = std::min(zeros, 3u);
    const char* text = table[0];
    if (value < 16) {
        text = table[value];
    } else {
        std::snprintf(buffer, 16, "000%u", value);
        text = buffer;
    }
    // Each text starts with three zeros, and skipping some of them leaves the number asked for.
    return text + (3 - zeros);
}

// Creating a group that exists would throw, so the check allows repeated calls. Every name
// getResourceGroup returns must be in this list.
void CMeshGenerator::initResourceGroups() {
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    for (const char* group : {"Other", "BuildingSlabs", "Openings", "RoomSlabs", "RoofSides", "SlabOpenings", "Walls",
                              "WallPanels", "Moldings", "BuildingBlocks", "MREs"}) {
        if (!groups.resourceGroupExists(group))
            groups.createResourceGroup(group, true);
    }
}

// Classes without a case of their own share "Other". The results are string literals, so callers
// neither copy nor free them.
const char* CMeshGenerator::getResourceGroup(EClassIdentification classId) {
    switch (classId) {
    case ECI_Wall:
        return "Walls";
    case ECI_RoomSlab:
        return "RoomSlabs";
    case ECI_Opening:
    case ECI_OpenFilling:
    case ECI_Door:
    case ECI_Window:
        return "Openings";
    case ECI_Moulding:
        return "Moldings";
    case ECI_BuildingSlab:
        return "BuildingSlabs";
    case ECI_SlabOpening:
        return "SlabOpenings";
    case ECI_WallPanel:
        return "WallPanels";
    case ECI_RoofSide:
        return "RoofSides";
    case ECI_PathBasedBlock:
        return "BuildingBlocks";
    default:
        return "Other";
    }
}

} // namespace zelkcore
