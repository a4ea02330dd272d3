/*
 * Follows download tasks from their creation through cancel, restart, completion and failure, and
 * then the manager that loads them again at start. A task lives in a folder of its own below
 * "Downloads", described by a task info file, so the tests set up any state by writing that file
 * themselves. Where no transfer is wanted the tasks are created suspended and their callbacks are
 * called directly; the network tests talk to a local TLS server. Results arrive through the main
 * loop, which is why the tests pump it until a state is reached.
 */
#include "Core/Import/CImportTask.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Import/CAdditionalContentImportTask.h"
#include "Core/Import/CBackgroundDownloader.h"
#include "Core/Import/CImportTaskManager.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Tests/Import/DownloadTestSupport.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Uploader/FakeHttpsServer.h"

#include <gtest/gtest.h>

namespace quillotest {
namespace {

using namespace zelkcore;
namespace fs = std::filesystem;

// This is the application's own data path and not a temporary folder, so every test here shares
// it.
fs::path downloads() { return fs::path(CXSettings::getApplicationDataPath()) / "Downloads"; }

class ImportTasks : public testing::Test {
protected:
    void SetUp() override {
        // Left task folders would shift the numbering: the first new task is expected in "Task0".
        fs::remove_all(downloads());
        m_downloader = std::make_shared<CBackgroundDownloader>();
        m_downloader->init(nullptr);
    }
    void TearDown() override {
        // The fixture lets go of the downloader before removing the folders its transfers work in.
        m_downloader.reset();
        fs::remove_all(downloads());
    }
    // Each restored task has a folder of its own: a restarted one's transfer works in it meanwhile.
    std::shared_ptr<CImportTask> restored(int state, int type = 0, unsigned version = 0) {
        // Numbers start at 5 and rise with each call, so the first restored task lies in "Task5"
        // and the next in "Task6".
        const fs::path folder = downloads() / ("Task" + std::to_string(5 + m_restored++));
        // The order differs from this helper's own parameters: the file writer takes the type
        // before the state. With version 0 the state is read back as it was stored.
        writeTaskFile(folder, type, state, version);
        return CImportTask::createTaskByTaskInfo(folder.string(), m_downloader);
    }
    int m_restored = 0;
    std::shared_ptr<CBackgroundDownloader> m_downloader;
};

TEST_F(ImportTasks, aNewTaskTakesTheFirstFreeTaskFolderAndKeepsItsFileNameInside) {
    // The task is created suspended, so nothing tries to reach the address.
    std::shared_ptr<CImportTask> first =
        CImportTask::createTask(m_downloader, "https://127.0.0.1:1/m.obj", CImportTask::CreateSuspended, "m.obj");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getFolderName(), "Task0");
    EXPECT_EQ(first->getState(), CImportTask::Suspended);
    EXPECT_TRUE(fs::exists(downloads() / "Task0" / CImportTask::mTaskInfoFileName));
    // Leaves a gap, so the next task shows that the first free number is taken, 1, and not the one
    // after the highest.
    fs::create_directories(downloads() / "Task2");
    std::shared_ptr<CImportTask> second =
        CImportTask::createTask(m_downloader, "https://127.0.0.1:1/m.obj", CImportTask::CreateSuspended, "../../x");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->getFolderName(), "Task1");
    // Only the last part of the requested name is kept, so the content stays below the task's own
    // "C" folder.
    EXPECT_EQ(second->getFileName(), "x");
    EXPECT_EQ(second->constructTaskContentFilePath(), (downloads() / "Task1" / "C" / "x").string());
    // An empty address gives no task, and neither does "..", which leaves no usable file name.
    EXPECT_FALSE(CImportTask::createTask(m_downloader, "", CImportTask::CreateSuspended, "m.obj"));
    EXPECT_FALSE(CImportTask::createTask(m_downloader, "https://127.0.0.1:1/m.obj", CImportTask::CreateSuspended, ".."));
}

