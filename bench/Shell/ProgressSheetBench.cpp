// 10,000 steps of 1 ms of work, reporting to a shown progress sheet after each step, next to the
// same steps unreported. Each report sets the bar, may rebuild the remaining time (at most every
// 0.5 s) and runs one pass of events. Needs an X server.

#include "bench/BenchShell.h"
#include "bench/BenchMain.h"
#include "UI/Qt/App/IProgressSheetController.h"

#include <QCoreApplication>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

constexpr int kSteps = 10000;

struct SheetEnvironment : quillobench::BenchShell {
    SheetEnvironment() : BenchShell("quillo-progress-bench", "ProgressSheetBench", "xcb") {
        window = std::make_unique<QWidget>();
        window->resize(600, 400);
        window->show();
        QCoreApplication::processEvents();
    }
    ~SheetEnvironment() override {
        sheet.reset();
        window.reset();
    }
    std::unique_ptr<QWidget> window;
    std::unique_ptr<quillo::IProgressSheetController> sheet = std::make_unique<quillo::IProgressSheetController>();
};

SheetEnvironment& environment() {
    return quillobench::sharedFixture<SheetEnvironment>();
}

// A millisecond of work that the compiler cannot drop.
void oneStep() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
    volatile unsigned spin = 0;
    while (std::chrono::steady_clock::now() < end)
        spin = spin + 1;
}

void BM_StepsReportedToTheSheet(benchmark::State& state) {
    SheetEnvironment& shell = environment();
    for (auto _ : state) {
        shell.sheet->beginModalProgressSheetForWindow(shell.window.get(), "Importing...");
        bool cancelled = false;
        for (int i = 0; i < kSteps && !cancelled; ++i) {
            oneStep();
            cancelled = shell.sheet->shouldCancelWhileSetProgress(float(i + 1) / kSteps);
        }
        shell.sheet->endModalProgressSheet();
        benchmark::DoNotOptimize(cancelled);
    }
}
BENCHMARK(BM_StepsReportedToTheSheet)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_StepsUnreported(benchmark::State& state) {
    for (auto _ : state) {
        for (int i = 0; i < kSteps; ++i)
            oneStep();
    }
}
BENCHMARK(BM_StepsUnreported)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

QUILLO_BENCHMARK_MAIN();
