// What belongs to a room: a storey whose walls, panels and objects carry the room hints the room
// database would give them, collected room by room.
#include "Core/Rooms/CRoomContentVisitor.h"

#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Tests/Rooms/RoomsTestProject.h"
#include "Tests/Walls/OpeningFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quillotest {
namespace {

// Two rooms side by side: room 1 west of a middle wall, room 2 east of it.
struct TwoRooms : RoomsProject {
    // The hints are written by hand instead of being traced from the walls, so the walls need not
    // enclose anything: there are none to the north or south. Hint 0 stands for the exterior, so
    // west faces it with side 0 and faces room 1 with side 1.
    TwoRooms() {
        west = wall({0, 0}, {0, 4}, 0, 1);
        middle = wall({4, 0}, {4, 4}, 1, 2);
        east = wall({8, 0}, {8, 4}, 2, 0);
        // The openings are given no hints here and reach a room through the wall they are linked
        // to. The door hangs on middle, whose hints are 1 and 2, and counts for both rooms; the
        // window hangs on west and counts for room 1 alone.
        door = addOpeningWithFilling(ground, ECI_Door, Ogre::Vector3(4, 1, 0));
        EXPECT_TRUE(middle->setPanelLinked(door.get(), true));
        window = addOpeningWithFilling(ground, ECI_Window, Ogre::Vector3(0, 1, 1));
        EXPECT_TRUE(west->setPanelLinked(window.get(), true));
        // Two hints put the sofa in neither room, while the table's single hint puts it in room 1.
        sofa = furniture({1, 1}, {1, 2});
        table = furniture({1, 1}, {1});
        // The lamp and the loose object both carry hint 0. What brings the lamp into room 1 is the
        // glue to west, a wall that bounds that room.
        lamp = furniture({-0.3f, 2}, {0});
        EXPECT_TRUE(west->glueObjectToElement(lamp.get(), EGBT_Back));
        loose = furniture({-2, 2}, {0});
        group = CGroup::create(ground);
        ground->addProduct(group.get());
        group->addRoomHint(2);
        // The member repeats the group's hint 2, so its absence from room 2 shows that the group
        // is collected as one product, without its members beside it.
        member = CObjPointer<CFurniture>(new CFurniture(group.get(), true));
        group->addProduct(member.get());
        member->addRoomHint(2);
        hole = addSlabOpening(ground, Ogre::Vector3(5, 1, 0), 1, 1);
        hole->setRoomHintForSide(0, 2);
        // Both ends of a dimension have to agree on a room. West has hints 0 and 1 and east has 2
        // and 0, so across falls to neither room; within has both ends on west and falls to room
        // 1.
        across = dimension(west.get(), east.get());
        within = dimension(west.get(), west.get());
        free = dimension(nullptr, nullptr);
    }
    CObjPointer<CWall> wall(CXPoint from, CXPoint to, int side0, int side1) {
        CObjPointer<CWall> made = makeWall(from, to);
        ground->addProduct(made.get());
        made->setRoomHintForWallSide(0, side0);
        made->setRoomHintForWallSide(1, side1);
        return made;
    }
    CObjPointer<CFurniture> furniture(CXPoint at, std::vector<int> hints) {
        CObjPointer<CFurniture> made = addFurniture();
        made->moveTo(Ogre::Vector3(at.x, at.y, 0), false);
        // Clearing after the move leaves just the listed hints, whatever the object carried
        // before.
        made->clearRoomHints();
        for (int hint : hints)
            made->addRoomHint(hint);
        return made;
    }
    // A null product leaves that end of the dimension unbound.
    CObjPointer<CMeasurement> dimension(CProduct* first, CProduct* second) {
        CObjPointer<CMeasurement> made = CMeasurement::createEmptyMeasurement(ground, CXPoint(), 0.01f, PLAN_VIEW);
        if (first)
            made->getLimit(0)->setProductBinding(first, 0);
        if (second)
            made->getLimit(1)->setProductBinding(second, 1);
        ground->insertProduct(made.get(), nullptr);
        return made;
    }

