// A new document in the running program, worked with the real pointer and keyboard: four walls
// drawn on the plan round (2..10, -7.5..-1.5) m, then the plan and the 3D view shown side by side
// (Ctrl+Alt+3): the 3D view looks at the walls from above the south-west corner, as the saved
// document's camera says too; the document opened again shows the 3D navigation controls over its
// 3D view.
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"

#include <QImage>

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

namespace quillotest {
namespace {

namespace fs = std::filesystem;
using namespace zelkcore;

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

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

// Where the 3D view lies once the plan and the 3D view are shown side by side.
QRect view3DSideBySide(const TemporaryFolder& folder, const TemporaryFolder& home) {
    CProject project(nullptr);
    CInterfaceSettings settings = project.getInterfaceSettings();
    settings.m_viewsMode = 3;
    project.setInterfaceSettings(settings);
    const std::string path = writeZippedDocument(project, (folder.path() / "sidebyside.qlzd").string());
    int status = -1;
    const QString shot = QString::fromStdString((folder.path() / "sidebyside.png").string());
    const QString output = runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(path)}, home, status);
    return status == 0 ? frameOf(output, "3d").adjusted(4, 4, -4, -4) : QRect();
}

// Neutral greys darker than the sky: the shaded faces of walls, which neither the lawn (green) nor
// the sky (a bright grey) shows.
int wallPixels(const QImage& screen, const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = screen.pixel(x, y);
            const int r = qRed(p), g = qGreen(p), b = qBlue(p);
            count += std::abs(r - g) < 14 && std::abs(g - b) < 14 && g > 60 && g < 200;
        }
    return count;
}

