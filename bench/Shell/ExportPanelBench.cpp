// The export panel: a switch of kinds (options, file types, free name, preview) next to an update
// of an empty dialog; the free name in a folder of 10,000 files next to one listing of that
// folder; one 400 x 300 preview update (render, read back, paint) next to the render into the same
// texture alone; 100 format switches of the 3D model options (a folder format and a one-file
// format in turn, so that each switch offers a new type and a free name) next to 100 rebuilds of
// the file chooser's name filters alone. Needs an X server.

#include "bench/BenchWindow.h"
#include "bench/BenchMain.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View3D/CView3DResourcer.h"
#include "Plugins/ExportPlugins.h"
#include "UI/Qt/ImportExport/IExport3DController.h"
#include "UI/Qt/ImportExport/IExportToFileSavePanel.h"
#include "UI/Qt/ImportExport/IShareDialog3DView.h"

#include <OgreCommon.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgreRenderTexture.h>
#include <OgreTexture.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// One window, one export panel and one folder of files are built once and shared by the
// benchmarks, which come in pairs: the panel's own work, then a bare counterpart as the yardstick.
// The panel keeps its kind from one benchmark to the next, so those that depend on the preview or
// the model options select their kind first, outside the timed loop. Deferred work is either
// flushed with processEvents or forced with repaint, so that it falls within the measured pass.
struct PanelEnvironment : quillobench::BenchWindow {
    PanelEnvironment() : BenchWindow("quillo-export-panel-bench", "ExportPanelBench") {
        // Without a started window the panel stays null and the folder path empty, which is why
        // the destructor tests the panel.
        if (!started)
            return;
        quillo::registerExportPlugins();
        window->resize(1000, 700);
        window->show();
        QApplication::processEvents();
        panel = new quillo::IExportToFileSavePanel(window);
        panel->show();
        zelkcore::CProject* project = window->getProject();
        panel->preview3D()->setupViewContextAndProject(project->getViewContext(zelkcore::MODEL_VIEW), project, 16,
                                                       Ogre::PM_SOLID);
        // The first render builds the engine's shaders; that is no part of a switch.
        panel->switchToKind(2);
        // Back to kind 0, the kind from which the switch benchmark starts counting.
        panel->switchToKind(0);
        QApplication::processEvents();
        folder = std::filesystem::temp_directory_path() / "quillo-export-panel-bench-files";
        std::filesystem::create_directories(folder);
        // Creates file0.dat to file9999.dat, all empty. Each stream is a temporary that closes at
        // the end of its statement, so only one file is open at a time, and files left under the
        // same names are overwritten rather than added to.
        for (int i = 0; i < 10000; ++i)
            std::ofstream(folder / ("file" + std::to_string(i) + ".dat")) << "";
    }
    ~PanelEnvironment() override {
        // This body runs before the base class destructor, so the panel is cleaned up and deleted
        // while the base part of the fixture still exists.
        if (panel)
            panel->cleanup();
        delete panel;
        std::filesystem::remove_all(folder);
    }
    quillo::IExportToFileSavePanel* panel = nullptr;
    std::filesystem::path folder;
};

PanelEnvironment& environment() {
    return quillobench::sharedFixture<PanelEnvironment>();
}

