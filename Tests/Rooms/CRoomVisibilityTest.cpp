// What a light reaches room by room: the volumes extruded through a portal against planes worked
// out by hand, and their spread through open doors, windows and slab openings.
#include "Core/Rooms/CRoomDatabase.h"

#include "Core/Model/Structure/CBuilding.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/Walls/CMoulding.h"
#include "Core/Walls/COpenFilling.h"
#include "Core/View3D/CVisibilityCaster.h"
#include "Tests/Rooms/RoomsTestProject.h"
#include "Tests/Support/EngineSuite.h"
#include "Tests/Support/OgreTestEnvironment.h"
#include "Tests/Walls/OpeningFixtures.h"

#include <gtest/gtest.h>

#include <OgreCamera.h>
#include <OgreLight.h>
#include <OgreMaterialManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgrePlaneBoundedVolume.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <utility>

namespace quillotest {
namespace {

using VolumeList = CLightVisibilityDatabase::VolumeList;

// A point light: one volume without bounds.
CVisibilityCaster pointLight(const Ogre::Light& light, const Ogre::Vector3& at) {
    return CVisibilityCaster(&light, at, {Ogre::PlaneBoundedVolume()});
}

// Without a material catalog no material of the model is found, and a material that is not found
// lets light through: every element of the structure gets one opaque material.
void makeOpaque(CSpatialStructure* structure) {
    const std::string opaque = "visibility test opaque";
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    if (!materials.resourceExists(opaque, Ogre::RGN_DEFAULT))
        materials.create(opaque, Ogre::RGN_DEFAULT);
    for (const auto& product : structure->getProducts())
        if (auto* element = dynamic_cast<CElement*>(product.get()))
            for (unsigned v = 0; v < element->getVirtualMaterialNamesCount(); ++v)
                element->setMaterialNameAt(element->getRealMaterialIndexFromVirtual(v), opaque);
}

class RoomVisibility : public OgreHeadlessTest {};

void expectPlane(const Ogre::Plane& plane, const Ogre::Vector3& normal, float d, const char* name) {
    const Ogre::Vector3 n = normal.normalisedCopy();
    const float scale = normal.length();
    EXPECT_NEAR(plane.normal.x, n.x, 1e-5) << name;
    EXPECT_NEAR(plane.normal.y, n.y, 1e-5) << name;
    EXPECT_NEAR(plane.normal.z, n.z, 1e-5) << name;
    EXPECT_NEAR(plane.d, d / scale, 1e-5) << name;
}

TEST_F(RoomVisibility, aVolumeThroughAPortalIsBoundedByThePortalAndThePlanesThroughTheCaster) {
    // A 2 by 2 portal upright in y = 4, seen from (1, 2, 1) in front of its middle.
    const Ogre::Vector3 corners[4] = {{0, 4, 0}, {2, 4, 0}, {2, 4, 2}, {0, 4, 2}};
    const Ogre::Vector3 caster(1, 2, 1);
    Ogre::PlaneBoundedVolume base;
    base.planes.push_back(Ogre::Plane(0, 0, 1, 100)); // z above -100
    VolumeList out;
    ASSERT_TRUE(CRoomDatabase::appendVolumeExtrusionToList(caster, base, corners, out));
    ASSERT_EQ(out.size(), 1u);
    const Ogre::PlaneBoundedVolume& v = out.front();
    EXPECT_EQ(v.outside, Ogre::Plane::NEGATIVE_SIDE);
    ASSERT_EQ(v.planes.size(), 6u);
    // The caster stands on the positive side of the portal's own plane, the volume's outside is
    // negative: every plane is turned so that the inside lies beyond the portal.
    const struct {
        const char* name;
        Ogre::Vector3 normal;
        float d;
    } planes[] = {
        {"the portal: y beyond 4", {0, 1, 0}, -4},
        {"through the bottom edge: y + 2z = 4", {0, 1, 2}, -4},
        {"through the right edge: y = 2x", {-2, 1, 0}, 0},
        {"through the top edge: y = 2z", {0, 1, -2}, 0},
        {"through the left edge: y + 2x = 4", {2, 1, 0}, -4},
        {"the volume's own plane", {0, 0, 1}, 100},
    };
    for (size_t i = 0; i < 6; ++i)
        expectPlane(v.planes[i], planes[i].normal, planes[i].d, planes[i].name);
    EXPECT_TRUE(v.intersects(Ogre::AxisAlignedBox(0.9f, 5.9f, 0.9f, 1.1f, 6.1f, 1.1f))) << "beyond the portal";
    EXPECT_FALSE(v.intersects(Ogre::AxisAlignedBox(0.9f, 2.9f, 0.9f, 1.1f, 3.1f, 1.1f))) << "between caster and portal";
    EXPECT_FALSE(v.intersects(Ogre::AxisAlignedBox(5.9f, 5.9f, 0.9f, 6.1f, 6.1f, 1.1f))) << "beside the cone";

    // With the outside on the positive side nothing is turned.
    Ogre::PlaneBoundedVolume positive(Ogre::Plane::POSITIVE_SIDE);
    out.clear();
    ASSERT_TRUE(CRoomDatabase::appendVolumeExtrusionToList(caster, positive, corners, out));
    expectPlane(out.front().planes[0], {0, -1, 0}, 4, "the portal unturned");

    // Nothing is added for a volume that misses the portal, a caster in the portal's plane, corners
    // that span no plane, or two corners in one place (a plane through the caster and a point).
    Ogre::PlaneBoundedVolume missing;
    missing.planes.push_back(Ogre::Plane(1, 0, 0, -10)); // x beyond 10
    const Ogre::Vector3 inLine[4] = {{0, 4, 0}, {1, 4, 0}, {2, 4, 0}, {0, 4, 2}};
    const Ogre::Vector3 triangle[4] = {{0, 4, 0}, {2, 4, 0}, {2, 4, 2}, {2, 4, 2}};
    out.clear();
    EXPECT_FALSE(CRoomDatabase::appendVolumeExtrusionToList(caster, missing, corners, out));
    EXPECT_FALSE(CRoomDatabase::appendVolumeExtrusionToList({1, 4, 1}, base, corners, out));
    EXPECT_FALSE(CRoomDatabase::appendVolumeExtrusionToList(caster, base, inLine, out));
    EXPECT_FALSE(CRoomDatabase::appendVolumeExtrusionToList(caster, base, triangle, out));
    EXPECT_TRUE(out.empty());
}

// Two rooms 4 m square: south (y 0 to 4) and north (y 4 to 8), a door in the wall between them
// at x 1 to 2 and a window at x 1.5 to 2.5 in the south room's outer wall.
struct TwoRooms : RoomsProject {
    TwoRooms() {
        south = existing({0, 0}, {4, 0});
        existing({4, 0}, {4, 4});
        existing({4, 4}, {4, 8});
        existing({4, 8}, {0, 8});
        existing({0, 8}, {0, 4});
        existing({0, 4}, {0, 0});
        middle = existing({0, 4}, {4, 4});
        door = addOpeningWithFilling(ground, ECI_Door, Ogre::Vector3(1, 4, 0));
        EXPECT_TRUE(middle->setPanelLinked(door.get(), true));
        window = addOpeningWithFilling(ground, ECI_Window, Ogre::Vector3(1.5f, 0, 0.3f));
        EXPECT_TRUE(south->setPanelLinked(window.get(), true));
        settle();
        makeOpaque(ground);
        southRoom = rooms().getRoomIdx(Ogre::Vector3(2, 2, 0));
        northRoom = rooms().getRoomIdx(Ogre::Vector3(2, 6, 0));
    }
    void openDoor(COpening& opening, bool open) {
        ASSERT_FALSE(opening.getFillings().empty());
        opening.getFillings().front()->setOpenedOrTransparent(open);
    }
    size_t volumesIn(int room, const Ogre::Light& light) {
        VolumeList list;
        rooms().appendVisibilityVolumesToList(room, &light, list);
        return list.size();
    }
    VolumeList listIn(int room, const Ogre::Light& light) {
        VolumeList list;
        rooms().appendVisibilityVolumesToList(room, &light, list);
        return list;
    }

