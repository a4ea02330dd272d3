// The 3D view of a large furnished home at rest: a storey of 544 walls and 1,000 pieces of shipped
// library furniture opened with the plan and the 3D view (argument 1: the window is given another
// size 50 ms after the open began, as its layout changes once more after it appeared), left until
// its frames stop (how long
// that takes, when its first frame showed after the open began and how long the engine drew it
// are reported, and when the finished picture showed: the first frame drawn whole at the size the
// view settled at, where a provisional frame drawn plain or at another size shows no sky and does
// not fill the view), then the frames the 3D view draws per second over 10 s in which nothing
// changes. A view at rest draws none. Last, how long the engine draws the same picture again, and
// the peak resident memory of the whole run ("peak_rss_mib"). Needs an X server.

#include "bench/BenchMain.h"
#include "bench/BenchLibraryPiece.h"
#include "bench/BenchPeakMemory.h"
#include "bench/BenchWindow.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Foundation/Data/CXClipboard.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Library/CLibraryDataSource.h"
#include "Core/Library/CLibraryOrganizer.h"
#include "Core/Materials/CMaterialObjectGuidHelper.h"
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Qt/CShownFramesQt.h"
#include "Core/Qt/CXPasteboardQt.h"
#include "Core/Serialization/CRootSerializerClients.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View3D/CView3DResourcer.h"
#include "Core/Walls/CWall.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/App/MyDocument.h"
#include "UI/Qt/Library/ILibraryController.h"
#include "UI/Qt/Views/I3DView.h"
#include "UI/Qt/Window/IMainWindow.h"

#include <OgreRenderWindow.h>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zelkcore;

constexpr int kPieces = 1000;
// A square grid of 17 x 17 nodes 2.5 m apart: 544 walls round 256 rooms.
constexpr int kNodes = 17;
constexpr float kSpacing = 2.5f;

struct RestEnvironment : quillobench::BenchWindow {
    RestEnvironment() : BenchWindow("quillo-rest-bench", "View3DRestBench") {
        started = started && window->getEmbeddedLibraryController() && makeHome();
    }

    std::unique_ptr<QMimeData> pieceData() {
        return quillobench::libraryPieceData(*window, {"Bed", "Chair"}, piece);
    }

    size_t products() const { return window->getProject()->getCurrentBuildingStorey()->getProducts().size(); }

    // The walls, the pieces pasted about the rooms, the document saved and closed.
    bool makeHome() {
        std::unique_ptr<QMimeData> mime = pieceData();
        if (!mime)
            return false;
        CProject* project = window->getProject();
        CInterfaceSettings settings = project->getInterfaceSettings();
        settings.m_viewsMode = 3;
        project->setInterfaceSettings(settings);
        CBuildingStorey* storey = project->getCurrentBuildingStorey();
        const auto addWall = [&](CXPoint from, CXPoint to) {
            CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(from.x, from.y, 0.0f), 2.5f, 0.2f);
            storey->addProduct(wall.get());
            wall->moveXYControlTo(2, to, false);
        };
        for (int j = 0; j < kNodes; ++j)
            for (int i = 0; i + 1 < kNodes; ++i) {
                addWall({i * kSpacing, j * kSpacing}, {(i + 1) * kSpacing, j * kSpacing});
                addWall({j * kSpacing, i * kSpacing}, {j * kSpacing, (i + 1) * kSpacing});
            }
        walls = int(products());
        QGuiApplication::clipboard()->setMimeData(mime.release());
        CView2DBaseResourcer* plan = window->getPlanController();
        constexpr int kPerRow = 32;
        const float step = (kNodes - 1) * kSpacing / kPerRow;
        for (int i = 0; i < kPieces; ++i) {
            const size_t before = products();
            const CXClipboard clipboard(false);
            plan->paste(clipboard, CXPoint((float(i % kPerRow) + 0.5f) * step, (float(i / kPerRow) + 0.5f) * step));
            for (int pass = 0; pass < 100000 && products() <= before; ++pass)
                QCoreApplication::processEvents();
            document->undoStack()->closeImplicitGroup();
        }
        QGuiApplication::clipboard()->clear();
        for (const auto& product : storey->getProducts())
            pieces += product->isKindOf(ECI_Furniture);
        path = (home / "resting.qlzd").string();
        bool saved = false;
        document->saveToPath(path, quillo::MyDocument::SaveOperation::SaveTo,
                             [&](bool ok, const std::string&) { saved = ok; });
        document->waitForSaves();
        document->undoStack()->removeAllActions();
        document->updateChangeCount(2);
        app->closeDocument(document);
        document = nullptr;
        window = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return saved;
    }

    std::string piece;
    std::string path;
    int walls = 0;
    int pieces = 0;
};

RestEnvironment& environment() { return quillobench::sharedFixture<RestEnvironment>(); }

// A frame of the 3D view as it was shown: when, at what size and whether drawn plain.
struct ShownFrame {
    qint64 ms = 0;
    unsigned width = 0, height = 0;
    bool plain = false;
};

