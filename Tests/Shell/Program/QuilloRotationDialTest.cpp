// The furniture page's rotation dial in the running program, worked with the real pointer through
// the X server: the chair clicked in the plan, its dial's knob dragged from the bottom (no turn) a
// quarter of the way round to the right turns the chair a quarter turn in one undo step. The
// document is saved after the drag, after Ctrl+Z and after Ctrl+Shift+Z: undone it is the one saved
// before the drag, redone the one saved after it, byte for byte.
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"
#include "Tests/Support/SavedDocuments.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

namespace quillotest {
namespace {

using namespace zelkcore;

constexpr const char* kTitle = "rotationdial";

// The chair's middle, away from the compass at the origin; it stands 0.8 by 0.8.
const CXPoint kChair(-2.0f, 0.0f);

std::string writeDocument(const TemporaryFolder& folder) {
    std::string name = kTitle;
    name += ".qlzd";
    const std::string path = (folder.path() / name).string();
    CProject project(nullptr);
    showPlanAloneAtZoomOne(project, kChair);
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    CObjPointer<CFurniture> chair = CFurniture::create(storey, "quilloDialChair.mesh", "shared_chair.svg", 0.01f, true);
    chair->setPlacementData(CPlacement(Ogre::Vector3(kChair.x, kChair.y, 0.0f), Ogre::Quaternion::IDENTITY,
                                       Ogre::Vector3(0.8f, 0.8f, 0.8f)));
    storey->insertProduct(chair.get(), nullptr);
    return writeZippedDocument(project, path);
}

// The chair's turn about the vertical in degrees, and the project without the window's frame.
struct Saved {
    float degrees = std::numeric_limits<float>::quiet_NaN();
    std::string project;
};

Saved saveAndRead(const std::string& path) {
    saveInWindow(kTitle, path);
    Saved saved;
    CProject project(nullptr);
    if (!readSavedDocument(path, project))
        return saved;
    for (const auto& product : project.getCurrentBuildingStorey()->getProducts())
        if (product && product->isKindOf(ECI_Furniture))
            saved.degrees = product->getPlacement().m_direction.getRoll().valueDegrees();
    saved.project = documentWithoutSession(project);
    return saved;
}

TEST(QuilloRotationDial, aQuarterTurnOfTheFurnitureDialTurnsTheChairInOneUndoStep) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const std::string path = writeDocument(folder);
    ASSERT_FALSE(path.empty());
    const PlanFrames frames = planFramesAtStart(folder, home, path);
    ASSERT_FALSE(::testing::Test::HasFailure());
    const QRect objectTab = frames.objectTab;
    const QPoint chairAt = frames.at(kChair.x, kChair.y);
    ASSERT_TRUE(frames.plan.contains(chairAt)) << frames.output.toStdString();

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path, {"--print-dialogs"}));
    Printed printed(process);
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));

    // The chair clicked in the plan, then the Object tab: its furniture page, the dial among its
    // controls.
    printed.mark();
    ASSERT_TRUE(clickXPointer(window.x + chairAt.x(), window.y + chairAt.y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    ASSERT_TRUE(clickXPointer(window.x + objectTab.center().x(), window.y + objectTab.center().y()));
    const QRect dial = printed.rect("furnituredial");
    ASSERT_FALSE(dial.isEmpty()) << printed.all().toStdString();
    EXPECT_GE(dial.width(), 38) << "the dial's own square";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const Saved before = saveAndRead(path);
    EXPECT_NEAR(before.degrees, 0.0f, 1e-3f);

    // No turn shows the knob at the bottom; a quarter of the way round the knob is on the right.
    // The dial's middle as it draws it: between the middle pixels of an even side.
    const QPoint centre(dial.x() + dial.width() / 2, dial.y() + dial.height() / 2);
    const int reach = dial.width() / 2 - 4;
    ASSERT_TRUE(dragXPointer(centre.x(), centre.y() + reach, centre.x() + reach, centre.y(), 12));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const Saved after = saveAndRead(path);
    // The dial runs the other way from the angle: the knob's quarter turn to the right is a
    // quarter turn clockwise.
    EXPECT_NEAR(after.degrees, -90.0f, 0.5f);
    EXPECT_NE(after.project, before.project);

    ASSERT_NO_FATAL_FAILURE(pressShortcutInWindow(kTitle, "z", false));
    const Saved undone = saveAndRead(path);
    EXPECT_NEAR(undone.degrees, 0.0f, 1e-3f);
    EXPECT_EQ(firstDifference(undone.project, before.project), "") << "undone";
    ASSERT_NO_FATAL_FAILURE(pressShortcutInWindow(kTitle, "z", true));
    const Saved redone = saveAndRead(path);
    EXPECT_EQ(firstDifference(redone.project, after.project), "") << "redone";

    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
}

} // namespace
} // namespace quillotest
