// A project of 5,000 products opened in its window (argument 1; 0 an empty project): the time until
// the plan and the 3D view have drawn their first frames, next to reading the document alone, and
// the same beside a window that stays open; after a window resize, the time until both views are
// drawn again, next to one draw of the 3D view. Needs an X server.

#include "bench/BenchMain.h"
#include "bench/BenchShell.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View3D/CView3DResourcer.h"
#include "UI/Qt/Views/I2DView.h"
#include "UI/Qt/Views/I3DView.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/App/MyDocument.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace zelkcore;

constexpr int kProducts = 5000;

struct WindowEnvironment : quillobench::BenchShell {
    WindowEnvironment() : BenchShell("quillo-window-bench", "WindowBench", "xcb") {
        started = quillo::IAppDelegate::globals().init(false);
        path = (home / "bench.qlzd").string();
        emptyPath = (home / "empty.qlzd").string();
        quillo::MyDocument document;
        CInterfaceSettings settings = document.getProject()->getInterfaceSettings();
        settings.m_viewsMode = 3;
        document.getProject()->setInterfaceSettings(settings);
        CBuildingStorey* storey = document.getProject()->getCurrentBuildingStorey();
        quillobench::addTextsAndGuides(storey, kProducts);
        {
            // The same window over an empty project shows what opening costs without products.
            quillo::MyDocument empty;
            CInterfaceSettings emptySettings = empty.getProject()->getInterfaceSettings();
            emptySettings.m_viewsMode = 3;
            empty.getProject()->setInterfaceSettings(emptySettings);
            empty.saveToPath(emptyPath, quillo::MyDocument::SaveOperation::SaveTo);
            empty.waitForSaves();
        }
        bool saved = false;
        document.saveToPath(path, quillo::MyDocument::SaveOperation::SaveTo, [&](bool ok, const std::string&) { saved = ok; });
        document.waitForSaves();
        started = started && saved;
    }
    ~WindowEnvironment() {
        quillo::IAppDelegate::globals().destroy();
    }

    std::string path;
    std::string emptyPath;
    bool started = false;
};

WindowEnvironment& environment() { return quillobench::sharedFixture<WindowEnvironment>(); }

// Until the plan's content is rendered and the window has painted both views once.
bool drawBoth(quillo::IMainWindow& window) {
    QElapsedTimer waited;
    waited.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    CView2DBaseResourcer* plan = window.getPlanController();
    while (plan && plan->getComingDrawingLayer() && waited.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    window.get2DView()->repaint();
    window.get3DView()->drawFrameNow();
    return waited.elapsed() < 20000;
}

void BM_ReadDocumentAlone(benchmark::State& state) {
    WindowEnvironment& env = environment();
    if (!env.started) {
        state.SkipWithError("no engine or no document");
        return;
    }
    for (auto _ : state) {
        quillo::MyDocument document;
        std::string error;
        benchmark::DoNotOptimize(document.readFromPath(env.path, error));
        state.PauseTiming();
        document.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadDocumentAlone)->Unit(benchmark::kMillisecond);

// Opens the document at `path` in a window of its own until both views have drawn their first
// frames, once per iteration. Where the time goes, in milliseconds per open: read, window made, on
// screen, plan content rendered, both views painted; and, outside the timing, closing it again.
void openToFirstFrames(benchmark::State& state, const std::string& path) {
    double read = 0, made = 0, exposed = 0, planned = 0, painted = 0, closed = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        auto document = std::make_unique<quillo::MyDocument>();
        std::string error;
        document->readFromPath(path, error);
        read += double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        document->makeWindowControllers();
        quillo::IMainWindow* window = document->getMainWindowController();
        window->resize(1200, 800);
        made += double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        window->show();
        while (!(window->windowHandle() && window->windowHandle()->isExposed()) && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        exposed += double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        CView2DBaseResourcer* plan = window->getPlanController();
        while (plan && plan->getComingDrawingLayer() && clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        planned += double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        window->get2DView()->repaint();
        window->get3DView()->drawFrameNow();
        painted += double(clock.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        clock.restart();
        document->close();
        document.reset();
        closed += double(clock.nsecsElapsed()) / 1e6;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["read_ms"] = read / n;
    state.counters["window_ms"] = made / n;
    state.counters["exposed_ms"] = exposed / n;
    state.counters["plan_ms"] = planned / n;
    state.counters["paint_ms"] = painted / n;
    state.counters["close_ms"] = closed / n;
}

void BM_OpenToFirstFramesOfBothViews(benchmark::State& state) {
    WindowEnvironment& env = environment();
    if (!env.started) {
        state.SkipWithError("no engine or no document");
        return;
    }
    openToFirstFrames(state, state.range(0) ? env.path : env.emptyPath);
}
BENCHMARK(BM_OpenToFirstFramesOfBothViews)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);

struct OpenWindow {
    OpenWindow() {
        std::string error;
        document.readFromPath(environment().path, error);
        document.makeWindowControllers();
        window = document.getMainWindowController();
        window->resize(1200, 800);
        window->show();
        drawBoth(*window);
    }
    ~OpenWindow() { document.close(); }
    quillo::MyDocument document;
    quillo::IMainWindow* window = nullptr;
};

// The same open while another window of the process stays open: what a second window costs.
void BM_OpenSecondWindowToFirstFrames(benchmark::State& state) {
    WindowEnvironment& env = environment();
    if (!env.started) {
        state.SkipWithError("no engine or no document");
        return;
    }
    OpenWindow first;
    openToFirstFrames(state, state.range(0) ? env.path : env.emptyPath);
}
BENCHMARK(BM_OpenSecondWindowToFirstFrames)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ResizeUntilBothViewsDrawn(benchmark::State& state) {
    if (!environment().started) {
        state.SkipWithError("no engine or no document");
        return;
    }
    OpenWindow open;
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        open.window->resize(wide ? 1100 : 1200, wide ? 760 : 800);
        QCoreApplication::processEvents();
        drawBoth(*open.window);
    }
}
BENCHMARK(BM_ResizeUntilBothViewsDrawn)->Unit(benchmark::kMillisecond);

void BM_One3DDraw(benchmark::State& state) {
    if (!environment().started) {
        state.SkipWithError("no engine or no document");
        return;
    }
    OpenWindow open;
    CView3DResourcer* view = open.window->get3DController();
    for (auto _ : state) {
        view->invalidateView();
        benchmark::DoNotOptimize(view->drawScene(true));
    }
}
BENCHMARK(BM_One3DDraw)->Unit(benchmark::kMillisecond);

} // namespace

QUILLO_BENCHMARK_MAIN();
