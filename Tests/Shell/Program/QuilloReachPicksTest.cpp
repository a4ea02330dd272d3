// The plan's context menu in the running program, with the real pointer and keyboard through the
// X server. On a room closed by four walls: a click on its south wall selects the room, and
// Delete then takes what the room selection holds; the context menu's Select Wall, chosen where
// the click was, narrows the selection to that wall, so that Delete takes the wall alone. On two
// chairs standing one over the other: a click selects the one on top, and Select Next the one
// below, so that Delete leaves the other chair. Each deletion is undone with Ctrl+Z, which gives
// back the document saved before. On a loft with
// its automatic roof, the context menu's Convert to Custom Roof, chosen on the roof, leaves one
// custom roof of the same four sides in its place, in one step that Ctrl+Z takes back.
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Model/Units/EMetric.h"
#include "Core/Walls/CWall.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Library/LibraryMeshFiles.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace quillotest {
namespace {

using namespace zelkcore;

constexpr const char* kTitle = "reachpicks";

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// A 4 by 3 room about the origin, closed by four joined walls 0.2 thick; the plan alone at zoom 1.
std::string writeRoom(const TemporaryFolder& folder) {
    std::string name = kTitle;
    name += ".qlzd";
    const std::string path = (folder.path() / name).string();
    CommandsTestProject test;
    CProject& project = *test.project;
    showPlanAloneAtZoomOne(project, CXPoint(0.0f, 0.0f));
    project.setDefaultMetricIndex(METERS, false);
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    const CXPoint corners[] = {{-2.0f, -1.5f}, {2.0f, -1.5f}, {2.0f, 1.5f}, {-2.0f, 1.5f}};
    for (int i = 0; i < 4; ++i) {
        const CXPoint from = corners[i], to = corners[(i + 1) % 4];
        CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(from.x, from.y, 0.0f), 2.5f, 0.2f);
        storey->addProduct(wall.get());
        wall->moveXYControlTo(2, to, false);
        wall->createRepresentation(PLAN_VIEW, 0.01f);
    }
    storey->invalidateWallConnections(EWT_StoreyWall);
    test.commands->updateAllRoomDatabasesIfRequired();
    test.endPass();
    return writeZippedDocument(project, path);
}

struct Saved {
    size_t walls = 0;
    std::string project;
};

Saved saveAndRead(const std::string& path) {
    saveInWindow(kTitle, path);
    Saved saved;
    CProject project(nullptr);
    if (!readSavedDocument(path, project))
        return saved;
    for (const auto& product : project.getCurrentBuildingStorey()->getProducts())
        saved.walls += product && product->isKindOf(ECI_Wall);
    saved.project = documentWithoutSession(project);
    return saved;
}

TEST(QuilloReachPicks, theContextMenusSelectWallNarrowsARoomSelectionToItsWall) {
    TemporaryFolder folder, home;
    const std::string path = writeRoom(folder);
    ASSERT_FALSE(path.empty());
    int status = -1;
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    const QString probe = runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(path)}, home, status);
    ASSERT_EQ(status, 0) << probe.toStdString();
    const QRect unitLine = frameOf(probe, "planunit");
    ASSERT_GT(unitLine.width(), 20) << probe.toStdString();
    // The middle of the south wall.
    const QPoint wallAt = unitLine.topLeft() + QPoint(0, int(std::lround(-1.5f * float(unitLine.height()))));

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path, {"--print-dialogs"}));
    Printed printed(process);
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));
    const Saved before = saveAndRead(path);
    ASSERT_EQ(before.walls, 4u);

    // From nothing selected (Escape), as a click on a selected room's wall picks the wall.
    const auto clickAt = [&](const QPoint& at) {
        ASSERT_TRUE(playInWindow(kTitle, {{"Escape", true, 30}, {"Escape", false, 300}}, 10000));
        ASSERT_TRUE(clickXPointer(window.x + at.x(), window.y + at.y()));
        pause(800);
    };
    const auto chooseFromContextMenu = [&](const QPoint& at, const char* action) {
        printed.mark();
        ASSERT_TRUE(playInWindow(kTitle,
                                 {{"@rightclick", true, 0, (float(at.x()) + 0.5f) / float(window.width),
                                   (float(at.y()) + 0.5f) / float(window.height)},
                                  {"@popup", true, 300}},
                                 10000));
        const QStringList item = printed.waitFor(QString("menuitem ") + action);
        ASSERT_EQ(item.value(4), "1") << action << " is not offered\n" << printed.all().toStdString();
        ASSERT_TRUE(clickXPointer(item[0].toInt() + item[2].toInt() / 2, item[1].toInt() + item[3].toInt() / 2));
        pause(800);
    };
    const auto deleteAndUndo = [&]() -> Saved {
        EXPECT_TRUE(playInWindow(kTitle, {{"Delete", true, 30}, {"Delete", false, 800}}, 10000));
        const Saved deleted = saveAndRead(path);
        pressShortcutInWindow(kTitle, "z", false);
        EXPECT_EQ(firstDifference(saveAndRead(path).project, before.project), "") << "undone";
        return deleted;
    };

    // The first click on a wall selects the room the wall closes.
    ASSERT_NO_FATAL_FAILURE(clickAt(wallAt));
    const Saved room = deleteAndUndo();
    EXPECT_NE(room.project, before.project) << "Delete took nothing from the room selection";

    ASSERT_NO_FATAL_FAILURE(clickAt(wallAt));
    ASSERT_NO_FATAL_FAILURE(chooseFromContextMenu(wallAt, "selectWall"));
    const Saved wall = deleteAndUndo();
    EXPECT_EQ(wall.walls, 3u) << "Select Wall left more than the wall selected";
    EXPECT_NE(wall.project, room.project);

    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
}

