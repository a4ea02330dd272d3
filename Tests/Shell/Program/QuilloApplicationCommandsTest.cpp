// The application's commands in the running program, worked through the X server: Help ▸ About
// Quillo shows its panel until a key is pressed; File ▸ Back Up Library… asks where, writes the
// zip there and says so, and a second backup over it in a folder made read-only fails and leaves
// the first as it was.
#include "Tests/Shell/Program/ProgramDriving.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace quillotest {
namespace {

namespace fs = std::filesystem;

// The keys that type the text; it holds only lower-case letters, digits, "/" and ".".
std::vector<InputStep> typing(const std::string& text) {
    std::vector<InputStep> steps;
    for (const char c : text) {
        const std::string key = c == '/' ? "slash" : c == '.' ? "period" : std::string(1, c);
        steps.push_back({key, true, 10});
        steps.push_back({key, false, 10});
    }
    return steps;
}

bool windowShown(const char* title, int timeoutMs) {
    XWindowFrame frame;
    return findXWindow(title, timeoutMs, frame);
}

TEST(QuilloApplicationCommands, aboutClosesOnAKeyAndABackupOverTheFirstInAReadOnlyFolderFailsLeavingItWhole) {
    TemporaryFolder folder;
    TemporaryFolder home;
    int status = -1;
    const QString shotPath = QString::fromStdString((folder.path() / "shot.png").string());
    const QString probe = runQuitAfterStart({"--grab-after-start", shotPath}, home, status);
    ASSERT_EQ(status, 0) << probe.toStdString();
    const QRect helpMenu = frameOf(probe, "helpmenu"), about = frameOf(probe, "aboutitem"),
                fileMenu = frameOf(probe, "filemenu"), backup = frameOf(probe, "backupitem");
    ASSERT_FALSE(helpMenu.isEmpty() || about.isEmpty() || fileMenu.isEmpty() || backup.isEmpty())
        << probe.toStdString();

    QProcess process;
    process.setProcessEnvironment(programEnvironment(home));
    process.setProcessChannelMode(QProcess::MergedChannels);
    // With administrator rights the program would write into a read-only folder: it runs without
    // the right to pass over file permissions.
    if (geteuid() == 0)
        process.start("setpriv", {"--bounding-set", "-dac_override,-dac_read_search", "--", QUILLO_EXECUTABLE});
    else
        process.start(QUILLO_EXECUTABLE, QStringList());
    ASSERT_TRUE(process.waitForStarted(30000));
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow("Untitled", window));

    ASSERT_NO_FATAL_FAILURE(chooseFromMenu(window, helpMenu, about));
    ASSERT_TRUE(windowShown("About Quillo", 10000)) << "no about panel";
    ASSERT_TRUE(playInWindow("About Quillo", {{"x", true, 30}, {"x", false, 1000}}, 5000));
    EXPECT_FALSE(windowShown("About Quillo", 300)) << "a key did not close the about panel";

    // A folder whose path the keyboard can type without Shift.
    const fs::path target = fs::path("/tmp") / ("qbackup" + std::to_string(getpid()));
    fs::remove_all(target);
    fs::create_directories(target);
    const std::string zip = (target / "lib.zip").string();
    ASSERT_NO_FATAL_FAILURE(chooseFromMenu(window, fileMenu, backup));
    std::vector<InputStep> answer = {{"Control_L", true, 10}, {"a", true, 10}, {"a", false, 10}, {"Control_L", false, 50}};
    const std::vector<InputStep> path = typing(zip);
    answer.insert(answer.end(), path.begin(), path.end());
    answer.push_back({"Return", true, 20});
    answer.push_back({"Return", false, 500});
    ASSERT_TRUE(playInWindow("Save Library Backup", answer, 10000)) << "no backup panel";
    // The closing message, answered with its only button.
    ASSERT_TRUE(playInWindow("Library backed up.", {{"Return", true, 20}, {"Return", false, 500}}, 60000))
        << process.readAll().toStdString();
    EXPECT_EQ(contentsOf(zip).substr(0, 2), "PK");
    EXPECT_EQ(std::distance(fs::directory_iterator(target), fs::directory_iterator()), 1)
        << "only the backup is left in its folder";

    // A second backup over it, in the folder made read-only: it fails and the first stays whole.
    const std::string first = contentsOf(zip);
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_exec);
    ASSERT_NO_FATAL_FAILURE(chooseFromMenu(window, fileMenu, backup));
    answer.back().waitMs = 1000;
    // The panel asks whether to replace the file; Alt+Y answers Yes.
    answer.push_back({"Alt_L", true, 20});
    answer.push_back({"y", true, 20});
    answer.push_back({"y", false, 20});
    answer.push_back({"Alt_L", false, 500});
    ASSERT_TRUE(playInWindow("Save Library Backup", answer, 10000)) << "no backup panel";
    ASSERT_TRUE(playInWindow("Can not back up library.", {{"Return", true, 20}, {"Return", false, 500}}, 60000))
        << process.readAll().toStdString();
    EXPECT_EQ(contentsOf(zip), first);
    EXPECT_EQ(std::distance(fs::directory_iterator(target), fs::directory_iterator()), 1);
    fs::permissions(target, fs::perms::owner_all);
    fs::remove_all(target);
    ASSERT_NO_FATAL_FAILURE(quitProgram(process, "Untitled"));
}

} // namespace
} // namespace quillotest
