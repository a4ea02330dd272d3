// The inspector's Material tab of the running program worked with the real pointer and keyboard
// through the X server: a click in the plan selects a white wall, the Material tab lists its two
// sides, the library's shipped red brick dragged onto the side-1 row paints that side (the 3D view
// read back from the screen turns red), Ctrl+Z gives the white back, and an offset field cleared
// with Return changes nothing. Each state is saved and the documents compared.
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Walls/CWall.h"
#include "Tests/Shell/ProgramDriving.h"
#include "Tests/Support/SavedDocuments.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;

constexpr const char* kTitle = "materialslots";
constexpr const char* kWhite = "{fe931f07-f9cf-3740-84ab-6f546136e565}";
constexpr const char* kBrick = "{7aab4d66-75f4-6743-bfdb-e7d72898935b}";

// One white wall 12 m long across the plan's middle, with a plan and a 3D view.
std::string writeWhiteWall(const TemporaryFolder& folder) {
    const std::string path = (folder.path() / (std::string(kTitle) + ".qlzd")).string();
    CProject project(nullptr);
    CInterfaceSettings settings = project.getInterfaceSettings();
    settings.m_viewsMode = 3;
    project.setInterfaceSettings(settings);
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(6.0f, -6.0f, 0.0f), 3.0f, 0.3f);
    storey->addProduct(wall.get());
    wall->moveXYControlTo(2, CXPoint(-6.0f, -6.0f), false);
    for (unsigned slot = 0; slot < wall->getMaterialNamesCount(); ++slot) {
        wall->setMaterialNameAt(slot, kWhite);
        wall->setMaterialSize(slot, Ogre::Vector2(256.0f, 256.0f));
    }
    if (CViewContext* plan = project.getViewContext(PLAN_VIEW)) {
        plan->setZoomMode(CViewContext::EZM_Explicit);
        plan->setZoom(1.0f);
        plan->setLocation(CXPoint(0.0f, -6.0f));
    }
    auto writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, 0);
    if (!project.saveDocument(*writer) || !writer->writeDocumentToUrl(path)) {
        ADD_FAILURE() << "the document was not written";
        return std::string();
    }
    return path;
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

// Reddish pixels of the screen within the frame: the shipped brick, red well above green and blue.
int redPixels(const QRect& frame) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return -1;
    XImage* image = XGetImage(display, DefaultRootWindow(display), frame.x(), frame.y(), unsigned(frame.width()),
                              unsigned(frame.height()), AllPlanes, ZPixmap);
    int red = 0;
    if (image) {
        for (int y = 0; y < frame.height(); y += 2)
            for (int x = 0; x < frame.width(); x += 2) {
                const unsigned long p = XGetPixel(image, x, y);
                const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
                red += r > g + 35 && r > b + 35;
            }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return image ? red : -1;
}

// The 3D view redraws after a change on its own time: the count is read until it settles past
// the wanted side of the limit, or the time is up.
int waitForRed(const QRect& frame, int limit, bool above) {
    int red = redPixels(frame);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while ((above ? red <= limit : red > limit) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        red = redPixels(frame);
    }
    return red;
}

void click(const XWindowFrame& window, const QPoint& at) {
    ASSERT_TRUE(clickXPointer(window.x + at.x(), window.y + at.y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
}

void pressKeys(const std::vector<InputStep>& steps) { ASSERT_TRUE(playInWindow(kTitle, steps, 10000)); }

TEST(QuilloMaterialSlots, aBrickDroppedOnASideRowPaintsThatSideCtrlZRestoresItAndAClearedOffsetChangesNothing) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const std::string path = writeWhiteWall(folder);
    ASSERT_FALSE(path.empty());
    int status = -1;
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    const QString output = runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(path)}, home, status);
    ASSERT_EQ(status, 0) << output.toStdString();
    const QRect plan = frameOf(output, "plan"), view3D = frameOf(output, "3d").adjusted(2, 2, -2, -2),
                tab = frameOf(output, "materialtab"), side1 = frameOf(output, "materialside1"),
                offset = frameOf(output, "materialoffsetx"), brick = frameOf(output, "brickcell");
    for (const QRect& frame : {plan, view3D, tab, side1, offset, brick})
        ASSERT_FALSE(frame.isEmpty()) << output.toStdString();

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path));
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));
    const QRect screen3D = view3D.translated(window.x, window.y);
    const int whiteRed = redPixels(screen3D);
    ASSERT_GE(whiteRed, 0);
    const Saved before = saveAndRead(path);
    ASSERT_EQ(before.side1, kWhite);

    // The wall under the plan's middle, then its slots on the Material tab.
    ASSERT_NO_FATAL_FAILURE(click(window, plan.center()));
    ASSERT_NO_FATAL_FAILURE(click(window, tab.center()));
    ASSERT_TRUE(dragXPointer(window.x + brick.center().x(), window.y + brick.center().y(),
                             window.x + side1.center().x(), window.y + side1.center().y(), 40));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const int brickRed = waitForRed(screen3D, whiteRed + 200, true);
    EXPECT_GT(brickRed, whiteRed + 200) << "side 1 is drawn in brick";
    const Saved after = saveAndRead(path);
    EXPECT_EQ(after.side1, kBrick);
    EXPECT_EQ(after.side0, kWhite) << "only the side dropped on";

    pressKeys({{"Control_L", true, 30}, {"z", true, 30}, {"z", false, 30}, {"Control_L", false, 800}});
    EXPECT_LE(waitForRed(screen3D, whiteRed + 50, false), whiteRed + 50) << "undone, the side is white again";
    const Saved undone = saveAndRead(path);
    EXPECT_EQ(undone.side1, kWhite);
    EXPECT_EQ(firstDifference(undone.project, before.project), "") << "undone";

    // The offset field emptied and entered: no value, no alert, no change.
    ASSERT_NO_FATAL_FAILURE(click(window, offset.center()));
    pressKeys({{"Control_L", true, 30}, {"a", true, 30}, {"a", false, 30}, {"Control_L", false, 100},
               {"BackSpace", true, 30}, {"BackSpace", false, 30}, {"Return", true, 30}, {"Return", false, 1000}});
    const Saved cleared = saveAndRead(path);
    EXPECT_EQ(firstDifference(cleared.project, before.project), "") << "a cleared field";
    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
}

} // namespace
} // namespace quillotest
