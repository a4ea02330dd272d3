// The inspector's object pages of the running program worked with the real pointer and keyboard
// through the X server: a door clicked in the plan and 0.9 typed into its width with Return, then a
// roof clicked in the plan, its soffit type chosen and its fascia height typed, then a building
// block clicked and its pitch typed. After each edit,
// Ctrl+Z and Ctrl+Shift+Z, the document is saved with Ctrl+S: the undone document equals the one
// saved before the edit, the redone one the one saved after it; the door's edit shows on the screen
// in the plan and the 3D view, the pitch's in the 3D view. (The roof stands on the ground, where
// its eaves' underside and fascia hide below the terrain.)
#include "Core/Commands/Command/CCommands.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Geometry/CPathBasedBlock.h"
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CWallConnector.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"
#include "Tests/Support/SavedDocuments.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;

constexpr const char* kTitle = "objectpages";

enum class About { Door, Roof, Block };

// A wall from (17, 0) to (23, 0) with a door 1 m wide in its middle, a hipped roof over 4 by 3 at
// (40, 0) and a block over 2 by 1 at (60, 0); the plan at zoom 1 about one of them.
std::string writeDoorRoofAndBlock(const TemporaryFolder& folder, About about) {
    const std::string path = (folder.path() / (std::string(kTitle) + ".qlzd")).string();
    CProject project(nullptr);
    CInterfaceSettings settings = project.getInterfaceSettings();
    settings.m_viewsMode = 3;
    project.setInterfaceSettings(settings);
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(17, 0, 0), 2.5f, 0.2f);
    storey->addProduct(wall.get());
    wall->moveXYControlTo(2, CXPoint(23, 0), false);
    wall->createRepresentation(PLAN_VIEW, 0.02f);
    wall->updatePlanViewRepresentation();
    CObjPointer<CSlabOpening> made = CSlabOpening::createOpeningWithFilling(storey, ECI_Door, "missing.mesh",
                                                                           CPlacement(), std::string(), 1.0f, true);
    auto* door = static_cast<COpening*>(made.get());
    door->moveTo(wall->getPlacement().LVtoGV(Ogre::Vector3(2.5f, 0.0f, 0.0f)), false);
    door->orientTo(wall->getDirection());
    std::shared_ptr<CXBezierPath> shape = door->getShape(ELEVATION_VIEW);
    shape->removeAllPoints();
    shape->appendBezierPathWithRect(CXRect(0.0f, 0.0f, 1.0f, 2.0f));
    door->updateRepresentation(PLAN_VIEW);
    door->invalidateModel();
    storey->addProduct(door);
    wall->setPanelLinked(door, true);
    CWallConnector(CObjPointer<CBuildingStorey>(storey)).rebuildAllConnections(project.getCommands(false));

    CObjPointer<CRoof> roof = CRoof::createCustomRoof(storey, Ogre::Vector3(40, 0, 0));
    auto contour = std::make_shared<CXBezierPath>();
    contour->moveToPoint(CXPoint(0, 0));
    contour->lineToPoint(CXPoint(0, 3));
    contour->lineToPoint(CXPoint(4, 3));
    contour->lineToPoint(CXPoint(4, 0));
    contour->lineToPoint(CXPoint(0, 0));
    roof->setCustomContour(contour);
    roof->invalidateModel();
    storey->addProduct(roof.get());
    project.getCommands(false)->rebuildAllRoofs();

    CObjPointer<CPathBasedBlock> block = CPathBasedBlock::createEmptyBlock(storey, 1.0f, Ogre::Vector3(60, 0, 0), false);
    storey->insertProduct(block.get(), nullptr);
    auto outline = std::make_shared<CXBezierPath>();
    outline->moveToPoint(CXPoint(60, 0));
    outline->lineToPoint(CXPoint(62, 0));
    outline->lineToPoint(CXPoint(62, 1));
    outline->lineToPoint(CXPoint(60, 1));
    outline->closePath();
    block->rebuildShapeFromGShape(outline);

    const CXPoint target = about == About::Roof    ? CXPoint(42.0f, 1.0f)
                           : about == About::Block ? CXPoint(61.0f, 0.5f)
                                                   : CXPoint(20.0f, 0.0f);
    if (CViewContext* plan = project.getViewContext(PLAN_VIEW)) {
        plan->setZoomMode(CViewContext::EZM_Explicit);
        plan->setZoom(1.0f);
        plan->setLocation(target);
    }
    // The 3D view looks down on the object from the south.
    if (CViewContext* view = project.getViewContext(MODEL_VIEW))
        view->setCameraPositionAndOrientation(Ogre::Vector3(target.x, target.y - 14.5f, 8.0f),
                                              Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Z) *
                                                  Ogre::Quaternion(Ogre::Degree(28), Ogre::Vector3::UNIT_Y));
    return writeZippedDocument(project, path);
}

