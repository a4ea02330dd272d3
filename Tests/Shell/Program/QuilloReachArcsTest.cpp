// The wall page's arc buttons in the running program, with the real pointer and keyboard through
// the X server: a straight wall clicked in the plan, Make Arc turns it into the flattest arc over
// it, a few walls, and Make Straight turns that arc back into one straight wall between the same
// ends; each is one undo step, and Ctrl+Z and Ctrl+Shift+Z give back the documents saved before
// and after.
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Units/EMetric.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Core/Walls/CWall.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace quillotest {
namespace {

using namespace zelkcore;

constexpr const char* kTitle = "reacharcs";

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// One 4 m wall from (-2, -1) to (2, -1); the plan alone at zoom 1 about the origin.
std::string writeWall(const TemporaryFolder& folder) {
    std::string name = kTitle;
    name += ".qlzd";
    const std::string path = (folder.path() / name).string();
    CProject project(nullptr);
    showPlanAloneAtZoomOne(project, CXPoint(0.0f, 0.0f));
    project.setDefaultMetricIndex(METERS, false);
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(-2.0f, -1.0f, 0.0f), 2.5f, 0.2f);
    storey->addProduct(wall.get());
    wall->moveXYControlTo(2, CXPoint(2.0f, -1.0f), false);
    wall->createRepresentation(PLAN_VIEW, 0.01f);
    storey->invalidateWallConnections(EWT_StoreyWall);
    storey->getRoomDatabase()->updateWallConnectionsIfRequired();
    return writeZippedDocument(project, path);
}

struct Saved {
    size_t walls = 0, arcSegments = 0;
    CXPoint first, last; // the ends of the one straight wall
    std::string project;
};

Saved saveAndRead(const std::string& path) {
    saveInWindow(kTitle, path);
    Saved saved;
    CProject project(nullptr);
    if (!readSavedDocument(path, project))
        return saved;
    for (const auto& product : project.getCurrentBuildingStorey()->getProducts())
        if (auto* wall = dynamic_cast<CWall*>(product.get())) {
            ++saved.walls;
            if (wall->getCreationTool() == 2)
                ++saved.arcSegments;
            saved.first = wall->getXYHandleLocation(0);
            saved.last = wall->getXYHandleLocation(2);
        }
    saved.project = documentWithoutSession(project);
    return saved;
}

void expectStraight(const Saved& s) {
    ASSERT_EQ(s.walls, 1u);
    EXPECT_EQ(s.arcSegments, 0u);
    EXPECT_NEAR(std::min(s.first.x, s.last.x), -2.0f, 1e-3f);
    EXPECT_NEAR(std::max(s.first.x, s.last.x), 2.0f, 1e-3f);
    EXPECT_NEAR(s.first.y, -1.0f, 1e-3f);
    EXPECT_NEAR(s.last.y, -1.0f, 1e-3f);
}

TEST(QuilloReachArcs, theWallPagesButtonsMakeAnArcAndAStraightWallAgainEachOneUndoStep) {
    TemporaryFolder folder, home;
    const std::string path = writeWall(folder);
    ASSERT_FALSE(path.empty());
    int status = -1;
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    const QString probe = runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(path)}, home, status);
    ASSERT_EQ(status, 0) << probe.toStdString();
    const QRect unitLine = frameOf(probe, "planunit"), makeArc = frameOf(probe, "makearc"),
                makeStraight = frameOf(probe, "makestraight");
    ASSERT_GT(unitLine.width(), 20) << probe.toStdString();
    ASSERT_FALSE(makeArc.isEmpty() || makeStraight.isEmpty()) << probe.toStdString();
    const QPoint wallAt = unitLine.topLeft() + QPoint(0, -unitLine.height());

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path));
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));
    const auto clickAt = [&window](const QPoint& at) { return clickXPointer(window.x + at.x(), window.y + at.y()); };
    const Saved before = saveAndRead(path);
    ASSERT_NO_FATAL_FAILURE(expectStraight(before));

    // Nothing selected: neither button acts.
    ASSERT_TRUE(clickAt(makeArc.center()));
    pause(500);
    EXPECT_EQ(saveAndRead(path).project, before.project) << "Make Arc acted with nothing selected";

    ASSERT_TRUE(clickAt(wallAt));
    pause(800);
    // A straight wall cannot be straightened.
    ASSERT_TRUE(clickAt(makeStraight.center()));
    pause(500);
    EXPECT_EQ(saveAndRead(path).project, before.project) << "Make Straight acted on a straight wall";

    ASSERT_TRUE(clickAt(makeArc.center()));
    pause(800);
    const Saved arc = saveAndRead(path);
    EXPECT_GE(arc.walls, 2u);
    EXPECT_EQ(arc.arcSegments, arc.walls) << "every new wall is a segment of the arc";

    ASSERT_TRUE(clickAt(makeStraight.center()));
    pause(800);
    const Saved straight = saveAndRead(path);
    ASSERT_NO_FATAL_FAILURE(expectStraight(straight));
    EXPECT_NE(straight.project, before.project) << "the straightened wall is a new wall";

    ASSERT_NO_FATAL_FAILURE(pressShortcutInWindow(kTitle, "z", false));
    EXPECT_EQ(firstDifference(saveAndRead(path).project, arc.project), "") << "one undo";
    ASSERT_NO_FATAL_FAILURE(pressShortcutInWindow(kTitle, "z", false));
    EXPECT_EQ(firstDifference(saveAndRead(path).project, before.project), "") << "two undos";
    ASSERT_NO_FATAL_FAILURE(pressShortcutInWindow(kTitle, "z", true));
    EXPECT_EQ(firstDifference(saveAndRead(path).project, arc.project), "") << "one redo";
    ASSERT_NO_FATAL_FAILURE(pressShortcutInWindow(kTitle, "z", true));
    EXPECT_EQ(firstDifference(saveAndRead(path).project, straight.project), "") << "two redos";
    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
}

} // namespace
} // namespace quillotest