void BM_KindSwitch(benchmark::State& state) {
    PanelEnvironment& shell = environment();
    int kind = 0;
    for (auto _ : state) {
        shell.panel->switchToKind(kind == 0 ? 2 : 0);
        // The kind is read back from the panel, so the next target follows from what it reports:
        // from 0 it goes to 2, then to 0 again.
        kind = shell.panel->exportWhatSelectionTag();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_KindSwitch)->Unit(benchmark::kMillisecond);

void BM_EmptyDialogUpdate(benchmark::State& state) {
    environment();
    QDialog dialog;
    dialog.resize(600, 400);
    dialog.show();
    QApplication::processEvents();
    for (auto _ : state) {
        // update() only schedules a paint; the event pass after it delivers the paint, so both
        // belong to the measured step.
        dialog.update();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_EmptyDialogUpdate)->Unit(benchmark::kMillisecond);

void BM_FreeNameIn10000Files(benchmark::State& state) {
    PanelEnvironment& shell = environment();
    // The folder holds numbered names only, so there is no file.dat or file.obj in it. The result
    // goes to DoNotOptimize to keep the call from being dropped.
    for (auto _ : state)
        benchmark::DoNotOptimize(quillo::IMainWindow::freeFilenameForDirectory(
            shell.folder.string(), "file", "%@-%i", std::vector<std::string>{"dat", "obj"}));
}
BENCHMARK(BM_FreeNameIn10000Files)->Unit(benchmark::kMillisecond);

void BM_ListingOf10000Files(benchmark::State& state) {
    PanelEnvironment& shell = environment();
    for (auto _ : state) {
        // A new vector for each pass, so that its growth is counted and names do not pile up.
        std::vector<std::string> names;
        zelkcore::CXFileManager::contentsOfDirectoryAtPath(shell.folder.string(), names);
        benchmark::DoNotOptimize(names);
    }
}
BENCHMARK(BM_ListingOf10000Files)->Unit(benchmark::kMillisecond);

void BM_PreviewUpdate400x300(benchmark::State& state) {
    PanelEnvironment& shell = environment();
    quillo::IShareDialog3DView* preview = shell.panel->preview3D();
    shell.panel->switchToKind(2);
    // repaint() in the loop paints at once. No event pass runs in between, in which a layout could
    // give the view another size.
    preview->setGeometry(0, 0, 400, 300);
    for (auto _ : state) {
        preview->updateLayeredContent();
        preview->repaint();
    }
}
BENCHMARK(BM_PreviewUpdate400x300)->Unit(benchmark::kMillisecond);

void BM_RenderOnlyInto400x300(benchmark::State& state) {
    PanelEnvironment& shell = environment();
    quillo::IShareDialog3DView* preview = shell.panel->preview3D();
    shell.panel->switchToKind(2);
    preview->setGeometry(0, 0, 400, 300);
    // One full update ahead of the loop keeps the first render at this size out of the figure; the
    // controller is asked for after it and may be null.
    preview->updateLayeredContent();
    zelkcore::CView3DResourcer* controller = preview->controller();
    if (!controller) {
        state.SkipWithError("no preview controller");
        return;
    }
    // The texture is sized in device pixels: a ratio of 2 makes it 800 x 600 for the 400 x 300
    // view.
    const qreal ratio = preview->devicePixelRatioF();
    Ogre::TexturePtr texture = controller->createRenderTexture(
        zelkcore::CXSize(float(400 * ratio), float(300 * ratio)), 0, false);
    // The texture is made once above, so only drawing into it is timed, without read-back or
    // painting.
    for (auto _ : state)
        controller->drawSceneToTarget(texture->getBuffer()->getRenderTarget(), controller->getViewCamera(), false, true);
}
BENCHMARK(BM_RenderOnlyInto400x300)->Unit(benchmark::kMillisecond);

// Even steps choose the zipped OBJ and odd ones DAE. A pass ends on step 99 with DAE and the next
// begins with OBJ, so the format also changes across passes. The reported time is for 100
// switches, not one.
void BM_ModelFormatSwitch100(benchmark::State& state) {
    PanelEnvironment& shell = environment();
    shell.panel->switchToKind(4);
    quillo::IExport3DController* options = shell.panel->modelOptions();
    for (auto _ : state)
        for (int i = 0; i < 100; ++i)
            options->setExportFileTypeTag(i % 2 ? zelkcore::FORMAT_DAE : zelkcore::FORMAT_OBJ_ZIP);
}
BENCHMARK(BM_ModelFormatSwitch100)->Unit(benchmark::kMillisecond);

void BM_NameFiltersRebuild100(benchmark::State& state) {
    PanelEnvironment& shell = environment();
    shell.panel->switchToKind(4);
    QFileDialog* chooser = shell.panel->savePanel();
    const QString filters[] = {QStringLiteral("Folder"), QStringLiteral("Wavefront OBJ Zipped (*.zip)")};
    for (auto _ : state)
        for (int i = 0; i < 100; ++i) {
            // The list is replaced first, because the filter selected next has to be among those
            // offered.
            chooser->setNameFilters({filters[i % 2]});
            chooser->selectNameFilter(filters[i % 2]);
        }
}
BENCHMARK(BM_NameFiltersRebuild100)->Unit(benchmark::kMillisecond);

} // namespace

QUILLO_BENCHMARK_MAIN();
