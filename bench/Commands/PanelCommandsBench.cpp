// Spreading the openings of a wall evenly, next to moving the same openings by the same distances
// with their own moves alone; runs headless.
#include "bench/BenchStorey.h"
#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Walls/COpening.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace zelkcore;

namespace {

constexpr int kOpenings = 30;

// A 40 m wall with 30 openings 0.8 wide, unevenly spaced, all selected.
struct OpeningsOnAWall : quillobench::BenchStorey {
    OpeningsOnAWall() {
        wall = addWall({0, 0}, {40, 0}, 0.3f);
        for (int i = 0; i < kOpenings; ++i) {
            const float x = float(i) * 1.2f + (i % 3) * 0.15f;
            CObjPointer<COpening> opening =
                COpening::createEmptyOpening(storey, 1.0f, Ogre::Vector3(x, 0.0f, 0.0f), 0.3f);
            std::shared_ptr<CXBezierPath> shape = opening->getShape(ELEVATION_VIEW);
            shape->removeAllPoints();
            shape->appendBezierPathWithRect(CXRect(0.0f, 0.0f, 0.8f, 2.0f));
            opening->updateRepresentation(PLAN_VIEW);
            storey->addProduct(opening.get());
            wall->setPanelLinked(opening.get(), true);
            project.getSelection()->selectProduct(opening.get());
            openings.push_back(opening);
        }
    }
    CObjPointer<CWall> wall;
    std::vector<CObjPointer<COpening>> openings;
};

void BM_DistributeThirtyOpenings(benchmark::State& state) {
    OpeningsOnAWall f;
    CCommands* commands = f.project.getCommands(true);
    int mode = 0;
    for (auto _ : state) {
        // The two modes in turn, so every run moves the openings.
        mode = 1 - mode;
        benchmark::DoNotOptimize(commands->distributePanels(EDistributePanelsMode(mode)));
    }
    state.SetItemsProcessed(state.iterations() * kOpenings);
}

void BM_MoveThirtyOpeningsAlone(benchmark::State& state) {
    OpeningsOnAWall f;
    float step = 0.01f;
    for (auto _ : state) {
        step = -step;
        for (const auto& opening : f.openings)
            opening->moveBy(Ogre::Vector3(step, 0.0f, 0.0f));
    }
    state.SetItemsProcessed(state.iterations() * kOpenings);
}

} // namespace

BENCHMARK(BM_DistributeThirtyOpenings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveThirtyOpeningsAlone)->Unit(benchmark::kMillisecond);