// Cancelling a task that is initializing or downloading ends it at once, while one ready to unpack
// or installing only moves to Canceling. Cancelling a cancelled task answers true again; failed
// and finished ones refuse and keep their state. In this table only Canceled and Failed can be
// restarted.
TEST_F(ImportTasks, cancelAndRestartAnswerByState) {
    const struct {
        CImportTask::TaskState state;
        bool cancelled;
        CImportTask::TaskState afterCancel;
        bool restarted;
    } cases[] = {
        {CImportTask::Initializing, true, CImportTask::Canceled, false},
        {CImportTask::ReadyToUnpack, true, CImportTask::Canceling, false},
        {CImportTask::Installing, true, CImportTask::Canceling, false},
        {CImportTask::Canceled, true, CImportTask::Canceled, true},
        {CImportTask::Failed, false, CImportTask::Failed, true},
        {CImportTask::Finished, false, CImportTask::Finished, false},
        {CImportTask::Downloading, true, CImportTask::Canceled, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.state));
        std::shared_ptr<CImportTask> task = restored(c.state);
        ASSERT_TRUE(task);
        EXPECT_EQ(task->restart(), c.restarted);
        // Restarting may have changed the first task, so cancel is tried on a second one restored
        // from the same state.
        task = restored(c.state);
        EXPECT_EQ(task->cancel(), c.cancelled);
        EXPECT_EQ(task->getState(), c.afterCancel);
    }
}

// In a version 275 file the states from 6 upwards are read one higher, 6 as 7 and 8 as 9, while 5
// stays 5. From version 276 the number is taken as it stands, so raising it there as well would
// turn 8 into a wrong state.
TEST_F(ImportTasks, oldTaskFilesRaiseTheStatesWrittenBeforeInstallingExisted) {
    const struct {
        unsigned version;
        int stored;
        int read;
    } cases[] = {{275, 5, 5}, {275, 6, 7}, {275, 7, 8}, {275, 8, 9}, {276, 8, 8}, {0, 9, 9}};
    for (const auto& c : cases) {
        std::shared_ptr<CImportTask> task = restored(c.stored, 0, c.version);
        ASSERT_TRUE(task) << c.version << " " << c.stored;
        EXPECT_EQ(int(task->getState()), c.read) << c.version << " " << c.stored;
        EXPECT_EQ(task->getFolderName().rfind("Task", 0), 0u);
        EXPECT_EQ(task->getGUID(), "{T}");
    }
    // Type 1 in the file selects the additional content class; the cases above use type 0.
    EXPECT_TRUE(std::dynamic_pointer_cast<CAdditionalContentImportTask>(restored(9, 1)));
}

// There is no task for a folder without an info file, for one whose file cannot be parsed, or for
// a file of a higher version.
TEST_F(ImportTasks, unreadableTaskFoldersGiveNoTask) {
    fs::create_directories(downloads() / "Empty");
    EXPECT_FALSE(CImportTask::createTaskByTaskInfo((downloads() / "Empty").string(), m_downloader));
    writeBytes(downloads() / "Junk" / CImportTask::mTaskInfoFileName, "not a document");
    EXPECT_FALSE(CImportTask::createTaskByTaskInfo((downloads() / "Junk").string(), m_downloader));
    writeTaskFile(downloads() / "Newer", 0, 2, 9999);
    // The flag separates a newer file from a broken one. The manager depends on that difference,
    // because it keeps the first folder and deletes the second.
    bool newer = false;
    EXPECT_FALSE(CImportTask::createTaskByTaskInfo((downloads() / "Newer").string(), m_downloader, &newer));
    EXPECT_TRUE(newer);
}

