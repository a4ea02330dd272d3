// Drawing and editing in the running program, worked with the real pointer and keyboard through
// the X server, on the plan alone: the shown grid stays under a wall's see-through fill; a clicked
// wall fills the wall page's Length field; "Right" chosen and a typed thickness keep the wall's
// right face in place; the wall tool's live dimension shows its line and its length while the
// wall is drawn; View > Custom Zoom... opens the zoom box's field, a typed 50 zooms to half; View >
// Fit Width fits the plan's width; Help > Show Help Instructor opens the help window. Each state
// that lands in the document is saved with Ctrl+S and read back.
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Walls/CWall.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;

constexpr const char* kTitle = "drawingediting";

// One free wall from (17, 0) to (23, 0), 0.25 thick, across the middle of the plan shown alone at
// zoom 1 about (20, 0), with the grid shown.
std::string writeWallWithGrid(const TemporaryFolder& folder) {
    CProject project(nullptr);
    showPlanAloneAtZoomOne(project, CXPoint(20, 0));
    project.setShowGrid(true);
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(17.0f, 0.0f, 0.0f), 2.5f, 0.25f);
    storey->addProduct(wall.get());
    wall->moveXYControlTo(2, CXPoint(23, 0), false);
    wall->createRepresentation(PLAN_VIEW, 0.02f);
    wall->updatePlanViewRepresentation();
    std::string name = kTitle;
    name += ".qlzd";
    return writeZippedDocument(project, (folder.path() / name).string());
}

struct Saved {
    std::vector<CObjPointer<CWall>> walls;
    float zoom = 0.0f;
    int zoomMode = -1;
};

Saved saveAndRead(const std::string& path, CProject& project) {
    saveInWindow(kTitle, path);
    Saved saved;
    if (!readSavedDocument(path, project))
        return saved;
    for (const auto& product : project.getCurrentBuildingStorey()->getProducts())
        if (auto* wall = dynamic_cast<CWall*>(product.get()))
            saved.walls.emplace_back(wall);
    if (const CViewContext* plan = project.getViewContext(PLAN_VIEW)) {
        saved.zoom = plan->getZoom();
        saved.zoomMode = int(plan->getZoomMode());
    }
    return saved;
}

bool neutral(QRgb p) {
    return std::abs(qRed(p) - qGreen(p)) < 12 && std::abs(qGreen(p) - qBlue(p)) < 12;
}

bool bluish(QRgb p) {
    return qBlue(p) > qRed(p) + 60 && qBlue(p) > 150;
}

