// Two rooms side by side in the running program, worked with the real pointer and keyboard through
// the X server: the wall between them clicked in the plan and deleted with the Delete key (the
// walls on either side of its ends each become one), then Ctrl+Z and Ctrl+Shift+Z, three times
// over. Each state is saved with Ctrl+S: the undone document equals the one saved before the
// deletion and the redone one the one saved after it, byte for byte.
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Walls/CWall.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"
#include "Tests/Support/SavedDocuments.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <utility>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;

constexpr const char* kTitle = "sharedwall";

// Rooms of 3 by 4.1 and 5 by 4.1, the wall between them at x = 3, joined, with the floors and
// ceilings the room database made for them, as the program saves them; the plan alone at zoom 1
// about the shared wall's middle.
std::string writeTwoRooms(const TemporaryFolder& folder) {
    CommandsTestProject test;
    CProject& project = *test.project;
    showPlanAloneAtZoomOne(project, CXPoint(3.0f, 2.05f));
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    for (const auto& [from, to] : std::vector<std::pair<CXPoint, CXPoint>>{
             {{0, 0}, {3, 0}}, {{3, 0}, {8, 0}}, {{8, 0}, {8, 4.1f}}, {{8, 4.1f}, {3, 4.1f}},
             {{3, 4.1f}, {0, 4.1f}}, {{0, 4.1f}, {0, 0}}, {{3, 0}, {3, 4.1f}}}) {
        CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(from.x, from.y, 0.0f), 2.5f, 0.2f);
        storey->addProduct(wall.get());
        wall->moveXYControlTo(2, to, false);
        wall->createRepresentation(PLAN_VIEW, 0.01f);
        wall->updatePlanViewRepresentation();
    }
    storey->invalidateWallConnections(EWT_StoreyWall);
    test.commands->updateAllRoomDatabasesIfRequired();
    test.endPass();
    std::string name = kTitle;
    name += ".qlzd";
    return writeZippedDocument(project, (folder.path() / name).string());
}

// What a saved document holds: how many walls, and the project written again without the
// window's frame.
struct Saved {
    int walls = 0;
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

TEST(QuilloSharedWall, theWallBetweenTwoRoomsDeletedUndoesAndRedoesToTheSavedBytes) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const std::string path = writeTwoRooms(folder);
    ASSERT_FALSE(path.empty());
    int status = -1;
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    const QString output = runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(path)}, home, status);
    ASSERT_EQ(status, 0) << output.toStdString();
    const QRect plan = frameOf(output, "plan"), unitLine = frameOf(output, "planunit");
    ASSERT_FALSE(plan.isEmpty()) << output.toStdString();
    ASSERT_GT(unitLine.width(), 20) << output.toStdString();
    // The shared wall's middle, as the plan shows it.
    const QPoint middle = unitLine.topLeft() + QPoint(int(3.0f * float(unitLine.width())),
                                                      int(2.05f * float(unitLine.height())));
    ASSERT_TRUE(plan.contains(middle)) << output.toStdString();

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path));
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));

    const Saved before = saveAndRead(path);
    ASSERT_EQ(before.walls, 7);
    ASSERT_TRUE(clickXPointer(window.x + middle.x(), window.y + middle.y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    ASSERT_TRUE(playInWindow(kTitle, {{"Delete", true, 30}, {"Delete", false, 800}}, 10000));
    const Saved after = saveAndRead(path);
    // Without it the walls on either side of its ends become one each.
    EXPECT_EQ(after.walls, 4) << "the shared wall is not deleted";
    ASSERT_NE(after.project, before.project);

    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        ASSERT_NO_FATAL_FAILURE(pressShortcutInWindow(kTitle, "z", false));
        const Saved undone = saveAndRead(path);
        EXPECT_EQ(undone.walls, 7);
        EXPECT_EQ(firstDifference(undone.project, before.project), "") << "undone";
        ASSERT_NO_FATAL_FAILURE(pressShortcutInWindow(kTitle, "z", true));
        const Saved redone = saveAndRead(path);
        EXPECT_EQ(redone.walls, 4);
        EXPECT_EQ(firstDifference(redone.project, after.project), "") << "redone";
    }

    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
}

} // namespace
} // namespace quillotest
