// Edits and opening on storeys of joined walls with their rooms, floors and ceilings, in a
// document window. A thickness typed in the inspector with Return, on one wall of a 500-wall
// storey and on every wall of a 500- and a 2,000-wall storey, until the plan and the 3D view are
// drawn again, split into the typed command, the interface refresh after it, the plan's drawing and
// the 3D view's; next to the command and the interface update alone. And a grid of 500, 2,000 and
// 8,000 walls opened to the plan's first frame, split into the read and the window's making.
// Needs an X server.

#include "bench/BenchMain.h"
#include "bench/BenchShell.h"
#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Model/Project/CInterfaceSettings.h"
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

#include <map>
#include <memory>
#include <string>

namespace {

using namespace zelkcore;

constexpr float kSpacing = 3.0f;

// The grid of walls and short stems for about `walls` walls: `nodes` to a side, 2 n (n - 1) walls,
// and the rest as stems that end on the side of a grid wall.
struct GridSize {
    int nodes;
    int stems;
};

GridSize gridFor(int walls) {
    int nodes = 2;
    while (2 * (nodes + 1) * nodes <= walls)
        ++nodes;
    return {nodes, walls - 2 * nodes * (nodes - 1)};
}

CObjPointer<CWall> addWall(CBuildingStorey* storey, CXPoint from, CXPoint to) {
    CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(from.x, from.y, 0), 2.5f, 0.2f);
    storey->addProduct(wall.get());
    wall->moveXYControlTo(2, to, false);
    wall->createRepresentation(PLAN_VIEW, 0.02f);
    wall->updatePlanViewRepresentation();
    return wall;
}

void setViewsMode(CProject* project, int mode) {
    CInterfaceSettings settings = project->getInterfaceSettings();
    settings.m_viewsMode = mode;
    project->setInterfaceSettings(settings);
}

// Until the plan's content is rendered; the milliseconds it took.
double waitForPlanContent(quillo::IMainWindow& window) {
    QElapsedTimer clock;
    clock.start();
    CView2DBaseResourcer* plan = window.getPlanController();
    while (plan && plan->getComingDrawingLayer() && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return double(clock.nsecsElapsed()) / 1e6;
}

void waitUntilExposed(quillo::IMainWindow& window) {
    QElapsedTimer clock;
    clock.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A document window over one saved storey, walls selected and the inspector's wall page shown.
struct EditWindow {
    EditWindow(const std::string& path, bool selectAll) {
        document = std::make_unique<quillo::MyDocument>();
        std::string error;
        if (!document->readFromPath(path, error))
            return;
        CProject* project = document->getProject();
        setViewsMode(project, 3);
        document->makeWindowControllers();
        window = document->getMainWindowController();
        window->resize(1200, 800);
        window->show();
        window->setInspectorVisible(true);
        waitUntilExposed(*window);
        CBuildingStorey* storey = project->getCurrentBuildingStorey();
        CSelection* selection = project->getSelection();
        for (const auto& product : storey->getProducts())
            if (product && product->isKindOf(ECI_Wall)) {
                selection->selectProduct(product);
                ++selected;
                if (!selectAll)
                    break;
            }
        project->getUIController()->updateUserInterface(true, true);
        inspector = window->getEmbeddedInspector();
        inspector->switchToPropertiesTab();
        page = inspector->productController()->wallSubview();
        settle();
        drawBoth();
    }
    ~EditWindow() {
        if (document)
            document->close();
        document.reset();
        QCoreApplication::processEvents();
    }
    // Until the Object pane has passed its refresh on and the wall page has run its own.
    void settle() {
        quillo::IInspectorSubview* object = inspector ? inspector->productController() : nullptr;
        do
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        while ((object && object->isUpdatePending()) || (page && page->isUpdatePending()));
    }
    void drawBoth() {
        waitForPlanContent(*window);
        window->get2DView()->repaint();
        window->get3DView()->drawFrameNow();
    }
    bool ready() const { return window && page; }

    std::unique_ptr<quillo::MyDocument> document;
    quillo::IMainWindow* window = nullptr;
    quillo::IInspectorController* inspector = nullptr;
    quillo::IPWallController* page = nullptr;
    int selected = 0;
};

struct StoreyBench : quillobench::BenchShell {
    StoreyBench() : BenchShell("quillo-storey-edit-bench", "StoreyEditBench", "xcb") {
        started = quillo::IAppDelegate::globals().init(false);
    }
    ~StoreyBench() override {
        edit.reset();
        quillo::IAppDelegate::globals().destroy();
    }

    // The saved document of a storey of about `walls` joined walls with their rooms, made once.
    const std::string& document(int walls) {
        auto found = documents.find(walls);
        if (found != documents.end())
            return found->second;
        std::string path = (home / ("grid-" + std::to_string(walls) + ".qlzd")).string();
        {
            quillo::MyDocument made;
            CProject* project = made.getProject();
            setViewsMode(project, 2);
            CBuildingStorey* storey = project->getCurrentBuildingStorey();
            const GridSize grid = gridFor(walls);
            for (int j = 0; j < grid.nodes; ++j)
                for (int i = 0; i + 1 < grid.nodes; ++i) {
                    addWall(storey, {i * kSpacing, j * kSpacing}, {(i + 1) * kSpacing, j * kSpacing});
                    addWall(storey, {j * kSpacing, i * kSpacing}, {j * kSpacing, (i + 1) * kSpacing});
                }
            for (int k = 0; k < grid.stems; ++k) {
                const float x = float(k % (grid.nodes - 1)) * kSpacing + 0.9f;
                const float y = float(k / (grid.nodes - 1) + 1) * kSpacing;
                addWall(storey, {x, y - 0.9f}, {x, y - 0.1f});
            }
            storey->invalidateWallConnections(EWT_StoreyWall);
            project->getCommands(true)->updateAllRoomDatabasesIfRequired();
            bool saved = false;
            made.saveToPath(path, quillo::MyDocument::SaveOperation::SaveTo,
                            [&](bool ok, const std::string&) { saved = ok; });
            made.waitForSaves();
            made.close();
            if (!saved)
                path.clear();
        }
        return documents.emplace(walls, path).first->second;
    }

    // The window over that storey, one wall or all of them selected; one at a time.
    EditWindow* editWindow(int walls, bool selectAll) {
        const std::pair<int, bool> key(walls, selectAll);
        if (!edit || editKey != key) {
            edit.reset();
            const std::string& path = document(walls);
            if (path.empty())
                return nullptr;
            edit = std::make_unique<EditWindow>(path, selectAll);
            editKey = key;
        }
        return edit->ready() ? edit.get() : nullptr;
    }

    bool started = false;
    std::map<int, std::string> documents;
    std::unique_ptr<EditWindow> edit;
    std::pair<int, bool> editKey{0, false};
};

StoreyBench& bench() { return quillobench::sharedFixture<StoreyBench>(); }

// Arguments: the walls of the storey, and 1 to select every wall (0 the first wall alone).
void BM_TypedThicknessToBothViewsDrawn(benchmark::State& state) {
    StoreyBench& env = bench();
    EditWindow* edit = env.started ? env.editWindow(int(state.range(0)), state.range(1) != 0) : nullptr;
    if (!edit) {
        state.SkipWithError("no engine, no document or no window");
        return;
    }
    QLineEdit* field = edit->page->thicknessField();
    const CBuildingStorey* storey = edit->document->getProject()->getCurrentBuildingStorey();
    const size_t unionsBefore = storey->getRoomSlabUnionsMade();
    double typed = 0, refreshed = 0, plan = 0, view3D = 0;
    int turn = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        field->setText(++turn % 2 ? "0.25" : "0.2");
        emit field->returnPressed();
        typed += double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        edit->settle();
        refreshed += double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        waitForPlanContent(*edit->window);
        edit->window->get2DView()->repaint();
        plan += double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        edit->window->get3DView()->drawFrameNow();
        view3D += double(clock.nsecsElapsed()) / 1e6;
    }
    const double n = double(state.iterations());
    state.counters["selected"] = edit->selected;
    state.counters["typed_ms"] = typed / n;
    state.counters["refresh_ms"] = refreshed / n;
    state.counters["plan_ms"] = plan / n;
    state.counters["3d_ms"] = view3D / n;
    // Unions of the storey's floors or ceilings made per edit.
    state.counters["unions"] = double(storey->getRoomSlabUnionsMade() - unionsBefore) / n;
}
BENCHMARK(BM_TypedThicknessToBothViewsDrawn)->Args({500, 0})->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_TypedThicknessToBothViewsDrawn)->Args({500, 1})->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_TypedThicknessToBothViewsDrawn)->Args({2000, 1})->Unit(benchmark::kMillisecond)->Iterations(2);

