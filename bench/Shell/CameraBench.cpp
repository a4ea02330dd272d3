// Moving the 3D view through a selected perspective user camera, as the scroll wheel does: per
// step the record before the move (merged into one undo step), the engine camera's move, the
// camera product following it and the plan's camera cone following the 3D context. And the
// document's queue of activities: empty activities queued one after another, next to the same
// number of bare main-queue hops. Needs an X server (the engine and the toolkit).
#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CXRunLoop.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View3D/CUserCamera.h"
#include "Core/View3D/CView3DResourcer.h"
#include "UI/Qt/App/MyDocument.h"
#include "bench/BenchMain.h"
#include "bench/BenchWindow.h"

#include <OgreCamera.h>
#include <OgreSceneNode.h>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace zelkcore;

// One engine, obtained through environment(), serves the three benchmarks, while each benchmark
// that needs a document makes its own. The wheel benchmark wires a 3D view and a plan to that
// document's controller, then repeats record, move, sync and dependent update in that order. The
// other two count callbacks on a local counter and pump the event loop until it is full, so their
// figures differ by what the document's activity queue adds to a plain hop.
class PlanView : public CView2DBaseResourcer {
public:
    using CView2DBaseResourcer::CView2DBaseResourcer;
};

struct Environment : quillobench::BenchEngine {
    Environment() : BenchEngine("quillo-camera-bench", "CameraBench") {}
};

Environment& environment() {
    return quillobench::sharedFixture<Environment>();
}

void BM_WheelStepsThroughACamera(benchmark::State& state) {
    if (!environment().started) {
        state.SkipWithError("the engine did not start");
        return;
    }
    auto document = std::make_unique<quillo::MyDocument>();
    CProject* project = document->getProject();
    UIController* controller = project->getUIController();
    auto view = std::make_shared<CView3DResourcer>(nullptr);
    auto plan = std::make_shared<PlanView>(project, project->getViewContext(PLAN_VIEW));
    controller->setView3DResourcer(view);
    controller->setView2DPlanResourcer(plan);
    CObjPointer<CUserCamera> camera = CCamera::createUserCamera(project->getSite(), Ogre::Vector3(1, 1, 1.65f));
    project->getSite()->insertProduct(camera.get(), nullptr);
    project->getSelection()->selectProduct(camera);
    CCommands* commands = project->getCommands(true);
    Ogre::Camera* engine = view->getViewCamera();
    CUndoStack* stack = document->undoStack();
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            // The record has to come before the translation, as it is meant to hold the camera's
            // state from before the move.
            commands->beforeCameraMove(true, true, true);
            // An Ogre camera looks along its local negative z, so this goes forward by 0.05. One
            // pass of 100 steps covers 5 units, and the next pass carries on from there.
            engine->getParentSceneNode()->translate(Ogre::Vector3(0, 0, -0.05f), Ogre::Node::TS_LOCAL);
            commands->syncOgreCameraAndSelection(engine);
            controller->updateMain3DCameraDependent();
            stack->closeImplicitGroup();
        }
        // Emptied inside the timing, so that the stack does not grow from pass to pass; the cost
        // is spread over the 100 steps.
        stack->removeAllActions();
    }
    // Rate and invert together give seconds per step: 2 passes in 0.1 s are 200 steps, 2000 per
    // second, shown as 0.0005 s.
    state.counters["per step"] =
        benchmark::Counter(double(state.iterations()) * 100, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The controller lets go of both views while the document still lives; the locals are
    // destroyed only after this.
    project->getSelection()->deselectAll();
    controller->setView3DResourcer(nullptr);
    controller->setView2DPlanResourcer(nullptr);
}
BENCHMARK(BM_WheelStepsThroughACamera)->Unit(benchmark::kMillisecond);

constexpr int kActivities = 1000;

void BM_QueuedEmptyActivities(benchmark::State& state) {
    environment();
    auto document = std::make_unique<quillo::MyDocument>();
    UIController* controller = document->getProject()->getUIController();
    for (auto _ : state) {
        int finished = 0;
        for (int i = 0; i < kActivities; ++i)
            controller->queueActivity([&finished] {
                ++finished;
                // An already completed task, so the activity itself has nothing to wait for.
                return pplx::task_from_result();
            });
        // The counter rises inside the activity, before its task is handed back, so the document
        // is asked as well. Leaving early would let a callback write to a counter that has gone
        // out of scope.
        while (finished < kActivities || document->isActivityRunning())
            QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_QueuedEmptyActivities)->Unit(benchmark::kMillisecond);

void BM_MainQueueHops(benchmark::State& state) {
    environment();
    for (auto _ : state) {
        int finished = 0;
        for (int i = 0; i < kActivities; ++i)
            CXRunLoop::main().performBlock([&finished] { ++finished; });
        while (finished < kActivities)
            QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_MainQueueHops)->Unit(benchmark::kMillisecond);

} // namespace

QUILLO_BENCHMARK_MAIN();
