// The downloads window over a task manager of its own: the rows' words and texts by task state,
// which changes reload the list and which refresh one row, the row buttons clicked where they are
// painted, clearing, and the window behind the Window menu's item.
#include "UI/Qt/App/IDownloadsWindowController.h"

#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Import/CImportTask.h"
#include "Core/Import/CImportTaskManager.h"
#include "Tests/Import/DownloadTestSupport.h"
#include "Tests/Shell/ShellFixture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "UI/Qt/App/IDownloadsCellView.h"
#include "UI/Qt/App/IDownloadsListModel.h"
#include "UI/Qt/Window/IMainWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

namespace quillotest {
namespace {

using namespace quillo;
using zelkcore::CImportTask;
using zelkcore::CImportTaskManager;
namespace fs = std::filesystem;
using Cell = IDownloadsCellView;

// A port on 127.0.0.1 that takes connections and never answers: a transfer to it stays running
// (its secure handshake waits) until it is paused or cancelled, and no answer can end it early.
class SilentListener {
public:
    SilentListener() {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_socket, 16) != 0 || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
    }
    ~SilentListener() {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    std::string url(const std::string& name) const {
        return "https://127.0.0.1:" + std::to_string(m_port) + "/" + name;
    }
    bool isListening() const { return m_port != 0; }

private:
    int m_socket = -1;
    int m_port = 0;
};

// An authority of the tests' own. The transfers verify the peer, and libcurl refuses to begin a
// handshake without an authority to verify with; this one spares them the machine's store. No
// certificate is ever checked against it, as the listener never answers.
constexpr const char* kTestAuthority = R"(-----BEGIN CERTIFICATE-----
MIIBmDCCAT2gAwIBAgIUJIeB4RCGkLh6W2y9hIid5Gvz+rMwCgYIKoZIzj0EAwIw
IDEeMBwGA1UEAwwVUXVpbGxvIHRlc3QgYXV0aG9yaXR5MCAXDTI3MDEwMzIxMDQz
MFoYDzIxMjYxMjEwMjEwNDMwWjAgMR4wHAYDVQQDDBVRdWlsbG8gdGVzdCBhdXRo
b3JpdHkwWTATBgcqhkjOPQIBBggqhkjOPQMBBwNCAAQeaSp5lRrobpiQ1qvCyV3k
4cJD09F2/osrlcG1K7jmpdX494+ATAY+l5Vc4JyuV6KcobLeOtftBBouZxV0goOJ
o1MwUTAdBgNVHQ4EFgQUR+wkxhZoB0QXKelf2+ulfRx6MtkwHwYDVR0jBBgwFoAU
R+wkxhZoB0QXKelf2+ulfRx6MtkwDwYDVR0TAQH/BAUwAwEB/zAKBggqhkjOPQQD
AgNJADBGAiEA9KC04NIfu+L6UkSaK6Q2ZQ9lS9mIjfyE6+n1oZpgXyYCIQClN0k9
rhaidY48os8cHl+13Otz1Oq5iBxiOu42mqBApg==
-----END CERTIFICATE-----
)";

fs::path downloads() { return fs::path(zelkcore::CXSettings::getApplicationDataPath()) / "Downloads"; }

void postTaskChanged(const std::string& guid) {
    zelkcore::CXEventCenter::postNotification(CImportTask::kChangedNotification, nullptr,
                                              {{CImportTask::kGuidKey, guid}});
}

TEST(DownloadsRows, aTasksStateGivesItsRowsWordItsTextAndWhetherItsBarIsSet) {
    struct Case {
        int state;
        int word;
        bool progress;
        const char* packText;
        const char* modelText;
    };
    const Case cases[] = {
        {0, 21, true, "Initializing", "Initializing"},
        {1, 22, true, "Downloading", "Downloading"},
        {2, 21, true, "Suspended", "Suspended"},
        {3, 52, false, "Preparing to unpack", "Preparing to unpack"},
        {4, 52, false, "Preparing to unpack", "Preparing to unpack"},
        {5, 52, false, "Unpacking", "Unpacking"},
        {6, 52, false, "Installing", "Installing"},
        {7, 8, false, "Canceled", "Canceled"},
        {8, 8, false, "Failed", "Failed"},
        {9, 64, false, "Finished", "Done"},
        {10, 21, true, "Starting", "Starting"},
        {11, 8, false, "Resuming", "Resuming"},
        {12, 4, false, "Canceling", "Canceling"},
    };
    TemporaryFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        EXPECT_EQ(IDownloadsListModel::statesForTaskState(c.state), c.word);
        EXPECT_EQ(IDownloadsListModel::setsProgressValue(c.state), c.progress);
        for (int type : {0, 1}) {
            const fs::path stored = folder.path() / ("Task" + std::to_string(c.state * 2 + type));
            writeTaskFile(stored, type, c.state);
            const std::shared_ptr<CImportTask> task = CImportTask::createTaskByTaskInfo(stored.string(), {});
            ASSERT_TRUE(task);
            ASSERT_EQ(int(task->getState()), c.state);
            EXPECT_EQ(IDownloadsListModel::stateTextOfTask(*task), type ? c.packText : c.modelText) << type;
        }
    }
    // A state this version does not know can only be restarted and shows no text.
    for (int state : {13, -1, 99}) {
        EXPECT_EQ(IDownloadsListModel::statesForTaskState(state), int(Cell::RestartButton)) << state;
        EXPECT_FALSE(IDownloadsListModel::setsProgressValue(state)) << state;
        EXPECT_EQ(IDownloadsListModel::stateTextForState(state, ""), "") << state;
    }
}

