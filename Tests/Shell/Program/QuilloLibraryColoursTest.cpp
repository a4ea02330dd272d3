// The running program's 3D view, read from the X server's screen: an armchair and a sofa of the
// shipped library wear their own colours (the armchair green, the sofa's fabric beige), not the
// engine's default white, and the glass of a shipped window lets what stands behind it show.
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWall.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"
#include "Tests/Walls/OpeningFixtures.h"

#include <QImage>
#include <QPoint>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace quillotest {
namespace {

using namespace zelkcore;

constexpr const char* kTitle = "librarycolours";

// The eye 1.3 m high, 3.2 m in front of the wall, looking north along +y and 8 degrees up, with the
// 3D view's field of 60 degrees (the view looks along +x before it turns).
const Ogre::Vector3 kEye(0.0f, -3.2f, 1.3f);
const Ogre::Quaternion kLook = Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Z) *
                               Ogre::Quaternion(Ogre::Degree(-8), Ogre::Vector3::UNIT_Y);
constexpr float kFieldOfView = 1.0471976f;

// Where a model point lands in a view of that size.
QPoint pixelOf(const Ogre::Vector3& world, const QSize& view) {
    const Ogre::Vector3 forward = kLook * Ogre::Vector3::UNIT_X, up = kLook * Ogre::Vector3::UNIT_Z;
    const Ogre::Vector3 right = forward.crossProduct(up);
    const Ogre::Vector3 d = world - kEye;
    const float t = std::tan(kFieldOfView / 2.0f), depth = d.dotProduct(forward);
    const float aspect = float(view.width()) / float(view.height());
    const float x = d.dotProduct(right) / depth / t / aspect, y = d.dotProduct(up) / depth / t;
    return QPoint(int((x + 1.0f) / 2.0f * float(view.width())), int((1.0f - y) / 2.0f * float(view.height())));
}

// Where the window's pane is: 1 m wide, from 1.3 m to 2.3 m, in the middle of the wall at y = 1.
constexpr float kSillHeight = 1.3f, kWindowHeight = 1.0f, kWallY = 1.0f;

// A wall with a shipped window, and the shipped armchair and sofa in front of it, seen in 3D alone.
std::string writeScene(const TemporaryFolder& folder) {
    std::string name = kTitle;
    name += ".qlzd";
    const std::string path = (folder.path() / name).string();
    CommandsTestProject test;
    CProject& project = *test.project;
    CInterfaceSettings settings = project.getInterfaceSettings();
    settings.m_viewsMode = 1;
    settings.m_libraryVisible = false;
    settings.m_inspectorVisible = false;
    project.setInterfaceSettings(settings);
    if (CViewContext* context = project.getViewContext(MODEL_VIEW))
        context->setCameraPositionAndOrientation(kEye, kLook);
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(-4.0f, kWallY, 0.0f), 2.5f, 0.2f);
    storey->addProduct(wall.get());
    wall->moveXYControlTo(2, CXPoint(4.0f, kWallY), false);
    wall->createRepresentation(PLAN_VIEW, 0.01f);
    CObjPointer<CSlabOpening> made = CSlabOpening::createOpeningWithFilling(
        storey, ECI_Window, "Building_Fixed_window.mesh", CPlacement(), std::string(), 1.0f, true);
    CObjPointer<COpening> window(static_cast<COpening*>(made.get()));
    window->moveTo(Ogre::Vector3(-0.5f, kWallY, kSillHeight), false);
    window->orientTo(wall->getDirection());
    setElevationRect(*window, 1.0f, kWindowHeight);
    storey->addProduct(window.get());
    wall->setPanelLinked(window.get(), true);
    // In front of the wall the armchair and the sofa; behind it, seen only through the window, an
    // armchair three times as large.
    const struct {
        const char* mesh;
        Ogre::Vector3 at;
        float scale;
    } pieces[] = {{"Furniture_armchair.mesh", {-1.4f, -0.8f, 0.0f}, 1.0f},
                  {"Furniture_sofa2.mesh", {1.3f, -0.8f, 0.0f}, 1.0f},
                  {"Furniture_armchair.mesh", {0.0f, kWallY + 2.2f, 0.0f}, 3.0f}};
    for (const auto& piece : pieces) {
        CObjPointer<CFurniture> furniture = CFurniture::create(storey, piece.mesh, std::string(), 0.01f, true);
        furniture->setPlacementData(
            CPlacement(piece.at, Ogre::Quaternion::IDENTITY, Ogre::Vector3(piece.scale, piece.scale, piece.scale)));
        storey->insertProduct(furniture.get(), nullptr);
    }
    test.endPass();
    return writeZippedDocument(project, path);
}

