// Switching the elevation pane of a document window between two walls of 50 openings each (the
// openings are the wall's panels): the switch and its first frame painted in the window, next to
// the core showing the same host and drawing it into a bitmap of the pane's size alone. Needs an
// X server.

#include "bench/BenchWindow.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Geometry/CXAffineTransformStruct.h"
#include "Core/Foundation/Graphics/CX2DContextNative.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/View2D/EDrawingContentType.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CWall.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/App/MyDocument.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QEventLoop>

#include <optional>

namespace {

using namespace zelkcore;

constexpr int kPanels = 50;

struct ElevationPaneEnvironment : quillobench::BenchWindow {
    ElevationPaneEnvironment() : BenchWindow("quillo-elevation-pane-bench", "ElevationPaneBench") {
        if (!started)
            return;
        window->resize(1400, 900);
        window->show();
        project = window->getProject();
        storey = project->getCurrentBuildingStorey();
        hosts[0] = wall(0.0f);
        hosts[1] = wall(6.0f);
        storey->invalidateWallConnections(EWT_StoreyWall);
        project->getSelection()->selectProduct(CObjPointer<CProduct>(hosts[0].get()));
        window->viewModeAction(quillo::IMainWindow::kViewElevation)->trigger();
        // The mode's animation ends here: one still running when the process exits outlives the
        // toolkit's animation timer.
        while (window->isAnimatingViewMode())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::processEvents();
        view = dynamic_cast<CView2DPanelHostResourcer*>(window->getElevationController());
        pane = window->getElevationView();
        started = view && pane && pane->isVisible();
    }
    ~ElevationPaneEnvironment() {
        hosts[0] = hosts[1] = CObjPointer<CWall>();
    }
    // A 30 m wall along x at `y`, with 50 openings of 0.4 x 1.2 m, 0.6 m apart.
    CObjPointer<CWall> wall(float y) {
        CObjPointer<CWall> made = CWall::createEmptyWall(storey, Ogre::Vector3(0, y, 0), 2.5f, 0.2f);
        storey->addProduct(made.get());
        made->moveXYControlTo(2, CXPoint(30, y), false);
        for (int i = 0; i < kPanels; ++i) {
            CObjPointer<COpening> opening =
                COpening::createEmptyOpening(storey, 1.0f, Ogre::Vector3(0.3f + 0.6f * float(i), y, 0.8f), 0.2f);
            std::shared_ptr<CXBezierPath> shape = opening->getShape(ELEVATION_VIEW);
            shape->removeAllPoints();
            shape->appendBezierPathWithRect(CXRect(0, 0, 0.4f, 1.2f));
            storey->addProduct(opening.get());
            made->setPanelLinked(opening.get(), true);
        }
        return made;
    }
    // The host of the next switch shown in the elevation, fitted, as the window's side switch
    // and the project tree do.
    void show(int index) {
        CWall* host = hosts[index].get();
        view->setPanelHost(host, 0, -1);
        view->getViewContext()->setViewMode(int16_t(CView2DPanelHostResourcer::determineElevationViewMode(host, 0)));
        project->forceUpdateAllViewBoxes({view});
        view->setZoomToFit(1);
    }

    CProject* project = nullptr;
    CBuildingStorey* storey = nullptr;
    CObjPointer<CWall> hosts[2];
    CView2DPanelHostResourcer* view = nullptr;
    QWidget* pane = nullptr;
};

ElevationPaneEnvironment& environment() {
    static ElevationPaneEnvironment instance;
    return instance;
}

// The other wall shown, the window's interface brought up to date and the pane painted.
void BM_SwitchToAWallOf50PanelsFirstFrame(benchmark::State& state) {
    ElevationPaneEnvironment& env = environment();
    if (!env.started) {
        state.SkipWithError("no engine or no window");
        return;
    }
    int next = 0;
    for (auto _ : state) {
        next = 1 - next;
        env.show(next);
        env.project->getUIController()->updateUserInterface(true, false);
        env.pane->repaint();
    }
    state.counters["panels"] = kPanels;
}
BENCHMARK(BM_SwitchToAWallOf50PanelsFirstFrame)->Unit(benchmark::kMillisecond);

// The switch and the interface brought up to date, without the paint: what of the first frame is
// the window's bookkeeping rather than drawing.
void BM_SwitchAndInterfaceUpdateWithoutPaint(benchmark::State& state) {
    ElevationPaneEnvironment& env = environment();
    if (!env.started) {
        state.SkipWithError("no engine or no window");
        return;
    }
    int next = 0;
    for (auto _ : state) {
        next = 1 - next;
        env.show(next);
        env.project->getUIController()->updateUserInterface(true, false);
    }
}
BENCHMARK(BM_SwitchAndInterfaceUpdateWithoutPaint)->Unit(benchmark::kMillisecond);

// The same switch in the core alone: its outline lists built and the host drawn into a bitmap of
// the pane's size.
void BM_CoreShowsAndDrawsTheSameHostIntoABitmap(benchmark::State& state) {
    ElevationPaneEnvironment& env = environment();
    if (!env.started) {
        state.SkipWithError("no engine or no window");
        return;
    }
    const int width = env.pane->width(), height = env.pane->height();
    int next = 0;
    for (auto _ : state) {
        next = 1 - next;
        env.show(next);
        env.view->updatePassiveDrawingContoursList();
        env.view->updateActiveDrawingContoursList();
        const CXRect visible = env.view->getVisibleRect();
        const float scale = float(width) / visible.size.width;
        CX2DContextNative bitmap(CXSize(float(width), float(height)), CXSize(72, 72), CX2DContextNative::kBitmapContext);
        bitmap.fillRect(CXRect(0, 0, float(width), float(height)), CXColor::whiteColor());
        bitmap.concatTransform(
            CXAffineTransformStruct(scale, 0, 0, scale, -visible.origin.x * scale, -visible.origin.y * scale));
        env.view->drawContent(&bitmap, EDCT_Content);
    }
    state.counters["panels"] = kPanels;
}
BENCHMARK(BM_CoreShowsAndDrawsTheSameHostIntoABitmap)->Unit(benchmark::kMillisecond);

} // namespace
