// Window, Help and Edit items of the running program on a desktop without a web browser, chosen
// with the real pointer: Window > Downloads says that there are no downloads, Help > Quillo Help
// shows the shipped help pages in the program's own window, and the chosen page of the
// preferences shows its picture in the accent colour, a shape rather than a filled square.
#include "Tests/Shell/Program/ProgramDriving.h"
#include "Tests/Shell/Program/ProgramRuns.h"

#include <QApplication>
#include <QPalette>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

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

// The pixels near the accent colour in the frame: how many, and the box around them.
struct AccentInk {
    int count = 0;
    QRect box;
};
AccentInk accentInk(const QImage& image, QRgb accent) {
    AccentInk ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (std::abs(qRed(pixel) - qRed(accent)) < 50 && std::abs(qGreen(pixel) - qGreen(accent)) < 50 &&
                std::abs(qBlue(pixel) - qBlue(accent)) < 50) {
                ++ink.count;
                ink.box |= QRect(x, y, 1, 1);
            }
        }
    return ink;
}

TEST(QuilloWindowItems, downloadsSayThereAreNoneTheHelpShowsItsPagesAndThePreferencesPagesHavePictures) {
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
    const QRect windowMenu = frameOf(output, "menubar_Window"), helpMenu = frameOf(output, "menubar_Help"),
                editMenu = frameOf(output, "menubar_Edit");
    ASSERT_FALSE(windowMenu.isEmpty() || helpMenu.isEmpty() || editMenu.isEmpty()) << output.toStdString();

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

    // The 3D page is chosen when the preferences open: its button's picture is tinted.
    ASSERT_NO_FATAL_FAILURE(openMenuItem(printed, window, editMenu, "showAppPreferencesWindow"));
    const QRect button = printed.rect("AppPreferences/prefs3DButton");
    ASSERT_FALSE(button.isEmpty()) << printed.all().toStdString();
    // The program and the tests run the same style on the same display: the same accent.
    const QRgb accent = QApplication::palette().color(QPalette::Highlight).rgb();
    AccentInk ink;
    const bool drawn = QTest::qWaitFor(
        [&] {
            ink = accentInk(screenIn(button), accent);
            return ink.count > 40;
        },
        15000);
    ASSERT_TRUE(drawn) << "no tinted picture on the chosen page's button";
    const double filled = double(ink.count) / double(ink.box.width() * ink.box.height());
    EXPECT_LT(filled, 0.8) << "a plain square of the accent colour: " << ink.count << " in " << ink.box.width() << "x"
                           << ink.box.height();
    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
    EXPECT_FALSE(printed.all().contains("Can not find resource prefs_")) << "every page has its own picture";
}

} // namespace
} // namespace quillotest
