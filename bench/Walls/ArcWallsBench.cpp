#include "bench/BenchStorey.h"
#include "Core/Commands/Command/CCommands.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CalculateArcWall.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace zelkcore;

constexpr int kStraight = 150;
constexpr int kArcs = 50;
constexpr int kSegments = 16;

// A storey of 200 walls: 150 straight walls in closed rectangles of three walls and an arc each,
// the 50 arcs of 16 segments.
struct ArcStorey : quillobench::BenchStorey {
    std::vector<CObjPointer<CWall>> arcSegments;
    CObjPointer<CWall> moved;

    ArcStorey() {
        for (int k = 0; k < kArcs; ++k) {
            const quillobench::ArcRoom room = addArcRoom(k, kSegments);
            moved = room.bottom;
            arcSegments.insert(arcSegments.end(), room.arc.begin(), room.arc.end());
        }
        joinWalls();
    }
};

ArcStorey& arcs() {
    static ArcStorey made;
    return made;
}

// The join pass after one wall end moved and back.
void BM_JoinPassAfterMovingOneEnd(benchmark::State& state) {
    ArcStorey& s = arcs();
    const CXPoint end = s.moved->getXYHandleLocation(2);
    bool out = false;
    for (auto _ : state) {
        out = !out;
        s.moved->moveXYControlTo(2, CXPoint(end.x, end.y + (out ? 0.01f : 0.0f)), true);
        s.joinWalls();
    }
}
BENCHMARK(BM_JoinPassAfterMovingOneEnd)->Unit(benchmark::kMillisecond);

// Every arc found again from each of its segments, as the automatic dimensions ask.
void BM_FindEveryArcFromEverySegment(benchmark::State& state) {
    ArcStorey& s = arcs();
    std::vector<CObjPointer<CProduct>> list;
    CalculateArcWall::AcrWallBasePoints base;
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (const auto& segment : s.arcSegments)
            found += CalculateArcWall::findArcWalls(segment, list, true, &base) && list.size() == kSegments;
    }
    state.counters["whole arcs found"] = double(found) / kSegments;
}
BENCHMARK(BM_FindEveryArcFromEverySegment)->Unit(benchmark::kMillisecond);

void BM_ComputeArcOf16Segments(benchmark::State& state) {
    const CXPoint a(0, 0), b(6, 0);
    const CalculateArcWall::AcrWallBasePoints base{a, b, CalculateArcWall::findArcWallHeightPt(a, b, 1.5f)};
    for (auto _ : state)
        benchmark::DoNotOptimize(CalculateArcWall(base, 0.001f, 0.2f, 0.017453292f, kSegments).m_points.size());
}
BENCHMARK(BM_ComputeArcOf16Segments);

} // namespace
