// The sloped-surface sweep raising a rectangle and combs to the top, next to CGAL's interior
// straight skeleton of the same outlines.
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Geometry/CPolyHedronBuilder.h"
#include "Core/Rooms/CRoofBuilder.h"
#include "Tests/Geometry/SweepOutlines.h"

#include "Platform/SolidKernel/reference/SkeletonReference.h"

#include <benchmark/benchmark.h>

namespace {

using namespace sweeptest;
using zelkcore::CSimplePolyHedronBuilder;

// Zero teeth picks the 10 by 6 rectangle and any other count a comb, so Arg(0) below is the
// rectangle and Arg(50) a comb of 50 teeth.
std::vector<Vector2> outlineOf(int teeth) { return teeth == 0 ? rectangle(10, 6) : comb(teeth, 3, 3); }

void BM_Sweep(benchmark::State& state) {
    const Outline outline(outlineOf(int(state.range(0))), 1.0);
    for (auto _ : state) {
        // Raising the sides changes the builder, so each iteration starts from a new one; its
        // construction and base contour are therefore part of the measured time. The contour has
        // to be in place before the sides are raised.
        CSimplePolyHedronBuilder builder(outline, 0.0);
        builder.addBaseContour(0.0, 0);
        benchmark::DoNotOptimize(builder.buildUpSegmentedSidesToElevation(1000.0, true));
    }
    state.SetLabel(std::to_string(outline.rings[0].size()) + " vertices");
}
BENCHMARK(BM_Sweep)->Arg(0)->Arg(16)->Arg(50)->Unit(benchmark::kMillisecond);

// The same sweep as BM_Sweep, followed by reading one projected contour per side. Set against
// BM_Sweep at 50 teeth, the difference is the cost of those contours.
void BM_SweepAndFaces(benchmark::State& state) {
    const Outline outline(outlineOf(int(state.range(0))), 1.0);
    for (auto _ : state) {
        CSimplePolyHedronBuilder builder(outline, 0.0);
        builder.addBaseContour(0.0, 0);
        builder.buildUpSegmentedSidesToElevation(1000.0, true);
        for (unsigned side = 0; side < builder.getSides().size(); ++side) {
            zelkcore::CPolyContour face;
            builder.getSideSegmentContourProjection(side, 0, kPlan, face);
            benchmark::DoNotOptimize(face.getContourCount());
        }
    }
}
BENCHMARK(BM_SweepAndFaces)->Arg(50)->Unit(benchmark::kMillisecond);

// The full slab-face pass: every side of the raised outline turned into the faces of its slab
// (outer and inner surfaces, soffits, cut, fascia and edge faces), level soffit boxes included.
void BM_RoofFaces(benchmark::State& state) {
    const Outline outline(outlineOf(int(state.range(0))), 1.0);
    // The sweep runs once, ahead of the loop, so only the making of faces is timed; the loop reads
    // the same raised builder each time.
    CSimplePolyHedronBuilder builder(outline, 0.0);
    builder.addBaseContour(0.0, 0);
    if (!builder.buildUpSegmentedSidesToElevation(1000.0, true)) {
        state.SkipWithError("the sweep failed");
        // SkipWithError only marks the run as failed and does not leave the function, hence the
        // return.
        return;
    }
    zelkcore::CRoofSideAttributes segment;
    segment.slope = 1.0f;
    // One entry per side, each holding the single segment above. The number of sides is read after
    // the sweep, so the list matches the sides the loop walks.
    const std::vector<zelkcore::CRoofBuilder::Attributes> attributes(builder.getSides().size(), {segment});
    const zelkcore::CRoofAttributes roof{0.2f, zelkcore::EST_SoffitHorizontal};
    size_t count = 0;
    for (auto _ : state) {
        // Starts again at zero each iteration, so the label shows the faces of one pass and not a
        // sum over all iterations.
        count = 0;
        for (unsigned side = 0; side < builder.getSides().size(); ++side) {
            std::vector<zelkcore::CRoofFace> faces;
            zelkcore::CRoofBuilder::RoofSide::getRoofFaces(faces, roof, builder, attributes, side,
                                                           Ogre::Matrix4::IDENTITY);
            count += faces.size();
        }
        benchmark::DoNotOptimize(count);
    }
    state.SetLabel(std::to_string(count) + " faces");
}
BENCHMARK(BM_RoofFaces)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_CgalSkeleton(benchmark::State& state) {
    skeletonreference::Ring polygon;
    const auto ring = outlineOf(int(state.range(0)));
    // Walked backwards, which gives the polygon the opposite winding to outlineOf's ring: CGAL
    // expects an outer boundary to run counterclockwise. The conversion stays outside the timed
    // loop.
    for (auto it = ring.rbegin(); it != ring.rend(); ++it)
        polygon.emplace_back(it->x, it->y);
    for (auto _ : state)
        benchmark::DoNotOptimize(skeletonreference::interiorSkeletonVertices(polygon));
}
BENCHMARK(BM_CgalSkeleton)->Arg(0)->Arg(16)->Arg(50)->Unit(benchmark::kMillisecond);

} // namespace
