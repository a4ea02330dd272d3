#include "Platform/PolygonClipper/Tessellation.h"

#include "Platform/PolygonClipper/ClipperConversion.h"

#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <memory>
#include <new>
#include <vector>

// GLU's callbacks carry a calling-convention macro that only Windows defines.
#ifndef CALLBACK
#define CALLBACK
#endif

namespace polyclip {

namespace {

using Coordinates = std::array<GLdouble, 3>;

struct TessellationState {
    std::vector<gpc_vertex> corners; // three per triangle
    std::deque<Coordinates> created; // vertices the tessellator makes where edges cross
    bool failed = false;
    bool outOfMemory = false;
};

// Exceptions must not unwind through the tessellator's C frames: the callbacks note them instead.
template <class F> void guarded(TessellationState* state, F&& body) {
    try {
        body();
    } catch (...) {
        state->outOfMemory = true;
    }
}

void CALLBACK onBegin(GLenum, void*) {}

void CALLBACK onVertex(void* vertex, void* data) {
    const GLdouble* xyz = static_cast<const GLdouble*>(vertex);
    TessellationState* state = static_cast<TessellationState*>(data);
    guarded(state, [&] { state->corners.push_back({xyz[0], xyz[1]}); });
}

// Registering an edge-flag callback makes the tessellator emit plain triangles only, no fans or
// strips, which is what the strips handed out are made of.
void CALLBACK onEdgeFlag(GLboolean, void*) {}

void CALLBACK onEnd(void*) {}

void CALLBACK onCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* data) {
    static Coordinates fallback{};
    TessellationState* state = static_cast<TessellationState*>(data);
    *out = fallback.data();
    guarded(state, [&] {
        state->created.push_back({coords[0], coords[1], coords[2]});
        *out = state->created.back().data();
    });
}

void CALLBACK onError(GLenum, void* data) { static_cast<TessellationState*>(data)->failed = true; }

struct TessellatorDeleter {
    void operator()(GLUtesselator* tess) const { gluDeleteTess(tess); }
};

template <class F> _GLUfuncptr callback(F function) { return reinterpret_cast<_GLUfuncptr>(function); }

ClipStatus writeTriangles(const std::vector<gpc_vertex>& corners, gpc_tristrip* result) {
    const size_t triangles = corners.size() / 3;
    if (triangles == 0)
        return ClipStatus::ok;
    result->strip = static_cast<gpc_vertex_list*>(std::calloc(triangles, sizeof(gpc_vertex_list)));
    if (!result->strip)
        return ClipStatus::outOfMemory;
    for (size_t t = 0; t < triangles; ++t) {
        gpc_vertex* vertices = static_cast<gpc_vertex*>(std::malloc(3 * sizeof(gpc_vertex)));
        if (!vertices) {
            gpc_free_tristrip(result);
            return ClipStatus::outOfMemory;
        }
        for (int k = 0; k < 3; ++k)
            vertices[k] = corners[3 * t + static_cast<size_t>(k)];
        result->strip[t] = {3, vertices};
        result->num_strips = static_cast<int>(t + 1);
    }
    return ClipStatus::ok;
}

} // namespace