// Two chairs of one mesh, "Lower" and then "Upper", at the same place west of the origin; the plan
// alone at zoom 1.
std::string writeChairs(const TemporaryFolder& folder) {
    constexpr const char* kMesh = "quillo-reach-picks-chair.mesh";
    writeMeshFile(kMesh, boxData({-0.3f, -0.2f, 0.0f}, {0.3f, 0.2f, 0.9f}), true);
    std::string name = kTitle;
    name += ".qlzd";
    const std::string path = (folder.path() / name).string();
    CProject project(nullptr);
    showPlanAloneAtZoomOne(project, CXPoint(0.0f, 0.0f));
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    for (const char* title : {"Lower", "Upper"}) {
        CObjPointer<CFurniture> chair = CFurniture::create(storey, kMesh, CPlacement(), "shared_square.svg", 1.0f, true);
        if (!chair) {
            ADD_FAILURE() << "no chair";
            return std::string();
        }
        chair->setCustomName(title);
        storey->addProduct(chair.get());
        chair->moveTo(Ogre::Vector3(-1.0f, 0.5f, 0.0f), false);
    }
    return writeZippedDocument(project, path);
}

// The names of the chairs a saved document holds.
std::vector<std::string> savedChairs(const std::string& path) {
    saveInWindow(kTitle, path);
    std::vector<std::string> names;
    CProject project(nullptr);
    if (!readSavedDocument(path, project))
        return names;
    for (const auto& product : project.getCurrentBuildingStorey()->getProducts())
        if (dynamic_cast<CFurniture*>(product.get()))
            names.push_back(product->getCustomName());
    return names;
}

TEST(QuilloReachPicks, theContextMenusSelectNextPicksTheChairBelowTheOneClicked) {
    TemporaryFolder folder, home;
    const std::string path = writeChairs(folder);
    ASSERT_FALSE(path.empty());
    int status = -1;
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    const QString probe = runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(path)}, home, status);
    ASSERT_EQ(status, 0) << probe.toStdString();
    const QRect unitLine = frameOf(probe, "planunit");
    ASSERT_GT(unitLine.width(), 20) << probe.toStdString();
    const QPoint chairsAt =
        unitLine.topLeft() + QPoint(int(-1.0f * float(unitLine.width())), int(0.5f * float(unitLine.height())));

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path, {"--print-dialogs"}));
    Printed printed(process);
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));
    const std::vector<std::string> before = savedChairs(path);
    ASSERT_EQ(before.size(), 2u);
    const auto deleteAndUndo = [&]() -> std::vector<std::string> {
        EXPECT_TRUE(playInWindow(kTitle, {{"Delete", true, 30}, {"Delete", false, 800}}, 10000));
        const std::vector<std::string> left = savedChairs(path);
        pressShortcutInWindow(kTitle, "z", false);
        EXPECT_EQ(savedChairs(path).size(), 2u) << "undone";
        return left;
    };

    ASSERT_TRUE(clickXPointer(window.x + chairsAt.x(), window.y + chairsAt.y()));
    pause(800);
    const std::vector<std::string> top = deleteAndUndo();
    ASSERT_EQ(top.size(), 1u) << "a click selects one chair";

    ASSERT_TRUE(playInWindow(kTitle, {{"Escape", true, 30}, {"Escape", false, 300}}, 10000));
    ASSERT_TRUE(clickXPointer(window.x + chairsAt.x(), window.y + chairsAt.y()));
    pause(800);
    printed.mark();
    ASSERT_TRUE(playInWindow(kTitle,
                             {{"@rightclick", true, 0, (float(chairsAt.x()) + 0.5f) / float(window.width),
                               (float(chairsAt.y()) + 0.5f) / float(window.height)},
                              {"@popup", true, 300}},
                             10000));
    const QStringList item = printed.waitFor("menuitem selectNext");
    ASSERT_EQ(item.value(4), "1") << printed.all().toStdString();
    // The only menu of this run: a chair is no wall to pick.
    EXPECT_FALSE(printed.all().contains("menuitem selectWall ")) << "Select Wall offered on a chair";
    ASSERT_TRUE(clickXPointer(item[0].toInt() + item[2].toInt() / 2, item[1].toInt() + item[3].toInt() / 2));
    pause(800);
    const std::vector<std::string> below = deleteAndUndo();
    ASSERT_EQ(below.size(), 1u) << "Select Next selected more or less than one chair";
    EXPECT_NE(below, top) << "Select Next kept the chair on top";
    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
}

