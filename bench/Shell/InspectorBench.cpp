// The inspector's wall page over 2,000 selected walls in a document window: from the selection's
// notice to the filled page, next to the wall collector's pass alone; and a typed thickness with
// Return until the page and both views are drawn again, next to the thickness command and the
// interface update alone. Needs an X server.

#include "bench/BenchShell.h"
#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Model/Products/CInspectorVisitors.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/Walls/CWall.h"
#include "UI/Qt/Views/I2DView.h"
#include "UI/Qt/Views/I3DView.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/Inspector/IInspectorController.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Pages/IPProductController.h"
#include "UI/Qt/Pages/IPWallController.h"
#include "UI/Qt/App/MyDocument.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace zelkcore;

// Builds one document window with 2,000 selected walls on first use, then times the wall page and
// the thickness change through the whole window, each next to the core work alone. Inspector
// refreshes are queued, so the window measurements turn the event loop in settle() before an
// iteration ends. Nothing resets the model between measurements: the selection made at
// construction stays, and so does the last thickness written.
constexpr int kWalls = 2000;

struct InspectorEnvironment : quillobench::BenchShell {
    InspectorEnvironment() : BenchShell("quillo-inspector-bench", "InspectorBench", "xcb") {
        started = quillo::IAppDelegate::globals().init(false);
        // An early return leaves document, window, inspector and page null. The measurements test
        // started, and page where they use it, before touching them.
        if (!started)
            return;
        document = std::make_unique<quillo::MyDocument>();
        CProject* project = document->getProject();
        CInterfaceSettings settings = project->getInterfaceSettings();
        settings.m_viewsMode = 3;
        project->setInterfaceSettings(settings);
        CBuildingStorey* storey = project->getCurrentBuildingStorey();
        // Forty rows of fifty short parallel walls.
        for (int i = 0; i < kWalls; ++i) {
            // Fifty columns 1.5 apart and rows 1.0 apart: i = 120 is column 20 of row 2, so x = 30
            // and y = 2.
            const float x = float(i % 50) * 1.5f, y = float(i / 50) * 1.0f;
            CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(x, y, 0), 2.5f, 0.2f);
            storey->addProduct(wall.get());
            // Control 2 goes 1.0 from the start point while columns are 1.5 apart, which leaves
            // 0.5 before the next wall of the row starts.
            wall->moveXYControlTo(2, CXPoint(x + 1.0f, y), false);
            wall->createRepresentation(PLAN_VIEW, 0.02f);
            wall->updatePlanViewRepresentation();
        }
        document->makeWindowControllers();
        window = document->getMainWindowController();
        window->resize(1200, 800);
        window->show();
        window->setInspectorVisible(true);
        QElapsedTimer waited;
        waited.start();
        // The native window handle is null until the window is created, and exposure arrives as an
        // event, so the loop has to process events while it waits. After ten seconds it goes on
        // regardless.
        while (!(window->windowHandle() && window->windowHandle()->isExposed()) && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        CSelection* selection = project->getSelection();
        for (const auto& product : storey->getProducts())
            if (product && product->isKindOf(ECI_Wall))
                selection->selectProduct(product);
        project->getUIController()->updateUserInterface(true, true);
        inspector = window->getEmbeddedInspector();
        inspector->switchToPropertiesTab();
        page = inspector->productController()->wallSubview();
        // The first drawing and the first filling of the page are finished here, outside the timed
        // loops.
        drawBoth();
        settle();
    }
    ~InspectorEnvironment() {
        // The document closes and goes first, then events still queued are delivered, and only
        // then is the engine taken down.
        if (document)
            document->close();
        document.reset();
        QCoreApplication::processEvents();
        quillo::IAppDelegate::globals().destroy();
    }
    // Until the Object pane has passed its refresh on and the wall page has run its own.
    void settle() {
        quillo::IInspectorSubview* object = inspector ? inspector->productController() : nullptr;
        // Both flags are tested together because the pane's refresh can set off the page's: with
        // the pane done and the page still pending the loop goes on. A null pane or page counts as
        // nothing pending.
        while ((object && object->isUpdatePending()) || (page && page->isUpdatePending()))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    void drawBoth() {
        CView2DBaseResourcer* plan = window->getPlanController();
        QElapsedTimer waited;
        waited.start();
        // A coming drawing layer means that the plan's next drawing is still being prepared, so
        // painting now would show the former one. The wait ends after 20 seconds at most.
        while (plan && plan->getComingDrawingLayer() && waited.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        // repaint() paints before it returns, where update() would only queue a paint event and
        // let the timing end too early.
        window->get2DView()->repaint();
        window->get3DView()->drawFrameNow();
    }

    bool started = false;
    std::unique_ptr<quillo::MyDocument> document;
    quillo::IMainWindow* window = nullptr;
    quillo::IInspectorController* inspector = nullptr;
    quillo::IPWallController* page = nullptr;
};

InspectorEnvironment& environment() {
    // Built by the first measurement that asks and kept until the program ends. Each measurement
    // calls this before its loop, so the building is not timed.
    static InspectorEnvironment instance;
    return instance;
}

void BM_SelectionNoticeToFilledWallPage(benchmark::State& state) {
    InspectorEnvironment& env = environment();
    if (!env.started || !env.page) {
        state.SkipWithError("no engine or no window");
        return;
    }
    for (auto _ : state) {
        // The notice is given by hand and the selection itself stays as it is, so each iteration
        // fills the page for the same walls.
        env.inspector->inspectingViewDidChangeSelection();
        env.inspector->updateCurrentTab();
        env.settle();
    }
}
BENCHMARK(BM_SelectionNoticeToFilledWallPage)->Unit(benchmark::kMillisecond);

void BM_WallCollectorAlone(benchmark::State& state) {
    InspectorEnvironment& env = environment();
    if (!env.started) {
        state.SkipWithError("no engine or no window");
        return;
    }
    for (auto _ : state) {
        // A new collector for each pass, so no iteration starts from values gathered by the one
        // before.
        CWallInfoCollectorVisitor collector;
        collector.visitForInspector(env.document->getProject());
        benchmark::DoNotOptimize(collector.m_thickness.getState());
    }
}
BENCHMARK(BM_WallCollectorAlone)->Unit(benchmark::kMillisecond);

void BM_TypedThicknessToBothViewsDrawn(benchmark::State& state) {
    InspectorEnvironment& env = environment();
    if (!env.started || !env.page) {
        state.SkipWithError("no engine or no window");
        return;
    }
    QLineEdit* field = env.page->thicknessField();
    int turn = 0;
    for (auto _ : state) {
        // turn is 1 in the first iteration, which gives 0.25, then 0.2 and so on. The walls start
        // at 0.2, so the first step is already a change.
        field->setText(++turn % 2 ? "0.25" : "0.2");
        // setText() does not emit returnPressed, so the signal is sent by hand in place of the
        // key.
        emit field->returnPressed();
        env.settle();
        env.drawBoth();
    }
}
// Six iterations, an even number, end on 0.2, so the next measurement that begins with 0.25 makes
// a real change again.
BENCHMARK(BM_TypedThicknessToBothViewsDrawn)->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_ThicknessCommandAndUpdateAlone(benchmark::State& state) {
    InspectorEnvironment& env = environment();
    if (!env.started) {
        state.SkipWithError("no engine or no window");
        return;
    }
    CProject* project = env.document->getProject();
    int turn = 0;
    for (auto _ : state) {
        project->getCommands(true)->setSelectedWallsThickness(++turn % 2 ? 0.25f : 0.2f);
        project->getUIController()->updateUserInterface(true, true);
    }
    // The queued refreshes of the page and the views are not part of this measure.
    env.settle();
    // Finished all the same after the loop, so that a later measurement does not pay for work left
    // over from this one.
    env.drawBoth();
}
BENCHMARK(BM_ThicknessCommandAndUpdateAlone)->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace
