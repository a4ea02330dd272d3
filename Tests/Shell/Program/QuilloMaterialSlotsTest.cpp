// The inspector's Material tab of the running program worked with the real pointer and keyboard
// through the X server, in one program process: a click in the 3D view selects a white wall, the
// Material tab lists its two sides, the library's shipped red brick dragged onto the side-1 row
// paints that side (the 3D view read back from the screen turns red), Ctrl+Z gives the white back,
// and an offset field cleared with Return changes nothing. The states are saved and the documents
// compared.
#include "Core/Materials/CTextureTransform.h"
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Walls/CWall.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"
#include "Tests/Support/SavedDocuments.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace quillotest {
namespace {

namespace fs = std::filesystem;
using namespace zelkcore;

constexpr const char* kTitle = "materialslots";
constexpr const char* kWhite = "{fe931f07-f9cf-3740-84ab-6f546136e565}";
constexpr const char* kBrick = "{7aab4d66-75f4-6743-bfdb-e7d72898935b}";

// One white wall 12 m long along y = 6, in front of the default 3D camera with its side 1 turned
// towards it, every slot shifted by an offset a cleared field would lose; a plan and a 3D view, the
// inspector and the library open on the materials tab's bricks.
std::string writeWhiteWall(const TemporaryFolder& folder, const TemporaryFolder& home) {
    const fs::path preferences = home.path() / "config" / "Quillo" / "Preferences.plist";
    fs::create_directories(preferences.parent_path());
    std::ofstream(preferences) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                  "<key>APLibraryTab</key><integer>1</integer><key>APMaterialCategory</key>"
                                  "<string>Bricks</string></dict></plist>\n";
    const std::string path = ((folder.path() / kTitle) += ".qlzd").string();
    CProject project(nullptr);
    CInterfaceSettings settings = project.getInterfaceSettings();
    settings.m_viewsMode = 3;
    settings.m_libraryVisible = true;
    settings.m_inspectorVisible = true;
    project.setInterfaceSettings(settings);
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(-6.0f, 6.0f, 0.0f), 3.0f, 0.3f);
    storey->addProduct(wall.get());
    wall->moveXYControlTo(2, CXPoint(6.0f, 6.0f), false);
    for (unsigned slot = 0; slot < wall->getMaterialNamesCount(); ++slot) {
        wall->setMaterialNameAt(slot, kWhite);
        wall->setMaterialSize(slot, Ogre::Vector2(256.0f, 256.0f));
        CTextureTransform shifted = wall->getMaterialTransform(slot);
        shifted.m_offsetU = 0.37f;
        wall->setMaterialTransform(slot, shifted);
    }
    return writeZippedDocument(project, path);
}

// The wall's two sides in a saved document, and the document without the window's frame.
struct Saved {
    std::string side0, side1, project;
};

Saved readSaved(const std::string& path) {
    Saved saved;
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader);
    CProject project(nullptr);
    if (!reader || !project.loadDocument(*reader)) {
        ADD_FAILURE() << "the saved document does not read";
        return saved;
    }
    for (const auto& product : project.getCurrentBuildingStorey()->getProducts())
        if (product && product->getClassId() == ECI_Wall) {
            const auto* wall = static_cast<const CWall*>(product.get());
            saved.side0 = wall->getMaterialNameAt(wall->getRealMaterialIndexFromVirtual(0));
            saved.side1 = wall->getMaterialNameAt(wall->getRealMaterialIndexFromVirtual(1));
        }
    project.setInterfaceSettings(CInterfaceSettings());
    saved.project = documentOf(project);
    return saved;
}

Saved saveAndRead(const std::string& path) {
    saveInWindow(kTitle, path);
    return readSaved(path);
}

// Pixels of the shipped brick (red well above green and blue) within the screen frame, every other one.
// The selected wall's outline is yellow, red well above blue too, but with its green far above its
// blue; drawn without multisampling its lines are whole pixels of that colour.
int redPixels(const QRect& frame) {
    const QImage shown = screenIn(frame);
    int red = 0;
    for (int y = 0; y < shown.height(); y += 2)
        for (int x = 0; x < shown.width(); x += 2) {
            const QRgb p = shown.pixel(x, y);
            red += qRed(p) > qGreen(p) + 35 && qRed(p) > qBlue(p) + 35 && qGreen(p) < qBlue(p) + 60;
        }
    return red;
}

