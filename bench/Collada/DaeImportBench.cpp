// Importing a COLLADA sheet of 200,000 triangles into a project, next to collada-dom's open of the
// same file alone (the reader under the importer). Needs the generated test models and an X
// server: the environment starts the engine.
#include "bench/BenchGlobals.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Import/CBaseImporterExtras.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Plugins/Collada/CDaeImporter.h"
#include "Plugins/Collada/bench/DaeBaseline.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace zelkcore;

const std::string kModel = std::string(QUILLO_TEST_MODELS_DAE_DIR) + "/bench_200k.dae";

struct Environment : quillobench::BenchGlobals {};

Environment& environment() {
    static Environment env;
    return env;
}

void BM_DaeImport(benchmark::State& state) {
    Environment& env = environment();
    if (!env.started) {
        state.SkipWithError("the environment did not start");
        return;
    }
    CProject project(nullptr, CProject::SKY_None);
    CSpatialStructure* structure = project.getCurrentSpatialStructurePtr(PLAN_VIEW);
    for (auto _ : state) {
        CDaeImporter importer(kModel, false, 0, false, false);
        CBaseImporterExtras extras;
        CObjPointer<CProduct> product = importer.importNative(structure, extras);
        if (!product) {
            state.SkipWithError("the model did not import");
            return;
        }
        state.PauseTiming();
        // Each round imports anew: what an earlier round stored is not found again.
        CBaseImporter::cleanAfterImportCancelled(&extras);
        product = nullptr;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DaeImport)->Unit(benchmark::kMillisecond);

void BM_ColladaDomOpenAlone(benchmark::State& state) {
    for (auto _ : state) {
        if (!daebaseline::openWithColladaDom(kModel)) {
            state.SkipWithError("collada-dom did not open the model");
            return;
        }
    }
}
BENCHMARK(BM_ColladaDomOpenAlone)->Unit(benchmark::kMillisecond);

} // namespace
