// The Building tab of the running program, worked with the real pointer and keyboard through the
// X server on a one-storey house: "Add Storey Above" adds a second card and the plan shows the new,
// empty storey; a click on the lower card makes the ground storey current again; a typed storey
// height of 2.8 is saved; the empty upper storey is chosen on its card and deleted, so that a roof
// has walls to stand on; "Add Roof Above" opens the roof assistant on "Hip", and "Gable" with OK
// makes the storey above a loft with a gable roof, seen from above in 3D; one Ctrl+Z takes roof and
// loft back and Ctrl+Shift+Z gives them again; the assistant opened again and cancelled leaves the
// saved document as it was. Each state is saved with Ctrl+S and read back.
#include "Core/Foundation/Data/CXData.h"
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CWallConnector.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"
#include "UI/Qt/Inspector/IBuildingView.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IBuildingView;

constexpr const char* kTitle = "buildinghouse";

// Four joined walls round a 6 by 4 room about the origin; the plan at zoom 1 on the room, the 3D
// eye high above it looking down.
std::string writeHouse(const TemporaryFolder& folder) {
    const std::string path = (folder.path() / (std::string(kTitle) + ".qlzd")).string();
    CProject project(nullptr);
    CInterfaceSettings settings = project.getInterfaceSettings();
    settings.m_viewsMode = 3;
    project.setInterfaceSettings(settings);
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    const CXPoint corners[] = {{-3, -2}, {3, -2}, {3, 2}, {-3, 2}};
    for (int i = 0; i < 4; ++i) {
        const CXPoint from = corners[i], to = corners[(i + 1) % 4];
        CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(from.x, from.y, 0.0f), 2.5f, 0.2f);
        storey->addProduct(wall.get());
        wall->moveXYControlTo(2, to, false);
        wall->createRepresentation(PLAN_VIEW, 0.02f);
        wall->updatePlanViewRepresentation();
    }
    CWallConnector(CObjPointer<CBuildingStorey>(storey)).rebuildAllConnections(project.getCommands(false));
    if (CViewContext* plan = project.getViewContext(PLAN_VIEW)) {
        plan->setZoomMode(CViewContext::EZM_Explicit);
        plan->setZoom(1.0f);
        plan->setLocation(CXPoint(0, 0));
    }
    if (CViewContext* view = project.getViewContext(MODEL_VIEW))
        view->setCameraPositionAndOrientation(Ogre::Vector3(0, 0, 30),
                                              Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Y));
    return writeZippedDocument(project, path);
}

// What a saved document holds of its building, and its model as the writer writes it.
struct SavedBuilding {
    std::vector<float> heights;
    std::vector<bool> lofts;
    std::vector<bool> roofs;
    // Of the top storey's roof, the sides that stand as gables.
    int gableSides = 0;
    int current = -1;
    std::string model;
};

SavedBuilding readBuilding(const std::string& path) {
    SavedBuilding saved;
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader);
    CProject project(nullptr);
    if (!reader || !project.loadDocument(*reader)) {
        ADD_FAILURE() << "the saved document does not read";
        return saved;
    }
    const CBuilding* building = project.getCurrentBuilding();
    if (!building)
        return saved;
    for (int n = -5; n <= 5; ++n)
        if (const CBuildingStorey* storey = building->findStorey(n)) {
            if (storey == project.getCurrentBuildingStorey())
                saved.current = int(saved.heights.size());
            saved.heights.push_back(storey->getHeight());
            saved.lofts.push_back(storey->isLoft());
            saved.roofs.push_back(storey->getRoof() != nullptr);
            if (const CRoof* roof = storey->getRoof()) {
                saved.gableSides = 0;
                for (const auto& product : roof->getProducts())
                    if (const auto* side = dynamic_cast<const CRoofSide*>(product.get()))
                        for (const CRoofSideAttributes& segment : side->getAttributes())
                            if (segment.type == EST_Gable) {
                                ++saved.gableSides;
                                break;
                            }
            }
        }
    auto writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, 0);
    if (project.saveDocument(*writer))
        if (const std::shared_ptr<CXData> data = writer->writeDocumentToData()) {
            const std::string xml(static_cast<const char*>(data->bytes()), data->length());
            const size_t from = xml.find("<Site"), to = xml.rfind("</Site>");
            saved.model = from != std::string::npos && to != std::string::npos ? xml.substr(from, to - from) : xml;
        }
    return saved;
}

SavedBuilding saveAndRead(const std::string& path) {
    saveInWindow(kTitle, path);
    return readBuilding(path);
}

int darkPixels(const QImage& image, const QRect& rect) {
    int dark = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            dark += std::max({qRed(p), qGreen(p), qBlue(p)}) < 110;
        }
    return dark;
}

