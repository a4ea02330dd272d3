// The 3D view of the running program rests when nothing it shows changes: a furnished home of a
// few hundred walls and pieces, opened in the 3D view alone, settles after its first frames and
// then draws nothing while left alone; a turn of the wheel with Alt, which moves the camera, draws
// again, and the view rests once more after it.
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Walls/CWall.h"
#include "Tests/Library/LibraryMeshFiles.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"
#include "Tests/Shell/Program/ProgramRuns.h"
#include "Tests/Shell/XKeyboard.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/XPointer.h"

#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace quillotest {
namespace {

using namespace zelkcore;

constexpr const char* kTitle = "restinghome";
constexpr const char* kMesh = "restingchair.mesh";

// The walls between the nodes of an 11 x 11 grid 3 m apart (220 walls, 100 rooms) and four
// chairs in each room (400 pieces); the 3D view alone, the eye 6 m up west of the grid looking
// east and down at it.
std::string writeFurnishedHome(const TemporaryFolder& folder) {
    writeMeshFile(kMesh, boxData({-0.3f, -0.2f, 0.0f}, {0.3f, 0.2f, 0.9f}), true);
    CProject project(nullptr);
    CInterfaceSettings settings = project.getInterfaceSettings();
    settings.m_viewsMode = 1;
    project.setInterfaceSettings(settings);
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    constexpr int kNodes = 11;
    constexpr float kSpacing = 3.0f;
    const auto addWall = [&](CXPoint from, CXPoint to) {
        CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(from.x, from.y, 0.0f), 2.5f, 0.2f);
        storey->addProduct(wall.get());
        wall->moveXYControlTo(2, to, false);
    };
    for (int j = 0; j < kNodes; ++j)
        for (int i = 0; i + 1 < kNodes; ++i) {
            addWall({i * kSpacing, j * kSpacing}, {(i + 1) * kSpacing, j * kSpacing});
            addWall({j * kSpacing, i * kSpacing}, {j * kSpacing, (i + 1) * kSpacing});
        }
    for (int j = 0; j + 1 < kNodes; ++j)
        for (int i = 0; i + 1 < kNodes; ++i)
            for (int k = 0; k < 4; ++k) {
                CObjPointer<CFurniture> chair =
                    CFurniture::create(storey, kMesh, CPlacement(), "shared_square.svg", 1.0f, true);
                if (!chair) {
                    ADD_FAILURE() << "no chair";
                    return std::string();
                }
                storey->addProduct(chair.get());
                chair->moveTo(Ogre::Vector3(i * kSpacing + 0.8f + (k % 2) * 1.4f, j * kSpacing + 0.8f + (k / 2) * 1.4f,
                                            0.0f),
                              false);
            }
    if (CViewContext* context = project.getViewContext(MODEL_VIEW))
        context->setCameraPositionAndOrientation({-4.0f, 15.0f, 6.0f},
                                                 Ogre::Quaternion(Ogre::Degree(30), Ogre::Vector3::UNIT_Y));
    return writeZippedDocument(project, (folder.path() / "restinghome.qlzd").string());
}

// Waits until the 3D view has drawn no frame for `quietMs`; false when it still drew at the end
// of `ms`.
bool waitForRest(Printed& printed, int quietMs, int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    int seen = printed.framesDrawn("3d");
    auto lastFrame = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < deadline) {
        QTest::qWait(50);
        const int latest = printed.framesDrawn("3d");
        if (latest != seen) {
            seen = latest;
            lastFrame = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - lastFrame >= std::chrono::milliseconds(quietMs)) {
            return true;
        }
    }
    return false;
}

// The frames the 3D view draws in `ms` of idleness.
int framesOverIdleness(Printed& printed, int ms) {
    const int before = printed.framesDrawn("3d");
    QTest::qWait(ms);
    return printed.framesDrawn("3d") - before;
}

TEST(QuilloView3DRest, aSettledFurnishedHomeDrawsNoFrameUntilTheCameraMovesAndRestsAgainAfter) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const std::string path = writeFurnishedHome(folder);
    ASSERT_FALSE(path.empty());
    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path, {"--print-frames"}));
    Printed printed(process);
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));
    ASSERT_TRUE(printed.waitForFrameDrawn("3d"));
    // A click in the sky above the home gives the view the keyboard and the pointer.
    ASSERT_TRUE(playInWindow(kTitle, {{"", true, 500, 0.5f, 0.25f}}, 10000));

    // Loading what the first frames asked for may take a few frames more; then nothing changes.
    ASSERT_TRUE(waitForRest(printed, 1500, 90000))
        << "the 3D view still drew after 90 s: " << printed.framesDrawn("3d") << " frames";
    EXPECT_EQ(framesOverIdleness(printed, 3000), 0) << "frames drawn while nothing changed";

    // One notch with Alt walks the camera forward: a frame shows it.
    const int beforeWheel = printed.framesDrawn("3d");
    ASSERT_TRUE(wheelXPointer(window.x + window.width / 2, window.y + window.height / 3, 1, {"Alt_L"}));
    EXPECT_TRUE(printed.waitForFrameDrawn("3d", beforeWheel, 30000));
    ASSERT_TRUE(waitForRest(printed, 1500, 60000))
        << "the 3D view kept drawing after the camera moved: " << printed.framesDrawn("3d") << " frames";
    EXPECT_EQ(framesOverIdleness(printed, 3000), 0) << "frames drawn after the camera had stopped";

    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
}

} // namespace
} // namespace quillotest
