/*
 * Builds single walls and small storeys of walls and checks what a wall reports after being
 * edited: heights, side materials, plan outline, joints and its saved record. The first tests use
 * a wall without a storey, while most later ones add walls through WallStorey and then read the
 * plan back. Joints are written by hand with changeConnection or setConnectionToWall, with no
 * rebuild of the network, so the plan shows exactly the joint that the test supplied. The record
 * tests send walls through a MemorySerializer, once with sound values and once with damaged ones.
 */
#include "Core/Walls/CWall.h"

#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Tests/Support/MemorySerializer.h"
#include "Tests/Walls/WallFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace zelkcore;
using namespace quillotest;

// The coordinates are compared one by one within 1e-5, because offsets such as half a thickness
// come out of float arithmetic and need not equal the literal.
void expectPoint(const CXPoint& actual, float x, float y) {
    EXPECT_NEAR(actual.x, x, 1e-5f);
    EXPECT_NEAR(actual.y, y, 1e-5f);
}

TEST(CWall, anEmptyWallHasNoLengthItsHeightEverywhereAndFourSideMaterials) {
    CObjPointer<CWall> wall = CWall::createEmptyWall(nullptr, Ogre::Vector3(1, 2, 0), 2.5f, 0.3f);
    EXPECT_EQ(wall->getLength(), 0.0f);
    EXPECT_EQ(wall->getThickness(), 0.3f);
    // The control vertices carry the height in z. The wall starts at z 0, so start, middle and end
    // read 2.5 even though they share one place in the plan.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(wall->getControlVertex(i).z, 2.5f);
    ASSERT_EQ(wall->getMaterialNamesCount(), 4u);
    // The four slots form two pairs with different defaults: 0 and 1 hold one material, 2 and 3
    // the other. Which pair a side takes is decided by its room hint or by a forced choice.
    EXPECT_EQ(wall->getMaterialNameAt(0), wall->getMaterialNameAt(1));
    EXPECT_EQ(wall->getMaterialNameAt(2), wall->getMaterialNameAt(3));
    EXPECT_NE(wall->getMaterialNameAt(0), wall->getMaterialNameAt(2));
    // A negative thickness is refused: the setter returns false and the old 0.3 stays.
    EXPECT_FALSE(wall->setThickness(-0.1f));
    EXPECT_EQ(wall->getThickness(), 0.3f);
}

// A height that equals only one end's still changes the other end, so the mesh and the plan
// caches must be rebuilt.
TEST(CWall, settingTheHeightInvalidatesTheModelWhenEitherEndChanges) {
    CObjPointer<CWall> wall = CWall::createEmptyWall(nullptr, Ogre::Vector3::ZERO, 2.5f, 0.2f);
    wall->setWallType(EWT_FreeWall);
    // Both steps are needed before the ends can differ: a storey wall ignores heights set for one
    // end, and linked heights move together.
    wall->setOptionFlags(wall->getOptionFlags() | CWall::OF_HeightsUnlinked);
    wall->setEndHeight(3.0f);
    // The middle vertex takes the mean of both ends, here (2.5 + 3.0) / 2 = 2.75.
    EXPECT_EQ(wall->getControlVertex(1).z, 2.75f);

    struct Case {
        float height;
        bool invalidated;
    };
    // The cases build on one another, so their order matters. The wall enters with 2.5 and 3.0:
    // setting 2.5 changes the end only, setting 2.5 again changes nothing, and setting 3.0 changes
    // both ends.
    for (const Case& c : {Case{2.5f, true}, Case{2.5f, false}, Case{3.0f, true}}) {
        // Without clearing the flag on each pass, the one left by the previous case would hide a
        // missing or needless invalidation.
        wall->clearStateFlags(CProduct::SF_3DRepresentationInvalid);
        wall->setMaxHeight(c.height);
        EXPECT_EQ(wall->hasStateFlags(CProduct::SF_3DRepresentationInvalid), c.invalidated) << c.height;
        EXPECT_EQ(wall->getStartHeight(), c.height);
        EXPECT_EQ(wall->getEndHeight(), c.height);
        // The plan keeps its own copy of the end height, so a plan cached before the call would
        // show up here.
        EXPECT_EQ(wall->getPlan().endHeight, c.height);
    }
}