// The frame shown, from its view's controller.
ShownFrame shownFrame(qint64 ms, const quillo::I3DView& host) {
    ShownFrame frame;
    frame.ms = ms;
    const CView3DResourcer* controller = host.getViewResourcer();
    if (const Ogre::RenderWindow* window = controller ? controller->getRenderWindow() : nullptr) {
        frame.width = window->getWidth();
        frame.height = window->getHeight();
    }
    frame.plain = controller && controller->isResizing();
    return frame;
}

// When the first frame drawn whole at the view's settled size showed, or -1.
qint64 finishedFrameTime(const std::vector<ShownFrame>& frames, const QWidget& view) {
    const qreal ratio = view.devicePixelRatioF();
    const auto width = unsigned(std::lround(view.width() * ratio));
    const auto height = unsigned(std::lround(view.height() * ratio));
    for (const ShownFrame& frame : frames)
        if (!frame.plain && frame.width == width && frame.height == height)
            return frame.ms;
    return -1;
}

// Runs the event loop for `ms`.
void runFor(int ms) {
    QElapsedTimer ran;
    ran.start();
    while (ran.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void BM_FramesAtRestAfterTheLargeHomeSettled(benchmark::State& state) {
    RestEnvironment& env = environment();
    if (!env.started) {
        state.SkipWithError("no engine, no window or no shipped furniture");
        return;
    }
    QWidget* view3D = nullptr;
    int frames = 0;
    QElapsedTimer opened;
    qint64 firstFrame = -1, finishedFrame = -1;
    int64_t firstDraw = -1, redraw = -1;
    std::vector<ShownFrame> shown;
    CShownFramesQt::setListener([&](QWidget* view) {
        // The first frame may come while the document opens, before its view is known.
        if (view3D ? view != view3D : !dynamic_cast<quillo::I3DView*>(view))
            return;
        ++frames;
        const auto* host = dynamic_cast<quillo::I3DView*>(view);
        if (host)
            shown.push_back(shownFrame(opened.elapsed(), *host));
        if (firstFrame < 0) {
            firstFrame = opened.elapsed();
            firstDraw = host && host->getViewResourcer() ? host->getViewResourcer()->getLastDrawTime() : -1;
        }
    });
    double settled = 0, drawnWhileSettling = 0, atRest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        opened.start();
        firstFrame = -1;
        frames = 0;
        shown.clear();
        quillo::MyDocument* document = env.app->openDocument(env.path);
        quillo::IMainWindow* window = document ? document->getMainWindowController() : nullptr;
        if (!window) {
            state.SkipWithError("the home did not open");
            break;
        }
        view3D = window->get3DView();
        if (state.range(0))
            QTimer::singleShot(50, window, [window] { window->resize(window->width() - 80, window->height()); });
        QElapsedTimer settling;
        settling.start();
        // Settled: no frame for two seconds, or two minutes gone.
        int seen = -1;
        qint64 lastChange = 0;
        while (settling.elapsed() < 120000 && (seen != frames || settling.elapsed() - lastChange < 2000)) {
            if (seen != frames) {
                seen = frames;
                lastChange = settling.elapsed();
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        settled = double(lastChange) / 1000.0;
        drawnWhileSettling = frames;
        finishedFrame = finishedFrameTime(shown, *view3D);
        state.ResumeTiming();
        frames = 0;
        runFor(10000);
        atRest = frames / 10.0;
        state.PauseTiming();
        // The same picture drawn once more, everything loaded and made: the scene's own cost.
        if (auto* host = dynamic_cast<quillo::I3DView*>(view3D)) {
            host->drawFrameNow();
            redraw = host->getViewResourcer() ? host->getViewResourcer()->getLastDrawTime() : -1;
        }
        document->updateChangeCount(2);
        env.app->closeAllDocuments();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    CShownFramesQt::setListener(nullptr);
    state.counters["frames_per_s"] = atRest;
    state.counters["settled_s"] = settled;
    state.counters["settling_frames"] = drawnWhileSettling;
    state.counters["first_frame_s"] = double(firstFrame) / 1000.0;
    // -1 when no frame was drawn whole at the settled size.
    state.counters["finished_frame_s"] = finishedFrame < 0 ? -1.0 : double(finishedFrame) / 1000.0;
    // The engine's frame alone, most of it the GL driver's.
    state.counters["first_draw_s"] = double(firstDraw) / 1e6;
    state.counters["redraw_s"] = double(redraw) / 1e6;
    state.counters["walls"] = env.walls;
    state.counters["pieces"] = env.pieces;
    state.counters["peak_rss_mib"] = double(quillobench::peakResidentKib()) / 1024.0;
    state.SetLabel(env.piece);
}
BENCHMARK(BM_FramesAtRestAfterTheLargeHomeSettled)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

QUILLO_BENCHMARK_MAIN();
