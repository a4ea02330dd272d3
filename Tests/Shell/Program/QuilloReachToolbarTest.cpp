// The toolbar customised through its dialog in the running program, with the real pointer through
// the X server: the toolbar's context menu opens Customize Toolbar, the first item shown (the View
// pop-up) is selected and removed, and Done applies the list. The screen then shows the toolbar
// without the pop-up, and the settings keep the shortened list for the next start.
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Walls/CWall.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"
#include "UI/Qt/Toolbar/IToolbarItemIdentifiers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;

constexpr const char* kTitle = "reachtoolbar";

std::string writeWall(const TemporaryFolder& folder) {
    std::string name = kTitle;
    name += ".qlzd";
    const std::string path = (folder.path() / name).string();
    CProject project(nullptr);
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(0, 0, 0), 2.5f, 0.2f);
    storey->addProduct(wall.get());
    wall->moveXYControlTo(2, CXPoint(4, 0), false);
    return writeZippedDocument(project, path);
}

bool click(const QRect& rect) { return !rect.isEmpty() && clickXPointer(rect.center().x(), rect.center().y()); }

// The identifiers of the toolbar's stored list, in their order; empty when none is stored.
std::vector<std::string> storedToolbarItems(const TemporaryFolder& home) {
    const std::string plist =
        contentsOf((home.path() / "config" / CXSettings::getFullApplicationName() / "Preferences.plist").string());
    std::smatch found;
    std::vector<std::string> items;
    if (!std::regex_search(plist, found, std::regex("<key>TB Item Identifiers</key>\\s*<array>([\\s\\S]*?)</array>")))
        return items;
    const std::string list = found[1];
    const std::regex entry("<string>([^<]*)</string>");
    for (std::sregex_iterator it(list.begin(), list.end(), entry), end; it != end; ++it)
        items.push_back((*it)[1]);
    return items;
}

// How many pixels of the rectangle differ between two pictures of the screen.
int changedPixels(const QImage& a, const QImage& b, const QRect& rect) {
    int changed = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (a.rect().contains(x, y) && b.rect().contains(x, y) && pixelsDiffer(a.pixel(x, y), b.pixel(x, y)))
                ++changed;
    return changed;
}

TEST(QuilloReachToolbar, customizeToolbarFromItsContextMenuRemovesTheViewPopUpFromTheScreenAndTheSettings) {
    TemporaryFolder folder, home;
    const std::string path = writeWall(folder);
    ASSERT_FALSE(path.empty());
    int status = -1;
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    const QString probe = runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(path)}, home, status);
    ASSERT_EQ(status, 0) << probe.toStdString();
    const QRect viewItem = frameOf(probe, "viewitem"), toolbar = frameOf(probe, "toolbar");
    ASSERT_FALSE(viewItem.isEmpty() || toolbar.isEmpty()) << probe.toStdString();
    const std::vector<std::string>& defaults = quillo::toolbarDefaultItemIdentifiers();
    ASSERT_EQ(defaults.front(), quillo::ViewItemIdentifier);

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path, {"--print-dialogs"}));
    Printed printed(process);
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));
    const QRect shownItem = viewItem.translated(window.x, window.y);
    const QImage before = screenShot();

    // The toolbar's context menu, opened over the View pop-up, offers Customize Toolbar.
    printed.mark();
    ASSERT_TRUE(playInWindow(kTitle,
                             {{"@rightclick", true, 0, (float(viewItem.center().x()) + 0.5f) / float(window.width),
                               (float(viewItem.center().y()) + 0.5f) / float(window.height)},
                              {"@popup", true, 300}},
                             10000));
    const QStringList customize = printed.waitFor("menuitem runToolbarCustomizationPalette");
    ASSERT_GE(customize.size(), 5) << printed.all().toStdString();
    ASSERT_EQ(customize.value(4), "1") << printed.all().toStdString();
    printed.mark();
    ASSERT_TRUE(click(QRect(customize[0].toInt(), customize[1].toInt(), customize[2].toInt(), customize[3].toInt())));

    // The dialog lists what the toolbar shows, the View pop-up first: selected, removed, Done.
    const QRect first = printed.rect("IToolbarCustomizationPalette/shownItems/cell0");
    const QRect remove = printed.rect("IToolbarCustomizationPalette/removeItem");
    const QRect done = printed.rect("IToolbarCustomizationPalette/done");
    ASSERT_FALSE(first.isEmpty() || remove.isEmpty() || done.isEmpty()) << printed.all().toStdString();
    ASSERT_TRUE(click(first));
    QTest::qWait(300);
    ASSERT_TRUE(click(remove));
    QTest::qWait(300);
    ASSERT_TRUE(click(done));
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            XWindowFrame shown;
            return !findXWindow("Customize Toolbar", 0, shown);
        },
        10000))
        << "Done leaves the dialog open";

    // Where the pop-up was, the toolbar now shows what followed it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return changedPixels(before, screenShot(), shownItem) > 40; }, 10000))
        << "the toolbar on the screen did not change";

    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
    const std::vector<std::string> stored = storedToolbarItems(home);
    const std::vector<std::string> expected(defaults.begin() + 1, defaults.end());
    EXPECT_EQ(stored, expected);
}

} // namespace
} // namespace quillotest
