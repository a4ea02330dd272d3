// Window and Help items of the running program on a desktop without a web browser, chosen with
// the real pointer: Window > Downloads says that there are no downloads, and Help > Quillo Help
// shows the shipped help pages in the program's own window.
#include "Tests/Shell/Program/ProgramDriving.h"
#include "Tests/Shell/Program/ProgramRuns.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace quillotest {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTitle = "House";

// The program's environment without any way to a web browser: no "xdg-open" on the path and no
// browser named.
QProcessEnvironment withoutWebBrowser(const TemporaryFolder& home) {
    QProcessEnvironment environment = programEnvironment(home);
    QStringList kept;
    for (const QString& folder : environment.value("PATH").split(':'))
        if (!folder.isEmpty() && !fs::exists(fs::path(folder.toStdString()) / "xdg-open"))
            kept << folder;
    environment.insert("PATH", kept.isEmpty() ? QStringLiteral("/nonexistent") : kept.join(':'));
    for (const char* name : {"BROWSER", "DEFAULT_BROWSER", "DESKTOP_SESSION", "XDG_CURRENT_DESKTOP"})
        environment.remove(name);
    return environment;
}

void openMenuItem(Printed& printed, const XWindowFrame& window, const QRect& menu, const char* item) {
    printed.mark();
    ASSERT_TRUE(clickXPointer(window.x + menu.center().x(), window.y + menu.center().y()));
    const QRect frame = printed.rect(QString("menuitem ") + item);
    ASSERT_FALSE(frame.isEmpty()) << item << "\n" << printed.all().toStdString();
    printed.mark();
    ASSERT_TRUE(clickXPointer(frame.center().x(), frame.center().y()));
}

TEST(QuilloWindowItems, downloadsSayThereAreNoneAndTheHelpShowsItsPagesWithoutABrowser) {
    TemporaryFolder folder;
    TemporaryFolder home;
    fs::path path;
    QRect fileMenu;
    ASSERT_NO_FATAL_FAILURE(startOnExportHouse(folder, home, kTitle, path, fileMenu));
    int status = -1;
    const QString shot = QString::fromStdString((folder.path() / "frames.png").string());
    const QString output =
        runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(path.string())}, home, status);
    ASSERT_EQ(status, 0) << output.toStdString();
    const QRect windowMenu = frameOf(output, "menubar_Window"), helpMenu = frameOf(output, "menubar_Help");
    ASSERT_FALSE(windowMenu.isEmpty() || helpMenu.isEmpty()) << output.toStdString();

    QProcess process;
    process.setProcessEnvironment(withoutWebBrowser(home));
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QUILLO_EXECUTABLE, {"--print-dialogs", "--open-urls", QString::fromStdString(path.string())});
    ASSERT_TRUE(process.waitForStarted(30000));
    Printed printed(process);
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));

    ASSERT_NO_FATAL_FAILURE(openMenuItem(printed, window, windowMenu, "showDownloadsWindow"));
    EXPECT_FALSE(printed.rect("downloadsWindow/downloadsEmpty").isEmpty()) << printed.all().toStdString();
    EXPECT_FALSE(printed.all().contains("downloadsWindow/downloadsList ")) << "no empty list instead";

    ASSERT_NO_FATAL_FAILURE(openMenuItem(printed, window, helpMenu, "showHelp"));
    EXPECT_FALSE(printed.rect("helpWindow/helpBrowser").isEmpty()) << printed.all().toStdString();
    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
}

} // namespace
} // namespace quillotest
