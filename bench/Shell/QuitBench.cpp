// Quitting with a home of 1,000 pieces of shipped library furniture open, both views drawn: the
// application's close of all its documents, as File > Quit runs it, until the window and the
// document are gone; next to reading the same document alone; and, last, the whole way out of the
// program after that close: the application delegate, the shared panels and the engine. Needs an
// X server.

#include "bench/BenchMain.h"
#include "bench/BenchLibraryPiece.h"
#include "bench/BenchWindow.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Data/CXClipboard.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Library/CLibraryDataSource.h"
#include "Core/Library/CLibraryOrganizer.h"
#include "Core/Materials/CMaterialObjectGuidHelper.h"
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Qt/CXPasteboardQt.h"
#include "Core/Serialization/CRootSerializerClients.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "UI/Qt/Views/I2DView.h"
#include "UI/Qt/Views/I3DView.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/Library/ILibraryController.h"
#include "UI/Qt/Views/I2DViewBase.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/App/MyDocument.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace zelkcore;

constexpr int kPieces = 1000;

// Makes the home file once and keeps its path; the benchmarks open or read that file again in each
// iteration. The checks run from left to right, so makeHome() is tried only with a started window
// and an embedded library, and its failure leaves started false, which makes the benchmarks skip.
struct QuitEnvironment : quillobench::BenchWindow {
    QuitEnvironment() : BenchWindow("quillo-quit-bench", "QuitBench") {
        started = started && window->getEmbeddedLibraryController() && makeHome();
    }

    std::unique_ptr<QMimeData> pieceData() {
        return quillobench::libraryPieceData(*window, {"Wardrobe", "Chair"}, piece);
    }

    // Goes through window, so it can be called only until makeHome() sets that pointer to null.
    size_t products() const { return window->getProject()->getCurrentBuildingStorey()->getProducts().size(); }

    // The pieces pasted on a grid a metre and a half apart, the document saved and closed.
    bool makeHome() {
        std::unique_ptr<QMimeData> mime = pieceData();
        if (!mime)
            return false;
        // The clipboard takes ownership of the data, hence the release().
        QGuiApplication::clipboard()->setMimeData(mime.release());
        CProject* project = window->getProject();
        // The settings are a local copy, so the change counts only once it is set back. This comes
        // before the save, so that the saved project already has it.
        CInterfaceSettings settings = project->getInterfaceSettings();
        settings.m_viewsMode = 3;
        project->setInterfaceSettings(settings);
        CView2DBaseResourcer* plan = window->getPlanController();
        for (int i = 0; i < kPieces; ++i) {
            const size_t before = products();
            const CXClipboard clipboard(false);
            // Rows of 32 pieces: piece 33 goes to (1.5, 1.5), and the last one, 999, to column 7
            // of row 31, at (10.5, 46.5).
            plan->paste(clipboard, CXPoint(float(i % 32) * 1.5f, float(i / 32) * 1.5f));
            // The pasted piece may reach the storey only during later events, so the loop waits
            // for the count to rise. The limit on passes keeps a paste that adds nothing from
            // hanging the run.
            for (int pass = 0; pass < 100000 && products() <= before; ++pass)
                QCoreApplication::processEvents();
            document->undoStack()->closeImplicitGroup();
        }
        QGuiApplication::clipboard()->clear();
        // The products really on the storey are counted, not kPieces, so a paste that added
        // nothing shows in the reported number.
        pieces = int(products());
        path = (home / "home.qlzd").string();
        bool saved = false;
        document->saveToPath(path, quillo::MyDocument::SaveOperation::SaveTo,
                             [&](bool ok, const std::string&) { saved = ok; });
        // The callback writes to the local variable saved, so the saves must be over before this
        // function returns. Without a reported success saved stays false, and so does started.
        document->waitForSaves();
        document->undoStack()->removeAllActions();
        document->updateChangeCount(2);
        app->closeDocument(document);
        // The document is closed, so both pointers are cleared. From here on the benchmarks use
        // the documents they open themselves from path.
        document = nullptr;
        window = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return saved;
    }

