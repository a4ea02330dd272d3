#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Walls/CWall.h"
#include "Core/Geometry/CPathBasedBlock.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/XKeyboard.h"
#include "Tests/Shell/Program/ProgramDriving.h"
#include "Tests/Shell/Program/ProgramRuns.h"
#include "Tests/Support/TemporaryFolder.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

namespace quillotest {
namespace {

using namespace zelkcore;

void addWall(CBuildingStorey* storey, const Ogre::Vector3& from, const CXPoint& to) {
    CObjPointer<CWall> wall = CWall::createEmptyWall(storey, from, 2.5f, 0.2f);
    storey->addProduct(wall.get());
    wall->moveXYControlTo(2, to, false);
}

// A block on the floor from x0 to x1, 3 m wide about y = 0, of the height.
void addBlock(CBuildingStorey* storey, float x0, float x1, float height) {
    CObjPointer<CPathBasedBlock> block = CPathBasedBlock::createEmptyBlock(storey, 1.0f, {x0, -1.5f, 0}, false);
    ASSERT_TRUE(block);
    storey->insertProduct(block.get(), nullptr);
    auto path = std::make_shared<CXBezierPath>();
    path->moveToPoint(CXPoint(x0, -1.5f));
    path->lineToPoint(CXPoint(x1, -1.5f));
    path->lineToPoint(CXPoint(x1, 1.5f));
    path->lineToPoint(CXPoint(x0, 1.5f));
    path->closePath();
    block->rebuildShapeFromGShape(path);
    block->setThickness(height);
}

// A room of four walls, 10 m a side about the origin, with a doorway in its west wall; only the
// 3D view shows, its camera at the middle looking east, the eye 1.65 m up. Furnished, a block
// 0.2 m high runs east from x = 1.5 almost to the east wall, a step up onto a platform, and one
// 0.75 m high, as high as a table, stands west between x = -2.5 and -1.5.
std::string writeRoom(const TemporaryFolder& folder, bool furnished = false) {
    const std::string path = (folder.path() / "walkroom.qlzd").string();
    CProject project(nullptr);
    CInterfaceSettings settings = project.getInterfaceSettings();
    settings.m_viewsMode = 1;
    project.setInterfaceSettings(settings);
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    addWall(storey, {-5, -5, 0}, {5, -5});
    addWall(storey, {5, -5, 0}, {5, 5});
    addWall(storey, {5, 5, 0}, {-5, 5});
    addWall(storey, {-5, 5, 0}, {-5, 0.5f});
    addWall(storey, {-5, -0.5f, 0}, {-5, -5});
    if (furnished) {
        addBlock(storey, 1.5f, 4.8f, 0.2f);
        addBlock(storey, -2.5f, -1.5f, 0.75f);
    }
    if (CViewContext* context = project.getViewContext(MODEL_VIEW))
        context->setCameraPositionAndOrientation({0, 0, 1.65f}, Ogre::Quaternion::IDENTITY);
    return writeZippedDocument(project, path);
}

// The eye the saved document's 3D view context holds.
bool savedEye(const std::string& path, Ogre::Vector3& eye, Ogre::Quaternion* orientation = nullptr) {
    auto reader = CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader);
    if (!reader)
        return false;
    CProject project(nullptr);
    if (!project.loadDocument(*reader))
        return false;
    const CViewContext* context = project.getViewContext(MODEL_VIEW);
    if (!context)
        return false;
    eye = context->getCameraPosition();
    if (orientation)
        *orientation = context->getCameraOrientation();
    return true;
}

// Saves with Ctrl+S and waits for the file to change.
bool saveAndWait(const std::string& path) {
    const std::string before = contentsOf(path);
    const FileStamp stamp = stampOf(path);
    if (!pressCtrlKeyInWindow("walkroom", 's', 20000) || !waitForNewWrite(path, stamp))
        return false;
    return contentsOf(path) != before;
}

std::vector<InputStep> hold(const char* key, int ms) { return {{key, true, ms}, {key, false, 300}}; }

// A click gives the 3D view the focus, the 3D menu's mnemonics switch collisions on, then W is
// held until the saved view stands at least `farX` east. A busy machine may still be building
// the 3D view when the first keys come, and draws the steps slowly: the walk goes on in holds,
// read back from the saved view each time, and a save that changed nothing (the camera has not
// moved yet) is no failure.
void walkEastUntil(const std::string& path, float farX, Ogre::Vector3& eye) {
    // The item's key waits for the menu to open, and the walk for it to close.
    const std::vector<InputStep> collisions = {{"", true, 500},  {"Alt_L", true, 0},    {"3", true, 0},
                                               {"3", false, 0},  {"Alt_L", false, 0},   {"@popup", true, 200},
                                               {"c", true, 0},   {"c", false, 0},       {"@nopopup", true, 500}};
    ASSERT_TRUE(playInWindow("walkroom", collisions, 60000)) << "no window";
    eye = Ogre::Vector3::ZERO;
    for (int hold3000 = 0; hold3000 < 10 && eye.x <= farX; ++hold3000) {
        ASSERT_TRUE(playInWindow("walkroom", hold("w", 3000), 10000));
        saveAndWait(path);
        ASSERT_TRUE(savedEye(path, eye));
    }
}

TEST(QuilloWalking, heldKeysWalkTheCameraToTheFarWallWithCollisionsSlideItAlongWhenTurnedAndFlyThroughIt) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const std::string path = writeRoom(folder);
    ASSERT_FALSE(path.empty());
    QProcess process;
    process.setProcessEnvironment(programEnvironment(home));
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QUILLO_EXECUTABLE, {QString::fromStdString(path)});
    ASSERT_TRUE(process.waitForStarted(30000));

    Ogre::Vector3 walked;
    walkEastUntil(path, 4.0f, walked);
    // The east wall's inner face is at most 0.1 m inside x = 5; the body is 0.2 m in radius.
    EXPECT_GT(walked.x, 4.0f) << "the camera walked up to the wall";
    EXPECT_LT(walked.x, 4.75f) << "and stopped short of it";
    EXPECT_NEAR(walked.y, 0.0f, 0.01f);
    EXPECT_NEAR(walked.z, 1.65f, 0.02f) << "at its height";

    // Turned to the left (towards the north-east, by less than a quarter turn at one degree a step),
    // walking slides north along the wall. Turning and walking step with the display's frames,
    // which a busy machine draws slowly, so each goes on in short holds until it has gone far
    // enough, read back from the saved view each time, instead of for a fixed time.
    Ogre::Vector3 slid = walked;
    Ogre::Quaternion turned = Ogre::Quaternion::IDENTITY;
    const auto turnedDegrees = [&] { return 2.0f * std::acos(std::min(1.0f, std::abs(turned.w))) * 180.0f / 3.14159265f; };
    for (int hold300 = 0; hold300 < 20 && turnedDegrees() < 5.0f; ++hold300) {
        ASSERT_TRUE(playInWindow("walkroom", hold("Left", 300), 10000));
        ASSERT_TRUE(saveAndWait(path));
        ASSERT_TRUE(savedEye(path, slid, &turned));
    }
    ASSERT_GE(turnedDegrees(), 5.0f);
    ASSERT_LT(turnedDegrees(), 45.0f);
    for (int hold3000 = 0; hold3000 < 8 && slid.y <= 0.3f; ++hold3000) {
        ASSERT_TRUE(playInWindow("walkroom", hold("w", 3000), 10000));
        ASSERT_TRUE(saveAndWait(path));
        ASSERT_TRUE(savedEye(path, slid));
    }
    EXPECT_NEAR(slid.x, walked.x, 0.05f);
    EXPECT_GT(slid.y, 0.3f);
    EXPECT_NEAR(slid.z, 1.65f, 0.02f);

    // Rising with E flies without collisions: walking meanwhile passes the wall, and on release
    // the camera lands on the ground outside, at standing height again.
    // A busy machine may fly too few steps in one hold to pass the wall: it flies again.
    Ogre::Vector3 flown = slid;
    for (int flight = 0; flight < 6 && flown.x <= 5.2f; ++flight) {
        ASSERT_TRUE(playInWindow("walkroom",
                                 {{"e", true, 0}, {"w", true, 1500}, {"w", false, 0}, {"e", false, 500}}, 10000));
        ASSERT_TRUE(saveAndWait(path));
        ASSERT_TRUE(savedEye(path, flown));
    }
    EXPECT_GT(flown.x, 5.2f) << "beyond the east wall";
    EXPECT_NEAR(flown.z, 1.65f, 0.02f) << "landed";

    ASSERT_NO_FATAL_FAILURE(quitProgram(process, "walkroom"));
}

