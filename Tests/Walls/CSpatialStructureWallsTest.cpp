/*
 * Tests the queries a storey and a building answer about their walls: picking the wall under a
 * plan point, marking the walls' 3D models invalid, and finding the panels hosted in more than one
 * storey. The walls and panels are set up by hand, so their representations, bounds and host links
 * have to be in place before the query runs.
 */
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Walls/CWallConnector.h"
#include "Core/Walls/CWallPanel.h"
#include "Tests/Walls/WallFixture.h"

#include <gtest/gtest.h>

namespace quillotest {
namespace {

// Where two walls cross, each pick passes over the wall found before and reaches the other.
TEST(CSpatialStructureWalls, picksTheWallsUnderAPointInTurn) {
    WallStorey fixture;
    CObjPointer<CWall> along = fixture.add({0, 0}, {4, 0});
    CObjPointer<CWall> across = fixture.add({2, -1}, {2, 1});
    for (const CObjPointer<CWall>& wall : {along, across}) {
        wall->createRepresentation(PLAN_VIEW, 0.01f);
        wall->updatePlanViewRepresentation();
        wall->updateBoundBoxIfInvalid();
    }
    CObjPointer<CWall> picked;
    ASSERT_TRUE(fixture.storey->pickXYWall(CXPoint(2, 0), 0.01f, picked, nullptr));
    // Copied because the next call both reads picked, to know which wall to pass over, and
    // overwrites it.
    const CObjPointer<CWall> first = picked;
    ASSERT_TRUE(fixture.storey->pickXYWall(CXPoint(2, 0), 0.01f, picked, nullptr));
    EXPECT_NE(picked, first);
    EXPECT_TRUE(picked == along || picked == across);
    // Starts the search afresh: if picked still held the wall along x, the pick at (3, 0) would
    // pass over it and fail, as the second one below does.
    picked = nullptr;
    ASSERT_TRUE(fixture.storey->pickXYWall(CXPoint(3, 0), 0.01f, picked, nullptr));
    EXPECT_EQ(picked, along);
    EXPECT_FALSE(fixture.storey->pickXYWall(CXPoint(3, 0), 0.01f, picked, nullptr)) << "only the one held is there";
    EXPECT_EQ(picked, along);
    EXPECT_FALSE(fixture.storey->pickXYWall(CXPoint(3, 2), 0.01f, picked, nullptr));

    // Cleared first, so that the flag found afterwards can only have been set by
    // invalidateWall3DModels.
    for (const CObjPointer<CWall>& wall : {along, across})
        wall->clearStateFlags(CProduct::SF_3DRepresentationInvalid);
    fixture.storey->invalidateWall3DModels();
    for (const CObjPointer<CWall>& wall : {along, across})
        EXPECT_TRUE(wall->hasStateFlags(CProduct::SF_3DRepresentationInvalid));
}

// A window through the walls of two storeys is found; one in a single storey's wall is not.
TEST(CSpatialStructureWalls, panelsHostedInTwoStoreysAreFound) {
    WallStorey fixture;
    CBuilding* building = fixture.storey->getMyBuilding();
    ASSERT_TRUE(building);
    CBuildingStorey* upper = building->createNewStorey(fixture.storey->getHeight());
    ASSERT_TRUE(upper);
    CObjPointer<CWall> below = fixture.add({0, 0}, {4, 0});
    CObjPointer<CWall> above = CWall::createEmptyWall(upper, Ogre::Vector3::ZERO, 2.5f, 0.2f);
    upper->addProduct(above.get());
    CObjPointer<CWallPanel> tall(new CWallPanel(fixture.storey, true));
    CObjPointer<CWallPanel> low(new CWallPanel(fixture.storey, true));
    fixture.storey->addProduct(tall.get());
    fixture.storey->addProduct(low.get());
    tall->_addPanelHost(below.get());
    tall->_addPanelHost(above.get());
    low->_addPanelHost(below.get());
    // The list starts with the panel of a single storey; a result holding just the tall one shows
    // that earlier contents do not survive the search.
    std::vector<CObjPointer<CProduct>> found{CObjPointer<CProduct>(low.get())};
    building->findMultiStoriedPanels(found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].get(), tall.get());
    // Both walls are removed from both panels, although the low one was never hosted by the upper
    // wall, so _removePanelHost is also called here for a wall that is no host.
    for (CWallPanel* panel : {tall.get(), low.get()}) {
        panel->_removePanelHost(below.get());
        panel->_removePanelHost(above.get());
    }
}

} // namespace
} // namespace quillotest