// What a saved document holds: the door's width, the roof's soffit type and fascia height, and the
// project written again without the window's frame, to compare whole documents.
struct Saved {
    float doorWidth = 0;
    int soffit = -1;
    float fascia = 0;
    float blockPitch = 0;
    std::string project;
};

Saved readSaved(const std::string& path) {
    Saved saved;
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader);
    CProject project(nullptr);
    if (!reader || !project.loadDocument(*reader)) {
        ADD_FAILURE() << "the saved document does not read";
        return saved;
    }
    for (const auto& product : project.getCurrentBuildingStorey()->getProducts()) {
        if (product && product->isKindOf(ECI_Opening))
            saved.doorWidth = product->getWidth();
        if (product && product->isKindOf(ECI_PathBasedBlock))
            saved.blockPitch = product->getPitch();
        if (product && product->getClassId() == ECI_Roof) {
            const CRoof* roof = static_cast<const CRoof*>(product.get());
            saved.soffit = int(roof->getRoofAttributes().soffitType);
            saved.fascia = roof->getRoofAttributes().fasciaHeight;
        }
    }
    // The window's place and the views' contexts are the session's, not the edit's.
    CInterfaceSettings settings;
    project.setInterfaceSettings(settings);
    saved.project = documentOf(project);
    return saved;
}

Saved saveAndRead(const std::string& path) {
    saveInWindow(kTitle, path);
    return readSaved(path);
}

void pressShortcut(const char* key, bool shift) { pressShortcutInWindow(kTitle, key, shift); }

void click(const XWindowFrame& window, const QRect& frame) {
    ASSERT_FALSE(frame.isEmpty());
    ASSERT_TRUE(clickXPointer(window.x + frame.center().x(), window.y + frame.center().y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
}

void typeIntoField(const XWindowFrame& window, const QRect& field, const std::vector<std::string>& keys) {
    ASSERT_NO_FATAL_FAILURE(click(window, field));
    std::vector<InputStep> steps{{"Control_L", true, 30}, {"a", true, 30}, {"a", false, 30}, {"Control_L", false, 100}};
    for (const std::string& key : keys) {
        steps.push_back({key, true, 30});
        steps.push_back({key, false, 30});
    }
    steps.push_back({"Return", true, 30});
    steps.push_back({"Return", false, 1000});
    ASSERT_TRUE(playInWindow(kTitle, steps, 10000));
}

// How many pixels of the rectangle (on the screen) differ between two pictures of the screen.
int changedPixels(const QImage& a, const QImage& b, const QRect& rect) {
    int changed = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (a.rect().contains(x, y) && b.rect().contains(x, y) && pixelsDiffer(a.pixel(x, y), b.pixel(x, y)))
                ++changed;
    return changed;
}

// The edit, then undo and redo: each state saved; undone equals before, redone equals after. Each
// of the views' frames on the screen given shows the edit.
void expectSavedSteps(const std::string& path, const std::function<void()>& edit,
                      const std::function<void(const Saved&)>& checkBefore,
                      const std::function<void(const Saved&)>& checkAfter,
                      const std::vector<std::pair<const char*, QRect>>& shown = {}) {
    const Saved before = saveAndRead(path);
    checkBefore(before);
    const QImage screenBefore = screenShot();
    ASSERT_NO_FATAL_FAILURE(edit());
    for (const auto& [name, frame] : shown)
        EXPECT_TRUE(QTest::qWaitFor([&] { return changedPixels(screenBefore, screenShot(), frame) > 20; }, 15000))
            << "the " << name << " on the screen does not show the edit";
    const Saved after = saveAndRead(path);
    checkAfter(after);
    EXPECT_NE(after.project, before.project);
    ASSERT_NO_FATAL_FAILURE(pressShortcut("z", false));
    const Saved undone = saveAndRead(path);
    checkBefore(undone);
    EXPECT_EQ(firstDifference(undone.project, before.project), "") << "undone";
    ASSERT_NO_FATAL_FAILURE(pressShortcut("z", true));
    const Saved redone = saveAndRead(path);
    checkAfter(redone);
    EXPECT_EQ(firstDifference(redone.project, after.project), "") << "redone";
}

struct Frames {
    QRect plan, doorWidth, soffitBasic, fascia, blockPitch, view3D;
    // The plan's and the 3D view's frames on the screen, for a window there.
    std::vector<std::pair<const char*, QRect>> views(const XWindowFrame& window, bool plan2D) const {
        std::vector<std::pair<const char*, QRect>> shown{{"3D view", view3D.translated(window.x, window.y)}};
        if (plan2D)
            shown.emplace_back("plan", plan.translated(window.x, window.y));
        return shown;
    }
};

Frames probe(const TemporaryFolder& folder, const TemporaryFolder& home, const std::string& path) {
    int status = -1;
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    const QString output = runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(path)}, home, status);
    EXPECT_EQ(status, 0) << output.toStdString();
    Frames frames{frameOf(output, "plan"), frameOf(output, "doorwidth"), frameOf(output, "soffit3"),
                  frameOf(output, "fascia"), frameOf(output, "blockpitch"),
                  frameOf(output, "3d").adjusted(2, 2, -2, -2)};
    EXPECT_FALSE(frames.plan.isEmpty() || frames.doorWidth.isEmpty() || frames.soffitBasic.isEmpty() ||
                 frames.fascia.isEmpty() || frames.blockPitch.isEmpty() || frames.view3D.isEmpty())
        << output.toStdString();
    return frames;
}

