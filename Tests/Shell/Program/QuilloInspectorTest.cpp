// The inspector of the running program worked with the real pointer and keyboard through the X
// server: a wall of two joined 0.2 m walls is clicked in the plan, 0.3 typed into the wall page's
// thickness field with Return thickens it in the plan and in the 3D view, Ctrl+Z and Ctrl+Shift+Z
// take the step back and again, a typed 0 is refused with the "Incorrect value" alert, and one
// drag of the curvature slider makes an arc wall in one undo step. Each state is saved with Ctrl+S
// and read back.
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CWallConnector.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;

constexpr const char* kTitle = "inspectorwalls";

// Wall A from (17, 0) to (23, 0) across the plan's middle, wall B joined at its end going north;
// the plan at zoom 1 about (20, 0); the 3D eye above wall A's middle looking down onto it.
std::string writeJoinedWalls(const TemporaryFolder& folder) {
    const std::string path = ((folder.path() / kTitle) += ".qlzd").string();
    CProject project(nullptr);
    CInterfaceSettings settings = project.getInterfaceSettings();
    settings.m_viewsMode = 3;
    project.setInterfaceSettings(settings);
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    const auto add = [storey](CXPoint from, CXPoint to) {
        CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(from.x, from.y, 0.0f), 2.5f, 0.2f);
        storey->addProduct(wall.get());
        wall->moveXYControlTo(2, to, false);
        wall->createRepresentation(PLAN_VIEW, 0.02f);
        wall->updatePlanViewRepresentation();
        return wall;
    };
    add({17, 0}, {23, 0});
    add({23, 0}, {23, 4});
    CWallConnector(CObjPointer<CBuildingStorey>(storey)).rebuildAllConnections(project.getCommands(false));
    if (CViewContext* plan = project.getViewContext(PLAN_VIEW)) {
        plan->setZoomMode(CViewContext::EZM_Explicit);
        plan->setZoom(1.0f);
        plan->setLocation(CXPoint(20, 0));
    }
    if (CViewContext* view = project.getViewContext(MODEL_VIEW))
        view->setCameraPositionAndOrientation({20.0f, -1.0f, 6.0f},
                                              Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Z) *
                                                  Ogre::Quaternion(Ogre::Degree(75), Ogre::Vector3::UNIT_Y));
    return writeZippedDocument(project, path);
}

struct SavedWall {
    float startX, startY, endX, endY, thickness;
};

std::vector<SavedWall> savedWalls(const std::string& path) {
    std::vector<SavedWall> walls;
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader);
    CProject saved(nullptr);
    if (!reader || !saved.loadDocument(*reader)) {
        ADD_FAILURE() << "the saved document does not read";
        return walls;
    }
    for (const auto& product : saved.getCurrentBuildingStorey()->getProducts())
        if (auto* wall = dynamic_cast<const CWall*>(product.get())) {
            const CXPoint a = wall->getXYHandleLocation(0), b = wall->getXYHandleLocation(2);
            walls.push_back({a.x, a.y, b.x, b.y, wall->getThickness()});
        }
    std::sort(walls.begin(), walls.end(), [](const SavedWall& a, const SavedWall& b) {
        return std::tie(a.startX, a.startY) < std::tie(b.startX, b.startY);
    });
    return walls;
}

