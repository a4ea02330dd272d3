// Wall, panel, scale and unit commands driven through the project's undoable command object, each
// step compared with the saved documents before and after it.
#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/COperationData.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Selection/EDeleteSelectionFlags.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CMeasurementLimit.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Core/Walls/CMasterWallInfo.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Walls/CDoor.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CWallPanel.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWall.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Support/GlobalsWithRoots.h"
#include "Tests/Support/SavedDocuments.h"
#include "Tests/Support/View2DDoubles.h"

#include <OgreMatrix4.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <tuple>
#include <vector>

namespace quillotest {
namespace {

struct WithGlobals {
    GlobalsWithRoots globals;
};

// The environment walls need comes before the project and goes after it.
struct WallsProject : WithGlobals, CommandsTestProject {
    // The side moves of walls run as handle moves of the plan.
    WallsProject() {
        controller->setView2DPlanResourcer(
            std::make_shared<TestViewResourcer>(project.get(), project->getViewContext(PLAN_VIEW)));
    }
    CObjPointer<CWall> addWall(CXPoint from, CXPoint to, float thickness = 0.2f) {
        CObjPointer<CWall> wall = CWall::createEmptyWall(ground, Ogre::Vector3(from.x, from.y, 0.0f), 2.5f, thickness);
        wall->moveXYControlTo(2, to, false);
        ground->addProduct(wall.get());
        return wall;
    }
    // Joints made as an opened document has them, with no step of the user's.
    void settle() {
        ground->invalidateWallConnections(EWT_StoreyWall);
        commands->updateAllRoomDatabasesIfRequired();
        endPass();
        stack().removeAllActions();
    }
    // A window of 1 by 1.5 at a point of a wall's axis, linked to it.
    CObjPointer<COpening> addWindow(const CObjPointer<CWall>& wall, float x) {
        CObjPointer<CSlabOpening> made = CSlabOpening::createOpeningWithFilling(ground, ECI_Window, "missing.mesh",
                                                                                CPlacement(), "window.svg", 1.0f, true);
        CObjPointer<COpening> window(static_cast<COpening*>(made.get()));
        window->moveTo(wall->getPlacement().LVtoGV(Ogre::Vector3(x, 0.0f, 0.0f)), false);
        window->orientTo(wall->getDirection());
        std::shared_ptr<CXBezierPath> shape = window->getShape(ELEVATION_VIEW);
        shape->removeAllPoints();
        shape->appendBezierPathWithRect(CXRect(0.0f, 0.0f, 1.0f, 1.5f));
        window->updateRepresentation(PLAN_VIEW);
        window->invalidateModel();
        ground->addProduct(window.get());
        wall->setPanelLinked(window.get(), true);
        return window;
    }
    std::vector<CObjPointer<CWall>> walls() const {
        std::vector<CObjPointer<CWall>> found;
        for (const auto& product : ground->getProducts())
            if (product && product->isKindOf(ECI_Wall))
                found.emplace_back(static_cast<CWall*>(product.get()));
        return found;
    }
    // The step just made undoes to `before` and redoes to the document it left.
    void expectUndoneAndRedone(const std::string& before) {
        endPass();
        const std::string after = documentOf(*project);
        ASSERT_TRUE(stack().canUndo());
        stack().undo();
        EXPECT_EQ(firstDifference(documentOf(*project), before), "");
        stack().redo();
        EXPECT_EQ(firstDifference(documentOf(*project), after), "");
    }
};

// The global X range a wall covers.
std::pair<float, float> spanOf(const CWall& wall) {
    const CXPoint a = wall.getXYHandleLocation(0), b = wall.getXYHandleLocation(2);
    return {std::min(a.x, b.x), std::max(a.x, b.x)};
}

TEST(WallPanelCommands, aThicknessWithoutWallsIsTheProjectDefaultsStepAndBadThicknessesAreRefused) {
    WallsProject p;
    const float old = p.project->getDefaultWallThickness();
    const std::string before = documentOf(*p.project);
    ASSERT_TRUE(p.commands->setSelectedWallsThickness(old + 0.1f)) << "the default changed: a real step";
    EXPECT_NEAR(p.project->getDefaultWallThickness(), old + 0.1f, 1e-6f);
    p.endPass();
    EXPECT_STREQ(p.stack().undoActionName(), "Set Wall Thickness");
    p.expectUndoneAndRedone(before);

    CObjPointer<CWall> wall = p.addWall({0, 0}, {4, 0});
    p.settle();
    p.select({wall.get()});
    p.stack().removeAllActions();
    // With a wall the step is the wall's thickness, titled as the thickness key titles it.
    const std::string thin = documentOf(*p.project);
    ASSERT_TRUE(p.commands->setSelectedWallsThickness(0.35f));
    p.endPass();
    EXPECT_STREQ(p.stack().undoActionName(), "Set Thickness");
    p.expectUndoneAndRedone(thin);
    const std::string now = documentOf(*p.project);
    p.stack().removeAllActions();
    for (float thickness : {0.0f, -0.2f, NAN, INFINITY, 20000.0f})
        EXPECT_FALSE(p.commands->setSelectedWallsThickness(thickness)) << thickness;
    p.endPass();
    EXPECT_FALSE(p.stack().canUndo());
    EXPECT_EQ(firstDifference(documentOf(*p.project), now), "");
}

// The room hints of an inner wall name two rooms: it grows into the smaller one.
TEST(WallPanelCommands, anInnerWallGrowsIntoTheSmallerOfItsRooms) {
    WallsProject p;
    // Two rooms side by side: 2 by 4 on the left, 4 by 4 on the right of the wall at x = 2.
    p.addWall({0, 0}, {6, 0});
    p.addWall({6, 0}, {6, 4});
    p.addWall({6, 4}, {0, 4});
    p.addWall({0, 4}, {0, 0});
    CObjPointer<CWall> inner = p.addWall({2, 0}, {2, 4});
    inner->setThicknessResizeType(EThicknessResizeType(1));
    p.settle();
    CRoomDatabase* rooms = p.ground->getRoomDatabase();
    ASSERT_TRUE(rooms);
    CObjPointer<CWall> middle;
    for (const auto& wall : p.walls())
        if (wall->getRoomHint(0) > 0 && wall->getRoomHint(1) > 0)
            middle = wall;
    ASSERT_TRUE(middle) << "an inner wall between the two rooms";
    const float x = middle->getLocation().x;
    p.select({middle.get()});
    ASSERT_TRUE(p.commands->setSelectedWallsThickness(0.4f));
    // The face toward the larger room, on the right, stays at 2.1.
    EXPECT_NEAR(middle->getLocation().x + 0.2f, x + 0.1f, 1e-4f);
}

TEST(WallPanelCommands, aMasterWallGivesItsThicknessAndMaterialsAndKeepsTheWallsWhereItNamesNone) {
    WallsProject p;
    CObjPointer<CWall> wall = p.addWall({0, 0}, {4, 0});
    p.settle();
    // A wall that has had a template already: all four slots hold a transform.
    CMasterWallInfo first;
    first.firstTextureSize = first.secondTextureSize = Ogre::Vector2(100.0f, 100.0f);
    first.thickness = 0.25f;
    ASSERT_TRUE(p.commands->applyMasterWallSettings(CObjPointer<CProduct>(wall.get()), first));
    p.endPass();
    const std::string keptMaterial = wall->getMaterialNameAt(2);
    CMasterWallInfo info;
    info.firstMaterial = "Brick";
    info.firstTextureSize = Ogre::Vector2(50.0f, 25.0f);
    info.secondTextureSize = Ogre::Vector2(100.0f, 100.0f);
    info.thickness = 0.35f;
    const std::string before = documentOf(*p.project);
    ASSERT_TRUE(p.commands->applyMasterWallSettings(CObjPointer<CProduct>(wall.get()), info));
    EXPECT_NEAR(wall->getThickness(), 0.35f, 1e-6f);
    EXPECT_EQ(wall->getMaterialNameAt(0), "Brick");
    EXPECT_EQ(wall->getMaterialNameAt(1), "Brick");
    EXPECT_EQ(wall->getMaterialNameAt(2), keptMaterial) << "no second material named";
    EXPECT_NEAR(wall->getMaterialTransform(0).m_tileSizeU, 0.5f, 1e-6f);
    EXPECT_NEAR(wall->getMaterialTransform(0).m_tileSizeV, 0.25f, 1e-6f);
    p.expectUndoneAndRedone(before);

    // As the project's default: the thickness and the named material.
    const std::string keptDefault = p.project->getDefWallMaterialName(1);
    p.commands->setDefaultMasterWall(info);
    p.endPass();
    EXPECT_STREQ(p.stack().undoActionName(), "Apply Master Wall Template");
    EXPECT_NEAR(p.project->getDefaultWallThickness(), 0.35f, 1e-6f);
    EXPECT_EQ(p.project->getDefWallMaterialName(0), "Brick");
    EXPECT_EQ(p.project->getDefWallMaterialName(1), keptDefault);

    // Sizes nobody can build are refused whole.
    const std::string now = documentOf(*p.project);
    // Texture sizes are in hundredths: 2,000,000 is 20 km.
    for (const auto& [thickness, texture] : {std::pair{0.0f, 0.0f}, std::pair{NAN, NAN}, std::pair{INFINITY, INFINITY},
                                             std::pair{20000.0f, 2e6f}}) {
        CMasterWallInfo wrong = info;
        wrong.thickness = thickness;
        EXPECT_FALSE(p.commands->applyMasterWallSettings(CObjPointer<CProduct>(wall.get()), wrong)) << thickness;
        p.commands->setDefaultMasterWall(wrong);
        wrong = info;
        wrong.firstTextureSize.x = texture;
        EXPECT_FALSE(p.commands->applyMasterWallSettings(CObjPointer<CProduct>(wall.get()), wrong)) << texture;
        p.commands->setDefaultMasterWall(wrong);
    }
    p.endPass();
    EXPECT_EQ(firstDifference(documentOf(*p.project), now), "");
}

TEST(WallPanelCommands, theMiddleHandleHasNoExtension) {
    WallsProject p;
    CObjPointer<CWall> wall = p.addWall({0, 0}, {4, 0});
    p.settle();
    p.commands->setHandleExtension(wall, 1, 0.5f);
    p.endPass();
    EXPECT_FALSE(p.stack().canUndo());
    EXPECT_EQ(wall->getHandleExtension(0), 0.0f);
    EXPECT_EQ(wall->getHandleExtension(1), 0.0f);
}

// Split by a wall ending against its middle, or merged with the wall that continues it, a wall's
// windows stay in the wall that holds them, whichever way the walls run.
TEST(WallPanelCommands, splittingAndMergingWallsKeepTheirWindowsInTheWallHoldingThem) {
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "drawn from 4 to 0" : "drawn from 0 to 4");
        WallsProject p;
        CObjPointer<CWall> through = reversed ? p.addWall({4, 0}, {0, 0}) : p.addWall({0, 0}, {4, 0});
        // At 0.5 to 1.5 and 2.5 to 3.5 of the plan whichever way the wall runs.
        CObjPointer<COpening> window = p.addWindow(through, reversed ? 2.5f : 0.5f);
        CObjPointer<COpening> far = p.addWindow(through, reversed ? 0.5f : 2.5f);
        p.settle();
        ASSERT_EQ(window->getPanelHost(), through.get());