    std::string piece;
    std::string path;
    int pieces = 0;
};

QuitEnvironment& environment() { return quillobench::sharedFixture<QuitEnvironment>(); }

// Until the plan's content is rendered and both views have painted once.
void drawBoth(quillo::IMainWindow& window) {
    // One clock covers both waits: if the window takes 4 s to be exposed, the plan has 56 s left
    // of its 60. When the time runs out, the views are painted anyway.
    QElapsedTimer waited;
    waited.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    CView2DBaseResourcer* plan = window.getPlanController();
    while (plan && plan->getComingDrawingLayer() && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    window.get2DView()->repaint();
    window.get3DView()->drawFrameNow();
}

void BM_QuitWithTheHomeOpen(benchmark::State& state) {
    QuitEnvironment& env = environment();
    if (!env.started) {
        state.SkipWithError("no engine, no window or no shipped furniture");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        quillo::MyDocument* document = env.app->openDocument(env.path);
        if (!document || !document->getMainWindowController()) {
            state.SkipWithError("the home did not open");
            return;
        }
        drawBoth(*document->getMainWindowController());
        // Events left over from opening and drawing are handled here, so that they do not count
        // towards the close.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (document->isDocumentEdited()) {
            // Closing would ask whether to save; no benchmark answers that.
            state.SkipWithError("opening the home marked it edited");
            env.app->closeDocument(document);
            return;
        }
        state.ResumeTiming();
        env.app->closeAllDocuments();
        // Part of the measured time: objects that the close has only marked for deletion are
        // destroyed here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    state.counters["pieces"] = env.pieces;
    state.SetLabel(env.piece);
}
BENCHMARK(BM_QuitWithTheHomeOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadTheHomeAlone(benchmark::State& state) {
    QuitEnvironment& env = environment();
    if (!env.started) {
        state.SkipWithError("no engine, no window or no shipped furniture");
        return;
    }
    for (auto _ : state) {
        quillo::MyDocument document;
        std::string error;
        benchmark::DoNotOptimize(document.readFromPath(env.path, error));
        // Closing is left out, but the document's destructor runs at the end of the loop body,
        // after the timer has resumed, and is measured.
        state.PauseTiming();
        document.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadTheHomeAlone)->Unit(benchmark::kMillisecond)->Iterations(3);

// Once, as the program's exit runs it: the close of every document, then what the program lets go
// of before it ends. Nothing runs after it in this program.
void BM_QuitToTheEngineGone(benchmark::State& state) {
    QuitEnvironment& env = environment();
    if (!env.started) {
        state.SkipWithError("no engine, no window or no shipped furniture");
        return;
    }
    double closed = 0, released = 0;
    for (auto _ : state) {
        state.PauseTiming();
        quillo::MyDocument* document = env.app->openDocument(env.path);
        if (!document || !document->getMainWindowController()) {
            state.SkipWithError("the home did not open");
            return;
        }
        drawBoth(*document->getMainWindowController());
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        env.app->closeAllDocuments();
        closed += double(clock.nsecsElapsed()) / 1e6;
        // Restarting sets the clock to zero, so exit_ms does not contain close_ms, while the
        // benchmark's own time covers both.
        clock.restart();
        env.app->destroy();
        quillo::I2DViewBase::releaseSharedPanels();
        // Posted deletions are carried out before the globals are destroyed, so that the objects
        // concerned still find them during their destruction.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        quillo::IAppDelegate::globals().destroy();
        released += double(clock.nsecsElapsed()) / 1e6;
    }
    // The application and the globals are gone, so a further run, such as a repetition, must skip
    // at the check above. This benchmark is also registered last for that reason, as benchmarks
    // run in the order of registration by default.
    env.started = false;
    state.counters["close_ms"] = closed;
    state.counters["exit_ms"] = released;
}
BENCHMARK(BM_QuitToTheEngineGone)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

QUILLO_BENCHMARK_MAIN();
