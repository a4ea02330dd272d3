/*
 * Times triangulation and boolean operations on made-up contours, through CPolyContour and through
 * the GLU and Clipper baselines alone. Both sides start from the same rings, and the conversions
 * by contourOf and prepareForClipper are done before the timed loops. A list of rings must begin
 * with its outline, as contourOf flags each later ring as a hole.
 */
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/Geometry/CTriStrips.h"
#include "Platform/PolygonClipper/bench/ReferenceBaselines.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

using polyclip::baseline::Ring;
using zelkcore::CPolyContour;

constexpr double kTau = 2 * std::numbers::pi;

// n vertices round (cx, cy), counter-clockwise, with a wave of the given amplitude.
Ring wavyRing(double cx, double cy, double radius, double wave, int n) {
    Ring ring;
    for (int i = 0; i < n; ++i) {
        // Nine waves go round the ring: radius 30 and wave 1.5 keep r between 28.5 and 31.5. The
        // loop stops one step short of the full turn, so the first vertex is not repeated at the
        // end.
        const double a = kTau * i / n, r = radius + wave * std::sin(9 * a);
        ring.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return ring;
}

Ring reversed(const Ring& ring) { return Ring(ring.rbegin(), ring.rend()); }

// A plan of 700 vertices: an outline of 200 and 50 holes of 10, outline counter-clockwise and
// holes clockwise.
std::vector<Ring> planWithHoles() {
    std::vector<Ring> rings = {wavyRing(0, 0, 30, 1.5, 200)};
    // The centres lie 4 apart and a hole reaches at most 1.1 from its own, so the holes do not
    // touch. The farthest centre, (18, 8), puts its hole within about 20.8 of the middle, well
    // inside the outline's smallest radius of 28.5.
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 10; ++column)
            rings.push_back(reversed(wavyRing(-18 + 4 * column, -8 + 4 * row, 1, 0.1, 10)));
    return rings;
}

// 1,000 vertices: an outline of 500 and 10 holes of 50.
std::vector<Ring> thousandVertexContour(double dx, double dy) {
    std::vector<Ring> rings = {wavyRing(dx, dy, 20, 1, 500)};
    for (int h = 0; h < 10; ++h)
        rings.push_back(reversed(wavyRing(dx + 10 * std::cos(kTau * h / 10), dy + 10 * std::sin(kTau * h / 10), 1.5, 0.1, 50)));
    return rings;
}

CPolyContour contourOf(const std::vector<Ring>& rings) {
    CPolyContour contour;
    for (size_t i = 0; i < rings.size(); ++i) {
        std::vector<zelkcore::gpc_vertex> vertices;
        for (const auto& [x, y] : rings[i])
            vertices.push_back({x, y});
        contour.add_contour(vertices.data(), static_cast<int>(vertices.size()), i == 0 ? 0 : 1);
    }
    return contour;
}

void BM_TriangulatePlan_GluAlone(benchmark::State& state) {
    const std::vector<Ring> plan = planWithHoles();
    for (auto _ : state)
        benchmark::DoNotOptimize(polyclip::baseline::triangulateWithGlu(plan));
}
BENCHMARK(BM_TriangulatePlan_GluAlone)->Unit(benchmark::kMillisecond);

void BM_TriangulatePlan_CPolyContour(benchmark::State& state) {
    const CPolyContour plan = contourOf(planWithHoles());
    for (auto _ : state) {
        zelkcore::CTriStrips strips;
        plan.getTristrip(&strips, -1);
        benchmark::DoNotOptimize(strips.getStripCount());
    }
}
BENCHMARK(BM_TriangulatePlan_CPolyContour)->Unit(benchmark::kMillisecond);

void booleanWithClipperAlone(benchmark::State& state, int op) {
    auto* a = polyclip::baseline::prepareForClipper(thousandVertexContour(0, 0));
    // The shift by (7, 3) is about 7.6 long against a radius near 20, so the two outlines cross
    // and the operation has intersections to find.
    auto* b = polyclip::baseline::prepareForClipper(thousandVertexContour(7, 3));
    for (auto _ : state)
        benchmark::DoNotOptimize(polyclip::baseline::clipWithClipper(op, a, b));
    // The prepared inputs are raw pointers that each round reads again, so they are released only
    // after the loop.
    polyclip::baseline::release(a);
    polyclip::baseline::release(b);
}

void booleanWithCPolyContour(benchmark::State& state, zelkcore::gpc_op op) {
    const CPolyContour a = contourOf(thousandVertexContour(0, 0));
    const CPolyContour b = contourOf(thousandVertexContour(7, 3));
    for (auto _ : state) {
        // A new result for each round, so that no contours of the round before are in it.
        CPolyContour result;
        a.polygon_oper(op, b, result);
        benchmark::DoNotOptimize(result.getContourCount());
    }
}

void BM_Union1000_ClipperAlone(benchmark::State& state) { booleanWithClipperAlone(state, zelkcore::GPC_UNION); }
void BM_Union1000_CPolyContour(benchmark::State& state) { booleanWithCPolyContour(state, zelkcore::GPC_UNION); }
void BM_Intersection1000_ClipperAlone(benchmark::State& state) { booleanWithClipperAlone(state, zelkcore::GPC_INT); }
void BM_Intersection1000_CPolyContour(benchmark::State& state) { booleanWithCPolyContour(state, zelkcore::GPC_INT); }
BENCHMARK(BM_Union1000_ClipperAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Union1000_CPolyContour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Intersection1000_ClipperAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Intersection1000_CPolyContour)->Unit(benchmark::kMillisecond);

} // namespace