        CObjPointer<CWall> stem = CWall::createEmptyWall(p.ground, Ogre::Vector3(2.0f, 3.0f, 0.0f), 2.5f, 0.2f);
        const std::string before = documentOf(*p.project);
        p.commands->addProductToSpatialStructure(stem.get(), p.ground, false);
        stem->moveXYControlTo(2, CXPoint(2.0f, 0.1f), false);
        p.commands->updateAllRoomDatabasesIfRequired();
        ASSERT_EQ(p.walls().size(), 3u);
        for (const auto& [panel, from, to] : {std::tuple{window, 0.0f, 2.0f}, std::tuple{far, 2.0f, 4.0f}}) {
            const auto* host = dynamic_cast<const CWall*>(panel->getPanelHost());
            ASSERT_NE(host, nullptr);
            EXPECT_EQ(panel->getPanelHosts().size(), 1u);
            EXPECT_NEAR(spanOf(*host).first, from, 0.11f);
            EXPECT_NEAR(spanOf(*host).second, to, 0.11f);
        }
        p.expectUndoneAndRedone(before);

        // Removing the stem lets the two pieces merge again: both windows in the one wall left.
        p.commands->removeProductFromSpatialStructure(stem.get(), false);
        p.ground->invalidateWallConnections(EWT_StoreyWall);
        p.commands->updateAllRoomDatabasesIfRequired();
        ASSERT_EQ(p.walls().size(), 1u);
        const CWall* merged = p.walls().front().get();
        EXPECT_EQ(window->getPanelHost(), merged);
        EXPECT_EQ(far->getPanelHost(), merged);
        EXPECT_EQ(merged->getPanels().size(), 2u);
    }
}

