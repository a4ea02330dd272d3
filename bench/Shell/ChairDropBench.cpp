// A shipped chair dropped from the library on the plan of a document window: from the release (the
// drop event with the library's drag data; the drag's entering and moving over the plan come before
// it and are not timed) to the chair drawn in the plan, next to pasting the same
// product document from the clipboard at the same point and drawing it. Needs an X server.

#include "bench/BenchWindow.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Data/CXClipboard.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Library/CLibraryDataSource.h"
#include "Core/Library/CLibraryOrganizer.h"
#include "Core/Materials/CMaterialObjectGuidHelper.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Qt/CXPasteboardQt.h"
#include "Core/Serialization/CRootSerializerClients.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "UI/Qt/Views/I2DView.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/Library/ILibraryController.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/App/MyDocument.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

namespace {

using namespace zelkcore;

struct ChairDropEnvironment : quillobench::BenchWindow {
    ChairDropEnvironment() : BenchWindow("quillo-chair-drop-bench", "ChairDropBench") {
        started = started && window->getEmbeddedLibraryController();
        if (!started)
            return;
        window->resize(1400, 900);
        window->show();
        window->setMainWindowViewMode(2, false);
        // The plan takes drops once its window is on the screen.
        for (int i = 0; i < 200 && !(window->windowHandle() && window->windowHandle()->isExposed()); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        started = makeChairDrag();
    }
    ~ChairDropEnvironment() {
        mime.reset();
    }

    // The library's drag data of the first shipped object named like a chair.
    bool makeChairDrag() {
        CLibraryOrganizer* library = CLibraryOrganizer::getOrganizer();
        auto source = window->getEmbeddedLibraryController()->objectsDataSource();
        if (!library || !source)
            return false;
        for (const std::string& guid : library->getObjectIds()) {
            const CLibraryOrganizer::ObjectPtr record = library->getObjectById(guid);
            if (!record || record->m_fullNames.empty() ||
                record->m_fullNames.front().find("Chair") == std::string::npos ||
                !CRootSerializerClients::canMake3DPreview(library->getProductDataForObjectId(guid)))
                continue;
            CLibraryDataSource::DragData drag;
            source->getDragData({CMaterialObjectGuidHelper::createObjectFullNameGuid(record->m_fullNames.front(), guid)},
                                drag);
            if (drag.empty())
                continue;
            mime = std::make_unique<QMimeData>();
            for (const auto& [type, list] : drag)
                if (const std::shared_ptr<CXData> payload = CXClipboard::encodeContentVector(list))
                    mime->setData(QString::fromStdString(CXPasteboardQt::mimeTypeOf(type)),
                                  QByteArray(static_cast<const char*>(payload->bytes()), qsizetype(payload->length())));
            chair = record->m_fullNames.front();
            return true;
        }
        return false;
    }
    // The products made go again, outside the timing.
    void undoLast() {
        document->undoStack()->closeImplicitGroup();
        document->undoStack()->undo();
        QCoreApplication::processEvents();
    }
    size_t products() const { return window->getProject()->getCurrentBuildingStorey()->getProducts().size(); }
    // The document is read on the event loop: passes run until the chair is in the storey.
    void waitForMore(size_t before) const {
        for (int pass = 0; pass < 100000 && products() <= before; ++pass)
            QCoreApplication::processEvents();
    }

    std::unique_ptr<QMimeData> mime;
    std::string chair;
};

ChairDropEnvironment& environment() {
    static ChairDropEnvironment instance;
    return instance;
}

void BM_ChairDroppedFromTheLibraryAndDrawn(benchmark::State& state) {
    ChairDropEnvironment& env = environment();
    if (!env.started) {
        state.SkipWithError("no engine, no window or no shipped chair");
        return;
    }
    quillo::I2DView* plan = env.window->get2DView();
    const QPointF at(plan->width() / 2.0, plan->height() / 2.0);
    const size_t before = env.products();
    size_t made = 0;
    for (auto _ : state) {
        // The drag reaching the plan comes before the release, outside the timing.
        state.PauseTiming();
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, env.mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(plan, &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, env.mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(plan, &move);
        state.ResumeTiming();
        QDropEvent drop(at, Qt::CopyAction, env.mime.get(), Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(plan, &drop);
        env.waitForMore(before);
        plan->repaint();
        state.PauseTiming();
        made = env.products() - before;
        env.undoLast();
        state.ResumeTiming();
    }
    state.counters["made"] = double(made);
    state.SetLabel(env.chair);
}
BENCHMARK(BM_ChairDroppedFromTheLibraryAndDrawn)->Unit(benchmark::kMillisecond);

// The same document on the clipboard, pasted at the same point of the plan and drawn.
void BM_ChairPastedFromTheClipboardAndDrawn(benchmark::State& state) {
    ChairDropEnvironment& env = environment();
    if (!env.started) {
        state.SkipWithError("no engine, no window or no shipped chair");
        return;
    }
    quillo::I2DView* plan = env.window->get2DView();
    CView2DBaseResourcer* controller = env.window->getPlanController();
    auto* copy = new QMimeData;
    for (const QString& format : env.mime->formats())
        copy->setData(format, env.mime->data(format));
    QGuiApplication::clipboard()->setMimeData(copy);
    const CXPoint point = controller->getVisibleRect().origin +
                          CXPoint(controller->getVisibleRect().size.width / 2, controller->getVisibleRect().size.height / 2);
    const size_t before = env.products();
    size_t made = 0;
    for (auto _ : state) {
        const CXClipboard clipboard(false);
        controller->paste(clipboard, point);
        env.waitForMore(before);
        plan->repaint();
        state.PauseTiming();
        made = env.products() - before;
        env.undoLast();
        state.ResumeTiming();
    }
    QGuiApplication::clipboard()->clear();
    state.counters["made"] = double(made);
}
BENCHMARK(BM_ChairPastedFromTheClipboardAndDrawn)->Unit(benchmark::kMillisecond);

} // namespace
