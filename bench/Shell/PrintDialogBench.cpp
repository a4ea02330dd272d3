// The print dialog over a project of 10 storeys and 20 cameras: the time until the dialog is open
// and usable (its previews still to come), next to finding the printable pictures alone; and all
// previews made one per pass of the event loop, next to drawing the same plans and rendering the
// same cameras in a plain loop. Needs an X server.

#include "bench/BenchMain.h"
#include "bench/BenchWindow.h"
#include "Core/Commands/Command/CCommands.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Printing/CPrintCollectionVisitor.h"
#include "Core/View2D/CWalkman2D.h"
#include "Core/View3D/CUserCamera.h"
#include "Core/View3D/CWalkman.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CWallConnector.h"
#include "UI/Qt/Printing/IPrintingPanelController.h"
#include "UI/Qt/Views/I3DView.h"

#include <QApplication>
#include <QPointer>
#include <benchmark/benchmark.h>

namespace {

using namespace zelkcore;

// Builds the project once, in its constructor, and then opens and closes dialogs over it for the
// benchmarks. If the base did not start, the constructor leaves before it touches the window, so
// started has to be checked before anything else here is used.
struct DialogEnvironment : quillobench::BenchWindow {
    DialogEnvironment() : BenchWindow("quillo-print-dialog-bench", "PrintDialogBench") {
        if (!started)
            return;
        window->resize(1000, 700);
        window->show();
        QApplication::processEvents();
        CProject& project = *window->getProject();
        CBuilding* building = project.getCurrentBuilding();
        const float scale = project.getViewContext(PLAN_VIEW)->getTargetScale();
        for (int level = 0; level < 10; ++level) {
            // Level 0 takes the storey the project already has; the other nine are created at
            // heights 3, 6 and so on up to 27.
            CBuildingStorey* storey =
                level == 0 ? project.getCurrentBuildingStorey() : building->createNewStorey(3.0f * float(level));
            const CXPoint corners[] = {{0, 0}, {8, 0}, {8, 5}, {0, 5}};
            // Wall i starts at corner i and has its control 2 moved to the next corner, and the
            // modulo closes the outline: for i = 3 the wall goes from (0, 5) back to (0, 0).
            for (int i = 0; i < 4; ++i) {
                CObjPointer<CWall> wall =
                    CWall::createEmptyWall(storey, Ogre::Vector3(corners[i].x, corners[i].y, 0.0f), 2.5f, 0.3f);
                storey->addProduct(wall.get());
                wall->moveXYControlTo(2, corners[(i + 1) % 4], false);
                // The plan representation is made after the control has moved, so that it is built
                // from the wall's final position.
                wall->createRepresentation(PLAN_VIEW, scale);
                wall->updatePlanViewRepresentation();
            }
            // Connections are rebuilt once per storey, after the loop, because a corner can only
            // be joined when both of its walls are there.
            CWallConnector(CObjPointer<CBuildingStorey>(storey)).rebuildAllConnections(project.getCommands(false));
        }
        // The remainder repeats five x positions from 0 to 8, so four cameras stand at each:
        // cameras 2, 7, 12 and 17 are all at x = 4.
        for (int i = 0; i < 20; ++i) {
            CObjPointer<CUserCamera> camera =
                CCamera::createUserCamera(project.getSite(), Ogre::Vector3(float(i % 5) * 2.0f, -10.0f, 1.6f));
            project.getSite()->addProduct(camera.get());
        }
        project.getCommands(false)->updateAllRoomDatabasesIfRequired();
        QApplication::processEvents();
    }

    // Null when there is no window or no 3D view. The two benchmarks that collect pictures
    // themselves pass the result on to the visitor.
    const Ogre::Camera* engineCamera() const {
        quillo::I3DView* view = window ? window->get3DView() : nullptr;
        return view ? view->camera() : nullptr;
    }