    CObjPointer<CWall> west, middle, east;
    CObjPointer<COpening> door, window;
    CObjPointer<CFurniture> sofa, table, lamp, loose, member;
    CObjPointer<CGroup> group;
    CObjPointer<CSlabOpening> hole;
    CObjPointer<CMeasurement> across, within, free;
};

bool holds(const CRoomContentVisitor& visitor, const CProduct* product) {
    const auto& content = visitor.getContent();
    return std::any_of(content.begin(), content.end(), [product](const CObjPointer<CProduct>& p) { return p.get() == product; });
}

TEST(CRoomContentVisitor, eachRoomHoldsWhatStandsOnlyInItAndWhatBoundsIt) {
    TwoRooms f;
    const CRoomContentVisitor exterior(f.ground, 0), room1(f.ground, 1), room2(f.ground, 2), none(nullptr, 1);
    EXPECT_TRUE(exterior.getContent().empty()) << "the exterior has no content";
    // Without a storey the content stays empty even for a room index that is otherwise valid.
    EXPECT_TRUE(none.getContent().empty());
    const struct {
        const char* name;
        const CProduct* product;
        bool in1, in2;
    } cases[] = {
        {"west wall", f.west.get(), true, false},
        {"middle wall", f.middle.get(), true, true},
        {"east wall", f.east.get(), false, true},
        {"door between the rooms", f.door.get(), true, true},
        {"window of the exterior wall", f.window.get(), true, false},
        {"sofa over two rooms", f.sofa.get(), false, false},
        {"table in room 1", f.table.get(), true, false},
        {"lamp glued outside the exterior wall", f.lamp.get(), true, false},
        {"loose object outside", f.loose.get(), false, false},
        {"group", f.group.get(), false, true},
        {"member of the group", f.member.get(), false, false},
        {"slab opening", f.hole.get(), false, true},
        {"dimension from one room's wall to the other's", f.across.get(), false, false},
        {"dimension along one wall", f.within.get(), true, false},
        {"dimension bound to nothing", f.free.get(), false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(holds(room1, c.product), c.in1) << c.name;
        EXPECT_EQ(holds(room2, c.product), c.in2) << c.name;
    }
}

TEST(CRoomContentVisitor, theRoomOfAWallSideIsThatSidesRoomOrTheLargerOfTheWalls) {
    TwoRooms f;
    // Side 0 or 1 gives the hint of that side, even when it is -1. Another side number falls back
    // to the larger hint, so 1 and 2 with side 5 give 2. Two zeros with side 7 give -1, not 0: the
    // fallback does not settle for the exterior.
    const struct {
        int side0, side1;
        unsigned side;
        int room;
    } cases[] = {
        {1, 2, 0, 1}, {1, 2, 1, 2}, {0, 3, 0, 3}, {1, 2, 5, 2}, {0, 0, 0, 0}, {0, 0, 7, -1}, {-1, 0, 0, -1},
    };
    for (const auto& c : cases) {
        // One wall serves all the cases, so both hints are set anew before the visitor reads them.
        f.middle->setRoomHintForWallSide(0, c.side0);
        f.middle->setRoomHintForWallSide(1, c.side1);
        const CRoomContentVisitor visitor(f.ground, f.middle, c.side);
        EXPECT_EQ(visitor.getRoomIndex(), c.room) << c.side0 << " " << c.side1 << " side " << c.side;
    }
    EXPECT_EQ(CRoomContentVisitor(f.ground, CObjPointer<CWall>(), 0).getRoomIndex(), -1);
}

// A panel belongs to the room through every wall hosting it: a wall panel on the outer face of the
// room's outer wall does, one on a wall of another room's storey does not.
TEST(CRoomContentVisitor, aPanelBelongsThroughItsHostsOnItsOwnStorey) {
    TwoRooms f;
    const CRoomContentVisitor room1(f.ground, 1);
    EXPECT_FALSE(room1.doesPanelBelongToRoom(nullptr));
    EXPECT_FALSE(room1.doesPanelBelongToRoom(f.hole.get())) << "a slab opening has no walls";
    EXPECT_TRUE(room1.doesPanelBelongToRoom(f.window.get()));
    EXPECT_TRUE(room1.doesPanelBelongToRoom(f.door.get()));
    EXPECT_FALSE(CRoomContentVisitor(f.ground, 2).doesPanelBelongToRoom(f.window.get()));
    // It stands between west and middle but is linked to no wall, and position alone does not make
    // a panel part of the room.
    CObjPointer<COpening> unhosted = addOpening(f.ground, Ogre::Vector3(2, 2, 0));
    EXPECT_FALSE(room1.doesPanelBelongToRoom(unhosted.get()));
}

} // namespace
} // namespace quillotest