// Walking forward climbs the 0.2 m platform and goes on at the raised height up to the far wall;
// walking back steps down off it and stops short of the table-high block, which is no step.
TEST(QuilloWalking, heldKeysClimbALowStepButNotATableHighBlock) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const std::string path = writeRoom(folder, true);
    ASSERT_FALSE(path.empty());
    QProcess process;
    process.setProcessEnvironment(programEnvironment(home));
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QUILLO_EXECUTABLE, {QString::fromStdString(path)});
    ASSERT_TRUE(process.waitForStarted(30000));

    Ogre::Vector3 up;
    walkEastUntil(path, 4.0f, up);
    EXPECT_GT(up.x, 4.0f) << "the camera walked over the platform up to the wall";
    EXPECT_LT(up.x, 4.75f) << "and stopped short of it";
    EXPECT_NEAR(up.y, 0.0f, 0.01f);
    EXPECT_NEAR(up.z, 1.85f, 0.03f) << "standing on the platform";

    // Back down and west until the block stops it; short holds until it has come far enough, as
    // a busy display draws the steps slowly.
    Ogre::Vector3 back = up;
    for (int hold3000 = 0; hold3000 < 12; ++hold3000) {
        ASSERT_TRUE(playInWindow("walkroom", hold("s", 3000), 10000));
        // A document that did not change is a camera that did not move: it stands at the block.
        if (!saveAndWait(path))
            break;
        ASSERT_TRUE(savedEye(path, back));
    }
    // The block's east face is at x = -1.5; the body is 0.2 m in radius.
    EXPECT_GT(back.x, -1.5f) << "the block is not climbed";
    EXPECT_LT(back.x, -1.2f) << "the camera walked up to it";
    EXPECT_NEAR(back.y, 0.0f, 0.01f);
    EXPECT_NEAR(back.z, 1.65f, 0.03f) << "down on the floor again";

    ASSERT_NO_FATAL_FAILURE(quitProgram(process, "walkroom"));
}

} // namespace
} // namespace quillotest