TEST(WallPanelCommands, aLoneOpeningIsNotSnapped) {
    WallsProject p;
    CObjPointer<COpening> opening = COpening::createEmptyOpening(p.ground, 1.0f, Ogre::Vector3(1, 0, 0), 0.2f);
    p.ground->addProduct(opening.get());
    ASSERT_EQ(p.ground->getProducts().size(), 1u);
    EXPECT_FALSE(p.commands->snapPanelIntoHost(CObjPointer<CPanel>(opening.get()), nullptr, true));
    EXPECT_FALSE(p.commands->snapAndInsertPanelIntoHost(CObjPointer<CPanel>(opening.get()), false));
    p.endPass();
    EXPECT_FALSE(p.stack().canUndo());
}

// An opening 0.3 thick across a 0.3 m and a 0.1 m wall lying face to face is centred on the
// 0.3 m wall's mid-plane.
TEST(WallPanelCommands, anOpeningAcrossTwoWallsIsCentredInTheWallOfItsThickness) {
    WallsProject p;
    CObjPointer<CWall> thick = p.addWall({0, 0}, {4, 0}, 0.3f);
    CObjPointer<CWall> thin = p.addWall({0, 0.2f}, {4, 0.2f}, 0.1f);
    CObjPointer<COpening> opening = COpening::createEmptyOpening(p.ground, 1.0f, Ogre::Vector3(1, 0.1f, 0), 0.3f);
    p.ground->addProduct(opening.get());
    thin->setPanelLinked(opening.get(), true);
    thick->setPanelLinked(opening.get(), true);
    ASSERT_EQ(opening->getPanelHosts().size(), 2u);
    p.commands->adjustPanelPosition(CObjPointer<CPanel>(opening.get()));
    EXPECT_NEAR(opening->getLocation().y, 0.0f, 1e-4f);
    EXPECT_NEAR(opening->getLocation().x, 1.0f, 1e-4f);
}

