// A document's save of a project of 5,000 products and a room of four walls, as zip and as package: the part that holds the
// window (filling the writer, thumbnail and preview page on the main thread) next to the whole save
// with its write on the saving thread, and next to the writer's own write of the same document.
// The second argument picks the renders: 0 a stand-in that hands out ready pictures of the asked
// size (the figures hold the scaling, encoding and page drawing of the pictures only), 1 the
// project's own off-screen renders of its plan and 3D view, which need the engine and an X server.

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXPixelBuffer.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Qt/CXToolkitServicesQt.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Core/Walls/CWall.h"
#include "Core/Serialization/CRootSerializer.h"
#include "UI/Qt/App/MyDocument.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace zelkcore;
namespace fs = std::filesystem;

constexpr int kProducts = 5000;

struct ShellEnvironment {
    ShellEnvironment() {
        std::string pattern = (fs::temp_directory_path() / "quillo-shell-bench-XXXXXX").string();
        home = mkdtemp(pattern.data());
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        if (!getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "xcb", 1);
        application = std::make_unique<QApplication>(argc, argv);
        services = std::make_unique<CXToolkitServicesQt>();
        engineStarted = globals.init(false);
        document = std::make_unique<quillo::MyDocument>();
        document->getProject()->setThumbnailMode(CProject::ETM_3DView);
        CBuildingStorey* storey = document->getProject()->getCurrentBuildingStorey();
        // A room of four walls, so that the plan render has a drawing to show.
        const CXPoint corners[] = {{0, 0}, {6, 0}, {6, 4}, {0, 4}};
        for (int i = 0; i < 4; ++i) {
            CObjPointer<CWall> wall =
                CWall::createEmptyWall(storey, Ogre::Vector3(corners[i].x, corners[i].y, 0), 2.5f, 0.2f);
            wall->createRepresentation(PLAN_VIEW, 0.01f);
            storey->insertProduct(wall.get(), nullptr);
            wall->moveXYControlTo(2, corners[(i + 1) % 4], false);
        }
        storey->invalidateWallConnections(EWT_StoreyWall);
        storey->getRoomDatabase()->updateWallConnectionsIfRequired();
        for (int i = 0; i < kProducts; ++i) {
            if (i % 2)
                storey->addProduct(new CText(storey, true));
            else
                storey->addProduct(new CLayoutGuide(storey, true));
        }
    }
    ~ShellEnvironment() {
        document.reset();
        globals.destroy();
        services.reset();
        application.reset();
        std::error_code ignored;
        fs::remove_all(home, ignored);
    }

    int argc = 1;
    char name[11] = "ShellBench";
    char* argv[2] = {name, nullptr};
    fs::path home;
    CGlobals globals;
    bool engineStarted = false;
    std::unique_ptr<QApplication> application;
    std::unique_ptr<CXToolkitServicesQt> services;
    std::unique_ptr<quillo::MyDocument> document;
};

ShellEnvironment& environment() {
    static ShellEnvironment instance;
    return instance;
}

const char* extensionOf(int64_t zipped) { return zipped ? "bench.qlzd" : "bench.qllo"; }

// Sets the document's renders for a run; false (the run skipped) when real renders are asked for
// and the engine did not start.
bool useRenders(benchmark::State& state, bool real) {
    ShellEnvironment& env = environment();
    if (real && !env.engineStarted) {
        state.SkipWithError("the engine did not start");
        return false;
    }
    if (real) {
        env.document->setThumbnailRenderer({});
        return true;
    }
    env.document->setThumbnailRenderer([](CProject&, int mode, const CXSize& size) {
        auto image = std::make_shared<CXImage>();
        auto pixels = CXPixelBuffer::create(int(size.width), int(size.height));
        for (int y = 0; y < pixels->getHeight(); ++y)
            for (int x = 0; x < pixels->getWidth(); ++x)
                pixels->setPixel(x, y, 0xff000000u | uint32_t(x * 131 + y * 17 + mode * 40000));
        image->attachNativeImage(pixels);
        return image;
    });
    return true;
}

// The time the window is blocked: the save returns once the writer is filled and its write started.
void BM_SaveMainThread(benchmark::State& state) {
    ShellEnvironment& env = environment();
    if (!useRenders(state, state.range(1) != 0))
        return;
    const std::string path = (env.home / extensionOf(state.range(0))).string();
    for (auto _ : state) {
        env.document->saveToPath(path, quillo::MyDocument::SaveOperation::SaveTo);
        state.PauseTiming();
        env.document->waitForSaves();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveMainThread)->ArgsProduct({{1, 0}, {0, 1}})->Unit(benchmark::kMillisecond);

// The pictures' part on the main thread: the renders (here ready pictures) and the thumbnail of a
// zip, of a package with its preview renders too.
void BM_ThumbnailOnMainThread(benchmark::State& state) {
    ShellEnvironment& env = environment();
    if (!useRenders(state, state.range(1) != 0))
        return;
    for (auto _ : state) {
        CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(
            state.range(0) ? CRootSerializer::SF_Zipped : CRootSerializer::SF_Package, 0);
        benchmark::DoNotOptimize(env.document->generateThumbnail(*writer, state.range(0) == 0, false));
    }
}
BENCHMARK(BM_ThumbnailOnMainThread)->ArgsProduct({{1, 0}, {0, 1}})->Unit(benchmark::kMillisecond);

// The package's preview page drawn from its two renders, on the saving thread.
void BM_PreviewPageOnSavingThread(benchmark::State& state) {
    ShellEnvironment& env = environment();
    if (!useRenders(state, state.range(1) != 0))
        return;
    CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Package, 0);
    const quillo::MyDocument::PreviewRenders renders = env.document->generateThumbnail(*writer, true, false);
    for (auto _ : state) {
        quillo::MyDocument::generatePreview(*writer, renders);
        benchmark::DoNotOptimize(writer->getPreview());
    }
}
BENCHMARK(BM_PreviewPageOnSavingThread)->ArgsProduct({{0}, {0, 1}})->Unit(benchmark::kMillisecond);

// The whole save, the write on its own thread included.
void BM_SaveWhole(benchmark::State& state) {
    ShellEnvironment& env = environment();
    if (!useRenders(state, state.range(1) != 0))
        return;
    const std::string path = (env.home / extensionOf(state.range(0))).string();
    for (auto _ : state) {
        env.document->saveToPath(path, quillo::MyDocument::SaveOperation::SaveTo);
        env.document->waitForSaves();
    }
}
BENCHMARK(BM_SaveWhole)->ArgsProduct({{1, 0}, {0, 1}})->Unit(benchmark::kMillisecond);

// The writer's write alone, of a writer filled once.
void BM_WriteDocumentToUrl(benchmark::State& state) {
    ShellEnvironment& env = environment();
    const std::string path = (env.home / extensionOf(state.range(0))).string();
    CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(
        state.range(0) ? CRootSerializer::SF_Zipped : CRootSerializer::SF_Package, CRootSerializer::SM_KeepAfterWriting);
    env.document->getProject()->saveDocument(*writer);
    for (auto _ : state)
        benchmark::DoNotOptimize(writer->writeDocumentToUrl(path));
}
BENCHMARK(BM_WriteDocumentToUrl)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