TEST(CWall, onlyFreeWallsTakeEndHeightsOneByOne) {
    CObjPointer<CWall> wall = CWall::createEmptyWall(nullptr, Ogre::Vector3::ZERO, 2.5f, 0.2f);
    wall->setStartHeight(2.0f);
    EXPECT_EQ(wall->getStartHeight(), 2.5f) << "a storey wall keeps its heights";
    wall->setWallType(EWT_FreeWall);
    wall->setStartHeight(2.0f);
    EXPECT_EQ(wall->getEndHeight(), 2.0f) << "linked heights move together";
    wall->setOptionFlags(wall->getOptionFlags() | CWall::OF_HeightsUnlinked);
    wall->setStartHeight(1.0f);
    EXPECT_EQ(wall->getStartHeight(), 1.0f);
    // Once unlinked, the end keeps the 2.0 it took while linked, and the middle vertex becomes
    // (1.0 + 2.0) / 2 = 1.5.
    EXPECT_EQ(wall->getEndHeight(), 2.0f);
    EXPECT_EQ(wall->getControlVertex(1).z, 1.5f);
}

TEST(CWall, sideMaterialsFollowTheRoomHintUnlessForced) {
    CObjPointer<CWall> wall = CWall::createEmptyWall(nullptr, Ogre::Vector3::ZERO, 2.5f, 0.2f);
    struct Case {
        unsigned side;
        int hint;
        int forced; // 0 automatic, 1 first, 2 second
        unsigned slot;
    };
    // The slot is the side number, plus 2 when the second material applies. An automatic side
    // takes the first material for hint 0 and the second for the other hints tried, -1 and 3. A
    // forced side ignores the hint: side 1 with hint 0 forced to the second gives 1 + 2 = 3.
    const Case cases[] = {{0, 0, 0, 0}, {1, 0, 0, 1}, {0, -1, 0, 2}, {1, 3, 0, 3},
                          {0, 3, 1, 0}, {1, 0, 2, 3}, {1, -1, 1, 1}};
    for (const Case& c : cases) {
        wall->setRoomHintForWallSide(c.side, c.hint);
        wall->setAutomaticSide(c.side, c.forced == 0, c.forced == 1);
        EXPECT_EQ(wall->isAutomaticSide(c.side), c.forced == 0);
        EXPECT_EQ(wall->getRealMaterialIndexFromVirtual(c.side), c.slot) << c.side << " " << c.hint << " " << c.forced;
    }
    // There are only sides 0 and 1. Side 2 gives 4, one past the last slot, so a caller must check
    // the result before using it as an index.
    EXPECT_EQ(wall->getRealMaterialIndexFromVirtual(2), 4u);
}

// Free here means joined to nothing; the wall type is still that of a storey wall, as the height
// check at the end shows.
TEST(CWall, aFreeWallHasTheRectangleOfItsBodyAsItsOutline) {
    WallStorey fixture;
    CObjPointer<CWall> wall = fixture.add({0, 0}, {4, 0});
    const CWall::Plan& plan = wall->getPlan();
    std::vector<CXPoint> outline;
    plan.appendOutline(outline);
    ASSERT_EQ(outline.size(), 4u);
    // The outline runs along the left side from start to end and returns along the right side. For
    // a wall drawn towards +x the left side is at +y, half the thickness from the axis.
    expectPoint(outline[0], 0, 0.1f);
    expectPoint(outline[1], 4, 0.1f);
    expectPoint(outline[2], 4, -0.1f);
    expectPoint(outline[3], 0, -0.1f);
    // With no joint, the central points fall on corners, the left one at the start and the right
    // one at the end, and the outline stays at four points.
    EXPECT_EQ(plan.startCentralPoint, plan.startLeftCorner);
    EXPECT_EQ(plan.endCentralPoint, plan.endRightCorner);

    CPolyContour lid;
    wall->getLidContour(lid);
    std::vector<CXPoint> points;
    lid.getContourTypeAndPoints(0, points);
    // Unlike the outline, the lid contour is closed by repeating its first point, hence five
    // points for four corners.
    ASSERT_EQ(points.size(), 5u);
    EXPECT_EQ(points.front(), points.back());
    EXPECT_EQ(wall->getStartHeight(), fixture.storey->getHeight()) << "a storey wall takes its storey's height";
}

// Joint corners on the side line become side points as they are; others are dropped onto the
// side line at their x.
TEST(CWall, sidePointsLieOnTheSideLines) {
    WallStorey fixture;
    CObjPointer<CWall> wall = fixture.add({0, 0}, {4, 0});
    CObjPointer<CWall> other = fixture.add({4, -2}, {4, 2});
    CWallConnection end;
    end.leftWall = end.rightWall = other;
    // The left point is only 0.00005 off the side line y = 0.1 and is kept unchanged. The right
    // point is 0.2 off the line y = -0.1, so it moves to (4.1, -0.1).
    end.leftPoint = CXPoint(3.9f, 0.10005f);
    end.rightPoint = CXPoint(4.1f, -0.3f);
    wall->changeConnection(true, end, false);
    const CWall::Plan& plan = wall->getPlan();
    EXPECT_TRUE(plan.endConnected);
    EXPECT_EQ(plan.endLeftSidePoint, end.leftPoint);
    expectPoint(plan.endRightSidePoint, 4.1f, -0.1f);
    EXPECT_EQ(plan.endCentralPoint, plan.endRightCorner) << "two walls meet without a central point";
    // A joint is valid only when both walls name each other, and here just one side was written.
    // The untouched start has no neighbour and counts as valid.
    EXPECT_FALSE(wall->isConnectionValid(true)) << "the other wall does not name this one";
    EXPECT_TRUE(wall->isConnectionValid(false));
}