    CObjPointer<CWall> south, middle;
    CObjPointer<COpening> door, window;
    int southRoom = -1, northRoom = -1;
};

TEST_F(RoomVisibility, aLightReachesTheRoomsBehindOpenDoorsAndWindowsOnly) {
    TwoRooms f;
    ASSERT_GT(f.southRoom, 0);
    ASSERT_GT(f.northRoom, 0);
    ASSERT_NE(f.southRoom, f.northRoom);
    const struct {
        const char* name;
        bool doorOpen, withWindow;
        size_t south, north, exterior;
    } cases[] = {
        {"a closed room", false, false, 1, 0, 0},
        {"an open door", true, false, 1, 1, 0},
        {"a window", false, true, 1, 0, 1},
    };
    for (const auto& c : cases) {
        // The lights of the cases may share an address.
        f.rooms().invalidateAllVisibilityVolumes();
        f.openDoor(*f.door, c.doorOpen);
        if (!c.withWindow)
            f.window->setVisible(false);
        Ogre::Light light(c.name);
        f.rooms().buildVisibilityVolumesForCaster(pointLight(light, {2, 2, 1.5f}), {Ogre::PlaneBoundedVolume()}, f.southRoom);
        EXPECT_EQ(f.volumesIn(f.southRoom, light), c.south) << c.name;
        EXPECT_EQ(f.volumesIn(f.northRoom, light), c.north) << c.name;
        EXPECT_EQ(f.volumesIn(0, light), c.exterior) << c.name;
        f.window->setVisible(true);
    }

    // The wall between the rooms spans its length and height in its plane, which faces the south
    // room, its side 1; the door spans its face.
    Ogre::Vector3 corners[4];
    ASSERT_TRUE(CVisibilityCaster::getPortalBoundRect(f.middle.get(), corners));
    EXPECT_NEAR(corners[0].y, 4.0f, 1e-5);
    EXPECT_NEAR(corners[2].y, 4.0f, 1e-5);
    ASSERT_GT(f.middle->getStartHeight(), 2.0f);
    EXPECT_NEAR(corners[2].z, f.middle->getStartHeight(), 1e-5) << "as high as the wall";
    EXPECT_GE(corners[1].x - corners[0].x, 4.0f - 1e-5);
    expectPlane(CVisibilityCaster::getPortalPlane(f.middle.get()), {0, -1, 0}, 4, "the wall's plane");
    ASSERT_TRUE(CVisibilityCaster::getPortalBoundRect(f.door.get(), corners));
    EXPECT_NEAR(corners[0].x, 1.0f, 1e-5);
    EXPECT_NEAR(corners[2].x, 2.0f, 1e-5);
    EXPECT_NEAR(corners[2].z, 2.0f, 1e-5);

    // Through the open door the north room's volume starts at the door's plane and holds what the
    // light sees through it.
    f.openDoor(*f.door, true);
    f.rooms().invalidateAllVisibilityVolumes();
    Ogre::Light light("open door");
    f.rooms().buildVisibilityVolumesForCaster(pointLight(light, {2, 2, 1.5f}), {Ogre::PlaneBoundedVolume()}, f.southRoom);
    const VolumeList north = f.listIn(f.northRoom, light);
    ASSERT_EQ(north.size(), 1u);
    ASSERT_EQ(north.front().planes.size(), 5u);
    expectPlane(north.front().planes[0], {0, 1, 0}, -4, "the door's plane, facing north");
    EXPECT_TRUE(north.front().intersects(Ogre::AxisAlignedBox(0.4f, 5.9f, 0.5f, 0.6f, 6.1f, 0.6f)));
    EXPECT_FALSE(north.front().intersects(Ogre::AxisAlignedBox(3.4f, 5.9f, 0.5f, 3.6f, 6.1f, 0.6f)));
    // A product in the north room is seen where the volume reaches it; bad indexes see everything.
    CObjPointer<CFurniture> chair = f.addFurniture();
    chair->moveTo(Ogre::Vector3(0.2f, 5.5f, 0), false);
    EXPECT_TRUE(f.rooms().isProductVisibleToCaster(f.northRoom, chair.get(), &light));
    chair->moveTo(Ogre::Vector3(3.2f, 5.5f, 0), false);
    EXPECT_FALSE(f.rooms().isProductVisibleToCaster(f.northRoom, chair.get(), &light));
    EXPECT_TRUE(f.rooms().isProductVisibleToCaster(0, chair.get(), &light));
    EXPECT_TRUE(f.rooms().isProductVisibleToCaster(99, chair.get(), &light));

    // Invalidation drops the caster's volumes in every room, or all of them.
    Ogre::Light other("other");
    f.rooms().buildVisibilityVolumesForCaster(pointLight(other, {2, 2, 1.5f}), {Ogre::PlaneBoundedVolume()}, -1);
    EXPECT_EQ(f.volumesIn(f.northRoom, other), 1u) << "index -1: every room takes the volumes";
    f.rooms().invalidateVisibilityVolumesForCaster(&light);
    EXPECT_EQ(f.volumesIn(f.southRoom, light), 0u);
    EXPECT_EQ(f.volumesIn(f.southRoom, other), 1u);
    f.rooms().invalidateAllVisibilityVolumes();
    EXPECT_EQ(f.volumesIn(f.southRoom, other), 0u);

    // Closing the door drops every volume through the project: they would still pass through it.
    f.rooms().buildVisibilityVolumesForCaster(pointLight(light, {2, 2, 1.5f}), {Ogre::PlaneBoundedVolume()}, f.southRoom);
    ASSERT_EQ(f.volumesIn(f.northRoom, light), 1u);
    f.openDoor(*f.door, false);
    EXPECT_EQ(f.volumesIn(f.northRoom, light), 0u);
    EXPECT_EQ(f.volumesIn(f.southRoom, light), 0u);
}

TEST_F(RoomVisibility, aNewWallAfterAFirstSpreadGivesTheVolumesOfTheStoreyDrawnThatWayFromTheStart) {
    // The walls between the rooms are found once for the spreads that follow; a wall that splits
    // the north room must be found with the rooms it makes.
    const auto spreadFromSouth = [](TwoRooms& f, const char* name) {
        f.settle();
        makeOpaque(f.ground);
        f.openDoor(*f.door, true);
        f.rooms().invalidateAllVisibilityVolumes();
        Ogre::Light light(name);
        f.rooms().buildVisibilityVolumesForCaster(pointLight(light, {2, 2, 1.5f}), {Ogre::PlaneBoundedVolume()},
                                                  f.rooms().getRoomIdx(Ogre::Vector3(2, 2, 0)));
        std::vector<VolumeList> found;
        for (const Ogre::Vector3& at : {Ogre::Vector3(2, 2, 0), Ogre::Vector3(1.5f, 6, 0), Ogre::Vector3(3.5f, 6, 0)})
            found.push_back(f.listIn(f.rooms().getRoomIdx(at), light));
        return found;
    };
    TwoRooms edited;
    ASSERT_EQ(spreadFromSouth(edited, "before")[1].size(), 1u) << "the north room, through the door";
    edited.existing({3, 4}, {3, 8});
    const std::vector<VolumeList> after = spreadFromSouth(edited, "after");

    TwoRooms drawn;
    drawn.existing({3, 4}, {3, 8});
    const std::vector<VolumeList> fresh = spreadFromSouth(drawn, "drawn so");
    ASSERT_EQ(drawn.rooms().getRoomsCount(), 4);
    ASSERT_EQ(edited.rooms().getRoomsCount(), 4);
    EXPECT_EQ(after[1].size(), 1u) << "the north-west room, through the door";
    EXPECT_TRUE(after[2].empty()) << "the north-east room is shut";
    for (size_t room = 0; room < fresh.size(); ++room) {
        ASSERT_EQ(after[room].size(), fresh[room].size()) << "room " << room;
        for (size_t v = 0; v < fresh[room].size(); ++v) {
            ASSERT_EQ(after[room][v].planes.size(), fresh[room][v].planes.size());
            for (size_t i = 0; i < fresh[room][v].planes.size(); ++i) {
                EXPECT_EQ(after[room][v].planes[i].normal, fresh[room][v].planes[i].normal);
                EXPECT_EQ(after[room][v].planes[i].d, fresh[room][v].planes[i].d);
            }
        }
    }
}

TEST_F(RoomVisibility, twoOpenDoorsDoNotLoopAndALightOutsideComesInThroughTheWindow) {
    TwoRooms f;
    CObjPointer<COpening> second = addOpeningWithFilling(f.ground, ECI_Door, Ogre::Vector3(2.5f, 4, 0));
    ASSERT_TRUE(f.middle->setPanelLinked(second.get(), true));
    f.settle();
    makeOpaque(f.ground);
    f.openDoor(*f.door, true);
    f.openDoor(*second, true);
    Ogre::Light inside("inside");
    f.rooms().buildVisibilityVolumesForCaster(pointLight(inside, {2, 2, 1.5f}), {Ogre::PlaneBoundedVolume()}, f.southRoom);
    EXPECT_EQ(f.volumesIn(f.southRoom, inside), 1u);
    EXPECT_EQ(f.volumesIn(f.northRoom, inside), 2u) << "one through each door";

    // From outside: in through the window, and on through the open door behind it.
    Ogre::Light outside("outside");
    f.rooms().buildVisibilityVolumesForCaster(pointLight(outside, {2, -3, 1.5f}), {Ogre::PlaneBoundedVolume()}, 0);
    EXPECT_EQ(f.volumesIn(0, outside), 1u);
    EXPECT_EQ(f.volumesIn(f.southRoom, outside), 1u);
    EXPECT_GE(f.volumesIn(f.northRoom, outside), 1u);
    f.window->setVisible(false);
    Ogre::Light shut("shut");
    f.rooms().buildVisibilityVolumesForCaster(pointLight(shut, {2, -3, 1.5f}), {Ogre::PlaneBoundedVolume()}, 0);
    EXPECT_EQ(f.volumesIn(f.southRoom, shut), 0u) << "a hidden window is closed";
}

TEST_F(RoomVisibility, aChainOfMoreThanTwentyPortalsStopsWithAWarning) {
    // 23 rooms 4 m deep in a row along y, each with an open door into the next one.
    RoomsProject p;
    constexpr int kRooms = 23;
    p.existing({0, 0}, {0, 4.0f * kRooms});
    p.existing({4, 0}, {4, 4.0f * kRooms});
    std::vector<CObjPointer<CWall>> walls;
    for (int k = 0; k <= kRooms; ++k)
        walls.push_back(p.existing({0, 4.0f * k}, {4, 4.0f * k}));
    // The last walls have two doors each, either side of the line: several chains meet the limit.
    for (int k = 1; k < kRooms; ++k)
        for (const float x : k < 18 ? std::vector<float>{1.5f} : std::vector<float>{0.9f, 2.05f}) {
            CObjPointer<COpening> door = addOpeningWithFilling(p.ground, ECI_Door, Ogre::Vector3(x, 4.0f * k, 0));
            ASSERT_TRUE(walls[k]->setPanelLinked(door.get(), true));
            door->getFillings().front()->setOpenedOrTransparent(true);
        }
    p.settle();
    makeOpaque(p.ground);
    ASSERT_EQ(p.rooms().getRoomsCount(), kRooms + 1);
    Ogre::Light light("chain");
    testing::internal::CaptureStderr();
    const int first = p.rooms().getRoomIdx(Ogre::Vector3(2, 1, 0));
    p.rooms().buildVisibilityVolumesForCaster(pointLight(light, {2, 1, 1}), {Ogre::PlaneBoundedVolume()}, first);
    const std::string log = testing::internal::GetCapturedStderr();
    const std::string warning = "WARNING: CRoomDatabase::registerVisibilityVolumesRecursive recursion limit exceeded (20)";
    const size_t at = log.find(warning);
    EXPECT_NE(at, std::string::npos);
    EXPECT_EQ(log.find(warning, at + 1), std::string::npos) << "told once for the spread";
    const auto reached = [&](int k) {
        VolumeList list;
        p.rooms().appendVisibilityVolumesToList(p.rooms().getRoomIdx(Ogre::Vector3(2, 4.0f * k + 2, 0)), &light, list);
        return !list.empty();
    };
    EXPECT_TRUE(reached(20));
    EXPECT_TRUE(reached(21)) << "21 doors deep, registered before the chain stops";
    EXPECT_FALSE(reached(22));
}

// The ground storey's room and one room of the storey above, with a slab opening between them.
struct TwoStoreys : RoomsProject {
    TwoStoreys() {
        square(0, 0, 4);
        upper = ground->getMyBuilding()->createNewStorey(ground->getElevation() + ground->getHeight() + 0.2f);
        const CXPoint c[4] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
        for (int i = 0; i < 4; ++i) {
            CObjPointer<CWall> wall = CWall::createEmptyWall(upper, Ogre::Vector3(c[i].x, c[i].y, 0.0f), 2.5f, 0.2f);
            wall->moveXYControlTo(2, c[(i + 1) % 4], false);
            upper->addProduct(wall.get());
        }
        upper->invalidateWallConnections(EWT_StoreyWall);
        hole = addSlabOpening(ground, Ogre::Vector3(1, 1, ground->getHeight()), 1, 1);
        settle();
        upper->getRoomDatabase()->updateIfRequired(false);
        makeOpaque(ground);
        makeOpaque(upper);
        makeOpaque(ground->getMyBuilding());
        below = rooms().getRoomIdx(Ogre::Vector3(2, 2, 0));
        above = upper->getRoomDatabase()->getRoomIdx(Ogre::Vector3(2, 2, 0));
        hole->setRoomHintForSide(0, below);
        hole->setRoomHintForSide(1, above);
    }
    size_t volumesAbove(const Ogre::Light& light) {
        VolumeList list;
        upper->getRoomDatabase()->appendVisibilityVolumesToList(above, &light, list);
        return list.size();
    }
    // The light under the hole lights its room, then is carried up.
    size_t carriedUp(const char* name) {
        // Hiding a slab or an opening rebuilds the slabs around it.
        rooms();
        upper->getRoomDatabase()->updateIfRequired(false);
        for (CSpatialStructure* structure : {static_cast<CSpatialStructure*>(ground), static_cast<CSpatialStructure*>(upper),
                                             static_cast<CSpatialStructure*>(ground->getMyBuilding())})
            makeOpaque(structure);
        // The lights of the calls may share an address.
        rooms().invalidateAllVisibilityVolumes();
        upper->getRoomDatabase()->invalidateAllVisibilityVolumes();
        Ogre::Light light(name);
        const CVisibilityCaster caster = pointLight(light, {1.5f, 1.5f, 1.0f});
        rooms().buildVisibilityVolumesForCaster(caster, caster.getVolumes(), below);
        VolumeList volumes;
        CRoomDatabase::extrudeVisibilityVolumes(caster, true, &rooms(), upper->getRoomDatabase(), volumes, false);
        return volumesAbove(light);
    }

    CBuildingStorey* upper = nullptr;
    CObjPointer<CSlabOpening> hole;
    int below = -1, above = -1;
};

TEST_F(RoomVisibility, aLightGoesUpAStoreyOnlyThroughAnOpenSlabOpeningOrAnOpenSlab) {
    TwoStoreys f;
    ASSERT_NE(f.upper, nullptr);
    ASSERT_GT(f.below, 0);
    ASSERT_GT(f.above, 0);
    CBuildingSlab* slab = f.ground->getBuildingSlabAboveThis();
    ASSERT_NE(slab, nullptr);
    ASSERT_FALSE(CVisibilityCaster(nullptr, Ogre::Vector3::ZERO, {}).hasStoreyVisibilityPortalsOfType(f.ground, ERST_Ceiling))
        << "the fixture's ceilings are closed";

    EXPECT_EQ(f.carriedUp("open hole"), 1u);
    Ogre::Light light("plane");
    const CVisibilityCaster caster = pointLight(light, {1.5f, 1.5f, 1.0f});
    f.rooms().buildVisibilityVolumesForCaster(caster, caster.getVolumes(), f.below);
    VolumeList none;
    CRoomDatabase::extrudeVisibilityVolumes(caster, true, &f.rooms(), f.upper->getRoomDatabase(), none, false);
    VolumeList up;
    f.upper->getRoomDatabase()->appendVisibilityVolumesToList(f.above, &light, up);
    ASSERT_EQ(up.size(), 1u);
    expectPlane(up.front().planes[0], {0, 0, 1}, -f.ground->getHeight(), "the hole's plane, facing up");

    f.hole->setVisible(false);
    EXPECT_EQ(f.carriedUp("hidden hole"), 0u) << "a hidden slab opening is closed";
    // A hidden slab lets the light through over the whole room.
    slab->setVisible(false);
    EXPECT_EQ(f.carriedUp("hidden slab"), 1u);
}

// The sun straight over the two rooms, their door closed and the window hidden: it reaches a room
// from above only where no ceiling covers it.

TEST_F(RoomVisibility, theSunComesDownIntoARoomWhoseCeilingIsMissingOrHiddenOnly) {
    TwoRooms f;
    f.window->setVisible(false);
    f.settle();
    std::map<int, CObjPointer<CRoomSlab>> ceilings;
    for (const auto& product : f.ground->getProducts())
        if (auto* slab = dynamic_cast<CRoomSlab*>(product.get()); slab && slab->getSlabType() == ERST_Ceiling) {
            const CXRect box = slab->getContour()->getBounds();
            const int room = f.rooms().getRoomIdx(Ogre::Vector3(float(box.origin.x + box.size.width / 2),
                                                                float(box.origin.y + box.size.height / 2), 0));
            ceilings[room] = CObjPointer<CRoomSlab>(slab);
        }
    ASSERT_TRUE(ceilings.count(f.southRoom) && ceilings.count(f.northRoom)) << "both rooms have a ceiling";
    const Ogre::Vector3 high(2.5f, 3.5f, 10000.0f);
    // The volume of an open room comes through the part of it that no ceiling of the storey
    // covers, every ceiling cut away in turn.
    const auto cutByEveryCeiling = [&](int room) {
        CPolyContour open(*f.rooms().getRoomContour(room, false));
        for (const auto& product : f.ground->getProducts())
            if (auto* slab = dynamic_cast<CRoomSlab*>(product.get());
                slab && slab->getSlabType() == ERST_Ceiling && slab->isVisible() && slab->getContour())
                open.polygon_oper(GPC_DIFF, *slab->getContour());
        Ogre::Vector3 corners[4];
        VolumeList expected;
        if (CVisibilityCaster::getPortalBoundRect(f.ground->getBuildingSlabAboveThis(), corners, &open))
            CRoomDatabase::appendVolumeExtrusionToList(high, Ogre::PlaneBoundedVolume(), corners, expected);
        return expected;
    };
    const auto sunlit = [&](const char* name) {
        f.rooms();
        makeOpaque(f.ground);
        makeOpaque(f.ground->getMyBuilding());
        f.rooms().invalidateAllVisibilityVolumes();
        Ogre::Light sun(name);
        sun.setType(Ogre::Light::LT_DIRECTIONAL);
        const CVisibilityCaster caster(&sun, high, {Ogre::PlaneBoundedVolume()});
        VolumeList volumes = caster.getVolumes();
        CRoomDatabase::extrudeVisibilityVolumes(caster, false, nullptr, &f.rooms(), volumes, false);
        // The floor's middle of each room, lit or not.
        const auto onFloor = [&](int room, float y) {
            const VolumeList list = f.listIn(room, sun);
            const Ogre::AxisAlignedBox floor(1.9f, y - 0.1f, 0.0f, 2.1f, y + 0.1f, 0.1f);
            return std::any_of(list.begin(), list.end(), [&](const auto& v) { return v.intersects(floor); });
        };
        for (const int room : {f.southRoom, f.northRoom}) {
            const VolumeList expected = cutByEveryCeiling(room), list = f.listIn(room, sun);
            if (expected.empty())
                continue;
            EXPECT_EQ(list.size(), 1u) << name;
            if (list.size() != 1u || list.front().planes.size() != expected.front().planes.size()) {
                ADD_FAILURE() << name << ": not the volume through the open part";
                continue;
            }
            for (size_t i = 0; i < expected.front().planes.size(); ++i) {
                EXPECT_EQ(list.front().planes[i].normal, expected.front().planes[i].normal) << name << " plane " << i;
                EXPECT_EQ(list.front().planes[i].d, expected.front().planes[i].d) << name << " plane " << i;
            }
        }
        return std::pair(onFloor(f.southRoom, 2), onFloor(f.northRoom, 6));
    };
    EXPECT_EQ(sunlit("both ceilings"), std::pair(false, false));
    ceilings[f.southRoom]->setVisible(false);
    EXPECT_EQ(sunlit("south ceiling hidden"), std::pair(true, false));
    ceilings[f.southRoom]->setVisible(true);
    f.ground->removeProduct(ceilings[f.northRoom].get());
    f.ground->getRoomDatabase()->updateRoomsIfRequired();
    EXPECT_EQ(sunlit("north ceiling missing"), std::pair(false, true));
    // A ceiling that covers part of a room leaves the rest open: the rest's bounds make the portal.
    const CPolyContour* south = f.rooms().getRoomContour(f.southRoom, false);
    ASSERT_TRUE(south);
    const CXRect box = south->getBounds();
    ASSERT_TRUE(ceilings[f.southRoom]->rebuildSlabFromShape(
        rectOutline(float(box.origin.x), float(box.origin.y), float(box.size.width / 2), float(box.size.height))));
    EXPECT_EQ(sunlit("south ceiling over its west half"), std::pair(true, true));
}

TEST_F(RoomVisibility, convexVolumesMeetOnlyWhenNoPlaneSeparatesThem) {
    // Planes as the engine reads them: inside where inward . p + d is positive. (The engine's
    // (normal, constant) constructor stores the constant negated.)
    auto halfSpace = [](const Ogre::Vector3& inward, float d, Ogre::Plane::Side outside = Ogre::Plane::NEGATIVE_SIDE) {
        Ogre::PlaneBoundedVolume volume(outside);
        volume.planes.push_back(Ogre::Plane(inward.x, inward.y, inward.z, d));
        return volume;
    };
    Ogre::PlaneBoundedVolume slab; // 0 <= x <= 1
    slab.planes = {Ogre::Plane(1, 0, 0, 0), Ogre::Plane(-1, 0, 0, 1)};
    const struct {
        const char* name;
        Ogre::PlaneBoundedVolume a, b;
        bool meet;
    } cases[] = {
        {"unbounded meets anything", Ogre::PlaneBoundedVolume(), slab, true},
        {"beyond x = 2 misses the slab", halfSpace(Ogre::Vector3::UNIT_X, -2), slab, false},
        {"beyond x = 0.5 cuts into it", halfSpace(Ogre::Vector3::UNIT_X, -0.5f), slab, true},
        {"outside on the positive side: x below -1", halfSpace(Ogre::Vector3::UNIT_X, 1, Ogre::Plane::POSITIVE_SIDE),
         slab, false},
        {"a wedge beside the slab", halfSpace(Ogre::Vector3(-1, 1, 0), -3), slab, true},
        {"two cones apart", halfSpace(Ogre::Vector3::UNIT_Y, -5), halfSpace(Ogre::Vector3::NEGATIVE_UNIT_Y, 4), false},
    };
    // The sun, 10 km away, through a window of 1.6 x 1.4 m in y = 0: a wedge a few metres wide and
    // kilometres long, and a box of 1 m on the floor where it falls, or beside it.
    const Ogre::Vector3 window[4] = {{0.2f, 0, 0.9f}, {1.8f, 0, 0.9f}, {1.8f, 0, 2.3f}, {0.2f, 0, 2.3f}};
    VolumeList sunlit;
    ASSERT_TRUE(CRoomDatabase::appendVolumeExtrusionToList({0, -5000, 8660}, Ogre::PlaneBoundedVolume(), window, sunlit));
    const auto box = [](float x, float y) {
        Ogre::PlaneBoundedVolume volume;
        volume.planes = {Ogre::Plane(1, 0, 0, -x), Ogre::Plane(-1, 0, 0, x + 1), Ogre::Plane(0, 1, 0, -y),
                         Ogre::Plane(0, -1, 0, y + 1), Ogre::Plane(0, 0, 1, 0),  Ogre::Plane(0, 0, -1, 1)};
        return volume;
    };
    EXPECT_TRUE(CLightVisibilityDatabase::volumesIntersect(sunlit.front(), box(0.5f, 0.5f))) << "the sunlit patch";
    EXPECT_FALSE(CLightVisibilityDatabase::volumesIntersect(sunlit.front(), box(-3.0f, 0.5f))) << "west of it";
    for (const auto& c : cases) {
        EXPECT_EQ(CLightVisibilityDatabase::volumesIntersect(c.a, c.b), c.meet) << c.name;
        EXPECT_EQ(CLightVisibilityDatabase::volumesIntersect(c.b, c.a), c.meet) << c.name << ", turned round";
    }
    // The stored lists meet only when some pair does; empty lists never do.
    EXPECT_FALSE(CLightVisibilityDatabase::volumesIntersect(VolumeList{}, VolumeList{Ogre::PlaneBoundedVolume()}));
    EXPECT_TRUE(CLightVisibilityDatabase::volumesIntersect(VolumeList{halfSpace(Ogre::Vector3::UNIT_X, -2), slab},
                                                           VolumeList{halfSpace(Ogre::Vector3::UNIT_X, -0.5f)}));
}

TEST_F(RoomVisibility, aLampBehindAClosedDoorDoesNotReachACameraInTheRoom) {
    TwoRooms f;
    CLightVisibilityDatabase* database = f.project->getLVDB();
    ASSERT_NE(database, nullptr);
    // A scene needs the engine's default material, which a root without render system lacks.
    if (!Ogre::MaterialManager::getSingleton().getByName("BaseWhite", Ogre::RGN_DEFAULT))
        Ogre::MaterialManager::getSingleton().initialise();
    Ogre::SceneManager* scene = root()->createSceneManager();
    Ogre::Camera* camera = scene->createCamera("south camera");
    camera->setNearClipDistance(0.1f);
    camera->setFarClipDistance(100.0f);
    camera->setAspectRatio(1.0f);
    Ogre::SceneNode* eye = scene->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(2, 1, 1.6f));
    eye->setFixedYawAxis(true, Ogre::Vector3::UNIT_Z);
    eye->lookAt(Ogre::Vector3(2, 6, 1.0f), Ogre::Node::TS_WORLD);
    eye->attachObject(camera);
    auto lampAt = [&](const char* name, const Ogre::Vector3& at) {
        Ogre::Light* light = scene->createLight(name);
        scene->getRootSceneNode()->createChildSceneNode(at)->attachObject(light);
        return light;
    };
    Ogre::Light* north = lampAt("north lamp", {2, 6, 1.5f});
    Ogre::Light* south = lampAt("south lamp", {3, 3, 1.5f});
    scene->getRootSceneNode()->_update(true, false);