TEST(QuilloObjectPages, aDoorWidensARoofTakesItsSoffitAndFasciaAndABlockItsPitchEachInOneUndoStep) {
    TemporaryFolder folder;
    TemporaryFolder home;
    {
        SCOPED_TRACE("the door");
        const std::string path = writeDoorRoofAndBlock(folder, About::Door);
        ASSERT_FALSE(path.empty());
        const Frames frames = probe(folder, home, path);
        ASSERT_FALSE(frames.plan.isEmpty() || frames.doorWidth.isEmpty());
        QProcess process;
        ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path));
        XWindowFrame window;
        ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));
        // The door lies in the plan's middle: a click there selects it and shows its page.
        ASSERT_NO_FATAL_FAILURE(click(window, QRect(frames.plan.center(), QSize(1, 1))));
        expectSavedSteps(
            path, [&] { typeIntoField(window, frames.doorWidth, {"0", "period", "9"}); },
            [](const Saved& s) { EXPECT_NEAR(s.doorWidth, 1.0f, 1e-4f); },
            [](const Saved& s) { EXPECT_NEAR(s.doorWidth, 0.9f, 1e-4f); }, frames.views(window, true));
        ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
    }
    {
        SCOPED_TRACE("the roof");
        const std::string path = writeDoorRoofAndBlock(folder, About::Roof);
        ASSERT_FALSE(path.empty());
        const Frames frames = probe(folder, home, path);
        ASSERT_FALSE(frames.plan.isEmpty() || frames.soffitBasic.isEmpty() || frames.fascia.isEmpty());
        QProcess process;
        ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path));
        XWindowFrame window;
        ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));
        // A click on the roof's slope picks the roof.
        ASSERT_NO_FATAL_FAILURE(click(window, QRect(frames.plan.center(), QSize(1, 1))));
        expectSavedSteps(
            path, [&] { click(window, frames.soffitBasic); },
            [](const Saved& s) { EXPECT_EQ(s.soffit, int(EST_SoffitSimple)); },
            [](const Saved& s) { EXPECT_EQ(s.soffit, int(EST_SoffitBasic)); });
        expectSavedSteps(
            path, [&] { typeIntoField(window, frames.fascia, {"0", "period", "4"}); },
            [](const Saved& s) { EXPECT_NEAR(s.fascia, 0.25f, 1e-4f); },
            [](const Saved& s) { EXPECT_NEAR(s.fascia, 0.4f, 1e-4f); });
        ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
    }
    {
        SCOPED_TRACE("the block");
        const std::string path = writeDoorRoofAndBlock(folder, About::Block);
        ASSERT_FALSE(path.empty());
        const Frames frames = probe(folder, home, path);
        ASSERT_FALSE(frames.plan.isEmpty() || frames.blockPitch.isEmpty());
        QProcess process;
        ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path));
        XWindowFrame window;
        ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));
        ASSERT_NO_FATAL_FAILURE(click(window, QRect(frames.plan.center(), QSize(1, 1))));
        expectSavedSteps(
            path, [&] { typeIntoField(window, frames.blockPitch, {"1", "5"}); },
            [](const Saved& s) { EXPECT_NEAR(s.blockPitch, 0.0f, 1e-4f); },
            [](const Saved& s) { EXPECT_NEAR(std::fabs(s.blockPitch), 15.0f * 3.14159265f / 180.0f, 1e-3f); },
            frames.views(window, false));
        ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
    }
}

} // namespace
} // namespace quillotest
