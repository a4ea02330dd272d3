// The plan-symbol catalog over 300 shared symbol files: its first showing (listing, rasterising,
// filling the cells and painting them), next to rasterising the 300 thumbnails alone, and a second
// showing, which finds every thumbnail cached. Needs an X server.

#include "bench/BenchShell.h"
#include "bench/BenchMain.h"
#include "Core/Environment/CGlobals.h"
#include "UI/Qt/Library/I2DRepresentationCatalog.h"

#include <QApplication>
#include <QPixmap>
#include <QScrollArea>
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSymbols = 300;

// An environment whose one resource root is the benchmark's folder, without an engine.
class CatalogGlobals : public zelkcore::CGlobals {
public:
    explicit CatalogGlobals(const std::string& root) { m_resourceRoots = {{root, ApplicationResources}}; }
};

struct CatalogEnvironment : quillobench::BenchShell {
    CatalogEnvironment() : BenchShell("quillo-representation-catalog-bench", "RepresentationCatalogBench", "xcb") {
        const std::filesystem::path images = home / "resources" / "Images";
        std::filesystem::create_directories(images);
        // Symbols of 24 to 60 segments each, like the shipped furniture outlines.
        for (int i = 0; i < kSymbols; ++i) {
            const std::string path = (images / ("shared_bench" + std::to_string(i) + ".svg")).string();
            std::ofstream svg(path);
            svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\"><path d=\"M 50 5";
            const int segments = 24 + i % 37;
            for (int s = 1; s <= segments; ++s) {
                const double angle = 6.283185307 * s / segments;
                const double radius = 45.0 - 10.0 * (s % 2);
                svg << " L " << 50 + radius * std::sin(angle) << ' ' << 50 - radius * std::cos(angle);
            }
            svg << " Z\" fill=\"none\" stroke=\"black\"/></svg>";
            files.push_back(path);
        }
        globals = std::make_unique<CatalogGlobals>((home / "resources").string());
        scroll.resize(300, 400);
    }
    ~CatalogEnvironment() override { globals.reset(); }

    // The catalog in its popover's scroll view, filled and painted once.
    int show() {
        auto* catalog = new quillo::I2DRepresentationCatalog;
        catalog->customizeSizes(44, 56, 56);
        scroll.setWidget(catalog);
        catalog->loadSharedImages();
        catalog->resize(catalog->sizeHint());
        const QPixmap painted = catalog->grab();
        benchmark::DoNotOptimize(painted.cacheKey());
        return catalog->count();
    }

    std::vector<std::string> files;
    std::unique_ptr<CatalogGlobals> globals;
    QScrollArea scroll;
};

CatalogEnvironment& environment() {
    return quillobench::sharedFixture<CatalogEnvironment>();
}

void BM_FirstShowingOf300Symbols(benchmark::State& state) {
    CatalogEnvironment& env = environment();
    for (auto _ : state) {
        state.PauseTiming();
        quillo::I2DRepresentationCatalog::clearThumbnailCache();
        state.ResumeTiming();
        if (env.show() != kSymbols) {
            state.SkipWithError("the catalog does not list the 300 symbols");
            return;
        }
    }
}
BENCHMARK(BM_FirstShowingOf300Symbols)->Unit(benchmark::kMillisecond);

void BM_Rasterising300ThumbnailsAlone(benchmark::State& state) {
    CatalogEnvironment& env = environment();
    for (auto _ : state) {
        state.PauseTiming();
        quillo::I2DRepresentationCatalog::clearThumbnailCache();
        state.ResumeTiming();
        for (const std::string& file : env.files)
            benchmark::DoNotOptimize(quillo::I2DRepresentationCatalog::imageForFile(file).cacheKey());
    }
}
BENCHMARK(BM_Rasterising300ThumbnailsAlone)->Unit(benchmark::kMillisecond);

// Once the thumbnails are cached a showing rasterises nothing.
void BM_SecondShowingOf300Symbols(benchmark::State& state) {
    CatalogEnvironment& env = environment();
    quillo::I2DRepresentationCatalog::clearThumbnailCache();
    env.show();
    const int rasterised = quillo::I2DRepresentationCatalog::rasterisedCount();
    for (auto _ : state)
        env.show();
    if (quillo::I2DRepresentationCatalog::rasterisedCount() != rasterised)
        state.SkipWithError("a second showing rasterised again");
}
BENCHMARK(BM_SecondShowingOf300Symbols)->Unit(benchmark::kMillisecond);

} // namespace

QUILLO_BENCHMARK_MAIN();
