// The project gallery over 200 templates in four folders: building it and painting its first grid
// (previews still loading), next to listing and sorting the folders alone; and all 200 previews
// arriving from the gallery's one loading thread, next to reading the same thumbnails one after
// another on one thread. Needs an X server.
#include "bench/BenchShell.h"
#include "bench/BenchMain.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Serialization/CRootSerializer.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/App/IAssistantController.h"
#include "UI/Qt/App/IKTemplatesViewCell.h"
#include "UI/Qt/App/MyDocument.h"
#include "UI/Qt/Library/IATemplateView.h"

#include "Core/Foundation/System/CXEventCenter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <malloc.h>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace zelkcore;

struct GalleryEnvironment : quillobench::BenchShell {
    GalleryEnvironment() : BenchShell("quillo-gallery-bench", "AssistantGalleryBench", "xcb") {
        started = quillo::IAppDelegate::globals().init(false);
        if (!started)
            return;
        // One template with a 512-pixel thumbnail, copied 200 times.
        content = home / "bundle";
        const fs::path first = content / "Templates" / "Folder 0" / "0 Template.qlzd";
        fs::create_directories(first.parent_path());
        {
            quillo::MyDocument document;
            document.saveToPath(first.string(), quillo::MyDocument::SaveOperation::SaveTo);
            document.waitForSaves();
            document.close();
        }
        for (int i = 1; i < 200; ++i) {
            const fs::path target = content / "Templates" / ("Folder " + std::to_string(i % 4)) /
                                    (std::to_string(i) + " Template.qlzd");
            fs::create_directories(target.parent_path());
            fs::copy_file(first, target, fs::copy_options::overwrite_existing);
        }
        for (const auto& entry : fs::recursive_directory_iterator(content / "Templates"))
            if (entry.is_regular_file())
                files.push_back(entry.path().string());
    }
    ~GalleryEnvironment() override {
        if (started)
            quillo::IAppDelegate::globals().destroy();
    }
    bool started = false;
    fs::path content;
    std::vector<std::string> files;
};

GalleryEnvironment& environment() {
    return quillobench::sharedFixture<GalleryEnvironment>();
}

void BM_GalleryFirstPaintedGrid(benchmark::State& state) {
    GalleryEnvironment& env = environment();
    if (!env.started) {
        state.SkipWithError("no engine");
        return;
    }
    for (auto _ : state) {
        quillo::IAssistantController gallery({env.content.string()}, std::string(), {});
        gallery.resize(1000, 680);
        gallery.show();
        QImage target(gallery.size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&target);
        gallery.render(&painter);
        benchmark::DoNotOptimize(target.bits());
        state.PauseTiming();
        gallery.hide();
        quillo::IKTemplatesViewCell::releasePreviewLoadPool();
        // The previews loaded meanwhile wait in posted events, each with its picture: delivered
        // here, they go with the cells they were for instead of piling up over the iterations.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Each iteration's loading thread decodes its pictures in a malloc arena of its own, which
        // keeps the freed pages: handed back, the process stays at one iteration's size.
        malloc_trim(0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GalleryFirstPaintedGrid)->Unit(benchmark::kMillisecond);

void BM_ListAndSortFoldersAlone(benchmark::State& state) {
    GalleryEnvironment& env = environment();
    for (auto _ : state) {
        size_t count = 0;
        for (const std::string& folder : quillo::IAssistantController::templateFolders((env.content / "Templates").string()))
            count += quillo::IAssistantController::loadTemplatesFromPath(folder).size();
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_ListAndSortFoldersAlone)->Unit(benchmark::kMillisecond);

void BM_AllPreviewsFromTheGallerysThread(benchmark::State& state) {
    GalleryEnvironment& env = environment();
    if (!env.started) {
        state.SkipWithError("no engine");
        return;
    }
    for (auto _ : state) {
        std::vector<std::unique_ptr<quillo::IKTemplatesViewCell>> cells;
        for (const std::string& path : env.files)
            cells.push_back(std::make_unique<quillo::IKTemplatesViewCell>(path, 0));
        size_t arrived = 0;
        int observer = 0;
        CXEventCenter::addUserInfoObserver(
            &observer, [&arrived](const CXEventCenter::UserInfo&) { ++arrived; },
            quillo::IKTemplatesViewCell::kPreviewLoaded);
        for (const auto& cell : cells)
            cell->imageRepresentation();
        while (arrived < cells.size())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        CXEventCenter::removeObserver(&observer);
        quillo::IKTemplatesViewCell::releasePreviewLoadPool();
    }
}
BENCHMARK(BM_AllPreviewsFromTheGallerysThread)->Unit(benchmark::kMillisecond);

void BM_ReadDocumentThumbnailAlone(benchmark::State& state) {
    GalleryEnvironment& env = environment();
    for (auto _ : state) {
        size_t bytes = 0;
        for (const std::string& path : env.files)
            if (CObjPointer<CRootSerializer> reader =
                    CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader | CRootSerializer::SM_ContainerOnly))
                if (const auto thumbnail = reader->readDocumentThumbnail(path))
                    bytes += thumbnail->length();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ReadDocumentThumbnailAlone)->Unit(benchmark::kMillisecond);

} // namespace

QUILLO_BENCHMARK_MAIN();
