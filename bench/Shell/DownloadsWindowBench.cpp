// The downloads window over 500 tasks that all report progress in one tick (they do so every
// 100 ms while they download): each task's change notification handled and the list painted
// again, next to the same 500 rows of a bare QStandardItemModel updated and painted in a list of
// the same size. A third figure takes the tasks' own progress reports through the core's idle
// queue until every notification has reached the window. Needs an X server.

#include "bench/BenchWindow.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Import/CImportTask.h"
#include "Core/Import/CImportTaskManager.h"
#include "UI/Qt/App/IDownloadsWindowController.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QListView>
#include <QStandardItemModel>
#include <QTimer>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using zelkcore::CImportTask;
using zelkcore::CImportTaskManager;
using zelkcore::CXEventCenter;

constexpr int kTasks = 500;
constexpr int kWidth = 460;
constexpr int kHeight = 380;

struct DownloadsEnvironment : quillobench::BenchEngine {
    DownloadsEnvironment() : BenchEngine("quillo-downloads-bench", "DownloadsWindowBench") {
        manager = started ? CImportTaskManager::getImportTaskManager() : nullptr;
        started = manager != nullptr;
        if (!started)
            return;
        // The manager takes up the tasks of a former run on the first pass of the loop; the new
        // ones must not be taken for those.
        drain();
        // Suspended tasks: nothing is transferred, and each stays listed for the whole run.
        for (int i = 0; i < kTasks && started; ++i) {
            const std::string name = "model-" + std::to_string(i) + ".obj";
            std::shared_ptr<CImportTask> task =
                manager->createImportTask("https://127.0.0.1:1/" + name, CImportTask::CreateSuspended, name);
            started = task != nullptr;
            if (task)
                tasks.push_back(task);
        }
        drain();
        window = std::make_unique<quillo::IDownloadsWindowController>(manager);
        window->resize(kWidth, kHeight);
        window->showDownloads();
        started = started && exposed(window.get());

        bare = std::make_unique<QStandardItemModel>();
        for (int i = 0; i < kTasks; ++i)
            bare->appendRow(new QStandardItem(QString("model-%1.obj: Suspended").arg(i)));
        bareList = std::make_unique<QListView>();
        bareList->setModel(bare.get());
        bareList->setUniformItemSizes(true);
        bareList->resize(kWidth, kHeight);
        bareList->show();
        started = started && exposed(bareList.get());
        CXEventCenter::addUserInfoObserver(this, [this](const CXEventCenter::UserInfo&) { ++notified; },
                                           CImportTask::kChangedNotification);
        drain();
    }
    ~DownloadsEnvironment() override {
        CXEventCenter::removeObserver(this);
        bareList.reset();
        bare.reset();
        window.reset();
        tasks.clear();
    }
    static bool exposed(QWidget* widget) {
        for (int i = 0; i < 500 && !(widget->windowHandle() && widget->windowHandle()->isExposed()); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return widget->windowHandle() && widget->windowHandle()->isExposed();
    }
    // Runs the loop, idle passes included, until nothing is left to do.
    static void drain() {
        for (int i = 0; i < 50; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    CImportTaskManager* manager = nullptr;
    std::vector<std::shared_ptr<CImportTask>> tasks;
    std::unique_ptr<quillo::IDownloadsWindowController> window;
    std::unique_ptr<QStandardItemModel> bare;
    std::unique_ptr<QListView> bareList;
    int notified = 0;
};

DownloadsEnvironment& environment() {
    static DownloadsEnvironment instance;
    return instance;
}

// Each task's notification as the event centre hands it to the window, its refresh of the changed
// rows, then one pass of the loop, which paints the list.
void BM_DownloadsWindowRefresh(benchmark::State& state) {
    DownloadsEnvironment& env = environment();
    if (!env.started) {
        state.SkipWithError("the environment did not start");
        return;
    }
    for (auto _ : state) {
        for (const auto& task : env.tasks)
            CXEventCenter::postNotification(CImportTask::kChangedNotification, nullptr,
                                            {{CImportTask::kGuidKey, task->getGUID()}});
        // At once rather than after the window's refresh interval, which is waiting, not work.
        env.window->refreshChangedRows();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_DownloadsWindowRefresh)->Unit(benchmark::kMillisecond);

// The same 500 rows of a bare item model given a new text each, then one pass of the loop.
void BM_BareItemModelRefresh(benchmark::State& state) {
    DownloadsEnvironment& env = environment();
    if (!env.started) {
        state.SkipWithError("the environment did not start");
        return;
    }
    int tick = 0;
    for (auto _ : state) {
        ++tick;
        for (int i = 0; i < kTasks; ++i)
            env.bare->item(i)->setText(QString("model-%1.obj: Downloading %2%").arg(i).arg(tick % 100));
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_BareItemModelRefresh)->Unit(benchmark::kMillisecond);

// The tasks' own progress reports, each a notification through the core's idle queue, until all
// 500 have reached the window and it has painted; with the window hidden (0) and shown (1).
void BM_DownloadsWindowTaskProgress(benchmark::State& state) {
    DownloadsEnvironment& env = environment();
    if (!env.started) {
        state.SkipWithError("the environment did not start");
        return;
    }
    uint64_t written = 0;
    const bool shown = state.range(0) != 0;
    if (!shown)
        env.window->hide();
    for (auto _ : state) {
        written += 1000;
        const int expected = env.notified + kTasks;
        for (const auto& task : env.tasks)
            task->progress(written, 1000000);
        // The idle queue hands on one notification each time the loop is about to wait.
        QEventLoop loop;
        QElapsedTimer waited;
        waited.start();
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (env.notified >= expected || waited.elapsed() > 20000)
                loop.quit();
        });
        poll.start(1);
        loop.exec();
        env.window->refreshChangedRows();
        QCoreApplication::processEvents();
        if (env.notified < expected) {
            state.SkipWithError("not every notification arrived");
            break;
        }
    }
    if (!shown)
        env.window->showDownloads();
}
BENCHMARK(BM_DownloadsWindowTaskProgress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
