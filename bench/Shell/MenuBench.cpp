// The Edit menu about to show over 5,000 selected products, next to the five selection queries its
// items ask (delete, copy and paste, cut, locked, visible) alone. Needs an X server.

#include "bench/BenchShell.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/App/MyDocument.h"

#include <QMenu>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace zelkcore;

constexpr int kProducts = 5000;

// One document window with everything selected, shared by both benchmarks, so that the menu and
// the bare queries work on the same selection.
struct MenuEnvironment : quillobench::BenchShell {
    MenuEnvironment() : BenchShell("quillo-menu-bench", "MenuBench", "xcb") {
        started = quillo::IAppDelegate::globals().init(false);
        if (!started)
            return;
        document = std::make_unique<quillo::MyDocument>();
        CBuildingStorey* storey = document->getProject()->getCurrentBuildingStorey();
        quillobench::addTextsAndGuides(storey, kProducts);
        // The window controllers must be made before the main one can be asked for.
        document->makeWindowControllers();
        window = document->getMainWindowController();
        window->show();
        QCoreApplication::processEvents();
        // The storey's products are gathered first, so the selection is set in one call instead of
        // 5,000.
        std::vector<CObjPointer<CProduct>> all(storey->getProducts().begin(), storey->getProducts().end());
        document->getProject()->getSelection()->setSelectedProducts(all);
        // From here started also vouches for the Edit menu, which lets BM_EditMenuAboutToShow use
        // menuAt() without a null test.
        started = window->menuAt("Edit") != nullptr;
    }
    // The document goes before the globals it was built on. It is null when init() failed, hence
    // the test.
    ~MenuEnvironment() {
        if (document)
            document->close();
        document.reset();
        quillo::IAppDelegate::globals().destroy();
    }
    std::unique_ptr<quillo::MyDocument> document;
    quillo::IMainWindow* window = nullptr;
    bool started = false;
};

MenuEnvironment& environment() {
    // Built by the first benchmark that asks and kept until the program ends, so the 5,000
    // products are made once.
    static MenuEnvironment instance;
    return instance;
}

void BM_EditMenuAboutToShow(benchmark::State& state) {
    MenuEnvironment& env = environment();
    if (!env.started) {
        state.SkipWithError("no engine or no window");
        return;
    }
    QMenu* edit = env.window->menuAt("Edit");
    // The signal is emitted by hand: directly connected slots have run when the emit returns, and
    // no popup is opened or painted.
    for (auto _ : state)
        Q_EMIT edit->aboutToShow();
}
BENCHMARK(BM_EditMenuAboutToShow)->Unit(benchmark::kMicrosecond);

void BM_FiveSelectionQueries(benchmark::State& state) {
    MenuEnvironment& env = environment();
    if (!env.started) {
        state.SkipWithError("no engine or no window");
        return;
    }
    // Fetched before the loop, so that only the queries are timed.
    const CSelection* selection = env.document->getProject()->getSelection();
    for (auto _ : state) {
        // DoNotOptimize keeps the compiler from dropping calls whose results nobody reads.
        benchmark::DoNotOptimize(selection->isDeleteAllowed());
        benchmark::DoNotOptimize(selection->isCopyPasteAllowed());
        benchmark::DoNotOptimize(selection->isCutAllowed());
        benchmark::DoNotOptimize(selection->isSelectionLocked());
        benchmark::DoNotOptimize(selection->isSelectionVisible());
    }
}
BENCHMARK(BM_FiveSelectionQueries)->Unit(benchmark::kMicrosecond);

} // namespace