// A manager of the test's own over the test home's "Downloads", with tasks that never finish
// by themselves.
class DownloadsWindow : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(m_listener.isListening());
        std::error_code ignored;
        fs::remove_all(downloads(), ignored);
        const fs::path authority = m_folder.path() / "authority.pem";
        std::ofstream(authority) << kTestAuthority;
        zelkcore::CXSettings::setStringValueForKey(authority.string(), "APExtraCAFile");
    }
    void TearDown() override {
        zelkcore::CXSettings::removeValueForKey("APExtraCAFile");
        m_window.reset();
        m_manager.reset();
        std::error_code ignored;
        fs::remove_all(downloads(), ignored);
        ShellTest::TearDown();
    }
    // A new manager (and window over it) that finds a stored task for each of `stored`, a type
    // and a state, its GUID "{S<i>}", once the restored tasks have been taken up.
    void start(const std::vector<std::pair<int, int>>& stored = {}) {
        m_window.reset();
        m_manager.reset();
        std::error_code ignored;
        fs::remove_all(downloads(), ignored);
        for (size_t i = 0; i < stored.size(); ++i)
            writeTaskFile(downloads() / ("Task" + std::to_string(i)), stored[i].first, stored[i].second, 0,
                          m_listener.url("s.obj"), "{S" + std::to_string(i) + "}", "stored" + std::to_string(i) + ".obj");
        m_manager = std::make_unique<CImportTaskManager>();
        m_manager->init();
        // The downloader hands the restored tasks over on the next pass of the loop.
        QCoreApplication::processEvents();
        m_window = std::make_unique<IDownloadsWindowController>(m_manager.get());
    }
    std::shared_ptr<CImportTask> addSuspended(const std::string& name) {
        std::shared_ptr<CImportTask> task =
            m_manager->createImportTask(m_listener.url(name), CImportTask::CreateSuspended, name);
        EXPECT_TRUE(task);
        EXPECT_EQ(task ? task->getState() : CImportTask::Failed, CImportTask::Suspended);
        return task;
    }
    // Shows the window and waits until the list has laid its rows out.
    void show() {
        m_window->showDownloads();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        QListView* list = m_window->tableView();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return list->model()->rowCount() == 0 || !list->visualRect(list->model()->index(0, 0)).isEmpty(); },
            5000));
    }
    int rowOf(const std::shared_ptr<CImportTask>& task) const { return m_window->model()->rowOfTask(task->getGUID()); }
    QRect rowRect(int row) const { return m_window->tableView()->visualRect(m_window->model()->index(row, 0)); }
    void clickButton(int row, Cell::Button button) {
        const int states = m_window->model()->index(row, 0).data(Cell::StatesRole).toInt();
        const QRect rect = Cell::buttonRect(rowRect(row), states, button);
        ASSERT_FALSE(rect.isEmpty()) << "row " << row << " shows no such button; its word is " << states;
        QTest::mouseClick(m_window->tableView()->viewport(), Qt::LeftButton, {}, rect.center());
    }

    SilentListener m_listener;
    std::unique_ptr<CImportTaskManager> m_manager;
    std::unique_ptr<IDownloadsWindowController> m_window;
};