    EXPECT_TRUE(database->isLightVisible(camera, north)) << "before the rooms are known every light counts";
    database->updateIfRequired(false);
    ASSERT_TRUE(database->areRoomsValid());
    for (const bool open : {false, true}) {
        database->invalidateAllVisibilityVolumes();
        f.openDoor(*f.door, open);
        database->buildVisibilityVolumesForCaster(camera, nullptr);
        ASSERT_TRUE(database->hasVolumesForCaster(camera));
        EXPECT_EQ(database->isLightVisible(camera, north), open) << (open ? "door open" : "door closed");
        EXPECT_TRUE(database->isLightVisible(camera, south)) << "a lamp in the camera's own room";
    }
    // The answers are kept from frame to frame; a lamp whose volumes are built again is asked
    // anew, and the others keep theirs.
    f.openDoor(*f.door, false);
    database->invalidateAllVisibilityVolumes();
    database->buildVisibilityVolumesForCaster(camera, nullptr);
    EXPECT_FALSE(database->isLightVisible(camera, north));
    EXPECT_FALSE(database->isLightVisible(camera, north)) << "the same frame again";
    north->getParentSceneNode()->setPosition(3, 2, 1.5f);
    scene->getRootSceneNode()->_update(true, false);
    database->invalidateVisibilityVolumesForCaster(north);
    EXPECT_TRUE(database->isLightVisible(camera, north)) << "moved into the camera's room";
    EXPECT_TRUE(database->isLightVisible(camera, south));
    database->invalidateVisibilityVolumesForCaster(camera);
    database->buildVisibilityVolumesForCaster(camera, nullptr);
    EXPECT_TRUE(database->isLightVisible(camera, north)) << "the camera traced again";
    root()->destroySceneManager(scene);
}

// Lamps outside the building come in the way light would: from the ground through the window, from
// the sky only where a ceiling is missing, and not at all when they turn away.
TEST_F(RoomVisibility, aLampOutsideTheBuildingReachesOnlyTheRoomsItShinesInto) {
    TwoRooms f;
    CLightVisibilityDatabase* database = f.project->getLVDB();
    ASSERT_NE(database, nullptr);
    if (!Ogre::MaterialManager::getSingleton().getByName("BaseWhite", Ogre::RGN_DEFAULT))
        Ogre::MaterialManager::getSingleton().initialise();
    makeOpaque(f.ground->getMyBuilding());
    CRoomSlab* northCeiling = nullptr;
    for (const auto& product : f.ground->getProducts())
        if (auto* slab = dynamic_cast<CRoomSlab*>(product.get());
            slab && slab->getSlabType() == ERST_Ceiling && slab->getContour()->getBounds().origin.y > 4)
            northCeiling = slab;
    ASSERT_NE(northCeiling, nullptr);
    Ogre::SceneManager* scene = root()->createSceneManager();
    const struct {
        const char* name;
        Ogre::Vector3 at, direction;
        float spotDegrees; // 0: a point light
        bool ceilingShown, south, north;
    } cases[] = {
        {"a lamp south of the window", {2, -3, 1.5f}, Ogre::Vector3::NEGATIVE_UNIT_Z, 0, true, true, false},
        {"a spot there turned away", {2, -3, 1.5f}, Ogre::Vector3::NEGATIVE_UNIT_Y, 60, true, false, false},
        {"a spot over the north room's ceiling", {2, 7, 20}, Ogre::Vector3::NEGATIVE_UNIT_Z, 10, true, false, false},
        {"a spot over the north room, its ceiling hidden", {2, 7, 20}, Ogre::Vector3::NEGATIVE_UNIT_Z, 10, false, false,
         true},
    };
    for (const auto& c : cases) {
        northCeiling->setVisible(c.ceilingShown);
        database->updateIfRequired(false);
        ASSERT_TRUE(database->areRoomsValid());
        // Bringing the rooms up to date may give the slabs their materials again.
        makeOpaque(f.ground);
        database->invalidateAllVisibilityVolumes();
        Ogre::Light* lamp = scene->createLight(c.name);
        lamp->setType(c.spotDegrees > 0 ? Ogre::Light::LT_SPOTLIGHT : Ogre::Light::LT_POINT);
        lamp->setSpotlightRange(Ogre::Degree(c.spotDegrees / 2), Ogre::Degree(c.spotDegrees));
        Ogre::SceneNode* node = scene->getRootSceneNode()->createChildSceneNode(c.at);
        node->attachObject(lamp);
        node->setDirection(c.direction, Ogre::Node::TS_WORLD, Ogre::Vector3::NEGATIVE_UNIT_Z);
        scene->getRootSceneNode()->_update(true, false);
        database->buildVisibilityVolumesForCaster(lamp, nullptr);
        EXPECT_EQ(f.volumesIn(f.southRoom, *lamp) > 0, c.south) << c.name;
        EXPECT_EQ(f.volumesIn(f.northRoom, *lamp) > 0, c.north) << c.name;
    }
    root()->destroySceneManager(scene);
}

// Three rooms 4 m square in a row along y (south 0 to 4, middle 4 to 8, north 8 to 12), an open
// door between the south and middle rooms and a closed one between the middle and north rooms, no
// window; a lamp in each room.
struct RowOfRooms : RoomsProject {
    RowOfRooms() {
        for (const auto& [from, to] : std::vector<std::pair<CXPoint, CXPoint>>{
                 {{0, 0}, {4, 0}}, {{4, 0}, {4, 4}}, {{4, 4}, {4, 8}}, {{4, 8}, {4, 12}}, {{0, 12}, {0, 8}},
                 {{0, 8}, {0, 4}}, {{0, 4}, {0, 0}}})
            existing(from, to);
        far = existing({4, 12}, {0, 12});
        southMiddle = existing({0, 4}, {4, 4});
        middleNorth = existing({0, 8}, {4, 8});
        for (const auto& [wall, open] : {std::pair(southMiddle, true), std::pair(middleNorth, false)}) {
            const float y = wall == southMiddle ? 4.0f : 8.0f;
            CObjPointer<COpening> door = addOpeningWithFilling(ground, ECI_Door, Ogre::Vector3(1, y, 0));
            EXPECT_TRUE(wall->setPanelLinked(door.get(), true));
            door->getFillings().front()->setOpenedOrTransparent(open);
        }
        settle();
        // Every material the storey names is found and opaque, the slabs' that the rebuilds
        // make anew too; a material not found would let light through.
        Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
        for (CSpatialStructure* structure : {static_cast<CSpatialStructure*>(ground), static_cast<CSpatialStructure*>(ground->getMyBuilding())}) {
            makeOpaque(structure);
            for (const auto& product : structure->getProducts())
                if (auto* element = dynamic_cast<CElement*>(product.get()))
                    for (unsigned m = 0; m < element->getMaterialNamesCount(); ++m)
                        if (const std::string& name = element->getMaterialNameAt(m);
                            !name.empty() && !materials.resourceExists(name, Ogre::RGN_DEFAULT))
                            materials.create(name, Ogre::RGN_DEFAULT);
        }
        if (!materials.getByName("BaseWhite", Ogre::RGN_DEFAULT))
            materials.initialise();
        scene = Ogre::Root::getSingleton().createSceneManager();
        for (const Ogre::Vector3& at : {Ogre::Vector3(2, 2, 1.5f), Ogre::Vector3(2, 6, 1.5f), Ogre::Vector3(2, 11, 1.5f)}) {
            lamps.push_back(scene->createLight());
            scene->getRootSceneNode()->createChildSceneNode(at)->attachObject(lamps.back());
        }
        scene->getRootSceneNode()->_update(true, false);
    }
    ~RowOfRooms() { Ogre::Root::getSingleton().destroySceneManager(scene); }
    CLightVisibilityDatabase& database() { return *project->getLVDB(); }
    void buildAll() {
        database().updateIfRequired(false);
        for (const Ogre::Light* lamp : lamps)
            database().buildVisibilityVolumesForCaster(lamp, nullptr);
    }
    // Per lamp, the planes of its volumes in the rooms of the probe points and of all its
    // volumes, each volume's planes as numbers in order and the volumes sorted.
    using Planes = std::vector<std::vector<float>>;
    std::vector<std::vector<Planes>> volumesOfLamps() {
        const auto planesOf = [](const VolumeList& list) {
            Planes planes;
            for (const Ogre::PlaneBoundedVolume& volume : list) {
                planes.emplace_back();
                for (const Ogre::Plane& plane : volume.planes)
                    planes.back().insert(planes.back().end(), {plane.normal.x, plane.normal.y, plane.normal.z, plane.d});
            }
            std::sort(planes.begin(), planes.end());
            return planes;
        };
        std::vector<std::vector<Planes>> all;
        for (const Ogre::Light* lamp : lamps) {
            all.emplace_back();
            for (const float y : {-1.0f, 2.0f, 6.0f, 9.0f, 11.0f}) {
                VolumeList list;
                rooms().appendVisibilityVolumesToList(rooms().getRoomIdx(Ogre::Vector3(2, y, 0)), lamp, list);
                all.back().push_back(planesOf(list));
            }
            const auto whole = database().findVolumesForCaster(lamp);
            all.back().push_back(whole ? planesOf(*whole) : Planes{});
        }
        return all;
    }