    // Opens the dialog as the window's command does; it is usable when this returns.
    quillo::IPrintingPanelController* open() {
        // Nothing here keeps or deletes the dialog. Callers hold it in a QPointer, which turns
        // null by itself once the dialog is destroyed.
        auto* dialog = new quillo::IPrintingPanelController(document);
        dialog->beginModalSheetForWindow(window);
        return dialog;
    }
    static void close(QPointer<quillo::IPrintingPanelController>& dialog) {
        if (dialog)
            dialog->close();
        // A deletion that the close has posted is carried out now, not at some later pass of
        // events, so that one iteration's dialog does not live on into the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// The benchmarks reach this through started() before their loops, so building the ten storeys
// stays out of the measured time.
DialogEnvironment& environment() { return quillobench::sharedFixture<DialogEnvironment>(); }

// False, with the benchmark skipped, when the window and its engine did not start.
bool started(benchmark::State& state) {
    if (environment().started)
        return true;
    state.SkipWithError("no engine");
    return false;
}

void BM_OpenDialogUntilUsable(benchmark::State& state) {
    if (!started(state))
        return;
    DialogEnvironment& e = environment();
    for (auto _ : state) {
        QPointer<quillo::IPrintingPanelController> dialog = e.open();
        benchmark::DoNotOptimize(dialog->isVisible());
        // Only the opening is measured. The timer must run again before the iteration ends,
        // because the next iteration pauses it anew.
        state.PauseTiming();
        DialogEnvironment::close(dialog);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenDialogUntilUsable)->Unit(benchmark::kMillisecond);

void BM_FindPrintablePicturesAlone(benchmark::State& state) {
    if (!started(state))
        return;
    DialogEnvironment& e = environment();
    for (auto _ : state) {
        // A new visitor for each iteration, so that every collect() starts with no results from
        // the one before; its construction is part of the measured time.
        CPrintCollectionVisitor visitor(e.window->getProject(), e.engineCamera());
        visitor.collect();
        benchmark::DoNotOptimize(visitor.allIds().size());
    }
}
BENCHMARK(BM_FindPrintablePicturesAlone)->Unit(benchmark::kMillisecond);

void BM_AllPreviewsThroughTheEventLoop(benchmark::State& state) {
    if (!started(state))
        return;
    DialogEnvironment& e = environment();
    for (auto _ : state) {
        state.PauseTiming();
        QPointer<quillo::IPrintingPanelController> dialog = e.open();
        state.ResumeTiming();
        // The loop ends when the previews are complete or when the dialog is gone. The QPointer is
        // tested first on each turn, since a pass of events may destroy the dialog.
        while (dialog && !dialog->previewsComplete())
            QCoreApplication::processEvents();
        state.PauseTiming();
        // Read before the close, while the dialog still holds its previews. Each iteration
        // overwrites the value, so the report shows the last one.
        state.counters["previews"] = double(dialog ? dialog->previews().size() : 0);
        DialogEnvironment::close(dialog);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AllPreviewsThroughTheEventLoop)->Unit(benchmark::kMillisecond);

// The dialog's own preview steps called one after another, without passes of the event loop
// between them: what the repaints between the passes add.
void BM_AllPreviewsCalledDirectly(benchmark::State& state) {
    if (!started(state))
        return;
    DialogEnvironment& e = environment();
    for (auto _ : state) {
        state.PauseTiming();
        QPointer<quillo::IPrintingPanelController> dialog = e.open();
        state.ResumeTiming();
        // The work is in the condition: createPreviews() is called again until it returns true,
        // which ends the loop.
        while (dialog && !dialog->createPreviews()) {
        }
        state.PauseTiming();
        DialogEnvironment::close(dialog);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AllPreviewsCalledDirectly)->Unit(benchmark::kMillisecond);

// The same plans and camera pictures, made one after another without the dialog.
void BM_SamePreviewsInAPlainLoop(benchmark::State& state) {
    if (!started(state))
        return;
    DialogEnvironment& e = environment();
    CProject* project = e.window->getProject();
    for (auto _ : state) {
        // Collecting is measured here together with the drawing. The visitor has to outlive both
        // loops below, which walk through its storeys and cameras by reference.
        CPrintCollectionVisitor visitor(project, e.engineCamera());
        visitor.collect();
        CWalkman2D plans(project);
        for (const CPrintCollectionVisitor::StoreyInfo& storey : visitor.storeys())
            benchmark::DoNotOptimize(plans.PDFDataForProducts(storey.products, project->getViewContext(PLAN_VIEW),
                                                              storey.bound, CXSize(), CXColor::clearColor()));
        state.counters["plans"] = double(visitor.storeys().size());
        state.counters["cameras"] = double(visitor.cameras().size());
        CWalkman renders(project, false);
        for (const CPrintCollectionVisitor::CameraInfo& camera : visitor.cameras()) {
            // An entry without a camera is passed over, although the cameras counter above has
            // included it.
            if (!camera.camera)
                continue;
            // One renderer serves all cameras, so it has to be turned to each of them before its
            // picture is taken.
            renders.setCameraToCamera(camera.camera.get());
            benchmark::DoNotOptimize(renders.createCXImageScreenshot(
                512, 384, camera.camera->getCameraParameters().m_fovY, 16, EWalkmanFlags(5), nullptr));
        }
    }
}
BENCHMARK(BM_SamePreviewsInAPlainLoop)->Unit(benchmark::kMillisecond);

} // namespace

QUILLO_BENCHMARK_MAIN();
