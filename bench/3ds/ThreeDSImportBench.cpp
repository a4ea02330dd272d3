// Importing a 3DS file of four smooth meshes, 60,000 vertices in all, into a project, next to the
// library's own loading of the file with the corner normals of its meshes (the work under the
// importer). Needs the generated test models and an X server: the environment starts the engine.
#include "bench/BenchGlobals.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Import/CBaseImporterExtras.h"
#include "Core/Library/CRepresentItem.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Plugins/3ds/C3DSImporter.h"
#include "Plugins/3ds/bench/ReferenceBaseline.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace zelkcore;

const std::string kModel = std::string(QUILLO_TEST_MODELS_3DS_DIR) + "/bench_60k.3ds";

struct Environment : quillobench::BenchGlobals {};

Environment& environment() {
    static Environment env;
    return env;
}

// Each round imports anew: what an earlier round stored would be found again instead of written.
void removeStoredMeshes(CProduct* product) {
    if (!product)
        return;
    if (product->isKindOf(ECI_Group))
        for (const auto& child : static_cast<CGroup*>(product)->getProducts())
            removeStoredMeshes(child.get());
    if (CRepresentation* model = product->getRepresentations().getFirstRepresentation(MODEL_VIEW))
        for (const auto& item : model->getItems())
            if (item) {
                std::error_code ignored;
                std::filesystem::remove(CResourceLocator::constructTempUserPath(CResourceLocator::Meshes, item->getName()),
                                        ignored);
            }
}

void BM_3DSImport(benchmark::State& state) {
    Environment& env = environment();
    if (!env.started) {
        state.SkipWithError("the environment did not start");
        return;
    }
    CProject project(nullptr, CProject::SKY_None);
    CSpatialStructure* structure = project.getCurrentSpatialStructurePtr(PLAN_VIEW);
    for (auto _ : state) {
        C3DSImporter importer(kModel, false, 2, false);
        CBaseImporterExtras extras;
        CObjPointer<CProduct> product = importer.importNative(structure, extras);
        if (!product) {
            state.SkipWithError("the model did not import");
            return;
        }
        state.PauseTiming();
        removeStoredMeshes(product.get());
        product = nullptr;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_3DSImport)->Unit(benchmark::kMillisecond);

void BM_Lib3dsLoadWithNormalsAlone(benchmark::State& state) {
    for (auto _ : state) {
        const long vertices = quillo3ds::baseline::loadWithNormals(kModel);
        if (vertices != 60000) {
            state.SkipWithError("the library did not read the model");
            return;
        }
        benchmark::DoNotOptimize(vertices);
    }
}
BENCHMARK(BM_Lib3dsLoadWithNormalsAlone)->Unit(benchmark::kMillisecond);

} // namespace
