/*
 * Times how a storey's rooms, floors and ceilings are brought up to date over a grid of walls,
 * once from nothing and once after a small move of one wall, with a plain union of the wall
 * outlines to compare against. The benchmarks reach their storey through grid(), and the first two
 * change it as they run. Both follow the same path: something is made out of date, then the room
 * database is asked to update, and the rooms and slabs are counted after the loop.
 */
#include "bench/BenchStorey.h"
#include "bench/BenchMain.h"
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/Walls/CWall.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace zelkcore;

// Each of the 16 grid lines in either direction carries 15 walls, so 2 x 16 x 15 = 480, and the
// cells between them number 15 x 15 = 225.
constexpr int kNodes = 16;  // 16 x 16 grid nodes 4 m apart: 480 walls, 225 rooms
constexpr float kSpacing = 4.0f;

struct RoomGrid : quillobench::BenchStorey {
    RoomGrid() {
        addWallGrid(kNodes, kSpacing, 0.2f);
        joinWalls();
        // Rooms exist before any benchmark starts, so the wall move measures an update even when
        // it is run alone.
        storey->getRoomDatabase()->updateIfRequired(false);
    }
    void removeSlabs() {
        // Slabs are gathered first and removed afterwards, because removal changes the product
        // list being walked.
        std::vector<CProduct*> slabs;
        for (const auto& product : storey->getProducts())
            if (product && product->isKindOf(ECI_RoomSlab))
                slabs.push_back(product.get());
        for (CProduct* slab : slabs)
            storey->removeProduct(slab);
    }
    int slabCount() const {
        int count = 0;
        for (const auto& product : storey->getProducts())
            count += product && product->isKindOf(ECI_RoomSlab);
        return count;
    }
};

RoomGrid& grid() {
    return quillobench::sharedFixture<RoomGrid>();
}

// Rooms traced and every floor and ceiling made anew.
void BM_RoomsAndSlabsFromScratch(benchmark::State& state) {
    RoomGrid& g = grid();
    CRoomDatabase* rooms = g.storey->getRoomDatabase();
    for (auto _ : state) {
        // Removing the old slabs and dropping the rooms is preparation and stays out of the
        // measured time.
        state.PauseTiming();
        g.removeSlabs();
        rooms->invalidateRooms();
        state.ResumeTiming();
        rooms->updateIfRequired(false);
    }
    state.counters["rooms"] = rooms->getRoomsCount() - 1;
    state.counters["slabs"] = g.slabCount();
}
BENCHMARK(BM_RoomsAndSlabsFromScratch)->Unit(benchmark::kMillisecond);

// One inner wall's end moves a little: joints, rooms and the matching of the slabs follow.
void BM_UpdateAfterMovingOneWallEnd(benchmark::State& state) {
    RoomGrid& g = grid();
    CRoomDatabase* rooms = g.storey->getRoomDatabase();
    CWall* wall = g.walls()[size_t(kNodes * 2 + 3)];
    const CXPoint start = wall->getXYHandleLocation(2);
    int step = 0;
    for (auto _ : state) {
        // Odd steps lift the end by 0.05 and even steps put it back. The offset is taken from the
        // start read before the loop, so each iteration is a real change and the moves do not add
        // up.
        const float dy = (++step % 2) ? 0.05f : 0.0f;
        wall->moveXYControlTo(2, CXPoint(start.x, start.y + dy), false);
        g.storey->invalidateWallConnections(EWT_StoreyWall);
        rooms->updateIfRequired(false);
    }
    state.counters["rooms"] = rooms->getRoomsCount() - 1;
    state.counters["slabs"] = g.slabCount();
}
BENCHMARK(BM_UpdateAfterMovingOneWallEnd)->Unit(benchmark::kMillisecond);

// The baseline: the wall outlines united one by one.
void BM_UnionOfWallOutlines(benchmark::State& state) {
    RoomGrid& g = grid();
    const std::vector<CWall*> walls = g.walls();
    for (auto _ : state) {
        // Starts empty each iteration and grows with each wall, so later unions work on an ever
        // larger area.
        CPolyContour area;
        for (CWall* wall : walls)
            if (const CPolyContour* contour = wall->getContour())
                area.polygon_oper(GPC_UNION, *contour);
        benchmark::DoNotOptimize(area.getContourCount());
    }
}
BENCHMARK(BM_UnionOfWallOutlines)->Unit(benchmark::kMillisecond);

} // namespace

QUILLO_BENCHMARK_MAIN();