// The thickness command over the same selection, and the interface update after it, without the
// queued refreshes of the page and the views.
void BM_ThicknessCommandAndUpdateAlone(benchmark::State& state) {
    StoreyBench& env = bench();
    EditWindow* edit = env.started ? env.editWindow(int(state.range(0)), state.range(1) != 0) : nullptr;
    if (!edit) {
        state.SkipWithError("no engine, no document or no window");
        return;
    }
    CProject* project = edit->document->getProject();
    double command = 0, update = 0;
    int turn = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        project->getCommands(true)->setSelectedWallsThickness(++turn % 2 ? 0.25f : 0.2f);
        command += double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        project->getUIController()->updateUserInterface(true, true);
        update += double(clock.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        edit->settle();
        edit->drawBoth();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["selected"] = edit->selected;
    state.counters["command_ms"] = command / n;
    state.counters["update_ms"] = update / n;
}
BENCHMARK(BM_ThicknessCommandAndUpdateAlone)->Args({500, 0})->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ThicknessCommandAndUpdateAlone)->Args({500, 1})->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_ThicknessCommandAndUpdateAlone)->Args({2000, 1})->Unit(benchmark::kMillisecond)->Iterations(2);

// A storey of that many walls opened, plan alone, until the plan has drawn its first frame.
void BM_OpenGridToPlanFirstFrame(benchmark::State& state) {
    StoreyBench& env = bench();
    env.edit.reset();
    const std::string path = env.started ? env.document(int(state.range(0))) : std::string();
    if (path.empty()) {
        state.SkipWithError("no engine or no document");
        return;
    }
    double read = 0, made = 0, exposed = 0, planned = 0, painted = 0;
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
        waitUntilExposed(*window);
        exposed += double(clock.nsecsElapsed()) / 1e6;
        planned += waitForPlanContent(*window);
        clock.restart();
        window->get2DView()->repaint();
        painted += double(clock.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        document->close();
        document.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["read_ms"] = read / n;
    state.counters["window_ms"] = made / n;
    state.counters["exposed_ms"] = exposed / n;
    state.counters["plan_ms"] = planned / n;
    state.counters["paint_ms"] = painted / n;
}
BENCHMARK(BM_OpenGridToPlanFirstFrame)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenGridToPlanFirstFrame)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_OpenGridToPlanFirstFrame)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

QUILLO_BENCHMARK_MAIN();
