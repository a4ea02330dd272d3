// A 4 x 0.2 x 2.5 m wall cut by 20 windows exactly as thick as the wall: one cut per window, the
// cut with the union of the windows as the kernel layer makes it, and one corefinement of the wall
// with a ready union of the windows (one mesh), the least any cut of this kind can cost.
#include <vector>

#include <benchmark/benchmark.h>

#include "Platform/SolidKernel/SolidKernel.h"
#include "Tests/SolidKernel/SolidFixtures.h"

namespace {

using namespace solidkernel;

std::vector<SolidPtr> twentyWindows()
{
    std::vector<SolidPtr> windows;
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 10; ++i)
            windows.push_back(testing::box({0.1 + i * 0.4, 0, 0.3 + row * 1.1}, {0.3 + i * 0.4, 0.2, 1.1 + row * 1.1}));
    return windows;
}

void BM_WallOneCutPerWindow(benchmark::State& state)
{
    const SolidPtr wall = testing::wall();
    const auto windows = twentyWindows();
    for (auto _ : state) {
        std::vector<SolidPtr> pieces{wall};
        for (const SolidPtr& window : windows) {
            std::vector<SolidPtr> next, out;
            for (const SolidPtr& piece : pieces) {
                subtract(piece, window, out);
                next.insert(next.end(), out.begin(), out.end());
            }
            pieces.swap(next);
        }
        benchmark::DoNotOptimize(pieces);
    }
}
BENCHMARK(BM_WallOneCutPerWindow)->Unit(benchmark::kMillisecond);

void BM_WallCutByUnionOfWindows(benchmark::State& state)
{
    const SolidPtr wall = testing::wall();
    const auto windows = twentyWindows();
    for (auto _ : state) {
        SolidPtr all;
        uniteAll(windows, all);
        std::vector<SolidPtr> out;
        subtract(wall, all, out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_WallCutByUnionOfWindows)->Unit(benchmark::kMillisecond);

void BM_WallOneCorefinementWithReadyUnion(benchmark::State& state)
{
    const SolidPtr wall = testing::wall();
    SolidPtr all;
    uniteAll(twentyWindows(), all);
    for (auto _ : state) {
        std::vector<SolidPtr> out;
        subtract(wall, all, out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_WallOneCorefinementWithReadyUnion)->Unit(benchmark::kMillisecond);

void BM_ReadBoundaryOfWallWithTwentyWindows(benchmark::State& state)
{
    SolidPtr all;
    uniteAll(twentyWindows(), all);
    std::vector<SolidPtr> out;
    subtract(testing::wall(), all, out);
    for (auto _ : state) {
        std::vector<BRepPiece> pieces;
        readBoundary(*out.at(0), pieces);
        benchmark::DoNotOptimize(pieces);
    }
}
BENCHMARK(BM_ReadBoundaryOfWallWithTwentyWindows)->Unit(benchmark::kMillisecond);

} // namespace