TEST(CWall, offeredNeighboursKeepTheGreatestLeftAndTheSmallestRightAngle) {
    WallStorey fixture;
    CObjPointer<CWall> wall = fixture.add({0, 0}, {4, 0});
    CObjPointer<CWall> a = fixture.add({4, 0}, {4, 3});
    CObjPointer<CWall> b = fixture.add({4, 0}, {4, -3});
    // The angles offered are 1 for a and -1 for b, so a stays on the left and b ends up on the
    // right.
    wall->setConnectionToWall(a, 1, 1.0f, {4, 0}, {4, 0}, true, true);
    wall->setConnectionToWall(b, 1, -1.0f, {4, 0}, {4, 0}, true, true);
    EXPECT_EQ(wall->getConnection(true).leftWall, a);
    EXPECT_EQ(wall->getConnection(true).rightWall, b);
    // The right angle is stored with a full turn added: -1 becomes about 5.283.
    EXPECT_NEAR(wall->getConnection(true).rightAngle, -1.0f + 6.2831853f, 1e-5f);
}

TEST(CWall, aSortedChangeListKeepsTheFirstRecordOfAWall) {
    WallStorey fixture;
    CObjPointer<CWall> wall = fixture.add({0, 0}, {4, 0});
    CObjPointer<CWall> other = fixture.add({0, 1}, {4, 1});
    std::vector<CWall::CWallConnectChange> list;
    // A change record copies the wall's connections when it is constructed, so this one holds the
    // state before the move below.
    CWall::CWallConnectChange first(wall);
    first.changeFlags = 8;
    CWall::insertWallInSortedVector(list, first);
    CWall::insertWallInSortedVector(list, CWall::CWallConnectChange(other));
    CWallConnection moved;
    moved.leftPoint = CXPoint(7, 7);
    // The start joint changes between the two records, which lets the test tell which of them was
    // kept.
    wall->changeConnection(false, moved, false);
    CWall::CWallConnectChange second(wall);
    second.changeFlags = 1 | 2 | 4;
    CWall::insertWallInSortedVector(list, second);
    // The second record of the same wall is merged into the first, leaving one entry per wall.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(list[0] < list[1]);
    // The test does not fix which wall sorts first, so the record is looked up by its wall.
    const CWall::CWallConnectChange& kept = list[0].wall == wall ? list[0] : list[1];
    // Merging adds the new flags 1 and 2 to the old 8 but drops 4. The connections stay those of
    // the first record, so the start point is still the default and not (7, 7).
    EXPECT_EQ(kept.changeFlags, 8 | 1 | 2);
    EXPECT_EQ(kept.startConnection.leftPoint, CXPoint());
}

TEST(CWall, wallSidesAreWrittenOnlyForAnEvenCountUpToEight) {
    WallStorey fixture;
    CObjPointer<CWall> wall = fixture.add({1, 1}, {1, 5});
    CXPoint points[10];
    // An odd count, a count above eight and zero leave the array untouched. It has ten elements,
    // so even a write for the count of 10 would stay within it and be noticed.
    for (unsigned count : {3u, 10u, 0u}) {
        wall->getWallSides(points, count);
        for (const CXPoint& p : points)
            EXPECT_EQ(p, CXPoint());
    }
    wall->getWallSides(points, 8);
    expectPoint(points[0], 0.9f, 1); // side 0 is on the left of a wall running up
    expectPoint(points[1], 0.9f, 5);
    expectPoint(points[2], 1.1f, 5);
    expectPoint(points[7], 1.1f, 5);
}

TEST(CWall, storeyWallsTakeANewStoreyHeightAndFreeWallsKeepTheirs) {
    WallStorey fixture;
    CObjPointer<CWall> storeyWall = fixture.add({0, 0}, {4, 0});
    CObjPointer<CWall> freeWall = fixture.add({0, 2}, {4, 2});
    freeWall->setWallType(EWT_FreeWall);
    // The type must be set first, so that this height belongs to a free wall when the storey
    // changes.
    freeWall->setMaxHeight(1.0f);
    ASSERT_TRUE(fixture.storey->_setHeight(2.8f));
    EXPECT_EQ(storeyWall->getStartHeight(), 2.8f);
    EXPECT_EQ(storeyWall->getEndHeight(), 2.8f);
    EXPECT_EQ(freeWall->getStartHeight(), 1.0f);
}