TEST_F(ImportTasks, aCompletionWithoutItsFileFailsAndProgressWithoutASizeKeepsThePercent) {
    std::shared_ptr<CImportTask> task =
        CImportTask::createTask(m_downloader, "https://127.0.0.1:1/m.obj", CImportTask::CreateSuspended, "m.obj");
    ASSERT_TRUE(task);
    // 50 of 200 bytes is 25 percent. The next call has a total of 0, meaning an unknown size, and
    // must neither divide by it nor reset the display.
    task->progress(50, 200);
    EXPECT_FLOAT_EQ(task->getPercent(), 25.0f);
    task->progress(80, 0);
    EXPECT_FLOAT_EQ(task->getPercent(), 25.0f);
    // Called directly in the downloader's place, with a path where no file exists.
    task->completed((downloads() / "nothing-here").string(), std::make_shared<BackgoundTaskInfo>());
    EXPECT_EQ(task->getState(), CImportTask::Failed);
    EXPECT_EQ(task->getDiagnosticMessage(), "File is not exist at path received in method completed()");
    // A delivered file is stored in the task folder and the task ends finished.
    std::shared_ptr<CImportTask> other =
        CImportTask::createTask(m_downloader, "https://127.0.0.1:1/m.obj", CImportTask::CreateSuspended, "m.obj");
    const fs::path delivered = downloads() / other->getFolderName() / "m.obj.download_x";
    writeBytes(delivered, "model");
    other->completed(delivered.string(), std::make_shared<BackgoundTaskInfo>());
    // Storing the file ends later, through the main loop, so the state cannot be checked right
    // after the call.
    EXPECT_TRUE(runMainLoopUntil([&] { return other->getState() == CImportTask::Finished; }));
    EXPECT_EQ(fileBytes(other->constructTaskContentFilePath()), "model");
    // The delivered file was moved rather than copied, so no second one stays behind.
    EXPECT_FALSE(fs::exists(delivered));
}

// A server whose certificate does not hold ends the task failed, with the reason in the log and
// no file kept in the task's folder, neither as delivered nor as partial.
// A model announced past the models' cap is refused at its first answer, well below the
// downloader's own cap, and keeps no file.
TEST_F(ImportTasks, aModelAnnouncedLargerThanTheModelCapFailsAtOnce) {
    TemporaryFolder folder;
    // Only 5000 bytes are really served. The announced length alone is over the cap, so a failure
    // proves that the task did not wait for the body.
    writeBytes(folder.path() / "served.obj", patternedBytes(5000));
    // If the downloader's cap were the lower one, it would refuse first and the test would say
    // nothing about the models' cap.
    static_assert(CImportTask::kMaxModelBytes < CBackgroundDownloader::kMaxBodySize);
    FakeHttpsServer server(R"({"/big.obj": {"file": ")" + (folder.path() / "served.obj").string() +
                           R"(", "announce_length": )" + std::to_string(CImportTask::kMaxModelBytes + 1) + "}}");
    if (!server.isRunning())
        GTEST_SKIP() << "no local TLS fake could be started";
    // Makes the server's own authority acceptable, so the connection succeeds and the size is the
    // only reason left to fail.
    CXSettings::setStringValueForKey(server.authority(), "APExtraCAFile");
    std::shared_ptr<CImportTask> task =
        CImportTask::createTask(m_downloader, server.url("/big.obj"), CImportTask::StartImmediately, "big.obj");
    const bool ended = task && runMainLoopUntil([&] { return CImportTask::isEndedState(task->getState()); });
    // Removed before the assertions, because a failed ASSERT leaves the test at once and the
    // setting would reach the following tests.
    CXSettings::removeValueForKey("APExtraCAFile");
    ASSERT_TRUE(ended);
    EXPECT_EQ(task->getState(), CImportTask::Failed);
    EXPECT_FALSE(fs::exists(task->constructTaskContentFilePath()));
    // One request only: a refused size is not tried again.
    EXPECT_EQ(server.recordedCount(), 1);
}

