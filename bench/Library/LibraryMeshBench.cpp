// Reducing a 40,000-vertex library mesh through the LOD loader (reading the gzip file, reducing,
// dropping the full level and storing the ".lod" file) next to the engine's LOD generator alone on
// the same loaded mesh; opening the type-and-representation model with its preview for a piece of
// furniture on that mesh next to loading the mesh alone. Needs an X server: the environment
// starts the engine.
#include "bench/BenchGlobals.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Geometry/CMeshUtils.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CTypeAndRepresentation.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Library/LodMeshLoader.h"

#include <MeshLodGenerator/OgreLodConfig.h>
#include <MeshLodGenerator/OgreMeshLodGenerator.h>
#include <Ogre.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

using namespace zelkcore;

constexpr int kSide = 200; // 40,000 vertices
// Stored with the sheet and also handed to getLodConfig, so the loader and the bare generator
// reduce by the same setting.
const Lod0Setting kHalf{ELM_Manual, 0.5f};

struct Environment : quillobench::BenchGlobals {
    Environment() {
        if (started)
            writeSheet();
    }

    static std::string meshPath(const std::string& name) {
        return CResourceLocator::constructUserPath(CResourceLocator::Meshes, name);
    }

    // A sheet of kSide x kSide vertices with a ridge, stored gzip-compressed with its setting.
    static void writeSheet() {
        CXOgreLockGuard lock;
        Ogre::ManualObject object("sheet");
        object.begin("BaseWhite", Ogre::RenderOperation::OT_TRIANGLE_LIST);
        for (int row = 0; row < kSide; ++row)
            for (int column = 0; column < kSide; ++column) {
                // Columns 0, 17, 34 and so on up to 187 are raised by 0.5, twelve in all, which
                // keeps the sheet from being flat; the normals ignore this and point straight up.
                object.position(float(column), float(row), column % 17 == 0 ? 0.5f : 0.0f);
                object.normal(0, 0, 1);
            }
        // Both loops stop one short because a quad reaches into the next row and column: 199 x 199
        // gives 39,601 quads, or 79,202 triangles.
        for (int row = 0; row + 1 < kSide; ++row)
            for (int column = 0; column + 1 < kSide; ++column) {
                // Vertices were added row by row, so the index follows from the position: row 2,
                // column 3 is 403, and its quad is 403, 404, 604, 603.
                const auto a = uint32_t(row * kSide + column);
                object.quad(a, a + 1, a + 1 + kSide, a + kSide);
            }
        object.end();
        // The source mesh has a name of its own and leaves the manager after storing, so a later
        // load of sheet.mesh has to read the file.
        Ogre::MeshPtr mesh = object.convertToMesh("sheet.source", Ogre::RGN_DEFAULT);
        std::filesystem::create_directories(std::filesystem::path(meshPath("x")).parent_path());
        CMeshUtils::storeMeshToPath(mesh.get(), meshPath("sheet.mesh"));
        Ogre::MeshManager::getSingleton().remove(mesh);
        CRepresentItem3D::setMeshLod0Value("sheet.mesh", kHalf, false);
    }
};

// Built on the first call, so the engine starts when a benchmark asks for it, and the same
// instance then serves the others.
Environment& environment() {
    static Environment instance;
    return instance;
}

// A name that is not loaded yields a null pointer and nothing happens, so callers need not check
// first.
void removeMesh(const std::string& name) {
    CXOgreLockGuard lock;
    if (Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().getByName(name, CGlobals::getContentGroupName()))
        Ogre::MeshManager::getSingleton().remove(mesh);
}

void BM_ReduceThroughTheLoader(benchmark::State& state) {
    if (!environment().started) {
        state.SkipWithError("the environment did not start");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Both the loaded mesh and its file must go, or the loader could answer from either
        // without reducing. On the first iteration they may be missing; the filesystem call then
        // just returns false.
        removeMesh("sheet.mesh.lod");
        std::filesystem::remove(Environment::meshPath("sheet.mesh.lod"));
        state.ResumeTiming();
        Ogre::MeshPtr mesh = CRepresentItem3D::loadMesh("sheet.mesh", CRepresentItem::kUseLodMesh);
        benchmark::DoNotOptimize(mesh.get());
        if (!mesh)
            state.SkipWithError("no reduced mesh");
    }
    removeMesh("sheet.mesh.lod");
}
BENCHMARK(BM_ReduceThroughTheLoader)->Unit(benchmark::kMillisecond);

void BM_GenerateLodLevelsAlone(benchmark::State& state) {
    if (!environment().started) {
        state.SkipWithError("the environment did not start");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Generating levels changes the mesh itself, so each iteration loads a fresh one; loading
        // and configuring stay outside the timing.
        removeMesh("sheet.mesh");
        Ogre::MeshPtr mesh = CRepresentItem3D::loadMesh("sheet.mesh", 0);
        Ogre::LodConfig config;
        LodMeshLoader::getLodConfig(config, mesh, kHalf);
        state.ResumeTiming();
        CXOgreLockGuard lock;
        Ogre::MeshLodGenerator::getSingleton().generateLodLevels(config);
        benchmark::DoNotOptimize(mesh->getNumLodLevels());
    }
    removeMesh("sheet.mesh");
}
BENCHMARK(BM_GenerateLodLevelsAlone)->Unit(benchmark::kMillisecond);

void BM_LoadSheetAlone(benchmark::State& state) {
    if (!environment().started) {
        state.SkipWithError("the environment did not start");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Without the removal, iterations after the first could get the copy the manager already
        // holds.
        removeMesh("sheet.mesh");
        state.ResumeTiming();
        Ogre::MeshPtr mesh = CRepresentItem3D::loadMesh("sheet.mesh", 0);
        benchmark::DoNotOptimize(mesh.get());
    }
}
BENCHMARK(BM_LoadSheetAlone)->Unit(benchmark::kMillisecond);

void BM_OpenTypeAndRepresentationModel(benchmark::State& state) {
    if (!environment().started) {
        state.SkipWithError("the environment did not start");
        return;
    }
    auto project = std::make_unique<CProject>(nullptr);
    CBuildingStorey* storey = project->getCurrentBuildingStorey();
    CObjPointer<CFurniture> chair = CFurniture::create(storey, "sheet.mesh", CPlacement(), "shared_square.svg", 0.01f, false);
    storey->addProduct(chair.get());
    for (auto _ : state) {
        state.PauseTiming();
        removeMesh("sheet.mesh");
        state.ResumeTiming();
        auto model = std::make_shared<CTypeAndRepresentation>(project.get(), CObjPointer<CProduct>(chair.get()));
        benchmark::DoNotOptimize(model->m_previewProduct.get());
        state.PauseTiming();
        // Released here while the timer is paused; left to the end of the loop body, the
        // destruction would count as opening time.
        model.reset();
        state.ResumeTiming();
    }
    // The storey pointer comes from the project, so the product is taken out and its handle
    // dropped before the project is destroyed.
    storey->removeProduct(chair.get());
    chair.reset();
    project.reset();
}
BENCHMARK(BM_OpenTypeAndRepresentationModel)->Unit(benchmark::kMillisecond);

} // namespace