TEST(WallPanelCommands, theFallbackHostTakesAPanelNoOtherHostTakes) {
    WallsProject p;
    CObjPointer<CWall> wall = p.addWall({0, 0}, {4, 0});
    CObjPointer<CWall> away = p.addWall({0, 5}, {4, 5});
    CObjPointer<COpening> opening = COpening::createEmptyOpening(p.ground, 1.0f, Ogre::Vector3(1, 0, 0), 0.2f);
    p.ground->addProduct(opening.get());
    EXPECT_TRUE(p.commands->insertPanelIntoAllPanelHosts(CObjPointer<CPanel>(opening.get()), nullptr));
    EXPECT_EQ(opening->getPanelHost(), wall.get());
    p.commands->removePanelFromAllPanelHosts(CObjPointer<CPanel>(opening.get()));
    opening->moveTo(Ogre::Vector3(1, 2, 0), false);
    EXPECT_FALSE(p.commands->insertPanelIntoAllPanelHosts(CObjPointer<CPanel>(opening.get()), nullptr));
    EXPECT_TRUE(p.commands->insertPanelIntoAllPanelHosts(CObjPointer<CPanel>(opening.get()),
                                                         CObjPointer<CProduct>(away.get())));
    EXPECT_EQ(opening->getPanelHost(), away.get());
}

// Distributing needs three panels of one wall, or the wall selected with them; wall panels of one
// group must all lie on the same face.
TEST(WallPanelCommands, distributingNeedsThreePanelsOnOneFaceOrTheirWallSelected) {
    WallsProject p;
    CObjPointer<CWall> wall = p.addWall({0, 0}, {10, 0}, 0.3f);
    std::vector<CObjPointer<COpening>> openings;
    for (float x : {1.0f, 4.0f})
        openings.push_back(p.addWindow(wall, x));
    p.settle();
    p.select({openings[0].get(), openings[1].get()});
    EXPECT_FALSE(p.commands->canDistributePanels());
    p.select({wall.get()});
    EXPECT_TRUE(p.commands->canDistributePanels());
    std::vector<float> fillingOffsets;
    for (const auto& opening : openings) {
        ASSERT_EQ(opening->getFillings().size(), 1u);
        fillingOffsets.push_back(opening->getFillings()[0]->get2DBound().origin.x - opening->get2DBound().origin.x);
    }
    ASSERT_TRUE(p.commands->distributePanels(EDistributePanelsMode(1)));
    // The free length is 10: the centres at a third and two thirds of it, each window with them.
    EXPECT_NEAR(openings[0]->getLocation().x + 0.5f, 10.0f / 3.0f, 1e-4f);
    EXPECT_NEAR(openings[1]->getLocation().x + 0.5f, 20.0f / 3.0f, 1e-4f);
    for (size_t i = 0; i < openings.size(); ++i)
        EXPECT_NEAR(openings[i]->getFillings()[0]->get2DBound().origin.x - openings[i]->get2DBound().origin.x,
                    fillingOffsets[i], 1e-4f);
    EXPECT_FALSE(p.commands->distributePanels(EDistributePanelsMode(2))) << "no such mode";

    // Three wall panels, the last turned onto the other face.
    p.project->getSelection()->deselectAll();
    std::vector<CObjPointer<CWallPanel>> panels;
    for (float x : {1.0f, 4.0f, 8.0f}) {
        CObjPointer<CWallPanel> panel = CWallPanel::createEmptyWallPanel(p.ground, 1.0f, Ogre::Vector3(x, 0.15f, 0), 0.02f);
        ASSERT_TRUE(panel);
        p.ground->addProduct(panel.get());
        wall->setPanelLinked(panel.get(), true);
        panels.push_back(panel);
    }
    p.select({panels[0].get(), panels[1].get(), panels[2].get()});
    EXPECT_TRUE(p.commands->canDistributePanels());
    panels[2]->orientTo(Ogre::Quaternion(Ogre::Radian(Ogre::Math::PI), Ogre::Vector3::UNIT_Z));
    EXPECT_FALSE(p.commands->canDistributePanels());
    EXPECT_FALSE(p.commands->distributePanels(EDistributePanelsMode(0)));
}