    CObjPointer<CWall> far, southMiddle, middleNorth;
    Ogre::SceneManager* scene = nullptr;
    std::vector<Ogre::Light*> lamps;
};

TEST_F(RoomVisibility, aWallEditKeepsTheVolumesOfTheLampsWhoseSpreadItLeftAloneAndTheRestAreSpreadAgain) {
    const struct {
        const char* name;
        std::function<void(RowOfRooms&)> edit;
        bool kept[3]; // the south, middle and north lamps
    } cases[] = {
        {"the north room's outer wall thicker", [](RowOfRooms& f) { f.far->setThickness(0.35f); }, {true, true, false}},
        {"a wall splitting the north room", [](RowOfRooms& f) { f.existing({0, 10}, {4, 10}); }, {true, true, false}},
        {"the wall with the open door thicker", [](RowOfRooms& f) { f.southMiddle->setThickness(0.3f); }, {false, false, true}},
        {"the closed door's wall thicker", [](RowOfRooms& f) { f.middleNorth->setThickness(0.3f); }, {false, false, false}},
    };
    for (const auto& c : cases) {
        RowOfRooms f;
        f.buildAll();
        std::vector<std::shared_ptr<const VolumeList>> before;
        for (const Ogre::Light* lamp : f.lamps)
            before.push_back(f.database().findVolumesForCaster(lamp));
        ASSERT_TRUE(before[0] && before[1] && before[2]) << c.name;
        c.edit(f);
        f.settle();
        f.buildAll();
        for (size_t i = 0; i < f.lamps.size(); ++i)
            EXPECT_EQ(f.database().findVolumesForCaster(f.lamps[i]) == before[i], c.kept[i]) << c.name << ", lamp " << i;
        // Kept or spread again, every lamp's volumes are those of a spread over the edited storey.
        const auto afterEdit = f.volumesOfLamps();
        f.database().invalidateAllVisibilityVolumes();
        f.buildAll();
        const auto fresh = f.volumesOfLamps();
        EXPECT_EQ(afterEdit, fresh) << c.name;
        EXPECT_FALSE(fresh[0][2].empty()) << c.name << ": the south lamp reaches the middle room";
        EXPECT_TRUE(fresh[0][3].empty()) << c.name << ": but not the north room";
    }
}

// A wall edit that sets the rooms' volumes aside leaves a rebuild pending until the update settles
// it, a lamp built before the update drops every volume, or the storey goes: a storey taken out of
// the building (as an undo record holds it) has what it set aside dropped with every volume, and
// one destroyed while pending leaves nothing pending.
TEST_F(RoomVisibility, aRebuildIsPendingFromAWallEditUntilItIsSettledDroppedOrItsStoreyGoes) {
    const struct {
        const char* name;
        std::function<void(RowOfRooms&)> end;
        bool kept; // the south lamp's volumes after the update
    } cases[] = {
        {"settled by the update", [](RowOfRooms& f) { f.settle(); }, true},
        {"a lamp built before the update", [](RowOfRooms& f) { f.database().buildVisibilityVolumesForCaster(f.lamps[2], nullptr); }, false},
        {"every volume dropped", [](RowOfRooms& f) { f.database().invalidateAllVisibilityVolumes(); }, false},
    };
    for (const auto& c : cases) {
        RowOfRooms f;
        f.buildAll();
        const auto before = f.database().findVolumesForCaster(f.lamps[0]);
        ASSERT_TRUE(before) << c.name;
        EXPECT_FALSE(f.database().isRebuildPending()) << c.name;
        f.far->setThickness(0.35f);
        EXPECT_TRUE(f.database().isRebuildPending()) << c.name;
        EXPECT_TRUE(f.ground->getRoomDatabase()->isKeepingVolumesForRebuild()) << c.name;
        c.end(f);
        EXPECT_FALSE(f.database().isRebuildPending()) << c.name;
        EXPECT_FALSE(f.ground->getRoomDatabase()->isKeepingVolumesForRebuild()) << c.name;
        f.settle();
        f.buildAll();
        EXPECT_EQ(f.database().findVolumesForCaster(f.lamps[0]) == before, c.kept) << c.name;
    }

    RowOfRooms f;
    CBuilding* building = f.ground->getMyBuilding();
    ASSERT_NE(building, nullptr);
    CBuildingStorey* upper = building->createNewStorey(f.ground->getElevation() + f.ground->getHeight() + 0.2f);
    ASSERT_NE(upper, nullptr);
    const auto upperWall = [&] {
        CObjPointer<CWall> wall = CWall::createEmptyWall(upper, Ogre::Vector3(0, 0, 0), 2.5f, 0.2f);
        wall->moveXYControlTo(2, CXPoint(4, 0), false);
        upper->addProduct(wall.get());
        upper->invalidateWallConnections(EWT_StoreyWall);
    };
    upperWall();
    f.settle();
    f.buildAll();
    upperWall();
    ASSERT_TRUE(upper->getRoomDatabase()->isKeepingVolumesForRebuild());
    ASSERT_TRUE(f.database().isRebuildPending());
    CObjPointer<CBuildingStorey> held(upper);
    building->removeProduct(upper);
    EXPECT_TRUE(f.database().isRebuildPending()) << "what it set aside is still not settled";
    f.database().invalidateAllVisibilityVolumes();
    EXPECT_FALSE(f.database().isRebuildPending()) << "taken out of the building";
    EXPECT_FALSE(held->getRoomDatabase()->isKeepingVolumesForRebuild()) << "taken out of the building";

    // Put back and edited again, then gone for good before its rebuild.
    building->addProduct(held.get());
    f.settle();
    held->getRoomDatabase()->updateIfRequired(false);
    f.buildAll();
    upper = held.get();
    upperWall();
    ASSERT_TRUE(f.database().isRebuildPending());
    building->removeProduct(upper);
    ASSERT_TRUE(f.database().isRebuildPending());
    held = nullptr;
    EXPECT_FALSE(f.database().isRebuildPending()) << "destroyed";
    f.buildAll();
    EXPECT_TRUE(f.database().findVolumesForCaster(f.lamps[0]));
}

// What a lamp's shadow texture may hold: a product is judged only once the lamp has volumes, and a
// wall that was just duplicated, its sides not yet known, always.
TEST_F(RoomVisibility, aProductCountsAsReachedBeforeTheLampHasVolumesAndAJustDuplicatedWallAlways) {
    TwoRooms f;
    CLightVisibilityDatabase* database = f.project->getLVDB();
    ASSERT_NE(database, nullptr);
    if (!Ogre::MaterialManager::getSingleton().getByName("BaseWhite", Ogre::RGN_DEFAULT))
        Ogre::MaterialManager::getSingleton().initialise();
    Ogre::SceneManager* scene = root()->createSceneManager();
    Ogre::Light* lamp = scene->createLight("north lamp");
    scene->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(2, 6, 1.5f))->attachObject(lamp);
    scene->getRootSceneNode()->_update(true, false);
    CObjPointer<CFurniture> chair = f.addFurniture();
    chair->moveTo(Ogre::Vector3(2, 2, 0), false);
    EXPECT_TRUE(database->isProductVisibleToCaster(chair.get(), lamp)) << "before the lamp has volumes";
    database->updateIfRequired(false);
    ASSERT_TRUE(database->areRoomsValid());
    database->buildVisibilityVolumesForCaster(lamp, nullptr);
    ASSERT_TRUE(database->hasVolumesForCaster(lamp));
    const int hints[2] = {f.middle->getRoomHint(0), f.middle->getRoomHint(1)};
    f.middle->setRoomHintForWallSide(0, ERH_Unassigned);
    f.middle->setRoomHintForWallSide(1, ERH_Unassigned);
    EXPECT_TRUE(database->isProductVisibleToCaster(f.middle.get(), lamp)) << "just duplicated, its sides unknown";
    f.middle->setRoomHintForWallSide(0, ERH_Ambiguous);
    f.middle->setRoomHintForWallSide(1, 1);
    EXPECT_TRUE(database->isProductVisibleToCaster(f.middle.get(), lamp)) << "a side touching several regions";
    f.middle->setRoomHintForWallSide(0, hints[0]);
    f.middle->setRoomHintForWallSide(1, hints[1]);
    root()->destroySceneManager(scene);
}

