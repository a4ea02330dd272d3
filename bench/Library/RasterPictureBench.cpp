// One automatic raster picture of a furniture (128 x 128): the main-thread time of the idle pass's
// work (the preview scene, the render and the release) next to the render of the same copy alone
// through the off-screen renderer. Needs an X server: the environment starts the engine.
#include "bench/BenchGlobals.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Geometry/CXSize.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXNamedImages.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Geometry/CMeshUtils.h"
#include "Core/Library/Auto2DRepresentationImageUpdater.h"
#include "Core/Library/C2DRepresentationUpdater.h"
#include "Core/Library/CRepresentItem.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/View3D/CWalkman.h"
#include "Core/View3D/EWalkmanFlags.h"

#include <Ogre.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

using namespace zelkcore;

const CXSize kSize(128, 128);

struct Environment : quillobench::BenchGlobals {
    std::unique_ptr<CProject> project;
    CObjPointer<CFurniture> chair;
    CRepresentItem* item = nullptr;

    Environment() {
        if (!started)
            return;
        writeChair();
        project = std::make_unique<CProject>(nullptr);
        CSpatialStructure* storey = project->getCurrentSpatialStructurePtr(PLAN_VIEW);
        chair = CFurniture::create(storey, "bench_chair.mesh", CPlacement(), "shared_square.svg", 1.0f, true);
        if (!chair)
            return;
        storey->addProduct(chair.get());
        CRepresentation* plan = chair->createRepresentation(PLAN_VIEW, 1.0f);
        item = plan ? plan->getAutoRepresentItem(ERIT_Image, false, true) : nullptr;
        if (item)
            item->setName("bench_chair.png");
        started = item != nullptr;
    }
    ~Environment() override {
        chair.reset();
        {
            CXOgreLockGuard lock;
            project.reset();
        }
        CXNamedImages::releaseUnreferenced();
    }

    // A seat, a back and four legs: 6 boxes.
    static void writeChair() {
        CXOgreLockGuard lock;
        Ogre::ManualObject object("chair");
        object.begin("BaseWhite", Ogre::RenderOperation::OT_TRIANGLE_LIST);
        uint32_t base = 0;
        const auto box = [&](Ogre::Vector3 lo, Ogre::Vector3 hi) {
            for (int i = 0; i < 8; ++i) {
                object.position((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
                object.normal(Ogre::Vector3((i & 1) ? 1 : -1, (i & 2) ? 1 : -1, (i & 4) ? 1 : -1).normalisedCopy());
            }
            const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
            for (const auto& f : faces)
                object.quad(base + f[0], base + f[1], base + f[2], base + f[3]);
            base += 8;
        };
        box({0, 0, 0.42f}, {0.45f, 0.45f, 0.47f});
        box({0, 0.40f, 0.47f}, {0.45f, 0.45f, 0.9f});
        for (float x : {0.0f, 0.4f})
            for (float y : {0.0f, 0.4f})
                box({x, y, 0}, {x + 0.05f, y + 0.05f, 0.42f});
        object.end();
        Ogre::MeshPtr mesh = object.convertToMesh("bench_chair.source", Ogre::RGN_DEFAULT);
        const std::string path = CResourceLocator::constructUserPath(CResourceLocator::Meshes, "bench_chair.mesh");
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        CMeshUtils::storeMeshToPath(mesh.get(), path);
        Ogre::MeshManager::getSingleton().remove(mesh);
    }
};

Environment& environment() {
    static Environment instance;
    return instance;
}

// What one idle pass runs for a raster item whose picture must be made: the preview scene, the
// render, installing the picture and releasing the scene.
void BM_IdlePassRasterPicture(benchmark::State& state) {
    Environment& e = environment();
    if (!e.started) {
        state.SkipWithError("the environment did not start");
        return;
    }
    Auto2DRepresentationImageUpdater* updater = e.project->get2DRepresentationImageUpdater();
    for (auto _ : state) {
        state.PauseTiming();
        // A picture of another size is made again; the registered one is dropped so that the
        // pass renders every time.
        e.item->set2DImage(nullptr);
        CXNamedImages::releaseUnreferenced();
        state.ResumeTiming();
        updater->updateRepresentationItem(e.item, e.chair.get(), kSize, PLAN_VIEW, Ogre::Vector3::UNIT_Z);
    }
    if (!e.item->get2DImage() || e.item->get2DImage()->getSize() != kSize)
        state.SkipWithError("no picture was made");
}
BENCHMARK(BM_IdlePassRasterPicture)->Unit(benchmark::kMillisecond);

// The render of the same prepared copy alone.
void BM_ScreenshotOfThePreparedCopyAlone(benchmark::State& state) {
    Environment& e = environment();
    if (!e.started) {
        state.SkipWithError("the environment did not start");
        return;
    }
    CObjPointer<CProduct> shown(e.chair.get());
    CObjPointer<CProject> project;
    std::unique_ptr<CWalkman> walkman;
    if (!C2DRepresentationUpdater::prepareSceneForScreenshot(shown, true, Ogre::Vector3::UNIT_Z, project, walkman) ||
        !walkman) {
        state.SkipWithError("no preview scene");
        return;
    }
    for (auto _ : state) {
        std::shared_ptr<CXImage> image = walkman->createCXImageScreenshot(128, 128, 1.0471976f, 38, EWF_KeepAlpha, nullptr);
        benchmark::DoNotOptimize(image.get());
    }
    CXOgreLockGuard lock;
    walkman.reset();
    project.reset();
}
BENCHMARK(BM_ScreenshotOfThePreparedCopyAlone)->Unit(benchmark::kMillisecond);

} // namespace