// A door stays in its storey whatever its height; a chair goes to the storey its height lies in.
TEST(WallPanelCommands, onlyProductsThatMayChangeStoreyAreMovedToTheStoreyTheyStandIn) {
    WallsProject p;
    CBuilding* building = p.ground->getMyBuilding();
    CObjPointer<CBuildingStorey> upperStorey(new CBuildingStorey(building, true, 3.2f));
    building->addProduct(upperStorey.get());
    CObjPointer<CFurniture> chair = p.addFurniture();
    CObjPointer<CDoor> door(new CDoor(p.ground, true));
    p.ground->addProduct(door.get());
    for (CProduct* product : {static_cast<CProduct*>(chair.get()), static_cast<CProduct*>(door.get())})
        product->moveTo(Ogre::Vector3(1, 1, 4.0f), false);
    EXPECT_FALSE(p.commands->insertProductIntoAppropriateBuildingStorey(door.get()));
    EXPECT_EQ(door->getParent(), p.ground);
    EXPECT_TRUE(p.commands->insertProductIntoAppropriateBuildingStorey(chair.get()));
    EXPECT_EQ(chair->getParent(), upperStorey.get());
    EXPECT_NEAR(CProduct::get3DTransform(chair.get(), nullptr).getTrans().z,
                CProduct::get3DTransform(p.ground, nullptr).getTrans().z + 4.0f, 1e-4f)
        << "the chair keeps its place";
    p.stack().closeImplicitGroup();
    p.stack().undo();
    EXPECT_EQ(chair->getParent(), p.ground);
}

// The automatic dimensions tying a panel to a wall it left go one per call; other dimensions stay.
TEST(WallPanelCommands, anAutomaticDimensionToAHostThePanelLeftIsRemovedOnePerCall) {
    WallsProject p;
    CObjPointer<CWall> wall = p.addWall({0, 0}, {4, 0});
    CObjPointer<COpening> window = p.addWindow(wall, 1.0f);
    const auto tie = [&](bool automatic) {
        CObjPointer<CMeasurement> dimension =
            CMeasurement::createEmptyMeasurement(p.ground, Ogre::Vector3::ZERO, 1.0f, PLAN_VIEW);
        dimension->getLimit(0)->setProductBinding(window.get(), 0);
        dimension->getLimit(1)->setProductBinding(wall.get(), 0);
        const uint64_t flags = dimension->getOptionFlags();
        dimension->setOptionFlags(automatic ? flags | CMeasurement::OF_AutomaticDimension
                                            : flags & ~uint64_t(CMeasurement::OF_AutomaticDimension));
        p.ground->addProduct(dimension.get());
        return dimension;
    };
    CObjPointer<CMeasurement> byUser = tie(false), first = tie(true), second = tie(true);
    p.settle();
    const CCommands::Products oldHosts{CObjPointer<CProduct>(wall.get())};
    EXPECT_FALSE(p.commands->removePanelAutodimensionsAfterHostChanged(CObjPointer<CPanel>(window.get()), oldHosts))
        << "the window is still in the wall";
    p.commands->removePanelFromHost(CObjPointer<CPanel>(window.get()), CObjPointer<CProduct>(wall.get()));
    ASSERT_TRUE(p.commands->removePanelAutodimensionsAfterHostChanged(CObjPointer<CPanel>(window.get()), oldHosts));
    const auto present = [&](const CObjPointer<CMeasurement>& d) { return d->getParent() == p.ground; };
    EXPECT_TRUE(present(byUser));
    EXPECT_EQ(int(present(first)) + int(present(second)), 1) << "one per call";
    ASSERT_TRUE(p.commands->removePanelAutodimensionsAfterHostChanged(CObjPointer<CPanel>(window.get()), oldHosts));
    EXPECT_FALSE(present(first) || present(second));
    EXPECT_FALSE(p.commands->removePanelAutodimensionsAfterHostChanged(CObjPointer<CPanel>(window.get()), oldHosts));
    EXPECT_TRUE(present(byUser));
}

