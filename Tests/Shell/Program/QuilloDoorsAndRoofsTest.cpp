// Doors and roofs made in the running program with the real pointer, in one program process: a
// "Single door" dragged from the objects tab onto a wall in the plan takes its model's size, stands
// in the wall's hole and shows there in 3D; a roof dragged with Plan > Rectangular Roof over the
// walls and kept with the roof assistant's OK shows in the 3D view as the reopened document shows
// it, and the storey list over the plan names the storey it shows.
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Walls/COpenFilling.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CPanelHost.h"
#include "Core/Walls/CWall.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

namespace quillotest {
namespace {

namespace fs = std::filesystem;
using namespace zelkcore;

constexpr const char* kTitle = "doorsandroofs";
// The south wall's middle, where the door goes.
const CXPoint kDoorAt(6.0f, -7.5f);

// Four walls of 8 x 6 m, plan and 3D side by side, the plan zoomed to show the walls whole and the 3D
// view looking north at the south wall from 11.5 m away and 8 m up; the library shows the doors.
std::string writeWalls(const TemporaryFolder& folder, const TemporaryFolder& home) {
    const fs::path settings = home.path() / "config" / "Quillo" / "Preferences.plist";
    fs::create_directories(settings.parent_path());
    std::ofstream(settings) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                               "<key>APLibraryTab</key><integer>0</integer><key>APBuildingElementCategory</key>"
                               "<string>BuildingElements/Doors</string></dict></plist>\n";
    const std::string path = (folder.path() / "doorsandroofs.qlzd").string();
    CommandsTestProject test;
    CProject& project = *test.project;
    test.addWallRing(project.getCurrentBuildingStorey(), {{2, -7.5f}, {10, -7.5f}, {10, -1.5f}, {2, -1.5f}});
    CInterfaceSettings shown = project.getInterfaceSettings();
    shown.m_viewsMode = 3;
    shown.m_libraryVisible = true;
    shown.m_inspectorVisible = false;
    project.setInterfaceSettings(shown);
    if (CViewContext* plan = project.getViewContext(PLAN_VIEW)) {
        plan->setZoomMode(CViewContext::EZM_Explicit);
        plan->setZoom(0.8f);
        plan->setLocation(CXPoint(6.0f, -4.5f));
    }
    if (CViewContext* view = project.getViewContext(MODEL_VIEW))
        view->setCameraPositionAndOrientation(Ogre::Vector3(6.0f, -19.0f, 8.0f),
                                              Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Z) *
                                                  Ogre::Quaternion(Ogre::Degree(28), Ogre::Vector3::UNIT_Y));
    return writeZippedDocument(project, path);
}

// The pixels of two pictures of a frame that differ, and the middle of their bounds.
struct Changes {
    int count = 0;
    QRect bounds;
};

Changes changesBetween(const QImage& a, const QImage& b) {
    Changes changes;
    if (a.size() != b.size())
        return changes;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (pixelsDiffer(a.pixel(x, y), b.pixel(x, y))) {
                ++changes.count;
                changes.bounds |= QRect(x, y, 1, 1);
            }
    return changes;
}

int darkPixels(const QImage& image) {
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 100;
    return dark;
}

// The saved document's wall openings with their fillings.
struct SavedDoor {
    float width = 0, height = 0;
    bool inWall = false;
    Ogre::Vector3 opening, filling;
};

std::vector<SavedDoor> savedDoors(const std::string& path) {
    std::vector<SavedDoor> doors;
    CProject project(nullptr);
    if (!readSavedDocument(path, project))
        return doors;
    CBuilding* building = project.getCurrentBuildingStorey()->getMyBuilding();
    CBuildingStorey* ground = building ? building->findStorey(0) : nullptr;
    if (!ground)
        return doors;
    for (const auto& product : ground->getProducts()) {
        auto* opening = dynamic_cast<COpening*>(product.get());
        if (!opening || opening->getFillings().empty())
            continue;
        SavedDoor door{opening->getWidth(), opening->getHeight(), false, opening->getLocation(),
                       opening->getFillings().front()->getLocation()};
        for (const auto& other : ground->getProducts())
            if (const CPanelHost* wall = other && other->isKindOf(ECI_Wall) ? other->asPanelHost() : nullptr)
                for (const auto& panel : wall->getPanels())
                    door.inWall = door.inWall || panel.get() == opening;
        doors.push_back(door);
    }
    return doors;
}

TEST(QuilloDoorsAndRoofs, aLibraryDoorStandsSizedInItsWallAndARoofFromTheAssistantShowsIn3D) {
    TemporaryFolder folder, home;
    const std::string path = writeWalls(folder, home);
    ASSERT_FALSE(path.empty());
    int status = -1;
    const QString shotPath = QString::fromStdString((folder.path() / "shot.png").string());
    const QString output = runQuitAfterStart({"--grab-after-start", shotPath, QString::fromStdString(path)}, home, status);
    ASSERT_EQ(status, 0) << output.toStdString();
    const QRect plan = frameOf(output, "plan"), view3D = frameOf(output, "3d").adjusted(2, 2, -2, -2),
                planMenu = frameOf(output, "planmenu"), storeys = frameOf(output, "storeys"),
                editMenu = frameOf(output, "menubar_Edit");
    // The plan's origin and the pixels a metre takes along x and y (y grows downwards on screen).
    const QRect unitLine = frameOf(output, "planunit");
    int doorCell = -1;
    std::map<int, QRect> cells;
    for (const QString& line : output.split('\n')) {
        const QStringList words = line.trimmed().split(' ');
        if (words.size() == 5 && words[0].startsWith("objectcell"))
            cells[words[0].mid(10).toInt()] =
                QRect(words[1].toInt(), words[2].toInt(), words[3].toInt(), words[4].toInt());
        if (words.size() >= 2 && words[0].startsWith("objectname") && line.trimmed().section(' ', 1) == "Single door")
            doorCell = words[0].mid(10).toInt();
    }
    ASSERT_FALSE(plan.isEmpty() || view3D.isEmpty() || planMenu.isEmpty() || storeys.isEmpty() || editMenu.isEmpty() ||
                 unitLine.width() < 20)
        << output.toStdString();
    ASSERT_TRUE(doorCell >= 0 && cells.count(doorCell)) << "no single door shown\n" << output.toStdString();
    const auto onPlan = [&](CXPoint model) {
        return unitLine.topLeft() + QPoint(int(model.x * float(unitLine.width())), int(model.y * float(unitLine.height())));
    };
    ASSERT_TRUE(plan.contains(onPlan(kDoorAt)) && plan.contains(onPlan(CXPoint(10.5f, -8.0f))) &&
                plan.contains(onPlan(CXPoint(1.5f, -1.0f))))
        << output.toStdString();

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path, {"--print-dialogs", "--print-frames"}));
    Printed printed(process);
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));
    const QPoint corner(window.x, window.y);
    const QRect shown3D = view3D.translated(corner);
    ASSERT_TRUE(printed.waitForFrameDrawn("3d")) << printed.all().toStdString();
    const QImage bare = screenIn(shown3D);

    // The door dragged from its cell onto the south wall's middle.
    const QPoint from = cells.at(doorCell).center() + corner, to = onPlan(kDoorAt) + corner;
    const int beforeDoor = printed.framesDrawn("3d");
    ASSERT_TRUE(dragXPointer(from.x(), from.y(), to.x(), to.y(), 30));
    // The 3D view draws the door once the drop has cut the wall.
    printed.waitForDrawnFrameWhere("3d", beforeDoor, [&] { return changesBetween(bare, screenIn(shown3D)).count > 400; });
    saveInWindow(kTitle, path);
    const std::vector<SavedDoor> doors = savedDoors(path);
    ASSERT_EQ(doors.size(), 1u) << process.readAll().toStdString();
    EXPECT_NEAR(doors[0].width, 0.9f, 0.01f);
    EXPECT_NEAR(doors[0].height, 2.1f, 0.01f);
    EXPECT_TRUE(doors[0].inWall) << "the door is no opening of the wall";
    // The door's model stands in the wall's hole, about the drop point on the wall's line.
    EXPECT_NEAR(doors[0].filling.y, kDoorAt.y, 0.2f);
    EXPECT_NEAR(doors[0].filling.x, kDoorAt.x, 0.5f);
    EXPECT_NEAR(doors[0].filling.z, 0.0f, 0.05f);
    // In 3D the door changes the south wall about the view's middle, where the wall's middle shows.
    const Changes door = changesBetween(bare, screenIn(shown3D));
    EXPECT_GT(door.count, 400) << "no door in the 3D view";
    EXPECT_NEAR(door.bounds.center().x(), shown3D.width() / 2, 40) << "the door is not in the wall's middle";
    EXPECT_LT(door.bounds.width(), shown3D.width() / 3) << "something besides the door changed";

    // Plan > Rectangular Roof dragged over the walls; the assistant's OK keeps the roof.
    const QImage withDoor = screenIn(shown3D);
    ASSERT_TRUE(clickXPointer(corner.x() + planMenu.center().x(), corner.y() + planMenu.center().y()));
    const QRect roofItem = printed.rect("menuitem toolRectCustomRoof2D");
    ASSERT_FALSE(roofItem.isEmpty()) << printed.all().toStdString();
    ASSERT_TRUE(clickXPointer(roofItem.center().x(), roofItem.center().y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    printed.mark();
    const QPoint roofFrom = onPlan(CXPoint(1.6f, -1.1f)) + corner, roofTo = onPlan(CXPoint(10.4f, -7.9f)) + corner;
    ASSERT_TRUE(dragXPointer(roofFrom.x(), roofFrom.y(), roofTo.x(), roofTo.y(), 30));
    const QRect ok = printed.rect("RoofAssistant/RoofOK");
    ASSERT_FALSE(ok.isEmpty()) << "no roof assistant\n" << printed.all().toStdString();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const int beforeRoof = printed.framesDrawn("3d");
    ASSERT_TRUE(clickXPointer(ok.center().x(), ok.center().y()));
    printed.waitForDrawnFrameWhere("3d", beforeRoof, [&] {
        return changesBetween(withDoor, screenIn(shown3D)).count > shown3D.width() * shown3D.height() / 50;
    });
    const QImage roofed = screenIn(shown3D);
    // The storey list names the storey the plan now shows.
    EXPECT_GT(darkPixels(screenIn(storeys.adjusted(4, 4, -24, -4).translated(corner))), 10)
        << "the storey list shows no name";
    // The step is the tool's, whatever the assistant ran inside it.
    printed.mark();
    ASSERT_TRUE(clickXPointer(corner.x() + editMenu.center().x(), corner.y() + editMenu.center().y()));
    const QStringList undo = printed.waitFor("menuitem undo");
    ASSERT_GE(undo.size(), 6) << printed.all().toStdString();
    EXPECT_EQ(undo[5].toStdString(), "Undo_Insert_Roof");
    ASSERT_TRUE(playInWindow(kTitle, {{"Escape", true, 30}, {"Escape", false, 500}}, 10000));
    saveInWindow(kTitle, path);
    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
    {
        CProject project(nullptr);
        ASSERT_TRUE(readSavedDocument(path, project));
        int roofs = 0;
        CBuilding* building = project.getCurrentBuildingStorey()->getMyBuilding();
        for (const auto& product : building->getProducts())
            if (product && product->isKindOf(ECI_BuildingStorey))
                for (const auto& child : static_cast<CBuildingStorey*>(product.get())->getProducts())
                    roofs += child && child->isKindOf(ECI_Roof) && !static_cast<CRoof*>(child.get())->getProducts().empty();
        EXPECT_EQ(roofs, 1);
    }
    // The roof changed the 3D view, and above the walls, where the roof stands, it shows what the
    // saved document shows once reopened (where the roof was always drawn); the navigation box
    // lies lower down.
    EXPECT_GT(changesBetween(withDoor, roofed).count, shown3D.width() * shown3D.height() / 50) << "no roof in 3D";
    const ProgramShot reopened = grabProgram(folder, path, "reopened.png");
    ASSERT_EQ(reopened.view3D.size(), shown3D.size());
    const QRect above(0, 0, shown3D.width(), shown3D.height() * 2 / 5);
    const Changes differing = changesBetween(roofed.copy(above), reopened.image.copy(reopened.view3D).copy(above));
    EXPECT_GT(changesBetween(withDoor.copy(above), roofed.copy(above)).count, above.width() * above.height() / 10)
        << "no roof above the walls";
    EXPECT_LT(differing.count, above.width() * above.height() / 20)
        << "the 3D view after OK differs from the reopened document's";
}

} // namespace
} // namespace quillotest