TEST_F(ImportTasks, aServerWhoseCertificateDoesNotHoldFailsTheTaskAndKeepsNoFile) {
    TemporaryFolder folder;
    writeBytes(folder.path() / "served.obj", patternedBytes(5000));
    // The authority is accepted in both cases, so the download fails on the expiry date or the
    // host name alone.
    const struct {
        FakeHttpsServer::Certificate certificate;
        const char* logged;
    } cases[] = {
        {FakeHttpsServer::Expired, "certificate has expired"},
        {FakeHttpsServer::WrongHost, "subject name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        FakeHttpsServer server(R"({"/m.obj": {"file": ")" + (folder.path() / "served.obj").string() + R"("}})",
                               c.certificate);
        if (!server.isRunning())
            GTEST_SKIP() << "no local TLS fake could be started";
        CXSettings::setStringValueForKey(server.authority(), "APExtraCAFile");
        testing::internal::CaptureStderr();
        std::shared_ptr<CImportTask> task =
            CImportTask::createTask(m_downloader, server.url("/m.obj"), CImportTask::StartImmediately, "m.obj");
        const bool ended = task && runMainLoopUntil([&] { return CImportTask::isEndedState(task->getState()); });
        // The capture ends only after the wait, since the reason is logged while the main loop
        // runs, and before any assertion could leave the test.
        const std::string log = testing::internal::GetCapturedStderr();
        CXSettings::removeValueForKey("APExtraCAFile");
        ASSERT_TRUE(ended);
        EXPECT_EQ(task->getState(), CImportTask::Failed);
        EXPECT_NE(log.find("Download of " + server.url("/m.obj") + " failed"), std::string::npos) << log;
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_FALSE(fs::exists(task->constructTaskContentFilePath()));
        // The whole folder is listed instead of one path being checked, so a partial file under
        // any name would show up.
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(task->constructTaskFolderPath()))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{CImportTask::mTaskInfoFileName});
        EXPECT_EQ(server.recordedCount(), 0) << "the request was never sent";
    }
}

// Type 0 is a plain model download and type 1 an additional content pack; the two are treated
// differently once finished. "Task3" comes from a higher version and "Task4" cannot be parsed.
TEST_F(ImportTasks, theManagerRestoresKeepsAndRemovesTasksAtStart) {
    writeTaskFile(downloads() / "Task0", 0, CImportTask::Finished, 0, "https://127.0.0.1:1/a.obj", "{A}");
    writeTaskFile(downloads() / "Task1", 1, CImportTask::Finished, 0, "https://127.0.0.1:1/p.zip", "{P}");
    writeTaskFile(downloads() / "Task2", 1, CImportTask::Failed, 0, "https://127.0.0.1:1/q.zip", "{Q}");
    writeTaskFile(downloads() / "Task3", 0, 2, 9999);
    writeBytes(downloads() / "Task4" / CImportTask::mTaskInfoFileName, "<<<");
    writeBytes(downloads() / "plain.txt", "left alone");
    {
        CImportTaskManager manager;
        manager.init();
        EXPECT_FALSE(fs::exists(downloads() / "Task0")) << "a finished model download goes";
        EXPECT_TRUE(fs::exists(downloads() / "Task1")) << "a finished pack stays";
        EXPECT_TRUE(fs::exists(downloads() / "Task3")) << "a newer version's task is kept";
        EXPECT_FALSE(fs::exists(downloads() / "Task4")) << "an unreadable task folder goes";
        EXPECT_TRUE(fs::exists(downloads() / "plain.txt"));
        // Only "Task1" and "Task2" are loaded. "Task3" stays on disk but does not become a task.
        ASSERT_EQ(manager.getImportTasksCount(), 2u);
        EXPECT_TRUE(manager.getImportTaskByGuid("{P}"));
        EXPECT_FALSE(manager.getImportTaskByGuid(""));
        EXPECT_FALSE(manager.cancelTask("{none}"));

        // Create or restart: a finished task makes a new one, a failed one is restarted.
        std::shared_ptr<CImportTask> again = manager.createOrRestartAdditionalContentImportTask(
            "https://127.0.0.1:1/p.zip", CImportTask::CreateSuspended, "p.zip");
        ASSERT_TRUE(again);
        EXPECT_NE(again->getGUID(), "{P}");
        EXPECT_EQ(manager.getImportTasksCount(), 3u);
        // The address is the one stored for "{Q}", so the failed task is found and used again, and
        // the count stays at 3.
        std::shared_ptr<CImportTask> restarted = manager.createOrRestartAdditionalContentImportTask(
            "https://127.0.0.1:1/q.zip", CImportTask::CreateSuspended, "q.zip");
        ASSERT_TRUE(restarted);
        EXPECT_EQ(restarted->getGUID(), "{Q}");
        EXPECT_EQ(manager.getImportTasksCount(), 3u);

        // Finished tasks leave both the list and the disk.
        manager.clearAllFinishedTasks();
        EXPECT_FALSE(manager.getImportTaskByGuid("{P}"));
        EXPECT_FALSE(fs::exists(downloads() / "Task1"));
    }
}

} // namespace
} // namespace quillotest