// The record of two joined walls read back into new walls gives the same geometry and joints.
TEST(CWallRecord, roundTripKeepsGeometryTypeAndConnections) {
    WallStorey fixture;
    CObjPointer<CWall> a = fixture.add({0, 0}, {4, 0}, 0.25f);
    CObjPointer<CWall> b = fixture.add({4, 0}, {4, 3}, 0.25f);
    a->setWallType(EWT_FreeWall);
    a->setCreationTool(2);
    a->setArcParameters(5.0f, 0.1f);
    // The joint need not fit the geometry. Its points and angles all differ, so swapped or missing
    // fields would show after reading.
    CWallConnection joint;
    joint.leftWall = joint.rightWall = b;
    joint.leftPoint = CXPoint(4.125f, 0.125f);
    joint.rightPoint = CXPoint(3.875f, -0.125f);
    joint.leftAngle = -1.5f;
    joint.rightAngle = 4.7f;
    a->changeConnection(true, joint, false);

    MemorySerializer writer(0);
    writer.beginGroup("a", 0);
    a->serialize(writer);
    writer.endGroup("a");
    writer.beginGroup("b", 0);
    b->serialize(writer);
    writer.endGroup("b");
    // A free end still writes its points; only the key for the neighbour is left out.
    EXPECT_EQ(writer.values().count("a/wallConnect0/leftWall"), 0u) << "a free end names no wall";
    EXPECT_EQ(writer.values().count("a/wallConnect0/leftPoint"), 1u);
    EXPECT_EQ(writer.values().count("a/wallConnect1/rightWall"), 1u);

    MemorySerializer reader(CRootSerializer::SM_Reader, writer.values());
    CObjPointer<CWall> a2(new CWall(nullptr, false)), b2(new CWall(nullptr, false));
    reader.beginGroup("a", 0);
    a2->serialize(reader);
    reader.endGroup("a");
    reader.beginGroup("b", 0);
    b2->serialize(reader);
    reader.endGroup("b");
    // b2 stands for the wall whose GUID the record names.
    CObjPointer<CWall> namedB = b;
    // The record names neighbours by GUID, so the pointers are bound in this separate step after
    // reading. The checks below expect b, the object passed here, and not b2.
    reader.resolveReferences2Wall(namedB);

    EXPECT_EQ(a2->getWallType(), EWT_FreeWall);
    EXPECT_EQ(a2->getThickness(), 0.25f);
    EXPECT_EQ(a2->getCreationTool(), 2);
    EXPECT_EQ(a2->getArcRadius(), 5.0f);
    EXPECT_EQ(a2->getArcPrecision(), 0.1f);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(a2->getControlVertex(i), a->getControlVertex(i));
    const CWallConnection& end = a2->getConnection(true);
    EXPECT_EQ(end.leftWall, b);
    EXPECT_EQ(end.rightWall, b);
    EXPECT_EQ(end.leftPoint, joint.leftPoint);
    EXPECT_EQ(end.rightPoint, joint.rightPoint);
    EXPECT_EQ(end.leftAngle, -1.5f);
    EXPECT_EQ(end.rightAngle, 4.7f);
    EXPECT_FALSE(a2->getConnection(false).hasNeighbour());
    EXPECT_EQ(b2->getControlVertex(2), b->getControlVertex(2));
}

TEST(CWallRecord, damagedValuesKeepTheirDefaults) {
    // A wall type of 7 is a readable number but no accepted type. In the vector and the point a
    // single undefined or infinite component rejects the whole value, so the valid 2 in control2
    // is not taken either.
    MemorySerializer reader(CRootSerializer::SM_Reader, {{"thickness", "nan"},
                                                          {"wallType", "7"},
                                                          {"control2", "nan,0,2"},
                                                          {"wallConnect0/leftPoint", "inf,1"},
                                                          {"wallConnect0/leftAngle", "nan"},
                                                          {"wallConnect0/leftWall", "not a guid"}});
    CObjPointer<CWall> wall(new CWall(nullptr, true));
    wall->serialize(reader);
    EXPECT_EQ(wall->getThickness(), 0.02f);
    EXPECT_EQ(wall->getWallType(), EWT_StoreyWall);
    EXPECT_EQ(wall->getControlVertex(2), Ogre::Vector3::ZERO);
    EXPECT_EQ(wall->getConnection(false).leftPoint, CXPoint());
    // The default left angle is a quarter turn, not zero, so a rejected angle must leave that
    // value in place.
    EXPECT_NEAR(wall->getConnection(false).leftAngle, 1.5707963f, 1e-6f);
    EXPECT_FALSE(wall->getConnection(false).hasNeighbour());
}

} // namespace
