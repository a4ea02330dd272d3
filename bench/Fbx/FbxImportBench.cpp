// Importing an FBX sheet of 200,978 triangles into a project, next to assimp's ReadFile of the
// same file alone (the reader under the importer). Needs the generated test models and an X
// server: the environment starts the engine.
#include "bench/BenchGlobals.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Import/CBaseImporterExtras.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Platform/FbxSdk/bench/ReferenceBaselines.h"
#include "Plugins/Fbx/CFbxImporter.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace zelkcore;

const std::string kModel = std::string(QUILLO_TEST_MODELS_DIR) + "/bench_200k.fbx";

struct Environment : quillobench::BenchGlobals {};

Environment& environment() {
    static Environment env;
    return env;
}

void BM_FbxImport(benchmark::State& state) {
    Environment& env = environment();
    if (!env.started) {
        state.SkipWithError("the environment did not start");
        return;
    }
    CProject project(nullptr, CProject::SKY_None);
    CSpatialStructure* structure = project.getCurrentSpatialStructurePtr(PLAN_VIEW);
    for (auto _ : state) {
        CFbxImporter importer(kModel, false, 0, false, false);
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
BENCHMARK(BM_FbxImport)->Unit(benchmark::kMillisecond);

void BM_AssimpReadFileAlone(benchmark::State& state) {
    for (auto _ : state) {
        const int meshes = fbxsdk::baseline::readWithAssimp(kModel);
        if (meshes < 0) {
            state.SkipWithError("assimp did not read the model");
            return;
        }
        benchmark::DoNotOptimize(meshes);
    }
}
BENCHMARK(BM_AssimpReadFileAlone)->Unit(benchmark::kMillisecond);

} // namespace
