// Start-up and shutdown of the environment against the engine started alone. Run under an X
// server (xvfb-run) with an empty content folder; the data and settings folders are temporary.
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CXSettings.h"

#include "bench/BenchHome.h"

#include <benchmark/benchmark.h>

#include <Ogre.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Made before any benchmark reads the folders, and destroyed after every engine they started.
const quillobench::BenchHome benchHome;

// The argument is the window's anti-aliasing: start-up asks for 4 samples by default.
void BM_EngineAloneToFirstSceneManager(benchmark::State& state) {
    const std::string resources = zelkcore::CXSettings::getApplicationResourcesPath();
    const std::string fsaa = std::to_string(state.range(0));
    for (auto _ : state) {
        auto* log = new Ogre::LogManager;
        log->createLog(benchHome.path() + "/EngineAlone.log", true, false, false);
        auto* root = new Ogre::Root(resources + "/plugins.cfg", "", "");
        // As start-up does: with worker threads, deleting a root right after it started can hang.
        static_cast<Ogre::DefaultWorkQueueBase*>(root->getWorkQueue())->setWorkerThreadCount(0);
        root->setRenderSystem(root->getAvailableRenderers().front());
        root->initialise(false);
        Ogre::NameValuePairList params{{"hidden", "true"}, {"FSAA", fsaa}};
        root->createRenderWindow("OGRE Render Window", 32, 32, false, &params);
        benchmark::DoNotOptimize(root->createSceneManager());
        state.PauseTiming();
        delete root;
        delete log;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EngineAloneToFirstSceneManager)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_GlobalsInitToFirstSceneManager(benchmark::State& state) {
    for (auto _ : state) {
        auto* globals = new zelkcore::CGlobals;
        if (!globals->init(false))
            state.SkipWithError("init failed");
        state.PauseTiming();
        globals->destroy();
        delete globals;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GlobalsInitToFirstSceneManager)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_GlobalsDestroy(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto* globals = new zelkcore::CGlobals;
        if (!globals->init(false))
            state.SkipWithError("init failed");
        state.ResumeTiming();
        globals->destroy();
        state.PauseTiming();
        delete globals;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GlobalsDestroy)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
