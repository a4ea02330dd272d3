// A custom roof over the 66-vertex comb with six dormers on its long eave, rebuilt through the
// commands after it was marked (every side and dormer reused, no meshes built), and with nothing
// to rebuild, next to the bare sweep of the same outline.
#include "Core/Commands/Command/CCommands.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Geometry/CPolyHedronBuilder.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Rooms/CRoofDormer.h"
#include "Tests/Geometry/SweepOutlines.h"
#include "bench/BenchStorey.h"

#include <benchmark/benchmark.h>

namespace {

using namespace zelkcore;

struct CombRoof {
    CProject project{new quillobench::BenchController};
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    CCommands* commands = project.getCommands(true);
    CObjPointer<CRoof> roof;
    size_t dormers = 0;

    CombRoof() {
        const auto ring = sweeptest::comb(16, 3, 3);
        auto path = std::make_shared<CXBezierPath>();
        path->moveToPoint(CXPoint(float(ring[0].x), float(ring[0].y)));
        for (size_t i = 1; i < ring.size(); ++i)
            path->lineToPoint(CXPoint(float(ring[i].x), float(ring[i].y)));
        path->lineToPoint(CXPoint(float(ring[0].x), float(ring[0].y)));
        roof = CRoof::createCustomRoof(storey, Ogre::Vector3::ZERO);
        roof->setCustomContour(path);
        roof->invalidateModel();
        storey->addProduct(roof.get());
        commands->rebuildAllRoofs();
        // Along the back's eave (y = 0), 0.4 m up, where the wavefront is still one long edge.
        for (int i = 0; i < 6; ++i) {
            CObjPointer<CRoofDormer> dormer = CRoofDormer::createRoofDormer(
                roof.get(), Ogre::Vector3(3.0f + 5.0f * float(i), 0.4f, 0.4f), 0.0f, 1.2f, 0.0f, 0.0f);
            roof->addProduct(dormer.get());
        }
        roof->invalidateModel();
        commands->rebuildAllRoofs();
        for (const auto& product : roof->getProducts())
            dormers += product && product->getClassId() == ECI_RoofDormer ? 1 : 0;
    }
};

void BM_RebuildCombRoofWithDormers(benchmark::State& state) {
    CombRoof comb;
    if (comb.dormers != 6) {
        state.SkipWithError("the dormers were not cut in");
        return;
    }
    for (auto _ : state) {
        comb.roof->invalidateModel();
        comb.commands->rebuildAllRoofs();
    }
    state.SetLabel(std::to_string(comb.roof->getProducts().size()) + " sides and dormers");
}
BENCHMARK(BM_RebuildCombRoofWithDormers)->Unit(benchmark::kMillisecond);

void BM_RebuildNothing(benchmark::State& state) {
    CombRoof comb;
    for (auto _ : state)
        comb.commands->rebuildAllRoofs();
}
BENCHMARK(BM_RebuildNothing)->Unit(benchmark::kMicrosecond);

void BM_BareCombSweep(benchmark::State& state) {
    const sweeptest::Outline outline(sweeptest::comb(16, 3, 3), 1.0);
    for (auto _ : state) {
        CSimplePolyHedronBuilder builder(outline, 0.0);
        builder.addBaseContour(0.0, 0);
        benchmark::DoNotOptimize(builder.buildUpSegmentedSidesToElevation(100.0, true));
    }
}
BENCHMARK(BM_BareCombSweep)->Unit(benchmark::kMillisecond);

} // namespace
