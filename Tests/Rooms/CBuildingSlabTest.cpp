// The building slab's thickness: refused unless a finite positive number, taken as the project's,
// and followed by the floors that reach down into it.
#include "Core/Rooms/CBuildingSlab.h"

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

} // namespace
} // namespace quillotest