// Products are judged by their boxes in 3D, which need the engine's scene.
class RoomVisibilityIn3D : public EngineSuite {};

// A lamp in the north room, the door closed: what stands on the south side answers by the south
// room, which the lamp does not reach; what faces the outside answers by the lamp's own volume;
// what faces the north room is lit. Opening the door lets the lamp into the south room.
TEST_F(RoomVisibilityIn3D, openingsFillingsMouldingsAndRoomSlabsAnswerByTheRoomsOnTheirSides) {
    TwoRooms f;
    CLightVisibilityDatabase* database = f.project->getLVDB();
    ASSERT_NE(database, nullptr);
    Ogre::SceneManager* scene = Ogre::Root::getSingleton().createSceneManager();
    Ogre::Light* lamp = scene->createLight("north lamp");
    scene->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(2, 6, 1.5f))->attachObject(lamp);
    scene->getRootSceneNode()->_update(true, false);

    const bool northIsLeft = f.middle->getRoomHint(0) == f.northRoom;
    ASSERT_EQ(f.middle->getRoomHint(northIsLeft ? 1 : 0), f.southRoom);
    CObjPointer<CMoulding> southBase = f.middle->setMoulding(false, !northIsLeft, 0);
    CObjPointer<CMoulding> northBase = f.middle->setMoulding(false, northIsLeft, 0);
    ASSERT_TRUE(southBase && northBase);
    auto shape = std::make_shared<CXBezierPath>();
    shape->appendBezierPathWithRect(CXRect(0.2, 0.2, 3.6, 3.6));
    CObjPointer<CRoomSlab> southFloor = CRoomSlab::createSlabFromShape(f.ground, ERST_Floor, Ogre::Vector3::ZERO, shape);
    f.ground->addProduct(southFloor.get());
    ASSERT_FALSE(f.door->getFillings().empty());
    ASSERT_FALSE(f.window->getFillings().empty());
    COpenFilling* doorLeaf = f.door->getFillings().front().get();
    COpenFilling* windowPane = f.window->getFillings().front().get();

    // The products are judged by their boxes in 3D.
    f.project->updateInvalid3DRepresentations();
    database->updateIfRequired(false);
    ASSERT_TRUE(database->areRoomsValid());
    southFloor->setRoomHintForSide(0, f.southRoom);
    const struct {
        const char* name;
        const CProduct* product;
        bool closed, open;
    } cases[] = {
        {"the moulding on the south side", southBase.get(), false, true},
        {"the moulding on the north side", northBase.get(), true, true},
        {"the south room's floor", southFloor.get(), false, true},
        {"the door, between both rooms", f.door.get(), true, true},
        {"the door's leaf, by its opening", doorLeaf, true, true},
        {"the window, facing out", f.window.get(), true, true},
        {"the window's pane, by its opening", windowPane, true, true},
    };
    for (const bool open : {false, true}) {
        database->invalidateAllVisibilityVolumes();
        f.openDoor(*f.door, open);
        database->buildVisibilityVolumesForCaster(lamp, nullptr);
        ASSERT_TRUE(database->hasVolumesForCaster(lamp));
        for (const auto& c : cases)
            EXPECT_EQ(database->isProductVisibleToCaster(c.product, lamp), open ? c.open : c.closed)
                << c.name << (open ? ", door open" : ", door closed");
    }

    // Sides not known yet show to every caster.
    f.openDoor(*f.door, false);
    database->invalidateAllVisibilityVolumes();
    database->buildVisibilityVolumesForCaster(lamp, nullptr);
    f.middle->setJustDuplicated(true);
    EXPECT_TRUE(database->isProductVisibleToCaster(southBase.get(), lamp)) << "its wall just duplicated";
    f.middle->setJustDuplicated(false);
    southFloor->setJustDuplicated(true);
    EXPECT_TRUE(database->isProductVisibleToCaster(southFloor.get(), lamp)) << "a floor just duplicated";
    southFloor->setJustDuplicated(false);
    southFloor->setRoomHintForSide(0, ERH_Ambiguous);
    EXPECT_TRUE(database->isProductVisibleToCaster(southFloor.get(), lamp)) << "a floor over several regions";
    f.ground->removeProduct(southFloor.get());
    Ogre::Root::getSingleton().destroySceneManager(scene);
}

