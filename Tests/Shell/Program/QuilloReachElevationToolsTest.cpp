// The elevation's tools reached from the toolbar of the running program, with the real pointer
// through the X server: the construct button held over the elevation of a hatched wall opens its
// popover of the elevation's tools, the release over Opening Rect starts that tool, and a rectangle
// dragged on the wall's face cuts an opening. The screen then shows the hole white where the hatch
// was, and the saved document holds the opening in the wall.
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CWall.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;

constexpr const char* kTitle = "reachelevationtools";

// A 6 m wall along x, 2.5 m high, its faces hatched in black, shown alone in the elevation on
// side 1 and fitted to the pane.
std::string writeHatchedWall(const TemporaryFolder& folder) {
    std::string name = kTitle;
    name += ".qlzd";
    const std::string path = (folder.path() / name).string();
    CProject project(nullptr);
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(0, 0, 0), 2.5f, 0.2f);
    storey->addProduct(wall.get());
    wall->moveXYControlTo(2, CXPoint(6, 0), false);
    wall->addEmptyRepresentation(ELEVATION_VIEW);
    if (CRepresentation* elevation = wall->getRepresentations().getFirstRepresentation(ELEVATION_VIEW))
        for (unsigned i = 0; i < elevation->getDrawingInfosCount(); ++i) {
            elevation->setHatchPattern("ANSI31", i);
            elevation->setHatchColor(CXColor::blackColor(), i);
        }
    storey->invalidateWallConnections(EWT_StoreyWall);
    storey->getRoomDatabase()->updateWallConnectionsIfRequired();
    CViewContext* context = project.getViewContext(ELEVATION_VIEW);
    CView2DPanelHostResourcer view(&project, context);
    view.setPanelHost(wall.get(), 1, -1);
    context->setViewMode(int16_t(CView2DPanelHostResourcer::determineElevationViewMode(wall.get(), 1)));
    context->setZoomMode(CViewContext::EZM_Fit);
    CInterfaceSettings settings = project.getInterfaceSettings();
    settings.m_viewsMode = 4;
    project.setInterfaceSettings(settings);
    return writeZippedDocument(project, path);
}

bool isDark(QRgb pixel) { return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < 110; }
bool isWhite(QRgb pixel) { return qRed(pixel) > 245 && qGreen(pixel) > 245 && qBlue(pixel) > 245; }

TEST(QuilloReachElevationTools, theHeldConstructButtonChoosesOpeningRectAndTheDraggedHoleShowsWhiteOnTheScreen) {
    TemporaryFolder folder, home;
    const std::string path = writeHatchedWall(folder);
    ASSERT_FALSE(path.empty());
    int status = -1;
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    const QString probe = runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(path)}, home, status);
    ASSERT_EQ(status, 0) << probe.toStdString();
    const QRect construct = frameOf(probe, "construct"), unit = frameOf(probe, "elevationunit");
    ASSERT_FALSE(construct.isEmpty()) << probe.toStdString();
    ASSERT_GT(unit.width(), 20) << probe.toStdString();
    ASSERT_LT(unit.height(), -20) << "the pane's y runs down, the elevation's up: " << probe.toStdString();

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path, {"--print-dialogs"}));
    Printed printed(process);
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));
    // A point of the wall's side (metres along it and up from the floor) on the screen.
    const auto onScreen = [&](float x, float z) {
        return QPoint(window.x + unit.x() + int(std::lround(x * float(unit.width()))),
                      window.y + unit.y() + int(std::lround(z * float(unit.height()))));
    };
    // The dark pixels of a short row across the face about the point, on the screen as X shows it.
    const auto darkAcross = [&](float x, float z) {
        const QImage screen = screenShot();
        int dark = 0, white = 0;
        for (float dx = -0.3f; dx <= 0.3f; dx += 0.01f) {
            const QPoint p = onScreen(x + dx, z);
            if (!screen.rect().contains(p))
                return std::pair{-1, -1};
            dark += isDark(screen.pixel(p));
            white += isWhite(screen.pixel(p));
        }
        return std::pair{dark, white};
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return darkAcross(2.0f, 1.6f).first > 3; }, 20000))
        << "no hatch on the face before the opening";

    // Held over the hold time, the construct button opens its popover of the elevation's tools;
    // the release over Opening Rect (tag 6) starts that tool.
    const QPoint button(window.x + construct.left() + 15, window.y + construct.top() + 13);
    printed.mark();
    ASSERT_TRUE(pressXPointer(button.x(), button.y()));
    const QStringList entry = printed.waitFor("popoverentry 6", 10000);
    ASSERT_GE(entry.size(), 4) << printed.all().toStdString();
    const QRect opening(entry[0].toInt(), entry[1].toInt(), entry[2].toInt(), entry[3].toInt());
    ASSERT_TRUE(moveXPointer(button.x(), button.y(), opening.center().x(), opening.center().y(), 8));
    QTest::qWait(150);
    ASSERT_TRUE(releaseXPointer());
    QTest::qWait(500);

    // The rectangle from (1.5, 1.0) to (2.5, 2.2) on the face.
    ASSERT_NO_FATAL_FAILURE(dragXPointer(onScreen(1.5f, 1.0f), onScreen(2.5f, 2.2f)));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto [dark, white] = darkAcross(2.0f, 1.6f);
            return dark == 0 && white > 40;
        },
        20000))
        << "the hole is not white on the screen";
    EXPECT_GT(darkAcross(4.5f, 1.6f).first, 3) << "the face beside the hole keeps its hatch";

    const std::string before = contentsOf(path);
    ASSERT_NO_FATAL_FAILURE(saveAndQuit(process, kTitle, path, before));
    CProject saved(nullptr);
    ASSERT_TRUE(readSavedDocument(path, saved));
    std::vector<COpening*> openings;
    CWall* wall = nullptr;
    for (const auto& product : saved.getCurrentBuildingStorey()->getProducts()) {
        if (auto* o = dynamic_cast<COpening*>(product.get()))
            openings.push_back(o);
        if (auto* w = dynamic_cast<CWall*>(product.get()))
            wall = w;
    }
    ASSERT_EQ(openings.size(), 1u);
    ASSERT_NE(wall, nullptr);
    EXPECT_TRUE(wall->isPanelLinked(openings[0])) << "the opening is not in the wall";
    const CXRect bounds = openings[0]->getShape(ELEVATION_VIEW)->getBounds();
    // The pointer lands on whole pixels: within two of them of where the test aimed.
    const float pixel = 2.0f / float(unit.width());
    EXPECT_NEAR(bounds.size.width, 1.0f, 2 * pixel + 0.05f);
    EXPECT_NEAR(bounds.size.height, 1.2f, 2 * pixel + 0.05f);
    EXPECT_NEAR(openings[0]->getLocation().z + bounds.origin.y, 1.0f, 2 * pixel + 0.05f) << "its sill";
}

} // namespace
} // namespace quillotest
