// The building slab's thickness: refused unless a finite positive number, taken as the project's,
// and followed by the floors that reach down into it.
#include "Core/Rooms/CBuildingSlab.h"

#include "Core/Model/Structure/CBuilding.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Tests/Rooms/RoomsTestProject.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quillotest {
namespace {

TEST(CBuildingSlab, aNewThicknessBecomesTheProjectsAndReclampsTheFloorsAbove) {
    RoomsProject p;
    CBuildingSlab* foundation = p.ground->getBuildingSlabBelowThis();
    ASSERT_NE(foundation, nullptr);
    auto shape = std::make_shared<CXBezierPath>();
    shape->appendBezierPathWithRect(CXRect(0, 0, 2, 2));
    CObjPointer<CRoomSlab> floor = CRoomSlab::createSlabFromShape(p.ground, ERST_Floor, Ogre::Vector3(0, 0, 0), shape);
    p.ground->addProduct(floor.get());

    ASSERT_TRUE(foundation->setThickness(0.3f));
    EXPECT_FLOAT_EQ(p.project->getDefaultSlabThickness(), 0.3f);
    ASSERT_TRUE(floor->setThickness(-0.3f));
    EXPECT_FLOAT_EQ(floor->getThickness(), -0.3f) << "as deep as the slab it rests on";

    ASSERT_TRUE(foundation->setThickness(0.1f));
    EXPECT_FLOAT_EQ(floor->getThickness(), -0.1f) << "a thinner slab takes the floor up with it";

    for (float bad : {0.0f, -1.0f, std::nanf(""), INFINITY}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(foundation->setThickness(bad));
        EXPECT_FLOAT_EQ(foundation->getThickness(), 0.1f);
        EXPECT_FLOAT_EQ(p.project->getDefaultSlabThickness(), 0.1f);
    }
}

CObjPointer<CRoomSlab> userSlab(CBuildingStorey* storey, ERoomSlabType type, const CXRect& rect) {
    auto shape = std::make_shared<CXBezierPath>();
    shape->appendBezierPathWithRect(rect);
    CObjPointer<CRoomSlab> slab =
        CRoomSlab::createSlabFromShape(storey, type, Ogre::Vector3(0, 0, 0), shape);
    storey->addProduct(slab.get());
    return slab;
}

TEST(CBuildingSlab, theContourFollowsTheWallsBesideItAndFloorsAboveWidenOnlyTheTotalArea) {
    RoomsProject p;
    CBuilding* building = p.ground->getMyBuilding();
    ASSERT_NE(building, nullptr);
    CBuildingStorey* upper = building->createNewStorey(p.ground->getElevation() + p.ground->getHeight() + 0.2f);
    ASSERT_NE(upper, nullptr);
    CBuildingSlab* between = p.ground->getBuildingSlabAboveThis();
    ASSERT_NE(between, nullptr);
    ASSERT_EQ(between->getBuildingStoreyAboveThis(), upper);
    EXPECT_EQ(between->getContour(), nullptr) << "no walls, no floors: no slab";
    EXPECT_EQ(between->getTotalAreaContour(), nullptr);

    p.square(0, 0, 4);
    const CPolyContour* contour = between->getContour();
    ASSERT_NE(contour, nullptr) << "the walls below shape the slab";
    const double walls = areaOf(*contour);
    EXPECT_GT(walls, 16.0);
    EXPECT_LT(walls, 20.0);
    EXPECT_EQ(between->getVisibleBottomContour(), nullptr) << "walls and the automatic ceiling cover the underside";
    ASSERT_NE(between->getVisibleTopContour(), nullptr) << "nothing stands on it yet";

    // A floor above that overhangs the walls widens the total area, not the outline.
    CObjPointer<CRoomSlab> balcony = userSlab(upper, ERST_Floor, CXRect(-3, 0, 7, 4));
    between->invalidateModel();
    ASSERT_NE(between->getContour(), nullptr);
    EXPECT_NEAR(areaOf(*between->getContour()), walls, 1e-6);
    ASSERT_NE(between->getTotalAreaContour(), nullptr);
    EXPECT_GT(areaOf(*between->getTotalAreaContour()), walls + 2.5);

    // Cutters: one wholly inside the slab area stays on the fast path, one across its outline
    // takes the solid kernel.
    CObjPointer<CRoomSlab> inside = userSlab(upper, ERST_Ceiling, CXRect(1, 1, 1, 1));
    CObjPointer<CRoomSlab> across = userSlab(upper, ERST_Ceiling, CXRect(-6, 3, 4, 4));
    EXPECT_FALSE(between->doesMeshHaveToGenerateUsingSgCore({CObjPointer<CProduct>(inside.get())}, -1));
    EXPECT_TRUE(between->doesMeshHaveToGenerateUsingSgCore({CObjPointer<CProduct>(across.get())}, -1));
    EXPECT_FALSE(between->doesMeshHaveToGenerateUsingSgCore({}, -1));
}

} // namespace
} // namespace quillotest
