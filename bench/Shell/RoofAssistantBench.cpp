// The roof assistant over a 6 by 4 house: a template chosen in its grid until the preview has
// drawn the proposed roof again, next to the same template set on the core's roof assistant plus
// one bare render of the preview's scene. Needs an X server. The environment is made before the
// benchmarks run and taken down in order after them, not at the process's exit.
#include "bench/BenchMain.h"
#include "bench/BenchShell.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CRoofAssistant.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CWallConnector.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/Inspector/IInspectorController.h"
#include "UI/Qt/Library/ILibrary3DPreview.h"
#include "UI/Qt/Library/ILibraryBaseCatalog.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Inspector/IRoofAssistantController.h"
#include "UI/Qt/Inspector/IRoofAssistantLibraryPreview.h"
#include "UI/Qt/App/MyDocument.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace zelkcore;

// Builds a four-wall house in a document window, opens the roof assistant through the inspector's
// button and lets two benchmarks drive it through one shared pointer. The first benchmark sends
// mouse events to the template grid and turns the event loop until the preview's render count
// changes. The second calls the core assistant and renders the picture directly, with no events
// between. Setup can stop early, which leaves the preview null, so both benchmarks test it before
// they touch the dialog. They share one dialog, so a run finds the template that the run before it
// left selected.
struct RoofEnvironment : quillobench::BenchShell {
    RoofEnvironment() : BenchShell("quillo-roof-bench", "RoofAssistantBench", "xcb") {
        started = quillo::IAppDelegate::globals().init(false);
        if (!started)
            return;
        document = std::make_unique<quillo::MyDocument>();
        CProject* project = document->getProject();
        CBuildingStorey* storey = project->getCurrentBuildingStorey();
        const CXPoint corners[] = {{-3, -2}, {3, -2}, {3, 2}, {-3, 2}};
        for (int i = 0; i < 4; ++i) {
            CObjPointer<CWall> wall =
                CWall::createEmptyWall(storey, Ogre::Vector3(corners[i].x, corners[i].y, 0.0f), 2.5f, 0.2f);
            storey->addProduct(wall.get());
            // A wall is created from its start alone; moving control 2 gives it its end. The
            // modulo closes the loop: for i = 3 the wall from (-3, 2) ends at corners[0], (-3,
            // -2).
            wall->moveXYControlTo(2, corners[(i + 1) % 4], false);
        }
        // Done once after the loop, when all four walls stand at their final ends; earlier, the
        // last corner would have no second wall to join.
        CWallConnector(CObjPointer<CBuildingStorey>(storey)).rebuildAllConnections(project->getCommands(false));
        document->makeWindowControllers();
        window = document->getMainWindowController();
        window->resize(1200, 800);
        window->show();
        window->setInspectorVisible(true);
        // windowHandle() is null until the native window exists, so it is tested before
        // isExposed().
        wait([&] { return window->windowHandle() && window->windowHandle()->isExposed(); });
        project->getUIController()->updateUserInterface(true, true);
        QCoreApplication::processEvents();
        quillo::IInspectorController* inspector = window->getEmbeddedInspector();
        inspector->switchToBuildingTab();
        QCoreApplication::processEvents();
        auto* addRoof = window->findChild<QPushButton*>("BuildingAddRoofAbove");
        if (!addRoof)
            return;
        // QPushButton ignores click() while disabled, hence the wait.
        wait([&] { return addRoof->isEnabled() && addRoof->isVisible(); });
        addRoof->click();
        QCoreApplication::processEvents();
        dialog = window->roofAssistant();
        // Null passes down the chain when there is no dialog or its preview is of another type, so
        // the one test of preview below covers each case.
        auto* libraryPreview = dialog ? dynamic_cast<quillo::IRoofAssistantLibraryPreview*>(dialog->preview()) : nullptr;
        preview = libraryPreview ? libraryPreview->preview() : nullptr;
        if (!preview)
            return;
        // Waits for the first render here, so that its cost stays out of the first timed
        // iteration.
        wait([&] { return preview->isVisible() && preview->getRenderCount() > 0; });
    }
    ~RoofEnvironment() override {
        // The order matters: the assistant is cancelled while its window still exists, then the
        // document goes, and the globals it was built on go last, only if their init succeeded.
        if (window && window->roofAssistant())
            window->roofAssistant()->onCancel();
        QCoreApplication::processEvents();
        if (document)
            document->close();
        document.reset();
        QCoreApplication::processEvents();
        if (started)
            quillo::IAppDelegate::globals().destroy();
    }
    template <class Condition>
    static void wait(Condition condition) {
        QElapsedTimer waited;
        waited.start();
        // The condition is tested first, so one that already holds costs no event turn. After 15
        // seconds the wait ends without telling the caller.
        while (!condition() && waited.elapsed() < 15000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // A click of the left button on the template's cell, as the user gives it.
    void click(const QModelIndex& index) const {
        QAbstractItemView* view = dialog->templateView();
        // visualRect is in viewport coordinates, so the viewport maps the point and receives the
        // events.
        const QPointF at = view->visualRect(index).center();
        const QPointF global = view->viewport()->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // buttons() tells the state after the event: the left button is down after the press, and
        // none is after the release.
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &press);
        QApplication::sendEvent(view->viewport(), &release);
    }
    // The template row of that name, or -1.
    int rowOf(const char* name) const {
        QStandardItemModel* model = dialog->templateModel();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->item(row)->data(quillo::IRoofAssistantController::kNameRole).toString() == name)
                return row;
        return -1;
    }