TEST_F(DownloadsWindow, aShownWindowRefreshesTheChangedRowAndReloadsOnOtherChangesAHiddenOneIgnoresThem) {
    start();
    const std::shared_ptr<CImportTask> a = addSuspended("a.obj"), b = addSuspended("b.obj");
    IDownloadsListModel* model = m_window->model();
    int resets = 0;
    std::set<int> refreshed;
    QObject::connect(model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(model, &QAbstractItemModel::dataChanged, [&](const QModelIndex& from, const QModelIndex& to) {
        for (int row = from.row(); row <= to.row(); ++row)
            refreshed.insert(row);
    });
    const auto clear = [&] {
        resets = 0;
        refreshed.clear();
    };

    postTaskChanged(a->getGUID());
    postTaskChanged("");
    EXPECT_EQ(resets, 0) << "a hidden window ignores changes";
    EXPECT_TRUE(refreshed.empty());
    EXPECT_EQ(model->rowCount(), 0);

    ASSERT_NO_FATAL_FAILURE(show());
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->index(0, 0).data().toString().toStdString(), "a.obj: Suspended");
    EXPECT_EQ(model->index(1, 0).data(Cell::TaskGuidRole).toString().toStdString(), b->getGUID());

    // Each post is handled before it returns: what follows it is its own effect alone. Changed
    // rows are refreshed together a moment later.
    clear();
    b->progress(50, 200);
    postTaskChanged(b->getGUID());
    postTaskChanged(b->getGUID());
    EXPECT_TRUE(refreshed.empty());
    EXPECT_TRUE(m_window->hasChangedRows());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !refreshed.empty(); }, 15000));
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(refreshed, std::set<int>{1});
    EXPECT_DOUBLE_EQ(model->index(1, 0).data(Cell::ProgressRole).toDouble(), 25.0);
    clear();
    postTaskChanged(a->getGUID());
    postTaskChanged(b->getGUID());
    m_window->refreshChangedRows();
    EXPECT_EQ(refreshed, (std::set<int>{0, 1}));
    EXPECT_EQ(resets, 0);

    for (const char* guid : {"", "{unknown}"}) {
        clear();
        postTaskChanged(guid);
        EXPECT_EQ(resets, 1) << guid;
    }
    clear();
    zelkcore::CXEventCenter::postNotification(CImportTask::kChangedNotification);
    EXPECT_EQ(resets, 1) << "a notification without an identity";

    // A task added meanwhile: the next change of any task reloads.
    const std::shared_ptr<CImportTask> c = addSuspended("c.obj");
    clear();
    postTaskChanged(a->getGUID());
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(model->rowCount(), 3);

    m_manager->cancelTask(c->getGUID());
    m_window->hide();
    const std::shared_ptr<CImportTask> d = addSuspended("d.obj");
    clear();
    postTaskChanged(d->getGUID());
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(model->rowCount(), 3);
    // Shown again, everything is read anew.
    ASSERT_NO_FATAL_FAILURE(show());
    EXPECT_EQ(resets, 1);
    ASSERT_EQ(model->rowCount(), 4);
    EXPECT_FALSE(model->index(2, 0).data(Cell::ProgressRole).isValid()) << "a cancelling task shows no progress";
    EXPECT_EQ(model->index(2, 0).data(Cell::StatesRole).toInt(), int(Cell::CancelButton));
}

// A model's task leaves the manager once its import has ended: its row goes with it, instead of
// staying as an empty row until some other task changes.
TEST_F(DownloadsWindow, aTaskThatLeavesTheManagerTakesItsRowWithIt) {
    start();
    const std::shared_ptr<CImportTask> a = addSuspended("a.obj"), b = addSuspended("b.obj");
    ASSERT_NO_FATAL_FAILURE(show());
    IDownloadsListModel* model = m_window->model();
    ASSERT_EQ(model->rowCount(), 2);
    m_manager->removeTask(a->getGUID());
    // The notice comes on an idle pass of the main loop, as a running program's loop makes them.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (model->rowCount() == 1)
            loop.quit();
    });
    poll.start(20);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->index(0, 0).data().toString().toStdString(), "b.obj: Suspended");
}

TEST_F(DownloadsWindow, aClickOnARowsPaintedButtonAsksTheManagerForThatRowsTaskAlone) {
    struct Case {
        const char* name;
        Cell::Button button;
        CImportTask::TaskState after;
    };
    const Case cases[] = {
        {"resume", Cell::Button::Resume, CImportTask::Downloading},
        {"pause", Cell::Button::Pause, CImportTask::Suspended},
        {"cancel", Cell::Button::Cancel, CImportTask::Canceling},
        {"restart", Cell::Button::Restart, CImportTask::Downloading},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The restarted task is a failed one found at start; the others are made suspended.
        const bool restart = c.button == Cell::Button::Restart;
        start(restart ? std::vector<std::pair<int, int>>{{1, CImportTask::Failed}} : std::vector<std::pair<int, int>>{});
        const std::shared_ptr<CImportTask> bystander = addSuspended("bystander.obj");
        std::shared_ptr<CImportTask> target =
            restart ? m_manager->getImportTaskByGuid("{S0}") : addSuspended(std::string(c.name) + ".obj");
        ASSERT_TRUE(target);
        if (c.button == Cell::Button::Pause) {
            ASSERT_TRUE(m_manager->resumeTask(target->getGUID()));
        }
        ASSERT_NO_FATAL_FAILURE(show());
        const int row = rowOf(target);
        ASSERT_GE(row, 0);
        ASSERT_NE(row, rowOf(bystander));
        ASSERT_NO_FATAL_FAILURE(clickButton(row, c.button));
        EXPECT_EQ(target->getState(), c.after);
        EXPECT_EQ(bystander->getState(), CImportTask::Suspended);
        // A press on a button released elsewhere is no click.
        const int states = m_window->model()->index(rowOf(bystander), 0).data(Cell::StatesRole).toInt();
        const QRect cancel = Cell::buttonRect(rowRect(rowOf(bystander)), states, Cell::Button::Cancel);
        QTest::mousePress(m_window->tableView()->viewport(), Qt::LeftButton, {}, cancel.center());
        QTest::mouseRelease(m_window->tableView()->viewport(), Qt::LeftButton, {}, rowRect(rowOf(bystander)).center());
        EXPECT_EQ(bystander->getState(), CImportTask::Suspended);
    }
}

