// The 3D view's navigation in a document window over 5,000 products with collisions on: one step
// of the navigation controls (the camera moved through the interface controller until the 3D view
// has drawn) and one wheel step, next to one draw of the 3D view alone; and the storey list of a
// building of 50 storeys rebuilt. Needs an X server.

#include "bench/BenchShell.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/View3D/CCollisionDetection.h"
#include "Core/View3D/CView3DResourcer.h"
#include "UI/Qt/Views/I3DViewMain.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/App/MyDocument.h"

#include <OgreCamera.h>
#include <OgreSceneNode.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace zelkcore;

constexpr int kProducts = 5000;
constexpr int kStoreys = 50;

struct NavigationEnvironment : quillobench::BenchShell {
    NavigationEnvironment() : BenchShell("quillo-navigation-bench", "NavigationBench", "xcb") {
        started = quillo::IAppDelegate::globals().init(false);
        if (!started)
            return;
        document = std::make_unique<quillo::MyDocument>();
        CProject* project = document->getProject();
        CInterfaceSettings settings = project->getInterfaceSettings();
        settings.m_viewsMode = 3;
        project->setInterfaceSettings(settings);
        quillobench::addTextsAndGuides(project->getCurrentBuildingStorey(), kProducts);
        if (CCollisionDetection* detection = project->getCollisionDetection())
            detection->setEnabled(true);
        document->makeWindowControllers();
        window = document->getMainWindowController();
        window->resize(1000, 700);
        window->show();
        QElapsedTimer waited;
        waited.start();
        while (!(window->windowHandle() && window->windowHandle()->isExposed()) && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        view = dynamic_cast<quillo::I3DViewMain*>(window->get3DView());
        started = view && view->camera();
        if (started) {
            Ogre::SceneNode* node = view->camera()->getParentSceneNode();
            node->setPosition(0.0f, -20.0f, 1.65f);
            node->lookAt(Ogre::Vector3(0.0f, 0.0f, 1.65f), Ogre::Node::TS_WORLD);
        }
    }
    ~NavigationEnvironment() {
        if (document)
            document->close();
        document.reset();
        quillo::IAppDelegate::globals().destroy();
    }

    std::unique_ptr<quillo::MyDocument> document;
    quillo::IMainWindow* window = nullptr;
    quillo::I3DViewMain* view = nullptr;
    bool started = false;
};

NavigationEnvironment& environment() {
    static NavigationEnvironment instance;
    return instance;
}

// The 3D view drawn now, as its next paint would.
void draw(quillo::I3DViewMain& view) {
    view.drawFrameNow();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void BM_Draw3DAlone(benchmark::State& state) {
    NavigationEnvironment& env = environment();
    if (!env.started) {
        state.SkipWithError("no engine or no 3D view");
        return;
    }
    for (auto _ : state) {
        env.view->getViewResourcer()->invalidateView();
        draw(*env.view);
    }
}
BENCHMARK(BM_Draw3DAlone)->Unit(benchmark::kMillisecond);

// A held cell of the navigation controls, one tick: a forward step with a degree's turn.
void BM_ControlsTickToDrawnFrame(benchmark::State& state) {
    NavigationEnvironment& env = environment();
    if (!env.started) {
        state.SkipWithError("no engine or no 3D view");
        return;
    }
    UIController* ui = env.window->getProject()->getUIController();
    int i = 0;
    for (auto _ : state) {
        // Back and forth, so that the camera stays where the products are.
        const float step = (i++ / 50) % 2 ? 0.1f : -0.1f;
        ui->translateCameraAndUpdateUI(Ogre::Vector3(0, 0, step), Ogre::Radian(0.017453292f), Ogre::Radian(0), false);
        draw(*env.view);
    }
}
BENCHMARK(BM_ControlsTickToDrawnFrame)->Unit(benchmark::kMillisecond);

// One wheel notch with no modifier: forward and a turn, until the 3D view has drawn.
void BM_WheelStepToDrawnFrame(benchmark::State& state) {
    NavigationEnvironment& env = environment();
    if (!env.started) {
        state.SkipWithError("no engine or no 3D view");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        const float dY = (i++ / 50) % 2 ? 1.0f : -1.0f;
        env.view->scrollWheel(0.1f, dY, 0);
        draw(*env.view);
    }
}
BENCHMARK(BM_WheelStepToDrawnFrame)->Unit(benchmark::kMillisecond);

void BM_UpdateStoreyListOf50Storeys(benchmark::State& state) {
    NavigationEnvironment& env = environment();
    if (!env.started) {
        state.SkipWithError("no engine or no 3D view");
        return;
    }
    CBuilding* building = env.window->getProject()->getCurrentBuilding();
    while (building->getStoreysCount() < kStoreys)
        building->createNewStorey(float(building->getStoreysCount()) * 3.0f);
    for (auto _ : state)
        env.window->updateStoreyList();
    state.counters["items"] = double(kStoreys);
}
BENCHMARK(BM_UpdateStoreyListOf50Storeys)->Unit(benchmark::kMicrosecond);

} // namespace
