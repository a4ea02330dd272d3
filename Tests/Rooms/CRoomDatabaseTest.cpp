// Rooms traced from the walls of a storey: the regions, the hints the walls and room objects take
// from them, and how they follow wall edits that are undone and redone.
#include "Core/Rooms/CRoomDatabase.h"

#include "Core/Rooms/CRoomObject.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/Walls/CWallPanel.h"
#include "Tests/Rooms/RoomsTestProject.h"
#include "Tests/Walls/OpeningFixtures.h"

#include <gtest/gtest.h>

namespace quillotest {
namespace {

constexpr double kOuter = 4.2 * 4.2;  // a 4 m square of 0.2 m walls, outside
constexpr double kInner = 3.8 * 3.8;  // and inside

struct HintRecorder : CRoomObject {};

int interiorSide(const CWall& wall) { return wall.getRoomHint(0) >= 1 ? 0 : 1; }

TEST(CRoomDatabase, aStoreyWithoutWallsHasOneEmptyRegionThatNothingMeets) {
    RoomsProject p;
    CRoomDatabase& rooms = p.rooms();
    ASSERT_EQ(rooms.getRoomsCount(), 1);
    EXPECT_TRUE(rooms.getRoomContour(0, false)->isEmpty());
    EXPECT_EQ(rooms.getRoomContour(1, false), nullptr);
    EXPECT_EQ(rooms.getRoomContour(-1, false), nullptr);
    HintRecorder object;
    EXPECT_EQ(rooms.getRoomIdx(CXRect(1, 1, 1, 1), false, &object), ERH_Exterior);
    EXPECT_EQ(object.getRoomHints(), std::vector<ERoomHint>{ERH_Exterior});
    ASSERT_NE(p.ground->getStoreyWallsContour(), nullptr);
    EXPECT_TRUE(p.ground->getStoreyWallsContour()->isEmpty());
}

TEST(CRoomDatabase, fourJoinedWallsMakeTheExteriorAndOneRoomWithTheirSidesFacingThem) {
    RoomsProject p;
    const auto walls = p.square(0, 0, 4);
    CRoomDatabase& rooms = p.rooms();
    ASSERT_EQ(rooms.getRoomsCount(), 2);
    EXPECT_NEAR(p.roomArea(0), kOuter, 1e-3);
    EXPECT_NEAR(p.roomArea(1), kInner, 1e-3);
    const int inside = interiorSide(*walls[0]);
    for (const auto& wall : walls) {
        EXPECT_EQ(wall->getRoomHint(unsigned(inside)), 1);
        EXPECT_EQ(wall->getRoomHint(unsigned(1 - inside)), 0);
    }
    // The storey's contours: the ring of the walls and their outline.
    ASSERT_NE(p.ground->getStoreyWallsContour(), nullptr);
    EXPECT_NEAR(areaOf(*p.ground->getStoreyWallsContour()), kOuter - kInner, 1e-3);
    EXPECT_NEAR(areaOf(*p.ground->getStoreyWallsExternalContour()), kOuter, 1e-3);
    EXPECT_NEAR(areaOf(*p.ground->getAllWallsContour()), kOuter - kInner, 1e-3);
}

// A damaged joint that names its neighbour only one way ends the walk round the room instead of
// looping or crashing; joining the walls again brings the room back.
TEST(CRoomDatabase, aOneWayJointEndsTheWalkAndRejoiningBringsTheRoomBack) {
    RoomsProject p;
    const auto walls = p.square(0, 0, 4);
    ASSERT_EQ(p.rooms().getRoomsCount(), 2);
    // The second wall forgets the first; the first still names the second at its end.
    walls[1]->getConnection(false).disconnectAll();
    ASSERT_TRUE(walls[0]->getConnection(true).hasNeighbour());
    CRoomDatabase* database = p.ground->getRoomDatabase();
    database->invalidateRooms();
    database->updateIfRequired(false);
    ASSERT_GE(database->getRoomsCount(), 1);
    ASSERT_NE(database->getRoomContour(0, false), nullptr);
    p.ground->invalidateWallConnections(EWT_StoreyWall);
    p.settle();
    ASSERT_EQ(p.rooms().getRoomsCount(), 2);
    EXPECT_NEAR(p.roomArea(1), kInner, 1e-3);
}

TEST(CRoomDatabase, aClosedGroupInsideARoomCutsAHoleAndMakesARoomOfItsOwn) {
    RoomsProject p;
    p.square(0, 0, 10);
    const auto island = p.square(3, 3, 4);
    CRoomDatabase& rooms = p.rooms();
    ASSERT_EQ(rooms.getRoomsCount(), 3);
    EXPECT_NEAR(p.roomArea(1), 9.8 * 9.8 - kOuter, 1e-3);
    EXPECT_NEAR(p.roomArea(2), kInner, 1e-3);
    const int inside = interiorSide(*island[0]);
    for (const auto& wall : island) {
        EXPECT_EQ(wall->getRoomHint(unsigned(inside)), 2);
        EXPECT_EQ(wall->getRoomHint(unsigned(1 - inside)), 1) << "the island's outer side faces room 1";
    }
    // A second group beside the first widens the exterior instead.
    p.square(20, 0, 4);
    EXPECT_EQ(p.rooms().getRoomsCount(), 4);
    EXPECT_NEAR(p.roomArea(0), 10.2 * 10.2 + kOuter, 1e-3);
}

// The exterior of separate groups is their union whether their bounds lie apart or overlap, and a
// group inside a room is found as its island among them.
TEST(CRoomDatabase, separateGroupsJoinTheExteriorWhereverTheyStandAndAnIslandStaysInItsRoom) {
    const auto corner = [](RoomsProject& p) {
        // Two walls round the big square's corner, 1.8 m clear of it: their bounds hold its own.
        p.existing({12, -2}, {12, 12});
        p.existing({12, 12}, {-2, 12});
    };
    RoomsProject alone;
    corner(alone);
    const double cornerArea = alone.roomArea(0);
    ASSERT_GT(cornerArea, 4.0);

    RoomsProject p;
    p.square(30, 0, 4);
    corner(p);
    p.square(0, 0, 10);
    const auto island = p.square(3, 3, 4);
    CRoomDatabase& rooms = p.rooms();
    ASSERT_EQ(rooms.getRoomsCount(), 4);
    EXPECT_NEAR(p.roomArea(0), kOuter + cornerArea + 10.2 * 10.2, 1e-3);
    const int inside = interiorSide(*island[0]);
    const ERoomHint around = island[0]->getRoomHint(unsigned(1 - inside));
    ASSERT_GE(around, 1);
    EXPECT_NEAR(p.roomArea(around), 9.8 * 9.8 - kOuter, 1e-3);
    EXPECT_NEAR(p.roomArea(island[0]->getRoomHint(unsigned(inside))), kInner, 1e-3);
    EXPECT_NEAR(areaOf(*p.ground->getStoreyWallsExternalContour()), kOuter + cornerArea + 10.2 * 10.2, 1e-3);
}

// Walls that bound no rooms still learn where they stand; duplicated walls being placed are left
// out until they are put down.
TEST(CRoomDatabase, wallsThatBoundNoRoomTakeTheHintOfWhereTheyStand) {
    const struct {
        const char* name;
        CXPoint from, to;
        EWallType type;
        bool justDuplicated;
        ERoomHint expected;
    } cases[] = {
        {"a loft wall outside", {6, 0}, {8, 0}, EWT_LoftWall, false, 0},
        {"a loft wall inside the room", {1, 2}, {3, 2}, EWT_LoftWall, false, 1},
        {"a just-duplicated storey wall", {1, 1}, {3, 1}, EWT_StoreyWall, true, ERH_Unassigned},
        // A free wall no 3D view has shown has no mesh yet: its body tells where it stands.
        {"a free wall inside the room", {1, 2}, {3, 2}, EWT_FreeWall, false, 1},
        {"a free wall outside", {6, 0}, {8, 0}, EWT_FreeWall, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RoomsProject p;
        p.square(0, 0, 4);
        CObjPointer<CWall> wall = p.makeWall(c.from, c.to, c.type);
        wall->setJustDuplicated(c.justDuplicated);
        p.ground->addProduct(wall.get());
        p.ground->invalidateWallConnections(EWT_StoreyWall);
        EXPECT_EQ(p.rooms().getRoomsCount(), 2);
        EXPECT_EQ(wall->getRoomHint(0), c.expected);
        EXPECT_EQ(wall->getRoomHint(1), c.expected);
    }
}

TEST(CRoomDatabase, aRegionTouchingTwoRoomsIsAmbiguousAndARoomObjectLearnsBoth) {
    RoomsProject p;
    p.square(0, 0, 4);
    p.square(4, 0, 4);
    CRoomDatabase& rooms = p.rooms();
    ASSERT_EQ(rooms.getRoomsCount(), 3);
    const ERoomHint west = rooms.getRoomIdx(CXRect(1, 1, 1, 1), false, nullptr);
    const ERoomHint east = rooms.getRoomIdx(CXRect(5, 1, 1, 1), false, nullptr);
    EXPECT_EQ(west + east, 3) << "one rectangle in each room";
    EXPECT_EQ(rooms.getRoomIdx(CXRect(3.95f, 3.95f, 0.02f, 0.02f), false, nullptr), ERH_InsideWalls);
    const CXRect across(3, 1, 2, 1);
    EXPECT_EQ(rooms.getRoomIdx(across, false, nullptr), ERH_Ambiguous);
    HintRecorder object;
    EXPECT_EQ(rooms.getRoomIdx(across, false, &object), ERH_Ambiguous);
    EXPECT_EQ(object.getRoomHints(), (std::vector<ERoomHint>{1, 2})) << "rooms are asked in order";
    HintRecorder straddling;
    EXPECT_EQ(rooms.getRoomIdx(CXRect(-1, 1, 2, 1), false, &straddling), ERH_Ambiguous);
    EXPECT_EQ(straddling.getRoomHints(), (std::vector<ERoomHint>{0, west}));
    EXPECT_EQ(rooms.getRoomIdx(Ogre::Vector3(2, 2, 1)), rooms.getRoomIdx(CXRect(1, 1, 1, 1), false, nullptr));
}

TEST(CRoomDatabase, aBoxAboveTheStoreyIsAmbiguousOverTheBuildingAndUnassignedBesideIt) {
    RoomsProject p;
    p.square(0, 0, 4);
    CRoomDatabase& rooms = p.rooms();
    HintRecorder object;
    EXPECT_EQ(rooms.getRoomIdx(Ogre::AxisAlignedBox(1, 1, 0, 2, 2, 1), &object), 1);
    EXPECT_EQ(object.getRoomHints(), std::vector<ERoomHint>{1});
    EXPECT_EQ(rooms.getRoomIdx(Ogre::AxisAlignedBox(1, 1, 0, 2, 2, 50), nullptr), ERH_Ambiguous);
    EXPECT_EQ(rooms.getRoomIdx(Ogre::AxisAlignedBox(10, 10, 0, 11, 11, 50), nullptr), ERH_Unassigned);
}

// Objects standing in rooms learn them when the rooms are registered again, and forget them when
// they leave the storey.
TEST(CRoomDatabase, furnitureLearnsTheRoomsItStandsIn) {
    RoomsProject p;
    p.square(0, 0, 4);
    p.square(4, 0, 4);
    CObjPointer<CFurniture> inside = p.addFurniture();
    inside->moveTo(Ogre::Vector3(1, 1, 0), false);
    CObjPointer<CFurniture> across = p.addFurniture();
    across->moveTo(Ogre::Vector3(3.5f, 1, 0), false);
    CRoomDatabase* rooms = p.ground->getRoomDatabase();
    rooms->updateIfRequired(true);
    ASSERT_EQ(inside->getRoomHints().size(), 1u);
    EXPECT_GE(inside->getRoomHints()[0], 1);
    EXPECT_EQ(across->getRoomHints().size(), 2u) << "both rooms and nothing else";
    p.ground->removeProduct(inside.get());
    EXPECT_TRUE(inside->getRoomHints().empty());
}

// An opening widens the room its room side faces by its reveal; the part of the reveal that
// overlaps the room already must not cut a hole into it.
TEST(CRoomDatabase, anOpeningsRevealWidensTheRoomItFacesWithoutCuttingIt) {
    RoomsProject p;
    p.square(0, 0, 4);
    CObjPointer<COpening> opening = COpening::createEmptyOpening(p.ground, 1.0f, Ogre::Vector3(1, 0, 0), 0.3f);
    setElevationRect(*opening, 1.0f, 2.0f);
    p.ground->addProduct(opening.get());
    ASSERT_FLOAT_EQ(opening->getWidth(), 1.0f);
    opening->setRoomHintForSide(1, 1);
    p.ground->invalidateLevelPlanDueTo(opening.get());
    CRoomDatabase& rooms = p.rooms();
    ASSERT_EQ(rooms.getRoomsCount(), 2);
    const CPolyContour* widened = rooms.getRoomContour(1, true);
    ASSERT_NE(widened, nullptr);
    // The reveal runs 0.15 to either side of the wall's middle line, 0.25 of it beyond the room.
    EXPECT_NEAR(areaOf(*widened), kInner + 0.25, 1e-3);
    EXPECT_NEAR(p.roomArea(1), kInner, 1e-3) << "the plain contour stays";
}

// A point in a niche or an opening's reveal, inside the walls, takes the room the panel opens to;
// one inside solid floor material belongs to no room.
TEST(CRoomDatabase, aPointInANicheOrARevealTakesTheRoomThePanelOpensTo) {
    RoomsProject p;
    p.square(0, 0, 4);
    CObjPointer<COpening> opening = addOpening(p.ground, Ogre::Vector3(0.5f, 0, 0));
    opening->setRoomHintForSide(0, 0);
    opening->setRoomHintForSide(1, 1);
    CObjPointer<CWallPanel> niche = CWallPanel::createEmptyWallPanel(p.ground, 1.0f, Ogre::Vector3(2.5f, 0, 0.5f), -0.1f);
    setElevationRect(*niche, 1.0f, 1.0f);
    p.ground->addProduct(niche.get());
    niche->setRoomHintForSide(1, 1);
    auto shape = std::make_shared<CXBezierPath>();
    shape->appendBezierPathWithRect(CXRect(1, 1, 2, 2));
    CObjPointer<CRoomSlab> floor = CRoomSlab::createSlabFromShape(p.ground, ERST_Floor, Ogre::Vector3::ZERO, shape);
    p.ground->addProduct(floor.get());
    ASSERT_TRUE(floor->setThickness(0.2f));

    const struct {
        const char* name;
        Ogre::Vector3 point;
        ERoomHint expected;
    } cases[] = {
        {"in the room", {2, 2, 1}, 1},
        {"in the wall", {1.8f, 0, 1}, ERH_InsideWalls},
        {"in the niche", {3, 0.05f, 1}, 1},
        {"in the reveal, on the side of its side 1", {1, -0.05f, 1}, 1},
        {"in the reveal, on the side of its side 0", {1, 0.05f, 1}, 0},
        {"in the floor's material", {2, 2, 0.1f}, ERH_Ambiguous},
    };
    CRoomDatabase& rooms = p.rooms();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rooms.getRoomIdx(c.point), c.expected);
    }
}

// The rooms follow the walls through a gesture, its undo and its redo, with no step of their own.
TEST(CRoomDatabase, roomsFollowAWallMoveThroughUndoAndRedo) {
    RoomsProject p;
    const auto walls = p.square(0, 0, 4);
    const std::string before = documentOf(*p.project);
    p.gesture("Move Wall", [&] {
        // The east wall moves 2 m east by its middle handle, its neighbours stretching with it.
        for (const auto& wall : walls)
            p.commands->createUndoForWallPlacementAndControls(wall);
        walls[1]->moveXYControlTo(1, CXPoint(6, 2), false);
        walls[1]->invalidateWallConnections();
    });
    EXPECT_NEAR(p.roomArea(1), 5.8 * 3.8, 1e-3);
    const std::string after = documentOf(*p.project);
    ASSERT_TRUE(p.stack().canUndo());
    p.stack().undo();
    EXPECT_FALSE(p.stack().canUndo());
    EXPECT_NEAR(p.roomArea(1), kInner, 1e-3);
    EXPECT_TRUE(documentOf(*p.project) == before);
    p.commands->updateAllRoomDatabasesIfRequired();
    p.endPass();
    EXPECT_TRUE(p.stack().canRedo()) << "an update after an undo records nothing";
    p.stack().redo();
    EXPECT_NEAR(p.roomArea(1), 5.8 * 3.8, 1e-3);
    EXPECT_TRUE(documentOf(*p.project) == after);
}

} // namespace
} // namespace quillotest