struct Rgb {
    double r = 0, g = 0, b = 0;
};

// The mean colour of the 7 x 7 screen pixels around a point of the view.
Rgb colourAt(const QImage& screen, const QRect& view, const QPoint& at) {
    Rgb sum;
    int count = 0;
    for (int y = at.y() - 3; y <= at.y() + 3; ++y)
        for (int x = at.x() - 3; x <= at.x() + 3; ++x) {
            const QPoint p = view.topLeft() + QPoint(x, y);
            if (!view.contains(p) || !screen.valid(p))
                continue;
            const QRgb pixel = screen.pixel(p);
            sum.r += qRed(pixel), sum.g += qGreen(pixel), sum.b += qBlue(pixel);
            ++count;
        }
    if (count)
        sum.r /= count, sum.g /= count, sum.b /= count;
    return sum;
}

std::string text(const Rgb& c) {
    return std::to_string(int(c.r)) + "," + std::to_string(int(c.g)) + "," + std::to_string(int(c.b));
}

TEST(QuilloLibraryColours, theShippedArmchairAndSofaWearTheirColoursAndTheWindowsGlassShowsWhatIsBehind) {
    TemporaryFolder folder, home;
    const std::string path = writeScene(folder);
    ASSERT_FALSE(path.empty());
    int status = -1;
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    const QString probe = runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(path)}, home, status);
    ASSERT_EQ(status, 0) << probe.toStdString();
    const QRect frame = frameOf(probe, "3d");
    ASSERT_FALSE(frame.isEmpty()) << probe.toStdString();

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path, {"--print-frames"}));
    Printed printed(process);
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));
    ASSERT_TRUE(printed.waitForFrameDrawn("3d")) << printed.all().toStdString();
    const QImage screen = screenShot();
    const QRect view(window.x + frame.left(), window.y + frame.top(), frame.width(), frame.height());
    const auto at = [&](const Ogre::Vector3& point) { return colourAt(screen, view, pixelOf(point, view.size())); };

    // The armchair's seat and arms are green, the sofa's fabric a warm beige; the engine's white
    // would show all three channels alike.
    const Rgb armchair = at(Ogre::Vector3(-1.4f, -0.8f, 0.45f));
    EXPECT_GT(armchair.g, armchair.r + 20) << "armchair " << text(armchair);
    EXPECT_GT(armchair.g, armchair.b + 40) << "armchair " << text(armchair);
    const Rgb sofa = at(Ogre::Vector3(1.3f, -0.8f, 0.5f));
    EXPECT_GT(sofa.r, sofa.b + 15) << "sofa " << text(sofa);
    EXPECT_GT(sofa.r + sofa.g + sofa.b, 60) << "sofa " << text(sofa) << " is lit";

    // Through the pane the large armchair behind the wall shows green; opaque glass would be white.
    const Rgb pane = at(Ogre::Vector3(0.0f, kWallY, kSillHeight + kWindowHeight * 0.5f));
    EXPECT_GT(pane.g, pane.r + 20) << "pane " << text(pane);
    EXPECT_GT(pane.g, pane.b + 30) << "pane " << text(pane);
    quitProgram(process, kTitle);
}

} // namespace
} // namespace quillotest