// Clicks the printed menu item `name` once its menu, opened from the title, has printed it.
void chooseItem(Printed& printed, const XWindowFrame& window, const QRect& title, const QString& name) {
    printed.mark();
    ASSERT_TRUE(clickXPointer(window.x + title.center().x(), window.y + title.center().y()));
    const QStringList words = printed.waitFor("menuitem " + name);
    ASSERT_GE(words.size(), 6) << printed.all().toStdString();
    EXPECT_EQ(words[4], "1") << name.toStdString() << " is disabled";
    const QRect item(words[0].toInt(), words[1].toInt(), words[2].toInt(), words[3].toInt());
    ASSERT_TRUE(clickXPointer(item.center().x(), item.center().y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
}

TEST(QuilloDrawingAndEditing, gridUnderWallsLengthShownRightFaceKeptLiveLengthZoomItemsAndHelpWindow) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const std::string path = writeWallWithGrid(folder);
    ASSERT_FALSE(path.empty());

    int status = -1;
    const QString shotPath = QString::fromStdString((folder.path() / "shot.png").string());
    const QString probe =
        runQuitAfterStart({"--grab-after-start", shotPath, QString::fromStdString(path)}, home, status);
    ASSERT_EQ(status, 0) << probe.toStdString();
    const QRect plan = frameOf(probe, "plan"), thickness = frameOf(probe, "thickness");
    const QRect sides = frameOf(probe, "thicknessresize"), length = frameOf(probe, "length");
    const QRect planMenu = frameOf(probe, "menu"), wallItem = frameOf(probe, "wallitem");
    const QRect viewMenu = frameOf(probe, "viewmenu"), helpMenu = frameOf(probe, "helpmenu");
    ASSERT_FALSE(plan.isEmpty() || thickness.isEmpty() || sides.isEmpty() || length.isEmpty() || planMenu.isEmpty() ||
                 wallItem.isEmpty() || viewMenu.isEmpty() || helpMenu.isEmpty())
        << probe.toStdString();

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path, {"--print-dialogs", "--print-frames"}));
    Printed printed(process);
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));
    const int cx = window.x + plan.center().x(), cy = window.y + plan.center().y();
    ASSERT_TRUE(printed.waitForFrameDrawn("plan")) << printed.all().toStdString();

    // The grid's grey (under a half-clear fill it would read about 160) shows nowhere inside the
    // wall's band, though grid lines cross it every metre.
    {
        const QImage shot = screenShot();
        int gridUnderFill = 0, fill = 0;
        for (int y = cy - 3; y <= cy + 3; ++y)
            for (int x = cx - 120; x <= cx + 120; ++x) {
                const QRgb p = shot.pixel(x, y);
                if (!neutral(p))
                    continue;
                fill += qRed(p) > 200 && qRed(p) < 240;
                gridUnderFill += qRed(p) >= 130 && qRed(p) <= 185;
            }
        EXPECT_GT(fill, 500) << "the wall's fill is not where it was drawn";
        EXPECT_EQ(gridUnderFill, 0);
    }

    // A click on the wall shows its length in the wall page's field.
    const auto darkIn = [&](const QRect& field) {
        const QImage shot = screenShot();
        int dark = 0;
        for (int y = field.top() + 2; y < field.bottom() - 1; ++y)
            for (int x = field.left() + 2; x < field.right() - 1; ++x)
                dark += qGray(shot.pixel(window.x + x, window.y + y)) < 110;
        return dark;
    };
    const int emptyLength = darkIn(length);
    ASSERT_TRUE(clickXPointer(cx, cy));
    EXPECT_TRUE(waitFor([&] { return darkIn(length) > emptyLength + 15; })) << "the Length field stays empty";

    // "Right", then 0.4 typed into the thickness: the right face (-y, at -0.125) keeps its place,
    // so the axis moves to 0.075.
    ASSERT_TRUE(clickXPointer(window.x + sides.left() + sides.width() * 5 / 6, window.y + sides.center().y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    ASSERT_TRUE(clickXPointer(window.x + thickness.center().x(), window.y + thickness.center().y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(playInWindow(kTitle,
                             {{"Control_L", true, 30},
                              {"a", true, 30},
                              {"a", false, 30},
                              {"Control_L", false, 100},
                              {"0", true, 30},
                              {"0", false, 30},
                              {"period", true, 30},
                              {"period", false, 30},
                              {"4", true, 30},
                              {"4", false, 30},
                              {"Return", true, 30},
                              {"Return", false, 800}},
                             10000));
    {
        CProject project(nullptr);
        const Saved saved = saveAndRead(path, project);
        ASSERT_EQ(saved.walls.size(), 1u);
        const CWall& wall = *saved.walls[0];
        EXPECT_NEAR(wall.getThickness(), 0.4f, 1e-4f);
        EXPECT_EQ(int(wall.getThicknessResizeType()), 2);
        EXPECT_NEAR(wall.getXYHandleLocation(0).y, 0.075f, 1e-3f);
        EXPECT_NEAR(wall.getXYHandleLocation(2).y, 0.075f, 1e-3f);
        EXPECT_NEAR(wall.getXYHandleLocation(0).x, 17.0f, 1e-3f);
    }

    // The wall tool, drawing below the wall: the live dimension over the new wall shows its line
    // along most of the wall and its length label, in the operation colours.
    ASSERT_NO_FATAL_FAILURE(chooseFromMenu(window, planMenu, wallItem));
    const int ax = cx - 100, ay = cy + 150;
    ASSERT_TRUE(clickXPointer(ax, ay));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(glideXPointer(ax, ay, ax + 200, ay, 16));
    {
        // The plan draws the live dimension on its own time after the pointer's last move: its
        // frames are read until one shows the line (a bound for a busy machine).
        QImage shot;
        const auto lineShown = [&] {
            shot = screenShot();
            for (int y = ay - 70; y <= ay - 12; ++y) {
                int count = 0;
                for (int x = ax; x <= ax + 200; ++x)
                    count += bluish(shot.pixel(x, y));
                if (count > 150)
                    return true;
            }
            return false;
        };
        waitFor(lineShown, 20000);
        int lineRow = -1, longest = 0;
        for (int y = ay - 70; y <= ay - 12; ++y) {
            int count = 0;
            for (int x = ax; x <= ax + 200; ++x)
                count += bluish(shot.pixel(x, y));
            if (count > longest)
                longest = count, lineRow = y;
        }
        EXPECT_GT(longest, 150) << "no dimension line over the drawn wall";
        int label = 0;
        for (int y = std::max(lineRow - 20, 0); y < lineRow - 1; ++y)
            for (int x = ax + 60; x <= ax + 140; ++x)
                label += bluish(shot.pixel(x, y));
        EXPECT_GT(label, 20) << "no length label over the dimension line";
    }
    ASSERT_TRUE(doubleClickXPointer(ax + 200, ay));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    ASSERT_TRUE(playInWindow(kTitle, {{"Escape", true, 30}, {"Escape", false, 300}}, 5000));

    // View > Custom Zoom... opens the zoom box's field; 50 and Return zoom to half.
    ASSERT_NO_FATAL_FAILURE(chooseItem(printed, window, viewMenu, "viewZoomToCustom"));
    ASSERT_TRUE(playInWindow(kTitle,
                             {{"Control_L", true, 30},
                              {"a", true, 30},
                              {"a", false, 30},
                              {"Control_L", false, 100},
                              {"5", true, 30},
                              {"5", false, 30},
                              {"0", true, 30},
                              {"0", false, 30},
                              {"Return", true, 30},
                              {"Return", false, 800}},
                             10000));
    {
        CProject project(nullptr);
        const Saved saved = saveAndRead(path, project);
        EXPECT_EQ(saved.walls.size(), 2u);
        EXPECT_NEAR(saved.zoom, 0.5f, 1e-3f);
        EXPECT_EQ(saved.zoomMode, int(CViewContext::EZM_Explicit));
    }

    // View > Fit Width fits the drawing's width into the plan.
    ASSERT_NO_FATAL_FAILURE(chooseItem(printed, window, viewMenu, "viewZoomToFitWidth"));
    {
        CProject project(nullptr);
        const Saved saved = saveAndRead(path, project);
        EXPECT_EQ(saved.zoomMode, int(CViewContext::EZM_FitWidth));
        EXPECT_GT(saved.zoom, 0.5f);
    }

    // Help > Show Help Instructor opens the help window.
    ASSERT_NO_FATAL_FAILURE(chooseItem(printed, window, helpMenu, "showOrHideHelpInstructor"));
    XWindowFrame help;
    EXPECT_TRUE(findXWindow("Help", 10000, help)) << "no help window";

    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
}

} // namespace
} // namespace quillotest