// The longest run along the column through `x`, from `top` to `bottom` of the screen shot, of
// pixels that are (or are not) near white: the wall's band across the plan's white sheet, or the
// wall's white top seen from above over the grass.
int bandAcross(const QImage& shot, int x, int top, int bottom, bool white, int light) {
    int best = 0, run = 0;
    for (int y = top; y <= bottom; ++y) {
        const QRgb p = shot.pixel(x, y);
        const bool isLight = qRed(p) > light && qGreen(p) > light && qBlue(p) > light;
        run = isLight == white ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

// Ctrl (and Shift) with a key, through the server, into the program's window.
void pressShortcut(const char* key, bool shift) { pressShortcutInWindow(kTitle, key, shift); }

// Selects the field's text and types the value with Return.
void typeIntoField(const XWindowFrame& window, const QRect& field, const std::vector<std::string>& keys) {
    ASSERT_TRUE(clickXPointer(window.x + field.center().x(), window.y + field.center().y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::vector<InputStep> steps{{"Control_L", true, 30}, {"a", true, 30}, {"a", false, 30}, {"Control_L", false, 100}};
    for (const std::string& key : keys) {
        steps.push_back({key, true, 30});
        steps.push_back({key, false, 30});
    }
    steps.push_back({"Return", true, 30});
    steps.push_back({"Return", false, 800});
    ASSERT_TRUE(playInWindow(kTitle, steps, 10000));
}

// Ctrl+S, then the saved walls once the file has changed.
std::vector<SavedWall> saveAndRead(const std::string& path) {
    saveInWindow(kTitle, path);
    return savedWalls(path);
}

void expectThicknesses(const std::vector<SavedWall>& walls, float first, float second) {
    ASSERT_EQ(walls.size(), 2u);
    EXPECT_NEAR(walls[0].thickness, first, 1e-4f);
    EXPECT_NEAR(walls[1].thickness, second, 1e-4f);
}

TEST(QuilloInspector, theWallPageThickensTheClickedWallUndoesRedoesRefusesZeroAndBendsItInOneStep) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const std::string path = writeJoinedWalls(folder);
    ASSERT_FALSE(path.empty());
    const std::vector<SavedWall> start = savedWalls(path);
    expectThicknesses(start, 0.2f, 0.2f);

    int status = -1;
    const QString shotPath = QString::fromStdString((folder.path() / "shot.png").string());
    const QString probe = runQuitAfterStart({"--grab-after-start", shotPath, QString::fromStdString(path)}, home, status);
    ASSERT_EQ(status, 0) << probe.toStdString();
    const QRect plan = frameOf(probe, "plan"), view3D = frameOf(probe, "3d");
    const QRect thickness = frameOf(probe, "thickness"), curvature = frameOf(probe, "curvature");
    ASSERT_FALSE(plan.isEmpty() || view3D.isEmpty() || thickness.isEmpty() || curvature.isEmpty())
        << probe.toStdString();

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path));
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));
    const auto bands = [&] {
        const QImage shot = screenShot();
        const int planX = window.x + plan.center().x(), viewX = window.x + view3D.center().x();
        return std::pair{
            bandAcross(shot, planX, window.y + plan.center().y() - 60, window.y + plan.center().y() + 60, false, 250),
            bandAcross(shot, viewX, window.y + view3D.top() + 4, window.y + view3D.bottom() - 4, true, 200)};
    };
    // Wall A lies across the plan's middle: a click there selects it.
    ASSERT_TRUE(clickXPointer(window.x + plan.center().x(), window.y + plan.center().y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const auto [planBefore, viewBefore] = bands();

    ASSERT_NO_FATAL_FAILURE(typeIntoField(window, thickness, {"0", "period", "3"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const auto [planAfter, viewAfter] = bands();
    EXPECT_GT(planAfter, planBefore + 2) << planBefore << " " << planAfter;
    EXPECT_GT(viewAfter, viewBefore + 2) << viewBefore << " " << viewAfter;
    const std::vector<SavedWall> thick = saveAndRead(path);
    expectThicknesses(thick, 0.3f, 0.2f);

    ASSERT_NO_FATAL_FAILURE(pressShortcut("z", false));
    const std::vector<SavedWall> undone = saveAndRead(path);
    expectThicknesses(undone, 0.2f, 0.2f);
    ASSERT_EQ(undone.size(), start.size());
    for (size_t i = 0; i < undone.size(); ++i) {
        EXPECT_NEAR(undone[i].startX, start[i].startX, 1e-4f);
        EXPECT_NEAR(undone[i].endY, start[i].endY, 1e-4f);
    }
    ASSERT_NO_FATAL_FAILURE(pressShortcut("z", true));
    const std::vector<SavedWall> redone = saveAndRead(path);
    expectThicknesses(redone, 0.3f, 0.2f);

    // Zero is below the smallest thickness: the alert tells the range and nothing changes.
    ASSERT_NO_FATAL_FAILURE(typeIntoField(window, thickness, {"0"}));
    XWindowFrame alert;
    ASSERT_TRUE(findXWindow("Incorrect value", 10000, alert)) << "no alert";
    ASSERT_TRUE(playInWindow("Incorrect value", {{"Return", true, 30}, {"Return", false, 500}}, 5000));
    expectThicknesses(saveAndRead(path), 0.3f, 0.2f);

    // One drag of the curvature slider from its middle makes wall A an arc of several walls.
    const int cx = window.x + curvature.center().x(), cy = window.y + curvature.center().y();
    ASSERT_TRUE(dragXPointer(cx, cy, cx + curvature.width() / 8, cy, 10));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const std::vector<SavedWall> arc = saveAndRead(path);
    EXPECT_GT(arc.size(), 3u);
    ASSERT_NO_FATAL_FAILURE(pressShortcut("z", false));
    expectThicknesses(saveAndRead(path), 0.3f, 0.2f);

    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
}

} // namespace
} // namespace quillotest
