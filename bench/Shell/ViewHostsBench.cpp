// The document window's two view hosts side by side, a plan of 5,000 products and its 3D view,
// 1280 x 720 in all: after a resize of the window, the time until both views are drawn again, next
// to one draw of the 3D view alone and one content render of the plan alone. Run under an X server
// (xvfb-run); the folders are temporary.
#include "bench/BenchShell.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View3D/CView3DResourcer.h"
#include "UI/Qt/Views/I2DView.h"
#include "UI/Qt/Views/I3DView.h"
#include "UI/Qt/Pages/IPanelComposerExtScrollView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using namespace zelkcore;

constexpr int kProducts = 5000;

struct Window : quillobench::BenchShell {
    Window() : BenchShell("quillo-hosts-bench", "ViewHostsBench", "xcb") {
        if (!globals.init(false))
            return;
        project = std::make_unique<CProject>(nullptr, CProject::SKY_Wanted);
        CBuildingStorey* storey = project->getCurrentBuildingStorey();
        quillobench::addTextsAndGuides(storey, kProducts);
        project->update(false, true, {});
        frame = std::make_unique<QWidget>();
        auto* layout = new QHBoxLayout(frame.get());
        layout->setContentsMargins(0, 0, 0, 0);
        plan = new quillo::I2DView(nullptr, project.get());
        // Half and half, as the window's split view shows them.
        layout->addWidget(new quillo::IPanelComposerExtScrollView(plan, frame.get()), 1);
        view3D = new quillo::I3DView(frame.get(), project.get());
        layout->addWidget(view3D, 1);
        frame->resize(1280, 720);
        frame->show();
        waitUntilDrawn();
    }
    ~Window() {
        if (plan)
            plan->destroy();
        if (view3D)
            view3D->destroy();
        frame.reset();
        project.reset();
        globals.destroy();
    }

    bool ready() const { return plan && view3D && view3D->getViewResourcer(); }
    // Until the plan's new content is in and the 3D view drew its frame; false after 5 s.
    bool waitUntilDrawn() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            QApplication::processEvents();
            CView2DBaseResourcer* plan2D = plan->getViewResourcer();
            const bool planDrawn = plan2D && !plan2D->getComingDrawingLayer() && !plan2D->isContentDirty();
            lastPlanDrawn = planDrawn;
            last3DDrawn = !view3D->getViewResourcer()->needsRedraw();
            if (lastPlanDrawn && last3DDrawn)
                return true;
        }
        return false;
    }

    CGlobals globals;
    std::unique_ptr<CProject> project;
    std::unique_ptr<QWidget> frame;
    quillo::I2DView* plan = nullptr;
    quillo::I3DView* view3D = nullptr;
    bool lastPlanDrawn = false, last3DDrawn = false;
};

Window& window() {
    static Window instance;
    return instance;
}

void BM_ResizeUntilBothViewsDrawn(benchmark::State& state) {
    Window& w = window();
    if (!w.ready()) {
        state.SkipWithError("no engine or display");
        return;
    }
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        w.frame->resize(wide ? 1200 : 1280, wide ? 680 : 720);
        if (!w.waitUntilDrawn()) {
            state.SkipWithError(w.lastPlanDrawn ? "the 3D view was not drawn within 5 s"
                                                : "the plan was not drawn within 5 s");
            return;
        }
    }
}
BENCHMARK(BM_ResizeUntilBothViewsDrawn)->Unit(benchmark::kMillisecond);

void BM_One3DDraw(benchmark::State& state) {
    Window& w = window();
    if (!w.ready()) {
        state.SkipWithError("no engine or display");
        return;
    }
    CView3DResourcer* controller = w.view3D->getViewResourcer();
    for (auto _ : state) {
        controller->invalidateView();
        benchmark::DoNotOptimize(controller->drawScene(true));
    }
}
BENCHMARK(BM_One3DDraw)->Unit(benchmark::kMillisecond);

void BM_OnePlanContentRender(benchmark::State& state) {
    Window& w = window();
    if (!w.ready()) {
        state.SkipWithError("no engine or display");
        return;
    }
    CView2DBaseResourcer* controller = w.plan->getViewResourcer();
    for (auto _ : state) {
        controller->adjustViewToViewport(false, true);
        if (!w.waitUntilDrawn()) {
            state.SkipWithError("the plan was not drawn within 5 s");
            return;
        }
    }
}
BENCHMARK(BM_OnePlanContentRender)->Unit(benchmark::kMillisecond);

} // namespace