// A press, moves in short legs with pauses between them and a release after a pause, so that the
// toolkit's drag starts and follows the pointer.
void dragSlowly(const QPoint& from, const QPoint& to) {
    ASSERT_TRUE(pressXPointer(from.x(), from.y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    QPoint at = from;
    constexpr int kLegs = 8;
    for (int leg = 1; leg <= kLegs; ++leg) {
        const QPoint next = from + (to - from) * leg / kLegs;
        ASSERT_TRUE(moveXPointer(at.x(), at.y(), next.x(), next.y(), 4));
        at = next;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    ASSERT_TRUE(releaseXPointer());
}

void pressKeys(const std::vector<InputStep>& steps) { ASSERT_TRUE(playInWindow(kTitle, steps, 10000)); }

TEST(QuilloMaterialSlots, aBrickDroppedOnASideRowPaintsThatSideCtrlZRestoresItAndAClearedOffsetChangesNothing) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const std::string path = writeWhiteWall(folder, home);
    ASSERT_FALSE(path.empty());
    int status = -1;
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    const QString output = runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(path)}, home, status);
    ASSERT_EQ(status, 0) << output.toStdString();
    const QRect view3D = frameOf(output, "3d").adjusted(2, 2, -2, -2),
                tab = frameOf(output, "materialtab"), side1 = frameOf(output, "materialside1"),
                offset = frameOf(output, "materialoffsetx"), brick = frameOf(output, "brickcell");
    for (const QRect& frame : {view3D, tab, side1, offset, brick})
        ASSERT_FALSE(frame.isEmpty()) << output.toStdString();

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path));
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));
    const QPoint corner(window.x, window.y);
    const QRect screen3D = view3D.translated(corner), screenSide1 = side1.translated(corner);
    const int whiteRed = redPixels(screen3D);
    const Saved before = saveAndRead(path);
    ASSERT_EQ(before.side1, kWhite);

    // The wall where the 3D view shows it, at the view's left, then its slots on the Material tab:
    // the side-1 row is drawn once the tab has switched.
    const QImage rowBefore = screenIn(screenSide1);
    const QPoint onWall = screen3D.topLeft() + QPoint(screen3D.width() / 6, screen3D.height() / 2);
    ASSERT_TRUE(clickXPointer(onWall.x(), onWall.y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(clickXPointer(window.x + tab.center().x(), window.y + tab.center().y()));
    ASSERT_TRUE(waitFor([&] { return screenIn(screenSide1) != rowBefore; })) << "no side-1 row shown";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    ASSERT_NO_FATAL_FAILURE(dragSlowly(brick.center() + corner, screenSide1.center()));
    EXPECT_TRUE(waitFor([&] { return redPixels(screen3D) > whiteRed + 200; })) << "side 1 is drawn in brick";
    const Saved after = saveAndRead(path);
    EXPECT_EQ(after.side1, kBrick) << process.readAll().toStdString();
    EXPECT_EQ(after.side0, kWhite) << "only the side dropped on";

    // Ctrl+Z; then, the document still edited (a clean one is not written again), the side-1 slot
    // chosen and its offset X field emptied and entered: no value, so the save gives back the
    // document as it was before the drop.
    pressKeys({{"Control_L", true, 30}, {"z", true, 30}, {"z", false, 30}, {"Control_L", false, 100}});
    EXPECT_TRUE(waitFor([&] { return redPixels(screen3D) <= whiteRed + 50; })) << "undone, the side is white again";
    ASSERT_TRUE(clickXPointer(screenSide1.center().x(), screenSide1.center().y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(clickXPointer(window.x + offset.center().x(), window.y + offset.center().y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    pressKeys({{"Control_L", true, 30}, {"a", true, 30}, {"a", false, 30}, {"Control_L", false, 50},
               {"BackSpace", true, 30}, {"BackSpace", false, 30}, {"Return", true, 30}, {"Return", false, 300}});
    const Saved undone = saveAndRead(path);
    EXPECT_EQ(undone.side1, kWhite) << "Ctrl+Z gives the white back";
    EXPECT_EQ(firstDifference(undone.project, before.project), "") << "undone, and a cleared field changes nothing";
    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
}

} // namespace
} // namespace quillotest
