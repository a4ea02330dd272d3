/*
 * Measures the two underlying libraries with as little around them as possible, so that the cost
 * of the polygon layer can be told apart from theirs. One path feeds rings to a GLU tessellator
 * and counts the triangles its callbacks collect. The other first converts rings to integer paths
 * and then runs a boolean on them, so that the conversion can be kept out of the timed part.
 * Prepared rings belong to the caller until they are handed to release.
 */
#include "Platform/PolygonClipper/bench/ReferenceBaselines.h"

#include <GL/glu.h>
#include <clipper.hpp>

#include <array>
#include <deque>

#ifndef CALLBACK
#define CALLBACK
#endif

namespace polyclip::baseline {

namespace {

// The corners come in threes, one triple per triangle. The combined vertices sit in a deque
// because GLU keeps the address of each one, and push_back on a deque does not move earlier
// elements.
struct Collected {
    std::vector<std::array<double, 2>> corners;
    std::deque<std::array<double, 3>> created;
};

void CALLBACK onVertex(void* vertex, void* data) {
    const double* xyz = static_cast<const double*>(vertex);
    static_cast<Collected*>(data)->corners.push_back({xyz[0], xyz[1]});
}
void CALLBACK onEdgeFlag(GLboolean, void*) {}
void CALLBACK onCombine(GLdouble c[3], void*[4], GLfloat[4], void** out, void* data) {
    Collected* collected = static_cast<Collected*>(data);
    collected->created.push_back({c[0], c[1], c[2]});
    *out = collected->created.back().data();
}

template <class F> _GLUfuncptr callback(F f) { return reinterpret_cast<_GLUfuncptr>(f); }

} // namespace

size_t triangulateWithGlu(const std::vector<Ring>& rings) {
    std::vector<std::array<double, 3>> coordinates;
    size_t total = 0;
    for (const Ring& ring : rings)
        total += ring.size();
    // GLU holds pointers into this vector until the polygon ends, so it must not reallocate while
    // the rings are fed.
    coordinates.reserve(total);

    GLUtesselator* tess = gluNewTess();
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, callback(&onVertex));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, callback(&onEdgeFlag));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, callback(&onCombine));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_POSITIVE);
    gluTessNormal(tess, 0, 0, 1);
    Collected collected;
    collected.corners.reserve(3 * total);
    gluTessBeginPolygon(tess, &collected);
    for (const Ring& ring : rings) {
        gluTessBeginContour(tess);
        for (const auto& [x, y] : ring) {
            coordinates.push_back({x, y, 0});
            gluTessVertex(tess, coordinates.back().data(), coordinates.back().data());
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    return collected.corners.size() / 3;
}

struct IntegerRings {
    ClipperLib::Paths paths;
};

IntegerRings* prepareForClipper(const std::vector<Ring>& rings) {
    auto* prepared = new IntegerRings;
    for (const Ring& ring : rings) {
        ClipperLib::Path path;
        // The cast truncates towards zero: 1.2345678 becomes 1234567, not 1234568.
        for (const auto& [x, y] : ring)
            path.emplace_back(static_cast<ClipperLib::cInt>(x * 1e6), static_cast<ClipperLib::cInt>(y * 1e6));
        prepared->paths.push_back(std::move(path));
    }
    return prepared;
}

void release(IntegerRings* rings) { delete rings; }

size_t clipWithClipper(int op, const IntegerRings* subject, const IntegerRings* clip) {
    // The order follows the numbering of gpc_op. The mask below keeps the index within the four
    // entries, so an op of 5 would read entry 1, the intersection.
    static const ClipperLib::ClipType types[] = {ClipperLib::ctDifference, ClipperLib::ctIntersection,
                                                 ClipperLib::ctXor, ClipperLib::ctUnion};
    ClipperLib::Clipper clipper;
    clipper.AddPaths(subject->paths, ClipperLib::ptSubject, true);
    clipper.AddPaths(clip->paths, ClipperLib::ptClip, true);
    ClipperLib::PolyTree tree;
    clipper.Execute(types[op & 3], tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    return static_cast<size_t>(tree.Total());
}

} // namespace polyclip::baseline