TEST_F(DownloadsWindow, clearTakesTheFinishedTasksAwayAndAClickedRowIsNeverSelected) {
    // A finished content pack stays across starts until it is cleared.
    start({{1, CImportTask::Finished}});
    const std::shared_ptr<CImportTask> running = addSuspended("running.obj");
    ASSERT_NO_FATAL_FAILURE(show());
    QListView* list = m_window->tableView();
    ASSERT_EQ(list->model()->rowCount(), 2);
    const QModelIndex finished = list->model()->index(0, 0);
    EXPECT_EQ(finished.data().toString().toStdString(), "stored0.obj: Finished");
    EXPECT_EQ(finished.data(Cell::StatesRole).toInt(), int(Cell::FinishedIcon));

    for (int row : {0, 1}) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowRect(row).topLeft() + QPoint(20, 12));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rowRect(row).topLeft() + QPoint(20, 12));
    }
    EXPECT_TRUE(list->selectionModel()->selectedIndexes().isEmpty());
    EXPECT_FALSE(list->currentIndex().isValid());
    EXPECT_FALSE(list->model()->flags(finished) & Qt::ItemIsSelectable);

    QTest::mouseClick(m_window->clearButton(), Qt::LeftButton);
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(m_window->model()->taskGuidAt(0), running->getGUID());
    EXPECT_FALSE(m_manager->getImportTaskByGuid("{S0}"));
    EXPECT_FALSE(fs::exists(downloads() / "Task0"));
    EXPECT_EQ(running->getState(), CImportTask::Suspended);
}

TEST_F(DownloadsWindow, withoutDownloadsItSaysSoInsteadOfAnEmptyListAndClearIsOff) {
    start();
    ASSERT_NO_FATAL_FAILURE(show());
    EXPECT_TRUE(m_window->emptyLabel()->isVisible());
    EXPECT_EQ(m_window->emptyLabel()->text().toStdString(), "There are no downloads.");
    EXPECT_FALSE(m_window->tableView()->isVisible());
    EXPECT_FALSE(m_window->clearButton()->isEnabled());

    const std::shared_ptr<CImportTask> task = addSuspended("a.obj");
    ASSERT_NO_FATAL_FAILURE(show());
    EXPECT_TRUE(m_window->tableView()->isVisible()) << "a task shows the list";
    EXPECT_FALSE(m_window->emptyLabel()->isVisible());
    EXPECT_TRUE(m_window->clearButton()->isEnabled());
}

class DownloadsMenuItem : public ShellTest {};

TEST_F(DownloadsMenuItem, showsOneDownloadsWindowMadeOnFirstUseAndKeptUntilTheDelegateEnds) {
    IMainWindow* window = m_delegate.newDocument()->getMainWindowController();
    QAction* item = window->menuAction("showDownloadsWindow");
    ASSERT_NE(item, nullptr);
    auto* probe = new QAction(window);
    probe->setObjectName("showDownloadsWindow");
    EXPECT_TRUE(m_delegate.validateApplicationItem(probe));
    EXPECT_EQ(m_delegate.downloadsWindowController(), nullptr) << "made on first use";
    item->trigger();
    IDownloadsWindowController* downloads = m_delegate.downloadsWindowController();
    ASSERT_NE(downloads, nullptr);
    EXPECT_TRUE(downloads->isVisible());
    EXPECT_EQ(downloads->objectName(), "downloadsWindow");
    EXPECT_EQ(downloads->tableView()->objectName(), "downloadsList");
    downloads->hide();
    item->trigger();
    EXPECT_EQ(m_delegate.downloadsWindowController(), downloads) << "kept, not made again";
    EXPECT_TRUE(downloads->isVisible());
    m_delegate.destroy();
    EXPECT_EQ(m_delegate.downloadsWindowController(), nullptr);
}

} // namespace
} // namespace quillotest