// Seen from the garden, the sun lights whatever the camera looks at: also where the camera's view
// meets neither the house nor its rooms, which the sun reaches through the window; the lamp shut
// in the north room stays out of every such view.
TEST_F(RoomVisibilityIn3D, theSunReachesACameraOutsideWhereverItLooksAndALampShutInARoomDoesNot) {
    TwoRooms f;
    CLightVisibilityDatabase* database = f.project->getLVDB();
    ASSERT_NE(database, nullptr);
    f.openDoor(*f.door, false);
    Ogre::SceneManager* scene = Ogre::Root::getSingleton().createSceneManager();
    Ogre::Light* sun = scene->createLight("sun");
    sun->setType(Ogre::Light::LT_DIRECTIONAL);
    // From the south, high up: through the window into the south room.
    Ogre::SceneNode* sky = scene->getRootSceneNode()->createChildSceneNode();
    sky->setDirection(Ogre::Vector3(0, 1, -1).normalisedCopy(), Ogre::Node::TS_WORLD, Ogre::Vector3::NEGATIVE_UNIT_Z);
    sky->attachObject(sun);
    Ogre::Light* lamp = scene->createLight("north lamp");
    scene->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(2, 6, 1.5f))->attachObject(lamp);
    Ogre::Camera* camera = scene->createCamera("garden camera");
    camera->setNearClipDistance(0.1f);
    camera->setFarClipDistance(100.0f);
    camera->setAspectRatio(1.0f);
    camera->setFOVy(Ogre::Degree(90));
    Ogre::SceneNode* eye = scene->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(2, -6, 1.6f));
    eye->setFixedYawAxis(true, Ogre::Vector3::UNIT_Z);
    eye->attachObject(camera);
    // The house is seen or not by its box in 3D.
    f.project->updateInvalid3DRepresentations();
    database->updateIfRequired(false);
    ASSERT_TRUE(database->areRoomsValid());
    const struct {
        const char* name;
        Ogre::Vector3 lookAt;
    } cases[] = {{"at the house", {2, 2, 1.6f}}, {"away from the house", {2, -20, 1.6f}}, {"along it", {20, -6, 1.6f}}};
    for (const auto& c : cases) {
        eye->lookAt(c.lookAt, Ogre::Node::TS_WORLD);
        scene->getRootSceneNode()->_update(true, false);
        database->invalidateAllVisibilityVolumes();
        database->buildVisibilityVolumesForCaster(camera, nullptr);
        ASSERT_TRUE(database->hasVolumesForCaster(camera)) << c.name;
        EXPECT_TRUE(database->isLightVisible(camera, sun)) << c.name;
        EXPECT_FALSE(database->isLightVisible(camera, lamp)) << c.name;
        EXPECT_GT(f.volumesIn(f.southRoom, *sun), 0u) << c.name << ": the sun comes in through the window";
    }
    Ogre::Root::getSingleton().destroySceneManager(scene);
}

} // namespace
} // namespace quillotest