    bool started = false;
    std::unique_ptr<quillo::MyDocument> document;
    quillo::IMainWindow* window = nullptr;
    quillo::IRoofAssistantController* dialog = nullptr;
    quillo::ILibrary3DPreview* preview = nullptr;
};

RoofEnvironment* g_environment = nullptr;

void BM_TemplateChosenToRepaintedPreview(benchmark::State& state) {
    RoofEnvironment* env = g_environment;
    if (!env || !env->preview) {
        state.SkipWithError("no roof assistant preview");
        return;
    }
    // Two templates by turns, neither the one the assistant starts on.
    int rows[] = {env->rowOf("Gable"), -1};
    // Stops at the first row that is neither Gable nor Hip: with Hip in row 0 and Gable in row 1
    // it takes row 2. A missing Hip gives -1, which excludes no row.
    for (int row = 0; row < env->dialog->templateModel()->rowCount() && rows[1] < 0; ++row)
        if (row != rows[0] && row != env->rowOf("Hip"))
            rows[1] = row;
    if (rows[0] < 0 || rows[1] < 0) {
        state.SkipWithError("no two templates to choose");
        return;
    }
    // The turn goes on across the library's runs of this function: each run starting on the first
    // template again would click the one still selected, which changes nothing and draws nothing.
    static int n = 0;
    for (auto _ : state) {
        // Read before the click, because sendEvent runs the handlers at once and a render made
        // inside them must count too.
        const int renders = env->preview->getRenderCount();
        // After a run of 5 iterations n is 5, so the next run starts on rows[1].
        env->click(env->dialog->templateModel()->index(rows[n++ % 2], 0));
        QElapsedTimer waited;
        waited.start();
        while (env->preview->getRenderCount() == renders && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (env->preview->getRenderCount() == renders) {
            state.SkipWithError("the preview was not drawn again");
            break;
        }
    }
}
BENCHMARK(BM_TemplateChosenToRepaintedPreview)->Unit(benchmark::kMillisecond);

void BM_SetSelectedRoofPlusBareRender(benchmark::State& state) {
    RoofEnvironment* env = g_environment;
    if (!env || !env->preview || !env->dialog->roofAssistant()) {
        state.SkipWithError("no roof assistant preview");
        return;
    }
    QStandardItemModel* model = env->dialog->templateModel();
    // Looked up before the loop, so that the search and string conversion are not timed.
    const std::string paths[] = {
        model->item(env->rowOf("Gable"))->data(quillo::IRoofAssistantController::kPathRole).toString().toStdString(),
        model->item(env->rowOf("Hip"))->data(quillo::IRoofAssistantController::kPathRole).toString().toStdString()};
    const QSize size = env->preview->devicePixelSize();
    // Starts at Gable in each run; nothing here waits for a redraw, so choosing the same template
    // twice cannot stall the loop.
    int n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(env->dialog->roofAssistant()->setSelectedRoof(paths[n++ % 2]));
        benchmark::DoNotOptimize(env->preview->renderPicture(size, EWalkmanFlags(0)));
    }
}
BENCHMARK(BM_SetSelectedRoofPlusBareRender)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the library's own flags, so what remains is unknown and ends
    // the program before the costly setup.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bool measured = false;
    {
        RoofEnvironment environment;
        g_environment = &environment;
        measured = quillobench::runSpecifiedBenchmarks();
        // Cleared while the environment still lives, so the pointer never dangles.
        g_environment = nullptr;
    }
    benchmark::Shutdown();
    return measured ? 0 : 1;
}