// Edits whose joints are rebuilt, each made thirty times over in fresh projects (so the walls
// meet in ever other orders of their random identifiers): undone, the document before comes back
// and redone, the document after, byte for byte, cycle after cycle.
TEST(WallPanelCommands, editsThatRebuildJointsRedoToTheSameBytes) {
    struct Case {
        const char* name;
        std::function<void(WallsProject&)> build;
        std::function<bool(WallsProject&)> edit;
    };
    const auto twoRooms = [](WallsProject& p) {
        for (const auto& [from, to] : std::vector<std::pair<CXPoint, CXPoint>>{
                 {{0, 0}, {3, 0}}, {{3, 0}, {8, 0}}, {{8, 0}, {8, 4.1f}}, {{8, 4.1f}, {3, 4.1f}},
                 {{3, 4.1f}, {0, 4.1f}}, {{0, 4.1f}, {0, 0}}, {{3, 0}, {3, 4.1f}}})
            p.addWall(from, to);
    };
    const Case cases[] = {
        {"the wall between two rooms deleted", twoRooms,
         [](WallsProject& p) {
             const std::vector<CObjPointer<CWall>> walls = p.walls();
             for (const auto& wall : walls)
                 if (std::fabs(wall->getXYHandleLocation(0).x - 3.0f) < 1e-3f &&
                     std::fabs(wall->getXYHandleLocation(2).x - 3.0f) < 1e-3f)
                     p.select({wall.get()});
             return p.commands->deleteSelection(EDSF_None);
         }},
        {"a T drawn into a wall holding two windows",
         [](WallsProject& p) {
             CObjPointer<CWall> through = p.addWall({0, 0}, {4, 0});
             p.addWindow(through, 0.9f);
             p.addWindow(through, 3.1f);
         },
         [](WallsProject& p) {
             p.commands->beginUndoGrouping();
             CObjPointer<CWall> stem = CWall::createEmptyWall(p.ground, Ogre::Vector3(2.0f, 3.0f, 0.0f), 2.5f, 0.2f);
             const bool added = p.commands->addProductToSpatialStructure(stem.get(), p.ground, false);
             stem->moveXYControlTo(2, CXPoint(2.0f, 0.1f), false);
             p.ground->invalidateWallConnections(EWT_StoreyWall);
             p.commands->updateAllRoomDatabasesIfRequired();
             p.commands->setActionName("Create Wall");
             p.commands->endUndoGrouping(added);
             return added;
         }},
    };
    for (const Case& c : cases)
        for (int run = 0; run < 30; ++run) {
            SCOPED_TRACE(testing::Message() << c.name << ", run " << run);
            WallsProject p;
            c.build(p);
            p.settle();
            const auto refresh = [&] {
                p.project->update(true, false, {});
                p.commands->updateAllRoomDatabasesIfRequired();
                p.endPass();
            };
            const std::string before = documentOf(*p.project);
            ASSERT_TRUE(c.edit(p));
            refresh();
            const std::string after = documentOf(*p.project);
            ASSERT_NE(after, before);
            // Again and again in the same project: the refresh after each undo or redo must leave
            // the step to redo or undo next.
            for (int cycle = 0; cycle < 3; ++cycle) {
                SCOPED_TRACE(cycle);
                ASSERT_TRUE(p.stack().canUndo());
                p.stack().undo();
                refresh();
                ASSERT_EQ(firstDifference(documentOf(*p.project), before), "");
                ASSERT_TRUE(p.stack().canRedo());
                p.stack().redo();
                refresh();
                ASSERT_EQ(firstDifference(documentOf(*p.project), after), "");
            }
        }
}

// A window moved in the plan from one wall onto another loses, at the end of the move, the
// automatic dimension that tied it to the wall it left; undo gives the dimension back.
TEST(WallPanelCommands, aWindowMovedToAnotherWallLosesItsAutomaticDimensionToTheOldOne) {
    WallsProject p;
    CObjPointer<CWall> wall = p.addWall({0, 0}, {4, 0});
    p.addWall({0, 3}, {4, 3});
    CObjPointer<COpening> window = p.addWindow(wall, 1.0f);
    CObjPointer<CMeasurement> dimension =
        CMeasurement::createEmptyMeasurement(p.ground, Ogre::Vector3::ZERO, 1.0f, PLAN_VIEW);
    dimension->getLimit(0)->setProductBinding(window.get(), 0);
    dimension->getLimit(1)->setProductBinding(wall.get(), 0);
    dimension->setOptionFlags(dimension->getOptionFlags() | CMeasurement::OF_AutomaticDimension);
    p.ground->addProduct(dimension.get());
    p.settle();
    ASSERT_EQ(window->getPanelHost(), wall.get());
    COperationData* data = p.controller->getOperationData();
    p.commands->beginUndoGrouping();
    p.commands->createUndoForProductPlacement(window.get(), false);
    ASSERT_TRUE(data->beginOperation({CObjPointer<CProduct>(window.get())}, EOper_PlanMove, 0, false, nullptr));
    Ogre::Matrix4 move = Ogre::Matrix4::IDENTITY;
    move.setTrans(Ogre::Vector3(0.0f, 3.0f, 0.0f));
    data->changePlacementForOperatedProducts(move, move, PLAN_VIEW);
    data->endOperation();
    p.commands->setActionName("Move");
    p.commands->endUndoGrouping(true);
    p.endPass();
    EXPECT_NE(window->getPanelHost(), wall.get());
    EXPECT_EQ(dimension->getParent(), nullptr) << "the dimension to the wall it left is gone";
    p.stack().undo();
    EXPECT_EQ(dimension->getParent(), p.ground);
    EXPECT_EQ(window->getPanelHost(), wall.get());
}

