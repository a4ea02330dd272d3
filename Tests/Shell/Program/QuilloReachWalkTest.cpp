// The W key held through the X server in the running program walks a selected user camera with the
// view: the Cameras tab's "+" adds a camera from the 3D view and selects it, W held for a moment
// carries it forward at its height, and one Ctrl+Z puts it back where it was added; Ctrl+Shift+Z
// gives back the walked document.
#include "Core/Model/Products/CCameraMoviePtrCollectorVisitor.h"
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/View3D/CUserCamera.h"
#include "Core/Walls/CWall.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

namespace quillotest {
namespace {

using namespace zelkcore;

constexpr const char* kTitle = "reachwalk";

// A wall far ahead, so that nothing stops the walk; the plan and the 3D view shown side by side.
std::string writeWall(const TemporaryFolder& folder) {
    std::string name = kTitle;
    name += ".qlzd";
    const std::string path = (folder.path() / name).string();
    CProject project(nullptr);
    CInterfaceSettings settings = project.getInterfaceSettings();
    settings.m_viewsMode = 3;
    project.setInterfaceSettings(settings);
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(30, -5, 0), 2.5f, 0.2f);
    storey->addProduct(wall.get());
    wall->moveXYControlTo(2, CXPoint(30, 5), false);
    return writeZippedDocument(project, path);
}

// The document without the lines of its views' contexts: where the view's own camera looks is the
// session's.
std::string withoutViewContexts(const std::string& document) {
    std::string kept;
    size_t from = 0;
    while (from < document.size()) {
        const size_t end = std::min(document.find('\n', from), document.size());
        const std::string line = document.substr(from, end - from);
        if (line.find(" viewType=") == std::string::npos)
            kept += line + '\n';
        from = end + 1;
    }
    return kept;
}

struct Saved {
    std::optional<Ogre::Vector3> camera; // the one user camera's place
    std::string document;
};

Saved saveAndRead(const std::string& path) {
    saveInWindow(kTitle, path);
    Saved saved;
    CProject project(nullptr);
    if (!readSavedDocument(path, project))
        return saved;
    CCameraMoviePtrCollectorVisitor collector;
    collector.collect(&project);
    if (collector.m_userCameras.size() == 1)
        saved.camera = collector.m_userCameras[0]->getPlacement().getLocation();
    saved.document = withoutViewContexts(documentWithoutSession(project));
    return saved;
}

TEST(QuilloReachWalk, wHeldThroughTheServerCarriesTheSelectedCameraAndOneUndoPutsItBack) {
    TemporaryFolder folder, home;
    const std::string path = writeWall(folder);
    ASSERT_FALSE(path.empty());
    int status = -1;
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    const QString probe = runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(path)}, home, status);
    ASSERT_EQ(status, 0) << probe.toStdString();
    const QRect camerasTab = frameOf(probe, "camerastab"), add = frameOf(probe, "addcamera");
    ASSERT_FALSE(camerasTab.isEmpty() || add.isEmpty() || frameOf(probe, "3d").isEmpty()) << probe.toStdString();

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path));
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));
    ASSERT_TRUE(clickXPointer(window.x + camerasTab.center().x(), window.y + camerasTab.center().y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    ASSERT_TRUE(clickXPointer(window.x + add.center().x(), window.y + add.center().y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const Saved added = saveAndRead(path);
    ASSERT_TRUE(added.camera) << "no camera was added";

    // W held down through the server, as a hand holds it. The server's key repeat is off for the
    // hold: on a busy display a repeat can come as a release and a press far enough apart that the
    // walk ends between them, and the next press is a walk, and an undo step, of its own.
    ASSERT_TRUE(setXKeyRepeat(false));
    const bool held = playInWindow(kTitle, {{"w", true, 2500}, {"w", false, 800}}, 10000);
    setXKeyRepeat(true);
    ASSERT_TRUE(held);
    const Saved walked = saveAndRead(path);
    ASSERT_TRUE(walked.camera);
    EXPECT_GT(walked.camera->distance(*added.camera), 0.2f) << "the selected camera did not walk";
    EXPECT_NEAR(walked.camera->z, added.camera->z, 1e-3f) << "walking keeps its height";

    // The whole walk is one step.
    ASSERT_NO_FATAL_FAILURE(pressShortcutInWindow(kTitle, "z", false));
    const Saved undone = saveAndRead(path);
    ASSERT_TRUE(undone.camera);
    EXPECT_LT(undone.camera->distance(*added.camera), 1e-4f) << "undone, the camera is not back";
    EXPECT_EQ(firstDifference(undone.document, added.document), "") << "undone";
    ASSERT_NO_FATAL_FAILURE(pressShortcutInWindow(kTitle, "z", true));
    const Saved redone = saveAndRead(path);
    EXPECT_EQ(firstDifference(redone.document, walked.document), "") << "redone";

    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
}

} // namespace
} // namespace quillotest