namespace {

// One ring handed to the tessellator, walked backwards when `reverse` is set.
struct Ring {
    const ClipperLib::Path* path;
    bool reverse;
};

ClipStatus tessellateRings(const std::vector<Ring>& rings, GLdouble windingRule, gpc_tristrip* result) {
    result->num_strips = 0;
    result->strip = nullptr;
    try {
        // The tessellator keeps pointers to the coordinates until the polygon ends, so they are
        // all laid out before it starts.
        std::vector<Coordinates> coordinates;
        size_t total = 0;
        for (const Ring& ring : rings)
            total += ring.path->size();
        if (total == 0)
            return ClipStatus::ok;
        coordinates.reserve(total);

        std::unique_ptr<GLUtesselator, TessellatorDeleter> tess(gluNewTess());
        if (!tess)
            return ClipStatus::outOfMemory;
        gluTessCallback(tess.get(), GLU_TESS_BEGIN_DATA, callback(&onBegin));
        gluTessCallback(tess.get(), GLU_TESS_VERTEX_DATA, callback(&onVertex));
        gluTessCallback(tess.get(), GLU_TESS_EDGE_FLAG_DATA, callback(&onEdgeFlag));
        gluTessCallback(tess.get(), GLU_TESS_END_DATA, callback(&onEnd));
        gluTessCallback(tess.get(), GLU_TESS_COMBINE_DATA, callback(&onCombine));
        gluTessCallback(tess.get(), GLU_TESS_ERROR_DATA, callback(&onError));
        gluTessProperty(tess.get(), GLU_TESS_WINDING_RULE, windingRule);
        gluTessNormal(tess.get(), 0.0, 0.0, 1.0);

        TessellationState state;
        state.corners.reserve(3 * total);
        gluTessBeginPolygon(tess.get(), &state);
        for (const Ring& ring : rings) {
            const ClipperLib::Path& path = *ring.path;
            const size_t n = path.size();
            gluTessBeginContour(tess.get());
            for (size_t v = 0; v < n; ++v) {
                const ClipperLib::IntPoint& point = path[ring.reverse ? n - 1 - v : v];
                coordinates.push_back({toMetres(point.X), toMetres(point.Y), 0.0});
                gluTessVertex(tess.get(), coordinates.back().data(), coordinates.back().data());
            }
            gluTessEndContour(tess.get());
        }
        gluTessEndPolygon(tess.get());
        if (state.outOfMemory)
            return ClipStatus::outOfMemory;
        if (state.failed)
            return ClipStatus::failed;
        return writeTriangles(state.corners, result);
    } catch (const std::bad_alloc&) {
        gpc_free_tristrip(result);
        return ClipStatus::outOfMemory;
    }
}

// Exact orientation of c against the line a→b on the integer grid: the products of grid
// differences need more than 64 bits.
int orientation(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b, const ClipperLib::IntPoint& c) {
    const __int128 cross = __int128(b.X - a.X) * (c.Y - a.Y) - __int128(b.Y - a.Y) * (c.X - a.X);
    return cross > 0 ? 1 : (cross < 0 ? -1 : 0);
}

struct Segment {
    ClipperLib::IntPoint from, to;
    ClipperLib::cInt minX, maxX, minY, maxY;
    size_t ring, index; // the segment from vertex `index` to the next of its ring
};

// Whether closed segments s and t share any point.
bool touch(const Segment& s, const Segment& t) {
    const int o1 = orientation(s.from, s.to, t.from), o2 = orientation(s.from, s.to, t.to);
    const int o3 = orientation(t.from, t.to, s.from), o4 = orientation(t.from, t.to, s.to);
    if (o1 == 0 && o2 == 0)
        return true; // collinear and, with overlapping boxes, sharing a point
    return o1 * o2 <= 0 && o3 * o4 <= 0;
}

// Segments that follow each other in one ring share their common vertex; they may touch only
// there, so collinear ones must go on in the same direction.
bool adjacentTouchOnlyAtTheirVertex(const Segment& s, const Segment& t) {
    if (orientation(s.from, s.to, t.to) != 0 || orientation(t.from, t.to, s.from) != 0)
        return true;
    const __int128 along = __int128(s.to.X - s.from.X) * (t.to.X - t.from.X) +
                           __int128(s.to.Y - s.from.Y) * (t.to.Y - t.from.Y);
    return along > 0;
}

} // namespace

ClipStatus tessellate(const ClipperLib::PolyTree& tree, gpc_tristrip* result) {
    std::vector<Ring> rings;
    for (const ClipperLib::PolyNode* node = tree.GetFirst(); node; node = node->GetNext())
        if (node->Contour.size() >= 3)
            rings.push_back({&node->Contour, ClipperLib::Orientation(node->Contour) == node->IsHole()});
    // Outer contours run counter-clockwise and holes clockwise, so the inside is where the winding
    // number is positive.
    return tessellateRings(rings, GLU_TESS_WINDING_POSITIVE, result);
}

bool arePathsSimple(const ClipperLib::Paths& paths) {
    std::vector<Segment> segments;
    std::vector<size_t> ringSizes;
    try {
        size_t total = 0;
        for (const ClipperLib::Path& path : paths)
            total += path.size();
        segments.reserve(total);
        for (size_t r = 0; r < paths.size(); ++r) {
            const ClipperLib::Path& path = paths[r];
            if (path.size() < 3 || ClipperLib::Area(path) == 0.0)
                return false;
            for (size_t v = 0; v < path.size(); ++v) {
                const ClipperLib::IntPoint& a = path[v];
                const ClipperLib::IntPoint& b = path[(v + 1) % path.size()];
                if (a == b)
                    return false;
                segments.push_back({a, b, std::min(a.X, b.X), std::max(a.X, b.X), std::min(a.Y, b.Y),
                                    std::max(a.Y, b.Y), r, v});
            }
            ringSizes.push_back(path.size());
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    // A sweep along x: only segments whose boxes overlap are compared.
    std::sort(segments.begin(), segments.end(), [](const Segment& s, const Segment& t) { return s.minX < t.minX; });
    for (size_t i = 0; i < segments.size(); ++i) {
        const Segment& s = segments[i];
        for (size_t j = i + 1; j < segments.size() && segments[j].minX <= s.maxX; ++j) {
            const Segment& t = segments[j];
            if (t.maxY < s.minY || t.minY > s.maxY)
                continue;
            const size_t n = ringSizes[s.ring];
            const bool adjacent =
                s.ring == t.ring && ((s.index + 1) % n == t.index || (t.index + 1) % n == s.index);
            if (adjacent ? !adjacentTouchOnlyAtTheirVertex(s, t) : touch(s, t))
                return false;
        }
    }
    return true;
}

ClipStatus tessellateSimple(const ClipperLib::Paths& paths, gpc_tristrip* result) {
    std::vector<Ring> rings;
    rings.reserve(paths.size());
    for (const ClipperLib::Path& path : paths)
        rings.push_back({&path, false});
    return tessellateRings(rings, GLU_TESS_WINDING_ODD, result);
}

} // namespace polyclip
