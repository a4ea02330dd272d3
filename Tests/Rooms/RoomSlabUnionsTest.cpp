// The storey's union of its floors and ceilings, which the building slabs above and below it are
// made from: made once per change of the slabs it takes, and following every such change.
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Tests/Rooms/RoomsTestProject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace quillotest {
namespace {

// A ring of four rooms round a court, as a pinwheel: a 12 m square, a 4 m square in its middle
// and four walls from the inner corners out to the outer walls.
struct RingOfRooms : RoomsProject {
    RingOfRooms() {
        building = ground->getMyBuilding();
        upper = building->createNewStorey(ground->getElevation() + ground->getHeight() + 0.2f);
        square(0, 0, 12);
        square(4, 4, 4);
        bottomSpoke = existing({4, 4}, {4, 0});
        existing({8, 4}, {12, 4});
        existing({8, 8}, {8, 12});
        existing({4, 8}, {0, 8});
        rooms();
    }
    std::vector<CRoomSlab*> slabs(ERoomSlabType type) const {
        std::vector<CRoomSlab*> found;
        for (const auto& product : ground->getProducts())
            if (product && product->isKindOf(ECI_RoomSlab) &&
                static_cast<CRoomSlab*>(product.get())->getSlabType() == type)
                found.push_back(static_cast<CRoomSlab*>(product.get()));
        return found;
    }
    // The floor whose contour's middle lies in the rectangle, or none.
    CRoomSlab* floorWithin(const CXRect& rect) const {
        for (CRoomSlab* slab : slabs(ERST_Floor)) {
            const CPolyContour* contour = slab->getContour();
            if (!contour)
                continue;
            const CXRect bounds = contour->getBounds();
            const CXPoint middle(bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2);
            if (middle.x > rect.origin.x && middle.x < rect.getMaxX() && middle.y > rect.origin.y &&
                middle.y < rect.getMaxY())
                return slab;
        }
        return nullptr;
    }
    // The same union made here, slab by slab, without anything kept.
    double unitedArea(ERoomSlabType type, bool withoutHoles) const {
        CPolyContour united;
        for (CRoomSlab* slab : slabs(type)) {
            const CPolyContour* contour = slab->getContour();
            if (!contour || !slab->isVisible())
                continue;
            const CPolyContour part = withoutHoles ? contour->getCopyWithoutHoles() : *contour;
            if (united.isEmpty())
                united = part;
            else
                united.polygon_oper(GPC_UNION, part);
        }
        return areaOf(united);
    }
    double keptArea(ERoomSlabType type, bool withoutHoles) const {
        const std::unique_ptr<CPolyContour> kept = ground->createAllRoomSlabsOfType(type, false, withoutHoles);
        return kept ? areaOf(*kept) : 0.0;
    }
    // What the building slabs and the 3D meshes read after a change, more than once.
    void readLikeTheViews() {
        for (int pass = 0; pass < 3; ++pass) {
            foundation()->invalidateModel();
            between()->invalidateModel();
            ASSERT_NE(foundation()->getContour(), nullptr);
            ASSERT_NE(between()->getContour(), nullptr);
            foundation()->getVisibleTopContour();
            between()->getVisibleBottomContour();
            ground->createAllRoomSlabsOfType(ERST_Floor, false, true);
        }
    }
    CBuildingSlab* foundation() const { return ground->getBuildingSlabBelowThis(); }
    CBuildingSlab* between() const { return ground->getBuildingSlabAboveThis(); }

    CBuilding* building = nullptr;
    CBuildingStorey* upper = nullptr;
    CObjPointer<CWall> bottomSpoke;
};

TEST(RoomSlabUnions, oneWallEditUnitesTheFloorsAndTheCeilingsOnceAndRebuildsOnlyTheRoomsItBounds) {
    RingOfRooms p;
    ASSERT_NE(p.upper, nullptr);
    ASSERT_NE(p.foundation(), nullptr);
    ASSERT_NE(p.between(), nullptr);
    ASSERT_EQ(p.slabs(ERST_Floor).size(), 5u) << "four rooms and the court";
    p.readLikeTheViews();
    const double floorsBefore = p.keptArea(ERST_Floor, true);
    EXPECT_NEAR(floorsBefore, p.unitedArea(ERST_Floor, true), 1e-6);

    // The rooms the spoke does not bound keep their contours.
    CRoomSlab* right = p.floorWithin(CXRect(8, 4, 4, 8));
    CRoomSlab* top = p.floorWithin(CXRect(0, 8, 8, 4));
    CRoomSlab* court = p.floorWithin(CXRect(4.5f, 4.5f, 3, 3));
    ASSERT_TRUE(right && top && court);
    const std::map<CRoomSlab*, std::uint64_t> untouched = {{right, right->getContourGeneration()},
                                                          {top, top->getContourGeneration()},
                                                          {court, court->getContourGeneration()}};

    const std::size_t unionsBefore = p.ground->getRoomSlabUnionsMade();
    p.select({p.bottomSpoke.get()});
    ASSERT_TRUE(p.commands->setSelectedWallsThickness(0.6f));
    p.endPass();
    p.commands->updateAllRoomDatabasesIfRequired();
    p.readLikeTheViews();
    EXPECT_LE(p.ground->getRoomSlabUnionsMade() - unionsBefore, 2u)
        << "one union of the floors for the slab below, one of the ceilings for the slab above";

    const double floorsAfter = p.keptArea(ERST_Floor, true);
    EXPECT_LT(floorsAfter, floorsBefore - 1.0) << "the thicker spoke takes 0.4 m off two rooms' floors";
    EXPECT_NEAR(floorsAfter, p.unitedArea(ERST_Floor, true), 1e-6);
    EXPECT_NEAR(p.keptArea(ERST_Ceiling, true), p.unitedArea(ERST_Ceiling, true), 1e-6);
    for (const auto& [slab, generation] : untouched)
        EXPECT_EQ(slab->getContourGeneration(), generation) << "a room the spoke does not bound";

    // Undone, the floors come back as they were.
    p.stack().undo();
    p.rooms();
    p.readLikeTheViews();
    EXPECT_NEAR(p.keptArea(ERST_Floor, true), floorsBefore, 1e-6);
}

TEST(RoomSlabUnions, theKeptUnionFollowsHiddenAddedAndRemovedSlabs) {
    RingOfRooms p;
    const double all = p.keptArea(ERST_Floor, false);
    ASSERT_GT(all, 100.0);
    CRoomSlab* court = p.floorWithin(CXRect(4.5f, 4.5f, 3, 3));
    ASSERT_NE(court, nullptr);
    const double courtArea = areaOf(*court->getContour());

    court->setVisible(false);
    EXPECT_NEAR(p.keptArea(ERST_Floor, false), all - courtArea, 1e-6) << "a hidden floor is left out";
    court->setVisible(true);
    EXPECT_NEAR(p.keptArea(ERST_Floor, false), all, 1e-6);

    // A floor of the user's beyond the walls widens the union of all floors and is the only one
    // without the automatic ones.
    auto shape = std::make_shared<CXBezierPath>();
    shape->appendBezierPathWithRect(CXRect(20, 0, 2, 3));
    CObjPointer<CRoomSlab> terrace = CRoomSlab::createSlabFromShape(p.ground, ERST_Floor, Ogre::Vector3(0, 0, 0), shape);
    p.ground->addProduct(terrace.get());
    EXPECT_NEAR(p.keptArea(ERST_Floor, false), all + 6.0, 1e-6);
    const std::unique_ptr<CPolyContour> users = p.ground->createAllRoomSlabsOfType(ERST_Floor, true, false);
    ASSERT_NE(users, nullptr);
    EXPECT_NEAR(areaOf(*users), 6.0, 1e-6);

    // Reshaped, the terrace's new contour is what the union takes.
    auto wider = std::make_shared<CXBezierPath>();
    wider->appendBezierPathWithRect(CXRect(20, 0, 4, 3));
    ASSERT_TRUE(terrace->rebuildSlabFromShape(wider));
    EXPECT_NEAR(p.keptArea(ERST_Floor, false), all + 12.0, 1e-6);

    p.ground->removeProduct(terrace.get());
    terrace.reset();
    EXPECT_NEAR(p.keptArea(ERST_Floor, false), all, 1e-6);
    EXPECT_EQ(p.ground->createAllRoomSlabsOfType(ERST_Floor, true, false), nullptr);
}


// An automatic floor leaves out the user's floor laid over it, and follows that floor as it moves
// away, comes back, hides and is taken out.
TEST(RoomSlabUnions, anAutomaticFloorLeavesOutTheUsersFloorWhereverItIs) {
    RingOfRooms p;
    CRoomSlab* room = p.floorWithin(CXRect(0, 0, 12, 4));
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(room->isAutomatic());
    const double whole = areaOf(*room->getContour());
    auto shape = std::make_shared<CXBezierPath>();
    shape->appendBezierPathWithRect(CXRect(0, 0, 2, 1));
    CObjPointer<CRoomSlab> rug = CRoomSlab::createSlabFromShape(p.ground, ERST_Floor, Ogre::Vector3(5, 1, 0), shape);
    p.ground->addProduct(rug.get());
    rug->invalidateModel();
    const struct {
        const char* name;
        std::function<void()> change;
        double left;
    } steps[] = {
        {"laid on the room", [] {}, whole - 2.0},
        {"moved beyond the walls", [&] { rug->moveTo(Ogre::Vector3(30, 1, 0), false); }, whole},
        {"moved back", [&] { rug->moveTo(Ogre::Vector3(5, 1, 0), false); }, whole - 2.0},
        {"hidden", [&] { rug->setVisible(false); }, whole},
        {"shown", [&] { rug->setVisible(true); }, whole - 2.0},
        {"taken out", [&] { p.ground->removeProduct(rug.get()); }, whole},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        ASSERT_NE(room->getContour(), nullptr);
        EXPECT_NEAR(areaOf(*room->getContour()), step.left, 1e-4);
    }
}

} // namespace
} // namespace quillotest