int changedPixels(const QImage& a, const QImage& b, const QRect& rect) {
    int changed = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            changed += pixelsDiffer(a.pixel(x, y), b.pixel(x, y));
    return changed;
}

// Keys into the window whose title holds `title`: the document's, or the roof assistant's sheet.
void play(const std::vector<std::string>& keys, int waitMs = 1500, const char* title = kTitle) {
    std::vector<InputStep> steps;
    for (const std::string& key : keys) {
        steps.push_back({key, true, 40});
        steps.push_back({key, false, 120});
    }
    steps.back().waitMs = waitMs;
    ASSERT_TRUE(playInWindow(title, steps, 10000));
}

constexpr const char* kSheet = "Roof Assistant";

void pressShortcut(const char* key, bool shift) { pressShortcutInWindow(kTitle, key, shift); }

TEST(QuilloBuildingTab, storeysAndAGableRoofFromTheBuildingTabAreSavedUndoneRedoneAndACancelChangesNothing) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const std::string path = writeHouse(folder);
    ASSERT_FALSE(path.empty());

    int status = -1;
    const QString shotPath = QString::fromStdString((folder.path() / "shot.png").string());
    const QString probe = runQuitAfterStart({"--grab-after-start", shotPath, QString::fromStdString(path)}, home, status);
    ASSERT_EQ(status, 0) << probe.toStdString();
    const QRect plan = frameOf(probe, "plan").adjusted(4, 4, -4, -4), view3D = frameOf(probe, "3d").adjusted(4, 4, -4, -4);
    const QRect tabs = frameOf(probe, "inspectortabs"), addStorey = frameOf(probe, "addstorey"),
                addRoof = frameOf(probe, "addroof"), height = frameOf(probe, "storeyheight"),
                deleteStorey = frameOf(probe, "deletestorey"),
                scroll = frameOf(probe, "storeyscroll"), picture = frameOf(probe, "storeypicture");
    for (const QRect& frame : {plan, view3D, tabs, addStorey, addRoof, height, deleteStorey, scroll, picture})
        ASSERT_FALSE(frame.isEmpty()) << probe.toStdString();

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path, {"--print-frames"}));
    Printed printed(process);
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));
    const auto planInk = [&] { return darkPixels(screenShot(), plan.translated(window.x, window.y)); };
    const auto click = [&](const QPoint& at) {
        ASSERT_TRUE(clickXPointer(window.x + at.x(), window.y + at.y()));
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    };
    // The Building tab is the last of the six equal segments.
    ASSERT_NO_FATAL_FAILURE(click(QPoint(tabs.x() + tabs.width() * 11 / 12, tabs.center().y())));
    const SavedBuilding start = readBuilding(path);
    ASSERT_EQ(start.heights.size(), 1u);
    ASSERT_TRUE(printed.waitForFrameDrawn("plan") && printed.waitForFrameDrawn("3d")) << printed.all().toStdString();
    const int groundInk = planInk();
    ASSERT_GT(groundInk, 200) << "the walls show in the plan";

    // A second storey above, current: its plan is empty.
    int planFrames = printed.framesDrawn("plan");
    ASSERT_NO_FATAL_FAILURE(click(addStorey.center()));
    const SavedBuilding two = saveAndRead(path);
    ASSERT_EQ(two.heights.size(), 2u);
    EXPECT_EQ(two.current, 1);
    EXPECT_TRUE(printed.waitForDrawnFrameWhere("plan", planFrames, [&] { return planInk() < groundInk / 4; }))
        << planInk() << " dark pixels against " << groundInk;

    // Card k where it shows with storey `current` flat, in the picture's frame.
    const int h = std::max(2 * IBuildingView::kSpacing + IBuildingView::kCardHeight, scroll.height() - 2);
    const auto cardAt = [&](int k, int current) {
        const double phase = IBuildingView::bestHoverPhase(current, 2);
        int row = -1;
        for (int y = 1; y < h && row < 0; ++y)
            if (IBuildingView::storeyAt(y, 2, h, phase) == k)
                row = y + 3;
        EXPECT_GE(row, 0);
        return QPoint(picture.center().x(), picture.y() + h - row);
    };
    planFrames = printed.framesDrawn("plan");
    ASSERT_NO_FATAL_FAILURE(click(cardAt(0, 1)));
    const SavedBuilding lower = saveAndRead(path);
    EXPECT_EQ(lower.current, 0);
    EXPECT_TRUE(printed.waitForDrawnFrameWhere("plan", planFrames, [&] { return planInk() > groundInk / 2; }))
        << planInk() << " dark pixels against " << groundInk;

    // 2.8 typed into the storey height.
    ASSERT_NO_FATAL_FAILURE(click(height.center()));
    std::vector<InputStep> typing{{"Control_L", true, 30}, {"a", true, 30}, {"a", false, 30}, {"Control_L", false, 100}};
    for (const char* key : {"2", "period", "8", "Return"}) {
        typing.push_back({key, true, 30});
        typing.push_back({key, false, 60});
    }
    typing.back().waitMs = 1200;
    ASSERT_TRUE(playInWindow(kTitle, typing, 10000));
    const SavedBuilding typed = saveAndRead(path);
    ASSERT_EQ(typed.heights.size(), 2u);
    EXPECT_NEAR(typed.heights[0], 2.8f, 1e-4f);
    EXPECT_FALSE(typed.lofts[1]);
    // A roof stands on walls: the empty upper storey goes again (chosen on its card, deleted).
    ASSERT_NO_FATAL_FAILURE(click(cardAt(1, 0)));
    ASSERT_NO_FATAL_FAILURE(click(deleteStorey.center()));
    const SavedBuilding single = saveAndRead(path);
    ASSERT_EQ(single.heights.size(), 1u);
    EXPECT_NEAR(single.heights[0], 2.8f, 1e-4f);
    const QImage beforeRoof = screenShot();
    // Waits for the roof assistant's sheet to be drawn: what changed within its window since
    // `before`, the screen before it opened; its preview gives it many colours.
    int sheetColours = 0;
    const auto sheetShows = [&](const QImage& before) {
        XWindowFrame sheet;
        if (!findXWindow(kSheet, 20000, sheet))
            return false;
        const QRect shown = QRect(sheet.x, sheet.y, sheet.width, sheet.height) & before.rect();
        return waitFor([&] {
            const QImage withSheet = screenShot();
            QSet<QRgb> colours;
            for (int y = shown.top(); y <= shown.bottom(); y += 2)
                for (int x = shown.left(); x <= shown.right(); x += 2)
                    if (pixelsDiffer(withSheet.pixel(x, y), before.pixel(x, y)))
                        colours.insert(withSheet.pixel(x, y));
            sheetColours = int(colours.size());
            return sheetColours > 200;
        }, 20000);
    };

    // The roof assistant on "Hip"; Up and Left go to "Gable" (the templates in name order, three a
    // row), Tab leaves the grid and Return is OK.
    ASSERT_NO_FATAL_FAILURE(click(addRoof.center()));
    ASSERT_TRUE(sheetShows(beforeRoof)) << sheetColours << " colours changed: the preview is not one colour";
    ASSERT_NO_FATAL_FAILURE(play({"Up", "Left"}, 1500, kSheet));
    const int frames3D = printed.framesDrawn("3d");
    ASSERT_NO_FATAL_FAILURE(play({"Tab", "Return"}, 2500, kSheet));
    const SavedBuilding roofed = saveAndRead(path);
    ASSERT_EQ(roofed.heights.size(), 2u) << "a loft storey over the walls";
    EXPECT_TRUE(roofed.lofts[1]);
    EXPECT_TRUE(roofed.roofs[1]);
    EXPECT_EQ(roofed.gableSides, 2) << "a gable roof has two gable ends";
    EXPECT_TRUE(printed.waitForDrawnFrameWhere("3d", frames3D, [&] {
        return changedPixels(beforeRoof, screenShot(), view3D.translated(window.x, window.y)) > 500;
    })) << "the roof shows above the walls";

    ASSERT_NO_FATAL_FAILURE(pressShortcut("z", false));
    const SavedBuilding undone = saveAndRead(path);
    EXPECT_EQ(undone.model, single.model);
    EXPECT_EQ(undone.heights.size(), 1u);
    ASSERT_NO_FATAL_FAILURE(pressShortcut("z", true));
    const SavedBuilding redone = saveAndRead(path);
    EXPECT_EQ(redone.model, roofed.model);

    // Opened again over the walls and cancelled with Escape: nothing changes.
    ASSERT_NO_FATAL_FAILURE(pressShortcut("z", false));
    const std::string bytesBefore = contentsOf(path);
    const SavedBuilding beforeCancel = saveAndRead(path);
    const QImage beforeSheet = screenShot();
    ASSERT_NO_FATAL_FAILURE(click(addRoof.center()));
    ASSERT_TRUE(sheetShows(beforeSheet)) << sheetColours << " colours changed: no roof assistant";
    // Escape in the grid only clears its selection; out of it, it cancels.
    ASSERT_NO_FATAL_FAILURE(play({"Down", "Tab", "Escape"}, 2000, kSheet));
    const std::string bytesBeforeSave = contentsOf(path);
    const SavedBuilding cancelled = saveAndRead(path);
    EXPECT_EQ(cancelled.model, beforeCancel.model);
    EXPECT_TRUE(contentsOf(path) == bytesBeforeSave) << "the saved document is byte-identical";
    (void)bytesBefore;
    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
}

} // namespace
} // namespace quillotest
