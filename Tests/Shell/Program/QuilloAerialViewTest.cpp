// A one-storey house seen from above in the running program: with the 3D view's Fly Around chosen
// from its menu with the real pointer, the view over the room shows the room's floor through the
// glass slab over the storey, as the root window's pixels show it, not a flat white lid. Run once
// more over a copy of the content whose engine materials lack that glass, the lid shows white, as
// a newcomer saw it before; both are kept as screenshots.
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"
#include "Tests/Shell/Program/ResourceCopies.h"
#include "Tests/Shell/Program/TestScreenshots.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace quillotest {
namespace {

namespace fs = std::filesystem;
using namespace zelkcore;

constexpr const char* kTitle = "aerial";

// Four walls round a room of 4 x 4 m, the 3D view alone looking straight down at its middle from
// 12 m up.
std::string writeHouse(const TemporaryFolder& folder) {
    CommandsTestProject test;
    CProject& project = *test.project;
    test.addWallRing(test.ground, {{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    CInterfaceSettings shown = project.getInterfaceSettings();
    shown.m_viewsMode = 1;
    project.setInterfaceSettings(shown);
    if (CViewContext* view = project.getViewContext(MODEL_VIEW))
        view->setCameraPositionAndOrientation(Ogre::Vector3(2, 2, 12),
                                              Ogre::Quaternion(Ogre::Degree(89.0f), Ogre::Vector3::UNIT_Y));
    test.endPass();
    return writeZippedDocument(project, (folder.path() / (std::string(kTitle) + ".qlzd")).string());
}

// The smallest channel of the mean colour of the view's middle, a tenth of its side across.
int palestChannelOfMiddle(const QRect& view) {
    const QImage middle = screenIn(QRect(view.center() - QPoint(view.width() / 20, view.height() / 20),
                                         QSize(view.width() / 10, view.height() / 10)));
    if (middle.isNull())
        return 255;
    double r = 0, g = 0, b = 0;
    for (int y = 0; y < middle.height(); ++y)
        for (int x = 0; x < middle.width(); ++x) {
            r += qRed(middle.pixel(x, y));
            g += qGreen(middle.pixel(x, y));
            b += qBlue(middle.pixel(x, y));
        }
    const double n = double(middle.width()) * middle.height();
    return int(std::min({r, g, b}) / n);
}

// Starts the program on the house, chooses 3D View > Fly Around and reads the view's middle at
// each frame it draws until `seen` holds; keeps the screen as it was then.
bool flyAroundShows(const std::string& document, const QRect& view3D, const QRect& menu3D, const fs::path& resources,
                    const std::function<bool(int)>& seen, const std::string& shotName, int& palest) {
    TemporaryFolder home;
    QProcess process;
    QProcessEnvironment environment = programEnvironment(home);
    if (!resources.empty())
        environment.insert("QUILLO_RESOURCES_DIR", QString::fromStdString(resources.string()));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QUILLO_EXECUTABLE, {"--print-dialogs", "--print-frames", QString::fromStdString(document)});
    EXPECT_TRUE(process.waitForStarted(30000));
    Printed printed(process);
    XWindowFrame window;
    EXPECT_TRUE(findXWindow(kTitle, 60000, window)) << "no window";
    EXPECT_TRUE(printed.waitForFrameDrawn("3d")) << printed.all().toStdString();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_TRUE(findXWindow(kTitle, 1000, window));
    const QRect shown = view3D.translated(window.x, window.y);
    printed.mark();
    EXPECT_TRUE(clickXPointer(window.x + menu3D.center().x(), window.y + menu3D.center().y()));
    const QRect item = printed.rect("menuitem toolFlyAround3D");
    EXPECT_FALSE(item.isEmpty()) << printed.all().toStdString();
    const int before = printed.framesDrawn("3d");
    EXPECT_TRUE(clickXPointer(item.center().x(), item.center().y()));
    // The view redraws once the menu has gone from over it.
    const bool held = printed.waitForDrawnFrameWhere("3d", before, [&] { return seen(palest = palestChannelOfMiddle(shown)); },
                                                     30000);
    keepScreenshot(screenShot(), shotName);
    process.kill();
    process.waitForFinished();
    return held;
}

TEST(QuilloAerialView, aOneStoreyHouseFromAboveShowsTheRoomsFloorNotAWhiteLid) {
    TemporaryFolder folder, home;
    const std::string document = writeHouse(folder);
    ASSERT_FALSE(document.empty());
    int status = -1;
    const QString output = runQuitAfterStart(
        {"--grab-after-start", QString::fromStdString((folder.path() / "shot.png").string()), QString::fromStdString(document)},
        home, status);
    ASSERT_EQ(status, 0) << output.toStdString();
    const QRect view3D = frameOf(output, "3d").adjusted(2, 2, -2, -2), menu3D = frameOf(output, "menubar_3DView");
    ASSERT_FALSE(view3D.isEmpty() || menu3D.isEmpty()) << output.toStdString();

    int palest = 255;
    EXPECT_TRUE(flyAroundShows(document, view3D, menu3D, {}, [](int channel) { return channel < 200; }, "aerial-after",
                               palest))
        << "the middle of the view is white, its palest channel " << palest;
    // Without the glass the slab over the storey is a white lid: the check tells the two apart.
    const fs::path bare = folder.path() / "bare";
    linkResourcesInto(bare);
    ASSERT_TRUE(removeEngineMaterial(bare, "fx/clean_glass"));
    EXPECT_TRUE(flyAroundShows(document, view3D, menu3D, bare, [](int channel) { return channel >= 200; },
                               "aerial-before", palest))
        << "without the glass the floor still shows, its palest channel " << palest;
}

} // namespace
} // namespace quillotest
