// A placeholder's progress pie in a document window that shows the plan beside the 3D view: from
// one progress step of the placeholder to both views drawn again, the plan's pie at the new share.
// The placeholder's download is held by the local HTTPS fake, so that it stays a loading one for
// the whole run. Needs an X server.

#include "bench/BenchWindow.h"
#include "Core/Commands/Command/CCommands.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Import/CPendingElement.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Tests/Uploader/FakeHttpsServer.h"
#include "UI/Qt/Views/I2DView.h"
#include "UI/Qt/Views/I3DView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace zelkcore;

// The fake sends the first bytes of the model and then waits far longer than any run.
std::string heldRoute(const quillotest::TemporaryFolder& folder) {
    std::ofstream(folder.path() / "held.obj", std::ios::binary) << std::string(100000, '#');
    return R"({"/held.obj": {"file": ")" + (folder.path() / "held.obj").string() +
           R"(", "etag": "\"h\"", "hold_after": 1000, "hold_seconds": 3600}})";
}

struct PieEnvironment : quillobench::BenchWindow {
    PieEnvironment() : BenchWindow("quillo-pie-bench", "PieRedrawBench"), server(heldRoute(folder)) {
        started = started && server.isRunning();
        if (!started)
            return;
        CXSettings::setStringValueForKey(server.authority(), "APExtraCAFile");
        CPendingElement::setDownloadApprover([](CProject*, const std::vector<std::string>&) { return true; });
        window->resize(1400, 900);
        window->show();
        window->setMainWindowViewMode(3, false);
        for (int i = 0; i < 200 && !(window->windowHandle() && window->windowHandle()->isExposed()); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        CProject* project = window->getProject();
        started = project->getCommands(true)->createPendingElement(server.url("/held.obj"), "held.obj", "");
        for (const auto& product : project->getCurrentBuildingStorey()->getProducts())
            if (auto* pending = dynamic_cast<CPendingElement*>(product.get()))
                placeholder = pending;
        started = started && placeholder;
        for (int i = 0; i < 50; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ~PieEnvironment() override {
        placeholder = nullptr;
        CPendingElement::setDownloadApprover(nullptr);
        CXSettings::removeValueForKey("APExtraCAFile");
    }
    // The plan's background step ends, then both views paint.
    void drawBoth() {
        CView2DBaseResourcer* plan = window->getPlanController();
        QElapsedTimer waited;
        waited.start();
        while (plan && plan->getComingDrawingLayer() && waited.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        window->get2DView()->repaint();
        window->get3DView()->drawFrameNow();
    }

    quillotest::TemporaryFolder folder;
    quillotest::FakeHttpsServer server;
    CPendingElement* placeholder = nullptr;
};

PieEnvironment& environment() {
    static PieEnvironment instance;
    return instance;
}

// One step of the import's share, as the importer reports it, through the idle pass that marks the
// placeholder changed and updates the interface, to both views drawn.
void BM_ProgressStepToBothViewsDrawn(benchmark::State& state) {
    PieEnvironment& env = environment();
    if (!env.started) {
        state.SkipWithError("no engine, no window, no fake or no placeholder");
        return;
    }
    if (env.placeholder->isBroken()) {
        state.SkipWithError("the placeholder is broken: it draws no pie");
        return;
    }
    unsigned short value = 0;
    for (auto _ : state) {
        value = static_cast<unsigned short>((value + 7) % 101);
        env.placeholder->updateProgressIndicator(nullptr, value);
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
        env.drawBoth();
    }
    state.counters["share"] = double(env.placeholder->commonCompletedState());
}
BENCHMARK(BM_ProgressStepToBothViewsDrawn)->Unit(benchmark::kMillisecond);

// Both views drawn again with nothing changed: what the step adds to a plain frame.
void BM_BothViewsDrawnUnchanged(benchmark::State& state) {
    PieEnvironment& env = environment();
    if (!env.started) {
        state.SkipWithError("no engine, no window, no fake or no placeholder");
        return;
    }
    for (auto _ : state)
        env.drawBoth();
}
BENCHMARK(BM_BothViewsDrawnUnchanged)->Unit(benchmark::kMillisecond);

} // namespace
