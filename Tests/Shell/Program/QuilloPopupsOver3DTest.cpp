// Popups, a dialog, a tooltip and the 3D navigation controls of the running program while its plan
// and 3D view are shown side by side (Ctrl+Alt+3), worked with the real pointer and keys through
// the X server. Each is read from the screen both as the root window's pixels and as `xwd -root`
// pictures the screen, which reads each window through the lowest window of its visual and
// colormap: there a popup over a window of its own colormap came out as a black box.
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Walls/CWall.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"
#include "Tests/Shell/Program/ProgramRuns.h"
#include "Tests/Shell/Program/XwdScreen.h"
#include "Tests/Shell/XKeyboard.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/XPointer.h"

#include <QImage>
#include <QProcess>
#include <QRect>

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

namespace quillotest {
namespace {

using namespace zelkcore;

constexpr const char* kTitle = "popupsover3d";

// Four walls round a room; the window shows the plan alone, or the plan and the 3D view.
std::string writeRoom(const TemporaryFolder& folder, const char* name, int viewsMode) {
    CProject project(nullptr);
    CInterfaceSettings settings = project.getInterfaceSettings();
    settings.m_viewsMode = viewsMode;
    project.setInterfaceSettings(settings);
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    const CXPoint corners[] = {{0, 0}, {5, 0}, {5, 4}, {0, 4}};
    for (int i = 0; i < 4; ++i) {
        CObjPointer<CWall> wall =
            CWall::createEmptyWall(storey, Ogre::Vector3(corners[i].x, corners[i].y, 0), 2.5f, 0.2f);
        storey->addProduct(wall.get());
        wall->moveXYControlTo(2, corners[(i + 1) % 4], false);
    }
    return writeZippedDocument(project, (folder.path() / name).string());
}

// What a rectangle of the screen shows: how many colours, and which share of it is black.
struct Look {
    int colours = 0;
    double black = 1.0;
};

Look lookOf(const QImage& screen, const QRect& area) {
    Look look;
    const QRect inside = area.adjusted(3, 3, -3, -3).intersected(screen.rect());
    if (screen.isNull() || inside.isEmpty())
        return look;
    std::set<QRgb> colours;
    int black = 0, total = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x, ++total) {
            const QRgb pixel = screen.pixel(x, y) & 0xffffff;
            colours.insert(pixel);
            black += pixel == 0;
        }
    look.colours = int(colours.size());
    look.black = double(black) / total;
    return look;
}

// The rectangle is drawn, with the many shades of antialiased text and edges, on the root's
// pixels and in xwd's picture alike.
void expectDrawn(const QRect& area, const char* what) {
    ASSERT_FALSE(area.isEmpty()) << what << " did not show";
    // The first paint reaches the server a moment after the window is mapped: the root's pixels
    // are read until they show it (a bound for a busy machine), then xwd's picture.
    const auto drawn = [&] {
        const Look look = lookOf(screenShot(), area);
        return look.colours > 20 && look.black < 0.5;
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!drawn() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    QString error;
    const QImage xwd = screenAsXwdReadsIt(&error);
    ASSERT_FALSE(xwd.isNull()) << "xwd (x11-apps) did not picture the screen: " << error.toStdString();
    for (const auto& [image, source] : {std::pair{screenShot(), "the root's pixels"}, std::pair{xwd, "xwd -root"}}) {
        const Look look = lookOf(image, area);
        EXPECT_GT(look.colours, 20) << what << " in " << source << ": " << look.colours << " colours";
        EXPECT_LT(look.black, 0.5) << what << " in " << source << ": " << look.black << " of it black";
    }
}

// The topmost shown popup (an open menu or a tooltip), once one shows.
QRect topmostPopup() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
        const std::vector<XWindowFrame> popups = shownXPopups();
        if (!popups.empty())
            return QRect(popups.back().x, popups.back().y, popups.back().width, popups.back().height);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return QRect();
}

void waitUntilNoPopup() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!shownXPopups().empty() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

void pressEscape() { ASSERT_TRUE(playInWindow(kTitle, {{"Escape", true, 30}, {"Escape", false, 700}}, 10000)); }

// A right click at the middle of the frame (in the window's own pixels).
QRect contextMenuAt(const XWindowFrame& window, const QRect& frame) {
    const float x = float(frame.center().x()) / float(window.width), y = float(frame.center().y()) / float(window.height);
    if (!playInWindow(kTitle, {{"@rightclick", true, 0, x, y}, {"@popup", true, 0}}, 10000))
        return QRect();
    return topmostPopup();
}

TEST(QuilloPopupsOver3D, menusADialogATooltipAndTheNavigationControlsDrawOverTheShown3DView) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const std::string path = writeRoom(folder, "popupsover3d.qlzd", 2);
    const std::string sideBySide = writeRoom(folder, "sidebyside.qlzd", 3);
    ASSERT_FALSE(path.empty() || sideBySide.empty());
    // Where the plan, the 3D view and a toolbar button lie once both views show, from a run that
    // prints them.
    int status = -1;
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    const QString probe =
        runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(sideBySide)}, home, status);
    ASSERT_EQ(status, 0) << probe.toStdString();
    const QRect plan = frameOf(probe, "plan"), view3D = frameOf(probe, "3d"), button = frameOf(probe, "construct");
    ASSERT_GT(plan.width(), 200) << probe.toStdString();
    ASSERT_GT(view3D.width(), 200) << probe.toStdString();

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path, {"--print-dialogs"}));
    Printed printed(process);
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));
    ASSERT_TRUE(playInWindow(kTitle,
                             {{"Control_L", true, 30},
                              {"Alt_L", true, 30},
                              {"3", true, 30},
                              {"3", false, 30},
                              {"Alt_L", false, 30},
                              {"Control_L", false, 3000}},
                             10000));
    ASSERT_TRUE(findXWindow(kTitle, 1000, window));
    const QRect onScreen3D = view3D.translated(window.x, window.y);
    {
        const Look look = lookOf(screenShot(), onScreen3D);
        ASSERT_GT(look.colours, 1) << "the 3D view is drawn";
    }

    ASSERT_NO_FATAL_FAILURE(expectDrawn(contextMenuAt(window, plan), "the plan's context menu"));
    ASSERT_NO_FATAL_FAILURE(pressEscape());
    waitUntilNoPopup();
    ASSERT_NO_FATAL_FAILURE(expectDrawn(contextMenuAt(window, view3D), "the 3D view's context menu"));
    ASSERT_NO_FATAL_FAILURE(pressEscape());
    waitUntilNoPopup();

    // The navigation controls float over the bottom of the 3D view.
    XWindowFrame controls;
    ASSERT_TRUE(findXWindow("3D Navigation Controls", 10000, controls)) << "no navigation controls";
    ASSERT_NO_FATAL_FAILURE(expectDrawn(QRect(controls.x, controls.y, controls.width, controls.height),
                                        "the 3D navigation controls"));

    // A toolbar button's tooltip, the pointer resting on the button.
    ASSERT_FALSE(button.isEmpty()) << probe.toStdString();
    const QPoint onButton = button.center() + QPoint(window.x, window.y);
    ASSERT_TRUE(glideXPointer(onButton.x() - 3, onButton.y(), onButton.x(), onButton.y(), 3));
    ASSERT_NO_FATAL_FAILURE(expectDrawn(topmostPopup(), "the toolbar button's tooltip"));
    ASSERT_TRUE(glideXPointer(onButton.x(), onButton.y(), window.x + plan.center().x(), window.y + plan.center().y(), 6));
    waitUntilNoPopup();

    // The menu bar's File menu (its title the bar's first, at its left end), then its Save As
    // dialog over both views.
    printed.mark();
    ASSERT_TRUE(clickXPointer(window.x + 18, window.y + 9));
    ASSERT_NO_FATAL_FAILURE(expectDrawn(topmostPopup(), "the File menu"));
    const QRect saveAs = printed.rect("menuitem saveDocumentAs");
    ASSERT_FALSE(saveAs.isEmpty()) << printed.all().toStdString();
    ASSERT_TRUE(clickXPointer(saveAs.center().x(), saveAs.center().y()));
    XWindowFrame dialog;
    ASSERT_TRUE(findXWindow("Save As", 20000, dialog)) << "no Save As dialog";
    ASSERT_NO_FATAL_FAILURE(
        expectDrawn(QRect(dialog.x, dialog.y, dialog.width, dialog.height), "the Save As dialog"));
    ASSERT_TRUE(playInWindow("Save As", {{"Escape", true, 30}, {"Escape", false, 700}}, 10000));

    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
}

} // namespace
} // namespace quillotest