// A dimension bound to a window measures the window (here its depth across the wall): the wall
// around it is no product it stretches, though the same dimension left unbound stretches the wall.
TEST(WallPanelCommands, aDimensionOfAWindowLeavesTheWallAroundItOut) {
    WallsProject p;
    CObjPointer<CWall> wall = p.addWall({0, 0}, {6, 0});
    // Drawn in the plan as the wall tool leaves it, so that it is picked there.
    wall->createRepresentation(PLAN_VIEW, 0.01f);
    wall->updatePlanViewRepresentation();
    CObjPointer<COpening> window = p.addWindow(wall, 2.0f);
    p.settle();
    CObjPointer<CMeasurement> bound =
        CMeasurement::createEmptyMeasurement(p.ground, Ogre::Vector3::ZERO, 1.0f, PLAN_VIEW);
    bound->getLimit(0)->setProductBinding(window.get(), 0);
    bound->getLimit(1)->setProductBinding(window.get(), 1);
    p.ground->addProduct(bound.get());
    const Ogre::Vector3 a = bound->getLimit(0)->getProjectedGlobalPoint(bound.get(), true);
    const Ogre::Vector3 b = bound->getLimit(1)->getProjectedGlobalPoint(bound.get(), true);
    ASSERT_GT(a.distance(b), 0.1f);
    CObjPointer<CMeasurement> free = CMeasurement::createEmptyMeasurement(p.ground, a, 1.0f, PLAN_VIEW);
    free->moveXYControlTo(1, b);
    p.ground->addProduct(free.get());
    const auto contains = [](const CCommands::Products& list, const CProduct* product) {
        return std::any_of(list.begin(), list.end(), [&](const auto& each) { return each.get() == product; });
    };
    CCommands::Products first, second, resized;
    p.commands->findMeasurementDependentProducts(free, first, second, resized);
    ASSERT_TRUE(contains(resized, wall.get())) << "both ends lie on the wall";
    p.commands->findMeasurementDependentProducts(bound, first, second, resized);
    EXPECT_FALSE(contains(resized, wall.get()));
    EXPECT_FALSE(contains(first, wall.get()) || contains(second, wall.get()));
}

TEST(WallPanelCommands, scalingByAFactorIsUndoneByItsInverseAndBadFactorsAreRefused) {
    WallsProject p;
    CObjPointer<CFurniture> table = p.addFurniture();
    // As a loaded table is: its sort height known, its axes free to change on their own.
    table->setSortHeight(table->getHeight());
    table->setOptionFlags(table->getOptionFlags() & ~uint64_t(CProduct::OF_KeepProportions));
    const float width = table->getWidth(), depth = table->getDepth();
    const std::string before = documentOf(*p.project);
    ASSERT_TRUE(p.commands->scaleProductWithFactor(CObjPointer<CProduct>(table.get()), 2.0f, EAC_Width));
    EXPECT_NEAR(table->getWidth(), 2.0f * width, 1e-5f);
    EXPECT_NEAR(table->getDepth(), depth, 1e-5f);
    p.expectUndoneAndRedone(before);
    const std::string now = documentOf(*p.project);
    for (float factor : {0.0f, -2.0f, NAN, INFINITY})
        EXPECT_FALSE(p.commands->scaleProductWithFactor(CObjPointer<CProduct>(table.get()), factor, EAC_All))
            << factor;
    p.endPass();
    EXPECT_EQ(firstDifference(documentOf(*p.project), now), "");
}

TEST(WallPanelCommands, aPastedSizeIsRoundedToTheUnitStepUnlessItsAxisIsLocked) {
    WallsProject p;
    ASSERT_TRUE(p.commands->setProjectMetricIndex(METERS));
    for (const bool locked : {false, true}) {
        CObjPointer<CFurniture> table = p.addFurniture();
        table->_setWidth(0.8049f);
        table->setSizeLock(locked ? EAC_Width : EAC_None);
        p.commands->adjustProdParamToBaseMetric(CObjPointer<CProduct>(table.get()));
        EXPECT_NEAR(table->getWidth(), locked ? 0.8049f : 0.80f, 1e-5f) << locked;
    }
}

