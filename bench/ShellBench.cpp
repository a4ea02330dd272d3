// A document's save of a project of 5,000 products, as zip and as package: the part that holds the
// window (filling the writer, thumbnail and preview page on the main thread) next to the whole save
// with its write on the saving thread, and next to the writer's own write of the same document.
// The renders come from a stand-in that hands out ready pictures of the asked size, so the figures
// hold the scaling, encoding and page drawing of the pictures but not the drawing of the scene.

#include "BenchShell.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXPixelBuffer.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Serialization/CRootSerializer.h"
#include "UI/Qt/MyDocument.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace zelkcore;

constexpr int kProducts = 5000;

struct ShellEnvironment : quillobench::BenchShell {
    ShellEnvironment() : BenchShell("quillo-shell-bench", "ShellBench", "offscreen", true) {
        document = std::make_unique<quillo::MyDocument>();
        document->getProject()->setThumbnailMode(CProject::ETM_3DView);
        document->setThumbnailRenderer([](CProject&, int mode, const CXSize& size) {
            auto image = std::make_shared<CXImage>();
            auto pixels = CXPixelBuffer::create(int(size.width), int(size.height));
            for (int y = 0; y < pixels->getHeight(); ++y)
                for (int x = 0; x < pixels->getWidth(); ++x)
                    pixels->setPixel(x, y, 0xff000000u | uint32_t(x * 131 + y * 17 + mode * 40000));
            image->attachNativeImage(pixels);
            return image;
        });
        CBuildingStorey* storey = document->getProject()->getCurrentBuildingStorey();
        quillobench::addTextsAndGuides(storey, kProducts);
    }
    ~ShellEnvironment() override { document.reset(); }

    CGlobals globals;
    std::unique_ptr<quillo::MyDocument> document;
};

ShellEnvironment& environment() {
    static ShellEnvironment instance;
    return instance;
}

const char* extensionOf(int64_t zipped) { return zipped ? "bench.qlzd" : "bench.qllo"; }

// The time the window is blocked: the save returns once the writer is filled and its write started.
void BM_SaveMainThread(benchmark::State& state) {
    ShellEnvironment& env = environment();
    const std::string path = (env.home / extensionOf(state.range(0))).string();
    for (auto _ : state) {
        env.document->saveToPath(path, quillo::MyDocument::SaveOperation::SaveTo);
        state.PauseTiming();
        env.document->waitForSaves();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveMainThread)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The pictures' part on the main thread: the renders (here ready pictures) and the thumbnail of a
// zip, of a package with its preview renders too.
void BM_ThumbnailOnMainThread(benchmark::State& state) {
    ShellEnvironment& env = environment();
    for (auto _ : state) {
        CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(
            state.range(0) ? CRootSerializer::SF_Zipped : CRootSerializer::SF_Package, 0);
        benchmark::DoNotOptimize(env.document->generateThumbnail(*writer, state.range(0) == 0, false));
    }
}
BENCHMARK(BM_ThumbnailOnMainThread)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The package's preview page drawn from its two renders, on the saving thread.
void BM_PreviewPageOnSavingThread(benchmark::State& state) {
    ShellEnvironment& env = environment();
    CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Package, 0);
    const quillo::MyDocument::PreviewRenders renders = env.document->generateThumbnail(*writer, true, false);
    for (auto _ : state) {
        quillo::MyDocument::generatePreview(*writer, renders);
        benchmark::DoNotOptimize(writer->getPreview());
    }
}
BENCHMARK(BM_PreviewPageOnSavingThread)->Unit(benchmark::kMillisecond);

// The whole save, the write on its own thread included.
void BM_SaveWhole(benchmark::State& state) {
    ShellEnvironment& env = environment();
    const std::string path = (env.home / extensionOf(state.range(0))).string();
    for (auto _ : state) {
        env.document->saveToPath(path, quillo::MyDocument::SaveOperation::SaveTo);
        env.document->waitForSaves();
    }
}
BENCHMARK(BM_SaveWhole)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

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
