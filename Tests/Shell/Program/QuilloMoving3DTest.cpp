// The 3D view of the running program worked with the real pointer through the X server: a window
// in a wall, seen square on through the middle of its hole, is gripped there and dragged to the
// right, then the document is saved with Ctrl+S and the program quit with Ctrl+Q. The saved
// window has moved along its wall at its depth and height, and the wall still holds it.
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CWall.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"
#include "Tests/Shell/Program/ProgramRuns.h"
#include "Tests/Shell/XKeyboard.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/XPointer.h"
#include "Tests/Walls/OpeningFixtures.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace quillotest {
namespace {

using namespace zelkcore;

// A 0.2 m wall from (0, 4) to (5, 4) with a window 1 m wide from x 1.5, its sill at 1 m and 1.2 m
// high; only the 3D view shows, the eye in front of the window's middle looking north at it.
std::string writeWallWithWindow(const TemporaryFolder& folder) {
    const std::string path = (folder.path() / "move3d.qlzd").string();
    CProject project(nullptr);
    CInterfaceSettings settings = project.getInterfaceSettings();
    settings.m_viewsMode = 1;
    project.setInterfaceSettings(settings);
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(0, 4, 0), 2.5f, 0.2f);
    storey->addProduct(wall.get());
    wall->moveXYControlTo(2, CXPoint(5, 4), false);
    CObjPointer<COpening> window = COpening::createEmptyOpening(storey, 1.0f, Ogre::Vector3(1.5f, 4.0f, 1.0f), 0.2f);
    if (!window) {
        ADD_FAILURE() << "no window";
        return std::string();
    }
    setElevationRect(*window, 1.0f, 1.2f);
    storey->addProduct(window.get());
    wall->setPanelLinked(window.get(), true);
    if (CViewContext* context = project.getViewContext(MODEL_VIEW))
        context->setCameraPositionAndOrientation({2.0f, 1.0f, 1.6f},
                                                 Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Z));
    return writeZippedDocument(project, path);
}

TEST(QuilloMoving3D, aWindowDraggedWithThePointerInThe3DViewSlidesAlongItsWallAndIsSaved) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const std::string path = writeWallWithWindow(folder);
    ASSERT_FALSE(path.empty());
    // Where the 3D view lies in the window, from a run that prints it.
    int status = -1;
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    const QString probe = runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(path)}, home, status);
    ASSERT_EQ(status, 0) << probe.toStdString();
    const QRect view = frameOf(probe, "3d");
    ASSERT_GT(view.width(), 200) << probe.toStdString();

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path));
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow("move3d", window));
    // The middle of the view shows the middle of the window's hole.
    const int x = window.x + view.center().x(), y = window.y + view.center().y();
    ASSERT_TRUE(dragXPointer(x, y, x + view.width() / 6, y, 12));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    saveInWindow("move3d", path);
    ASSERT_NO_FATAL_FAILURE(quitProgram(process, "move3d"));

    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader);
    CProject saved(nullptr);
    ASSERT_TRUE(saved.loadDocument(*reader));
    const CWall* wall = nullptr;
    const COpening* moved = nullptr;
    for (const auto& product : saved.getCurrentBuildingStorey()->getProducts()) {
        if (auto* each = dynamic_cast<const CWall*>(product.get()))
            wall = each;
        if (auto* each = dynamic_cast<const COpening*>(product.get()))
            moved = each;
    }
    ASSERT_TRUE(wall && moved);
    // A sixth of the view's width 3 m away is some tenths of a metre, wherever the release came.
    EXPECT_GT(moved->getLocation().x, 1.7f) << moved->getLocation();
    EXPECT_LT(moved->getLocation().x, 3.5f) << moved->getLocation();
    EXPECT_NEAR(moved->getLocation().y, 4.0f, 1e-3f) << "at its depth in the wall";
    EXPECT_NEAR(moved->getLocation().z, 1.0f, 0.03f) << "at its sill height";
    EXPECT_NEAR(moved->getThickness(), 0.2f, 1e-5f);
    EXPECT_TRUE(wall->isPanelLinked(moved)) << "the wall still holds and cuts it";
}

} // namespace
} // namespace quillotest