TEST(WallPanelCommands, switchingTheCustomScaleOffIsUndoneWithItsText) {
    WallsProject p;
    ASSERT_TRUE(p.commands->setProjectCustomScale("1", "50"));
    ASSERT_TRUE(p.commands->useProjectCustomScale(true));
    EXPECT_FALSE(p.commands->useProjectCustomScale(true)) << "already in use";
    p.endPass();
    const std::string before = documentOf(*p.project);
    ASSERT_TRUE(p.commands->useProjectCustomScale(false));
    EXPECT_FALSE(p.project->isCustomScaleSet());
    p.expectUndoneAndRedone(before);
    p.stack().undo();
    EXPECT_TRUE(p.project->isCustomScaleSet());
    EXPECT_EQ(p.project->getScaleNominator(), "1");
    EXPECT_EQ(p.project->getScaleDenominator(), "50");
}

TEST(WallPanelCommands, rewritingTheUnitSystemReroundsTheDefaults) {
    WallsProject p;
    const EMetric metric = p.project->getDefaultMetricIndex();
    const float height = 2.4567f;
    p.ground->_setHeight(height);
    ASSERT_TRUE(p.commands->setProjectMetricIndex(metric));
    EXPECT_NE(p.ground->getHeight(), height);
    p.endPass();
    EXPECT_TRUE(p.stack().canUndo());
    p.stack().undo();
    EXPECT_EQ(p.ground->getHeight(), height);
}

// Undoing a representation change replays the parts' own records; the placeholder its own record
// carries is refused by every product, so none ever holds it.
TEST(WallPanelCommands, theRepresentationTypeUndoesAndRedoesThroughThePartsRecords) {
    WallsProject p;
    CObjPointer<CFurniture> chair = p.addFurniture();
    chair->addEmptyRepresentation(PLAN_VIEW)->addDrawingInfo();
    EXPECT_FALSE(p.commands->setValueForKey(chair.get(), nullptr, makePropertyKey(177, PLAN_VIEW), kPropertyPlaceholder));
    const int before = chair->getAutoRepresentationUsage(PLAN_VIEW);
    const int wanted = before == 1 ? 2 : 1;
    p.endPass();
    const std::string start = documentOf(*p.project);
    if (!p.commands->setValueForKey(chair.get(), nullptr, makePropertyKey(176, PLAN_VIEW), wanted))
        GTEST_SKIP() << "furniture keeps its representation usage";
    p.endPass();
    const std::string end = documentOf(*p.project);
    EXPECT_NE(end, start);
    p.stack().undo();
    EXPECT_EQ(chair->getAutoRepresentationUsage(PLAN_VIEW), before);
    EXPECT_EQ(firstDifference(documentOf(*p.project), start), "");
    p.stack().redo();
    EXPECT_EQ(chair->getAutoRepresentationUsage(PLAN_VIEW), wanted);
    EXPECT_EQ(firstDifference(documentOf(*p.project), end), "");
}

// Along an elevation dimension at a slant over a wall, the wall's length changes by the difference
// of the legs the storey height leaves; a diagonal shorter than that height has none.
TEST(WallPanelCommands, aSlantedElevationDimensionShorterThanTheHeightGivesNoWallChange) {
    WallsProject p;
    CObjPointer<CWall> wall = p.addWall({0, 0}, {4, 0});
    p.ground->_setHeight(2.5f);
    CObjPointer<CMeasurement> dimension =
        CMeasurement::createEmptyMeasurement(p.ground, Ogre::Vector3::ZERO, 1.0f, ELEVATION_VIEW);
    const Ogre::Vector3 anchor(0, 0, 0), moving(1, 0, 1);
    float delta = 1.0f;
    EXPECT_EQ(int(convertResizeTypeForLocalWall(wall.get(), dimension.get(), anchor, moving, 1.0f, 1.5f, delta)), 0);
    EXPECT_EQ(delta, 0.0f);
    EXPECT_EQ(int(convertResizeTypeForLocalWall(wall.get(), dimension.get(), anchor, moving, 3.0f, 4.0f, delta)), 2);
    EXPECT_NEAR(delta, std::sqrt(16.0f - 6.25f) - std::sqrt(9.0f - 6.25f), 1e-5f);
    EXPECT_EQ(int(convertResizeTypeForLocalWall(wall.get(), dimension.get(), anchor, Ogre::Vector3(0, 0, 1), 2.5f,
                                                3.0f, delta)),
              4);
    EXPECT_NEAR(delta, 0.5f, 1e-6f);
}

} // namespace
} // namespace quillotest