// Four walls round a 4 by 4 square about the origin and an empty loft over them, the current
// storey, with its automatic roof; the plan alone at zoom 1.
std::string writeLoft(const TemporaryFolder& folder) {
    std::string name = kTitle;
    name += ".qlzd";
    const std::string path = (folder.path() / name).string();
    CommandsTestProject test;
    CProject& project = *test.project;
    showPlanAloneAtZoomOne(project, CXPoint(0.0f, 0.0f));
    CBuildingStorey* ground = project.getCurrentBuildingStorey();
    test.addWallRing(ground, {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}});
    CBuildingStorey* loft = ground->getMyBuilding()->createNewStorey(ground->getElevation() + ground->getHeight() + 0.2f);
    if (!loft) {
        ADD_FAILURE() << "no loft storey";
        return std::string();
    }
    project.setCurrentSpatialStructure(loft);
    loft->setOptionFlags(loft->getOptionFlags() | CBuildingStorey::OF_LoftStorey);
    test.commands->rebuildAllRoofs();
    test.endPass();
    if (!CRoof::getAutomaticRoof(loft)) {
        ADD_FAILURE() << "no automatic roof";
        return std::string();
    }
    return writeZippedDocument(project, path);
}

struct SavedRoofs {
    bool automatic = false;
    std::vector<size_t> customSides; // of each custom roof
    std::string project;
};

SavedRoofs saveAndReadRoofs(const std::string& path) {
    saveInWindow(kTitle, path);
    SavedRoofs saved;
    CProject project(nullptr);
    if (!readSavedDocument(path, project))
        return saved;
    const CBuilding* building = project.getCurrentBuildingStorey()->getMyBuilding();
    for (int n = 0; n < building->getStoreysCount(); ++n) {
        const CBuildingStorey* storey = building->findStorey(n);
        if (!storey)
            continue;
        saved.automatic = saved.automatic || CRoof::getAutomaticRoof(storey) != nullptr;
        for (const auto& product : storey->getProducts())
            if (auto* roof = dynamic_cast<CRoof*>(product.get()); roof && roof->isCustom()) {
                size_t sides = 0;
                for (const auto& side : roof->getProducts())
                    sides += side && side->isKindOf(ECI_RoofSide);
                saved.customSides.push_back(sides);
            }
    }
    saved.project = documentWithoutSession(project);
    return saved;
}

TEST(QuilloReachPicks, theContextMenusConvertToCustomRoofMakesTheLoftsRoofEditableInOneStep) {
    TemporaryFolder folder, home;
    const std::string path = writeLoft(folder);
    ASSERT_FALSE(path.empty());
    int status = -1;
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    const QString probe = runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(path)}, home, status);
    ASSERT_EQ(status, 0) << probe.toStdString();
    const QRect unitLine = frameOf(probe, "planunit");
    ASSERT_GT(unitLine.width(), 20) << probe.toStdString();
    // On the roof's south slope, half way up.
    const QPoint roofAt = unitLine.topLeft() + QPoint(0, int(std::lround(-1.0f * float(unitLine.height()))));

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path, {"--print-dialogs"}));
    Printed printed(process);
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));
    const SavedRoofs before = saveAndReadRoofs(path);
    ASSERT_TRUE(before.automatic);
    ASSERT_TRUE(before.customSides.empty());

    ASSERT_TRUE(clickXPointer(window.x + roofAt.x(), window.y + roofAt.y()));
    pause(800);
    printed.mark();
    ASSERT_TRUE(playInWindow(kTitle,
                             {{"@rightclick", true, 0, (float(roofAt.x()) + 0.5f) / float(window.width),
                               (float(roofAt.y()) + 0.5f) / float(window.height)},
                              {"@popup", true, 300}},
                             10000));
    const QStringList item = printed.waitFor("menuitem converAutoRoofToCustom");
    ASSERT_EQ(item.value(4), "1") << printed.all().toStdString();
    ASSERT_TRUE(clickXPointer(item[0].toInt() + item[2].toInt() / 2, item[1].toInt() + item[3].toInt() / 2));
    pause(1000);

    const SavedRoofs after = saveAndReadRoofs(path);
    EXPECT_FALSE(after.automatic) << "the automatic roof stays";
    EXPECT_EQ(after.customSides, std::vector<size_t>{4u}) << "one custom roof of four sides";
    ASSERT_NO_FATAL_FAILURE(pressShortcutInWindow(kTitle, "z", false));
    EXPECT_EQ(firstDifference(saveAndReadRoofs(path).project, before.project), "") << "undone";
    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
}

} // namespace
} // namespace quillotest
