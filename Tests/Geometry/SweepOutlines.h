#pragma once

// Outlines for the sloped-surface sweep: clockwise rings (y up), so that the interior lies to the
// right of every edge, each edge with its stack of (inverse slope, height) segments.

#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Geometry/CPolyHedronBuilder.h"

#include <cmath>
#include <utility>
#include <vector>

namespace sweeptest {

using zelkcore::CBasePolyHedronBuilder;
using zelkcore::Precise::Vector2;

struct Edge : CBasePolyHedronBuilder::BaseEdge {
    std::vector<std::pair<double, double>> segments{{1.0, 1e6}};
    unsigned getSegmentsCount() const override { return unsigned(segments.size()); }
    std::pair<double, double> getSegmentInverseSlopeAndHeight(unsigned segment) const override {
        return segments[segment];
    }
};

struct Outline : CBasePolyHedronBuilder::BaseContour {
    std::vector<std::vector<Vector2>> rings;
    std::vector<std::vector<Edge>> edges;
    bool segmented = false;

    Outline() = default;
    // One ring whose edges all rise with the same inverse slope.
    Outline(std::vector<Vector2> ring, double inverseSlope) { addRing(std::move(ring), inverseSlope); }

    void addRing(std::vector<Vector2> ring, double inverseSlope) {
        std::vector<Edge> ringEdges(ring.size());
        for (Edge& e : ringEdges)
            e.segments = {{inverseSlope, 1e6}};
        rings.push_back(std::move(ring));
        edges.push_back(std::move(ringEdges));
    }

    unsigned getContoursCount() const override { return unsigned(rings.size()); }
    unsigned getContourEdgeCount(unsigned contour) const override { return unsigned(rings[contour].size()); }
    Vector2 getContourEdgePt0(unsigned contour, unsigned edge) const override { return rings[contour][edge]; }
    bool areContourEdgeSidesSegmented() const override { return segmented; }
    const CBasePolyHedronBuilder::BaseEdge* getContourEdge(unsigned contour, unsigned edge) const override {
        return &edges[contour][edge];
    }
};

inline std::vector<Vector2> rectangle(double width, double depth) {
    return {{0, 0}, {0, depth}, {width, depth}, {width, 0}};
}

// An L: a width x depth rectangle without its top right quarter of arm x arm.
inline std::vector<Vector2> lShape(double width, double depth, double arm) {
    return {{0, 0}, {0, depth}, {width - arm, depth}, {width - arm, depth - arm}, {width, depth - arm}, {width, 0}};
}

// A comb: `teeth` teeth 1 wide and `toothDepth` deep, 1 apart, on a back `backDepth` deep that
// runs one gap beyond the last tooth (4 x teeth + 2 vertices).
inline std::vector<Vector2> comb(int teeth, double toothDepth, double backDepth) {
    const double top = backDepth + toothDepth;
    std::vector<Vector2> ring{{0, 0}};
    for (int i = 0; i < teeth; ++i) {
        ring.push_back({2.0 * i, top});
        ring.push_back({2.0 * i + 1, top});
        ring.push_back({2.0 * i + 1, backDepth});
        ring.push_back({2.0 * i + 2, backDepth});
    }
    ring.push_back({2.0 * teeth, 0});
    return ring;
}

inline std::vector<Vector2> regularPolygon(int count, double radius) {
    std::vector<Vector2> ring;
    for (int i = 0; i < count; ++i) {
        const double a = -2.0 * M_PI * i / count; // clockwise
        ring.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return ring;
}

inline const polyclip::gpc_vertex_list& ringOf(const zelkcore::CPolyContour& contour, int index) {
    return contour.getPolygon().contour[index];
}

// Signed area of every contour, holes negative, each counted positive when clockwise.
inline double area(const zelkcore::CPolyContour& contour) {
    double total = 0.0;
    for (int i = 0; i < contour.getContourCount(); ++i) {
        const auto* list = &ringOf(contour, i);
        double a = 0.0;
        for (int k = 0; k < list->num_vertices; ++k) {
            const auto& p = list->vertex[k];
            const auto& q = list->vertex[(k + 1) % list->num_vertices];
            a += p.x * q.y - q.x * p.y;
        }
        a = std::abs(a) / 2.0;
        total += contour.getContourType(i) ? -a : a;
    }
    return total;
}

// Rows of a row-major 4x4 matrix that project a point to (x, y) and to (x, z).
inline constexpr float kPlan[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
inline constexpr float kFront[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
inline constexpr float kSideways[16] = {0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1};

} // namespace sweeptest