TEST(QuilloNewDocumentViews, the3DViewLooksAtTheDrawnWallsAndTheReopenedDocumentShowsItsNavigationControls) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const QRect view3D = view3DSideBySide(folder, home);
    ASSERT_FALSE(view3D.isEmpty());
    int status = -1;
    const QString shot = QString::fromStdString((folder.path() / "untitled.png").string());
    const QString probe = runQuitAfterStart({"--grab-after-start", shot}, home, status);
    ASSERT_EQ(status, 0) << probe.toStdString();
    const QRect planMenu = frameOf(probe, "menu"), wallItem = frameOf(probe, "wallitem");
    const QRect view3DMenu = frameOf(probe, "menubar_3DView");
    const QRect unit = frameOf(probe, "planunit"), plan = frameOf(probe, "plan");
    ASSERT_FALSE(planMenu.isEmpty() || wallItem.isEmpty() || view3DMenu.isEmpty() || plan.isEmpty() || unit.width() < 20)
        << probe.toStdString();
    const auto onPlan = [&](float x, float y) {
        return unit.topLeft() + QPoint(int(x * float(unit.width())), int(y * float(unit.height())));
    };
    const std::vector<QPoint> corners{onPlan(2, -1.5f), onPlan(10, -1.5f), onPlan(10, -7.5f), onPlan(2, -7.5f)};
    for (const QPoint& corner : corners)
        ASSERT_TRUE(plan.contains(corner)) << probe.toStdString();

    QProcess process;
    process.setProcessEnvironment(programEnvironment(home));
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QUILLO_EXECUTABLE, QStringList{"--print-dialogs", "--print-frames"});
    ASSERT_TRUE(process.waitForStarted(30000));
    Printed printed(process);
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow("Untitled", window));
    const QPoint at(window.x, window.y);

    // The wall tool, a click at each corner and a double click back at the first.
    ASSERT_NO_FATAL_FAILURE(chooseFromMenu(window, planMenu, wallItem));
    for (const QPoint& corner : corners) {
        ASSERT_TRUE(clickXPointer(at.x() + corner.x(), at.y() + corner.y()));
        pause(400);
    }
    ASSERT_TRUE(doubleClickXPointer(at.x() + corners[0].x(), at.y() + corners[0].y()));
    pause(600);
    ASSERT_TRUE(playInWindow("Untitled", {{"Escape", true, 30}, {"Escape", false, 300}}, 5000));

    // The 3D view beside the plan, first shown now, looks at the walls once its size settled.
    const QRect shown = view3D.translated(at);
    const int before3D = printed.framesDrawn("3d");
    ASSERT_TRUE(playInWindow("Untitled",
                             {{"Control_L", true, 30},
                              {"Alt_L", true, 30},
                              {"3", true, 30},
                              {"3", false, 30},
                              {"Alt_L", false, 30},
                              {"Control_L", false, 30}},
                             10000));
    QImage day;
    EXPECT_TRUE(printed.waitForDrawnFrameWhere("3d", before3D, [&] {
        day = screenShot();
        return wallPixels(day, shown) > shown.width() * shown.height() / 50;
    })) << "no wall in the 3D view";

    // 3D View > Daytime > Evening dims the lawn by the view's lower left corner, away from the
    // walls and the navigation controls.
    printed.mark();
    ASSERT_TRUE(clickXPointer(at.x() + view3DMenu.center().x(), at.y() + view3DMenu.center().y()));
    const QRect daytime = printed.rect("menuitem Daytime");
    ASSERT_FALSE(daytime.isEmpty()) << printed.all().toStdString();
    ASSERT_TRUE(glideXPointer(daytime.left() + 10, daytime.center().y(), daytime.center().x(), daytime.center().y(), 4));
    const QRect evening = printed.rect("menuitem daytimeEvening");
    ASSERT_FALSE(evening.isEmpty()) << printed.all().toStdString();
    ASSERT_TRUE(glideXPointer(daytime.right() - 4, daytime.center().y(), evening.center().x(), evening.center().y(), 4));
    const int beforeEvening = printed.framesDrawn("3d");
    ASSERT_TRUE(clickXPointer(evening.center().x(), evening.center().y()));
    const QRect lawn(shown.left() + 4, shown.bottom() - shown.height() / 8, shown.width() / 5, shown.height() / 10);
    const auto brightness = [&](const QImage& screen) {
        double sum = 0;
        for (int y = lawn.top(); y <= lawn.bottom(); ++y)
            for (int x = lawn.left(); x <= lawn.right(); ++x)
                sum += qGray(screen.pixel(x, y));
        return sum / (lawn.width() * lawn.height());
    };
    const double dayLawn = brightness(day);
    double eveningLawn = dayLawn;
    EXPECT_TRUE(printed.waitForDrawnFrameWhere("3d", beforeEvening, [&] {
        eveningLawn = brightness(screenShot());
        return eveningLawn < dayLawn - 3.0;
    })) << "the evening lawn " << eveningLawn << ", by day " << dayLawn;

    // Saved under a name, the camera stands south-west of the walls and above them, looking at
    // their middle.
    const fs::path target = fs::path("/tmp") / ("qnewdoc" + std::to_string(getpid()));
    fs::remove_all(target);
    fs::create_directories(target);
    const std::string path = (target / "house.qlzd").string();
    ASSERT_TRUE(pressCtrlKeyInWindow("Untitled", 's', 10000));
    std::vector<InputStep> answer{{"Control_L", true, 10}, {"a", true, 10}, {"a", false, 10}, {"Control_L", false, 50}};
    const std::vector<InputStep> name = typing(path);
    answer.insert(answer.end(), name.begin(), name.end());
    answer.push_back({"Return", true, 20});
    answer.push_back({"Return", false, 500});
    ASSERT_TRUE(playInWindow("Save", answer, 20000)) << "no save panel";
    XWindowFrame saved;
    ASSERT_TRUE(findXWindow("house", 30000, saved)) << process.readAll().toStdString();
    ASSERT_NO_FATAL_FAILURE(quitProgram(process, "house"));
    {
        CProject project(nullptr);
        ASSERT_TRUE(readSavedDocument(path, project));
        const CViewContext* model = project.getViewContext(MODEL_VIEW);
        ASSERT_NE(model, nullptr);
        const Ogre::Vector3 eye = model->getCameraPosition();
        const Ogre::Vector3 look = model->getCameraOrientation() * Ogre::Vector3::UNIT_X;
        EXPECT_LT(eye.x, 2.0f);
        EXPECT_LT(eye.y, -7.5f);
        EXPECT_GT(eye.z, 2.5f);
        const Ogre::Vector2 toMiddle = (Ogre::Vector2(6.0f, -4.5f) - Ogre::Vector2(eye.x, eye.y)).normalisedCopy();
        EXPECT_GT(toMiddle.dotProduct(Ogre::Vector2(look.x, look.y).normalisedCopy()), 0.99f)
            << "the view passes by the walls";
        EXPECT_LT(look.z, -0.2f) << "the view does not look down on them";
    }

    // Opened again, the navigation controls stand over the 3D view's lower middle.
    QProcess again;
    ASSERT_NO_FATAL_FAILURE(startProgram(again, home, path));
    XWindowFrame reopened;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow("house", reopened));
    XWindowFrame controls;
    ASSERT_TRUE(findXWindow("3D Navigation Controls", 10000, controls)) << "no navigation controls";
    const QRect view = view3D.translated(reopened.x, reopened.y);
    EXPECT_TRUE(view.contains(QPoint(controls.x + controls.width / 2, controls.y + controls.height / 2)));
    ASSERT_NO_FATAL_FAILURE(quitProgram(again, "house"));
    fs::remove_all(target);
}

} // namespace
} // namespace quillotest
