// The 3D view's navigation in the running program, with the real pointer and keyboard: the wheel
// turned with Alt zooms the camera forward (the X11 toolkit hands such a turn over as a horizontal
// one), and the forward cell of the floating navigation controls, held for a moment, walks it
// about 0.1 m every 20 ms. Each is read back from the saved document.
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"
#include "Tests/Shell/Program/ProgramRuns.h"
#include "Tests/Shell/XKeyboard.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/XPointer.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace quillotest {
namespace {

using namespace zelkcore;

constexpr const char* kTitle = "navroom";

// An empty site seen from the 3D view alone, the eye 1.65 m up at the origin looking east.
std::string writeEmptySite(const TemporaryFolder& folder) {
    const std::string path = (folder.path() / "navroom.qlzd").string();
    CProject project(nullptr);
    CInterfaceSettings settings = project.getInterfaceSettings();
    settings.m_viewsMode = 1;
    project.setInterfaceSettings(settings);
    if (CViewContext* context = project.getViewContext(MODEL_VIEW))
        context->setCameraPositionAndOrientation({0, 0, 1.65f}, Ogre::Quaternion::IDENTITY);
    return writeZippedDocument(project, path);
}

bool savedEye(const std::string& path, Ogre::Vector3& eye) {
    auto reader = CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader);
    CProject project(nullptr);
    if (!reader || !project.loadDocument(*reader))
        return false;
    const CViewContext* context = project.getViewContext(MODEL_VIEW);
    if (!context)
        return false;
    eye = context->getCameraPosition();
    return true;
}

// Ctrl+S, then the eye of the saved document once its bytes changed.
bool saveAndReadEye(const std::string& path, Ogre::Vector3& eye) {
    const FileStamp before = stampOf(path);
    if (!pressCtrlKeyInWindow(kTitle, 's', 20000) || !waitForNewWrite(path, before))
        return false;
    return savedEye(path, eye);
}

TEST(QuilloNavigation, altWheelZoomsForwardAndTheHeldForwardCellWalksAboutAMetre) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const std::string path = writeEmptySite(folder);
    ASSERT_FALSE(path.empty());
    QProcess process;
    startProgram(process, home, path);
    XWindowFrame window;
    waitForSettledWindow(kTitle, window);
    // A click in the 3D view gives it the keyboard and the pointer.
    ASSERT_TRUE(playInWindow(kTitle, {{"", true, 500, 0.5f, 0.3f}}, 10000));

    // Three notches away from the user with Alt: 0.2 m forward each, along the view.
    ASSERT_TRUE(wheelXPointer(window.x + window.width / 2, window.y + window.height / 3, 3, {"Alt_L"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Ogre::Vector3 zoomed;
    ASSERT_TRUE(saveAndReadEye(path, zoomed));
    EXPECT_NEAR(zoomed.x, 0.6f, 0.05f) << "Alt and the wheel zoom along the view";
    EXPECT_NEAR(zoomed.y, 0.0f, 0.01f);
    EXPECT_NEAR(zoomed.z, 1.65f, 0.02f);

    // The controls stand over the 3D view; the middle of their top row walks forward.
    XWindowFrame controls;
    ASSERT_TRUE(findXWindow("3D Navigation Controls", 10000, controls)) << "the controls panel shows";
    EXPECT_NEAR(controls.x + controls.width / 2.0, window.x + window.width / 2.0, window.width / 4.0);
    ASSERT_TRUE(holdXPointer(controls.x + controls.width / 2, controls.y + controls.height / 6, 200));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Ogre::Vector3 walked;
    ASSERT_TRUE(saveAndReadEye(path, walked));
    // Ten steps of 0.1 m in 0.2 s. A tick that comes while a frame is still being drawn is one
    // tick late, so a busy display walks fewer steps (a heavily loaded one only the first, at the
    // press); never more than the press allows.
    EXPECT_GE(walked.x - zoomed.x, 0.09f);
    EXPECT_LT(walked.x - zoomed.x, 1.5f);
    EXPECT_NEAR(walked.y, 0.0f, 0.01f) << "straight ahead";
    EXPECT_NEAR(walked.z, 1.65f, 0.02f);

    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
}

// A building of three storeys, the top one current, shown in the plan and the 3D view.
std::string writeThreeStoreys(const TemporaryFolder& folder) {
    const std::string path = (folder.path() / "storeys.qlzd").string();
    CProject project(nullptr);
    CInterfaceSettings settings = project.getInterfaceSettings();
    settings.m_viewsMode = 3;
    project.setInterfaceSettings(settings);
    CBuilding* building = project.getCurrentBuilding();
    building->createNewStorey(3.0f);
    project.setCurrentSpatialStructure(building->createNewStorey(6.0f));
    return writeZippedDocument(project, path);
}

// The storey list over the plan lists the three storeys top first; chosen with the real pointer
// and keyboard, the lowest becomes current, in the saved document too.
TEST(QuilloNavigation, theStoreyListChoosesTheLowestStorey) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const std::string path = writeThreeStoreys(folder);
    ASSERT_FALSE(path.empty());
    int status = -1;
    const QString shot = QString::fromStdString((folder.path() / "storeys.png").string());
    TemporaryFolder grabHome;
    const QString output = runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(path)}, grabHome, status);
    ASSERT_EQ(status, 0) << output.toStdString();
    const QRect list = frameOf(output, "storeys");
    ASSERT_FALSE(list.isEmpty()) << output.toStdString();

    QProcess process;
    startProgram(process, home, path);
    XWindowFrame window;
    waitForSettledWindow("storeys", window);
    const float x = float(list.center().x()) / float(window.width), y = float(list.center().y()) / float(window.height);
    // The list opens on the current (top) storey; two steps down is the lowest.
    ASSERT_TRUE(playInWindow("storeys",
                             {{"", true, 300, x, y}, {"@popup", true, 300}, {"Down", true, 0}, {"Down", false, 100},
                              {"Down", true, 0}, {"Down", false, 100}, {"Return", true, 0}, {"Return", false, 0},
                              {"@nopopup", true, 500}},
                             10000));
    saveAndQuit(process, "storeys", path, contentsOf(path));

    auto reader = CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader);
    CProject saved(nullptr);
    ASSERT_TRUE(reader && saved.loadDocument(*reader));
    const CBuildingStorey* current = saved.getCurrentBuildingStorey();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current, saved.getCurrentBuilding()->findStorey(0)) << "the lowest storey is current";
    EXPECT_EQ(saved.getCurrentBuilding()->getStoreysCount(), 3);
}

} // namespace
} // namespace quillotest
