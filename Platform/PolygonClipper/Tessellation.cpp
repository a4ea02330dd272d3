#include "Platform/PolygonClipper/Tessellation.h"

#include "Platform/PolygonClipper/ClipperConversion.h"

#include <GL/glu.h>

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

ClipStatus tessellate(const ClipperLib::PolyTree& tree, gpc_tristrip* result) {
    result->num_strips = 0;
    result->strip = nullptr;
    try {
        // The tessellator keeps pointers to the coordinates until the polygon ends, so they are
        // all laid out before it starts.
        std::vector<Coordinates> coordinates;
        size_t total = 0;
        for (const ClipperLib::PolyNode* node = tree.GetFirst(); node; node = node->GetNext())
            total += node->Contour.size();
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
        // Outer contours run counter-clockwise and holes clockwise below, so the inside is where
        // the winding number is positive.
        gluTessProperty(tess.get(), GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_POSITIVE);
        gluTessNormal(tess.get(), 0.0, 0.0, 1.0);

        TessellationState state;
        state.corners.reserve(3 * total);
        gluTessBeginPolygon(tess.get(), &state);
        for (const ClipperLib::PolyNode* node = tree.GetFirst(); node; node = node->GetNext()) {
            const ClipperLib::Path& path = node->Contour;
            if (path.size() < 3)
                continue;
            const bool reverse = ClipperLib::Orientation(path) == node->IsHole();
            const size_t n = path.size();
            gluTessBeginContour(tess.get());
            for (size_t v = 0; v < n; ++v) {
                const ClipperLib::IntPoint& point = path[reverse ? n - 1 - v : v];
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

} // namespace polyclip
