// Automatic floors and ceilings follow the rooms through wall edits on the real undo stack: each
// edit with its slabs is one step, and undo and redo give the documents before and after it.
#include "Core/Rooms/CRoomSlab.h"

#include "Core/Materials/CTextureTransform.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Tests/Rooms/RoomsTestProject.h"
#include "Tests/Walls/OpeningFixtures.h"

#include <gtest/gtest.h>

namespace quillotest {
namespace {

std::vector<CObjPointer<CRoomSlab>> slabsOf(CBuildingStorey* storey, ERoomSlabType type) {
    std::vector<CObjPointer<CRoomSlab>> found;
    for (const auto& product : storey->getProducts())
        if (product && product->isKindOf(ECI_RoomSlab) && static_cast<CRoomSlab*>(product.get())->getSlabType() == type)
            found.emplace_back(static_cast<CRoomSlab*>(product.get()));
    return found;
}

double contourArea(const CRoomSlab& slab) {
    const CPolyContour* contour = slab.getContour();
    return contour ? areaOf(*contour) : 0.0;
}

// Undoing the last step gives `before`, an update then records nothing, and redoing gives the
// document after the step.
void expectOneStepUndoneAndRedone(RoomsProject& p, const std::string& before) {
    const std::string after = documentOf(*p.project);
    ASSERT_TRUE(p.stack().canUndo());
    p.stack().undo();
    EXPECT_FALSE(p.stack().canUndo()) << "the edit and its slabs are one step";
    p.rooms();
    p.commands->updateAllRoomDatabasesIfRequired();
    p.endPass();
    EXPECT_FALSE(p.stack().canUndo()) << "an update after the undo records nothing";
    ASSERT_TRUE(p.stack().canRedo()) << "and keeps the redo";
    EXPECT_TRUE(documentOf(*p.project) == before) << "the document before the step";
    p.stack().redo();
    p.rooms();
    EXPECT_TRUE(documentOf(*p.project) == after) << "the document after the step";
}

TEST(AutoSlabs, aRoomGetsOneFloorAtTheStoreyBottomAndOneCeilingAtItsTop) {
    RoomsProject p;
    EXPECT_TRUE(slabsOf(p.ground, ERST_Floor).empty()) << "no walls, no slab";
    p.square(0, 0, 4);
    p.rooms();
    const auto floors = slabsOf(p.ground, ERST_Floor);
    const auto ceilings = slabsOf(p.ground, ERST_Ceiling);
    ASSERT_EQ(floors.size(), 1u);
    ASSERT_EQ(ceilings.size(), 1u);
    EXPECT_TRUE(floors[0]->isAutomatic());
    EXPECT_NEAR(contourArea(*floors[0]), 3.8 * 3.8, 1e-3);
    EXPECT_NEAR(contourArea(*ceilings[0]), 3.8 * 3.8, 1e-3);
    EXPECT_FLOAT_EQ(floors[0]->getLocation().z, 0.0f);
    EXPECT_FLOAT_EQ(ceilings[0]->getLocation().z, p.ground->getHeight());
    // With no slab to copy from, the project's floor and ceiling tile size.
    const CXSize& tile = p.project->getDefSurfaceMaterialSize();
    for (const CRoomSlab* slab : {floors[0].get(), ceilings[0].get()}) {
        EXPECT_FLOAT_EQ(slab->getMaterialTransform(0).m_tileSizeU, tile.width * 0.01f);
        EXPECT_FLOAT_EQ(slab->getMaterialTransform(0).m_tileSizeV, tile.height * 0.01f);
    }
    // Another update changes nothing.
    p.ground->invalidateAutoSlabs();
    p.commands->updateAllRoomDatabasesIfRequired();
    p.endPass();
    EXPECT_FALSE(p.stack().canUndo());
    EXPECT_EQ(slabsOf(p.ground, ERST_Floor).size(), 1u);
}

// A door stands upright in its wall: its face is no hole in the plan. A slab opening is one.
TEST(AutoSlabs, aSlabOpeningCutsTheCeilingAndADoorInAWallDoesNot) {
    RoomsProject p;
    const auto walls = p.square(0, 0, 4);
    CObjPointer<COpening> door = addOpeningWithFilling(p.ground, ECI_Door, Ogre::Vector3(1, 0, 0));
    ASSERT_TRUE(walls[0]->setPanelLinked(door.get(), true));
    p.settle();
    auto ceilings = slabsOf(p.ground, ERST_Ceiling);
    ASSERT_EQ(ceilings.size(), 1u);
    EXPECT_NEAR(contourArea(*ceilings[0]), 3.8 * 3.8, 1e-3) << "the door leaves the ceiling whole";
    addSlabOpening(p.ground, Ogre::Vector3(2, 2, p.ground->getHeight()), 1, 1);
    p.ground->invalidateAutoSlabs();
    p.settle();
    ceilings = slabsOf(p.ground, ERST_Ceiling);
    ASSERT_EQ(ceilings.size(), 1u);
    EXPECT_NEAR(contourArea(*ceilings[0]), 3.8 * 3.8 - 1.0, 1e-3) << "the slab opening cuts it";
}

TEST(AutoSlabs, aShrinkingRoomKeepsItsFloorReshapedInTheStepOfTheWallMove) {
    RoomsProject p;
    const auto walls = p.square(0, 0, 4);
    p.rooms();
    const CObjPointer<CRoomSlab> floor = slabsOf(p.ground, ERST_Floor).at(0);
    const std::string before = documentOf(*p.project);
    p.gesture("Move Wall", [&] {
        for (const auto& wall : walls)
            p.commands->createUndoForWallPlacementAndControls(wall);
        walls[1]->moveXYControlTo(1, CXPoint(3, 2), false);
        walls[1]->invalidateWallConnections();
    });
    const auto floors = slabsOf(p.ground, ERST_Floor);
    ASSERT_EQ(floors.size(), 1u);
    EXPECT_EQ(floors[0].get(), floor.get()) << "the same floor, reshaped";
    EXPECT_NEAR(contourArea(*floor), 2.8 * 3.8, 1e-3);
    EXPECT_STREQ(p.stack().undoActionName(), "Move Wall");
    expectOneStepUndoneAndRedone(p, before);
    EXPECT_NEAR(contourArea(*slabsOf(p.ground, ERST_Floor).at(0)), 2.8 * 3.8, 1e-3);
}

TEST(AutoSlabs, removingTheWallBetweenTwoRoomsKeepsTheFloorThatOverlapsTheMergedRoomMost) {
    RoomsProject p;
    p.existing({0, 0}, {8, 0});
    p.existing({8, 0}, {8, 4});
    p.existing({8, 4}, {0, 4});
    p.existing({0, 4}, {0, 0});
    const CObjPointer<CWall> middle = p.existing({3, 0}, {3, 4});
    ASSERT_EQ(p.rooms().getRoomsCount(), 3);
    auto floors = slabsOf(p.ground, ERST_Floor);
    ASSERT_EQ(floors.size(), 2u);
    const CObjPointer<CRoomSlab> larger =
        contourArea(*floors[0]) > contourArea(*floors[1]) ? floors[0] : floors[1];
    const std::vector<CObjPointer<CRoomSlab>> both = floors;
    p.gesture("Delete", [&] { p.commands->removeProductFromSpatialStructure(middle.get(), false); });
    ASSERT_EQ(p.rooms().getRoomsCount(), 2);
    floors = slabsOf(p.ground, ERST_Floor);
    ASSERT_EQ(floors.size(), 1u);
    EXPECT_EQ(floors[0].get(), larger.get());
    EXPECT_NEAR(contourArea(*floors[0]), 7.8 * 3.8, 1e-3);
    // The joints that undo and redo give the split and merged walls differ from the first ones
    // in the last digits of their points and angles, so the documents are not compared; the
    // slabs are what this step is about.
    ASSERT_TRUE(p.stack().canUndo());
    p.stack().undo();
    EXPECT_FALSE(p.stack().canUndo());
    EXPECT_EQ(p.rooms().getRoomsCount(), 3);
    EXPECT_EQ(slabsOf(p.ground, ERST_Floor), both) << "undo gives both floors back";
    p.endPass();
    ASSERT_TRUE(p.stack().canRedo());
    p.stack().redo();
    p.rooms();
    floors = slabsOf(p.ground, ERST_Floor);
    ASSERT_EQ(floors.size(), 1u);
    EXPECT_EQ(floors[0].get(), larger.get());
    EXPECT_NEAR(contourArea(*floors[0]), 7.8 * 3.8, 1e-3);
}

// A user's floor takes the room's place where it covers all of it; where it covers a part, the
// automatic floor keeps the room's shape and its contour leaves the user's floor out.
TEST(AutoSlabs, theUsersFloorsAreLeftOutOfTheAutomaticOnes) {
    const struct {
        const char* name;
        CXRect userFloor;
        size_t automaticFloors;
        double automaticArea;
    } cases[] = {
        {"covering the room", CXRect(-1, -1, 6, 6), 0, 0.0},
        {"covering a corner", CXRect(0, 0, 1.1f, 1.1f), 1, 3.8 * 3.8 - 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RoomsProject p;
        p.square(0, 0, 4);
        p.rooms();
        const std::string before = documentOf(*p.project);
        auto shape = std::make_shared<CXBezierPath>();
        shape->appendBezierPathWithRect(c.userFloor);
        CObjPointer<CRoomSlab> user =
            CRoomSlab::createSlabFromShape(p.ground, ERST_Floor, Ogre::Vector3(0, 0, 0), shape);
        ASSERT_TRUE(user);
        p.gesture("Create Floor", [&] {
            p.commands->addProductToSpatialStructure(user.get(), p.ground, false);
            user->invalidateDependentModels();
        });
        std::vector<CObjPointer<CRoomSlab>> automatic;
        for (const auto& floor : slabsOf(p.ground, ERST_Floor))
            if (floor->isAutomatic())
                automatic.push_back(floor);
        ASSERT_EQ(automatic.size(), c.automaticFloors);
        if (!automatic.empty()) {
            EXPECT_NEAR(contourArea(*automatic[0]), c.automaticArea, 1e-3);
        }
        EXPECT_EQ(slabsOf(p.ground, ERST_Ceiling).size(), 1u) << "a floor leaves the ceiling alone";
        expectOneStepUndoneAndRedone(p, before);
    }
}

TEST(AutoSlabs, anAutomaticSlabIsNotTurnedMirroredOrEditedPointByPoint) {
    RoomsProject p;
    p.square(0, 0, 4);
    p.rooms();
    const CObjPointer<CRoomSlab> floor = slabsOf(p.ground, ERST_Floor).at(0);
    EXPECT_FALSE(floor->canRotate());
    EXPECT_FALSE(floor->canFlipXY());
    EXPECT_FALSE(floor->canFlipSides());
    const std::string shape = floor->getShape(PLAN_VIEW)->getText(false);
    EXPECT_EQ(floor->moveXYControlTo(0, CXPoint(-5, -5), nullptr), 0);
    EXPECT_EQ(floor->insertXYControlTo(1, CXPoint(-5, -5)), 1);
    floor->removeXYControl(0);
    EXPECT_EQ(floor->getShape(PLAN_VIEW)->getText(false), shape);
    EXPECT_FALSE(floor->doesProductHaveRectDots(PLAN_VIEW));
    EXPECT_FALSE(floor->doesProductHaveContourDots(PLAN_VIEW));
    EXPECT_FALSE(floor->isMovedOrResizedByMeasurement());
    EXPECT_EQ(floor->getInstanceSortingWeight(), -1);
    // A floor may show its rendered picture in the plan, a ceiling may not.
    EXPECT_TRUE(floor->canUseAutoRepresentation(PLAN_VIEW, 1));
    EXPECT_FALSE(slabsOf(p.ground, ERST_Ceiling).at(0)->canUseAutoRepresentation(PLAN_VIEW, 1));
}

} // namespace
} // namespace quillotest
