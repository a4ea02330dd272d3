/*
 * Checks the flat outlines of a wall's side faces and the planes that bound them from above. Each
 * test sets up its geometry, asks CWall for a contour and reads the points back in face
 * coordinates, where x is the distance along the wall and y the height. The last test calls a
 * static helper that takes a bare segment, so it needs no wall.
 */
#include "Core/Walls/CWall.h"

#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Tests/Walls/WallFixture.h"

#include <OgreMatrix4.h>
#include <gtest/gtest.h>

namespace {

using namespace zelkcore;
using namespace quillotest;

TEST(CWallContours, facesRunBetweenTheSidePointsUpToTheHeights) {
    WallStorey fixture;
    CObjPointer<CWall> wall = fixture.add({0, 0}, {4, 0});
    wall->setMaxHeight(2.5f);
    for (int side : {0, 1}) {
        CPolyContour face;
        wall->getSideContour(face, side, true, nullptr);
        std::vector<CXPoint> points;
        face.getContourTypeAndPoints(0, points);
        ASSERT_EQ(points.size(), 4u);
        // The outline starts at the bottom of the wall's start and goes up first, so indices 1 and
        // 2 are the two top corners.
        EXPECT_EQ(points[0], CXPoint(0, 0));
        EXPECT_EQ(points[1], CXPoint(0, 2.5f));
        EXPECT_EQ(points[2], CXPoint(4, 2.5f));
        EXPECT_EQ(points[3], CXPoint(4, 0));
        EXPECT_NEAR(wall->getAreaForSide(side), 10.0f, 1e-4f);
    }
    // Sides are 0 and 1, each 4 * 2.5 = 10 in area here; asking for side 2 gives exactly zero.
    EXPECT_EQ(wall->getAreaForSide(2), 0.0f);
    CPolyContour common, combined;
    wall->getMinMaxWallContour(&common, &combined);
    EXPECT_FALSE(common.isEmpty());
    EXPECT_FALSE(combined.isEmpty());
}

TEST(CWallContours, aSlopedFreeWallsTopPlaneHoldsBothEndHeights) {
    WallStorey fixture;
    CObjPointer<CWall> wall = fixture.add({0, 0}, {4, 0});
    wall->setWallType(EWT_FreeWall);
    wall->setOptionFlags(wall->getOptionFlags() | CWall::OF_HeightsUnlinked);
    wall->setStartHeight(2.0f);
    wall->setEndHeight(3.0f);
    Ogre::Plane top;
    ASSERT_TRUE(wall->getTopPlane(top));
    // The top rises from 2 to 3 over a length of 4, and both probes sit on the wall's axis at y =
    // 0.
    EXPECT_NEAR(top.getDistance(Ogre::Vector3(0, 0, 2)), 0.0f, 1e-5f);
    EXPECT_NEAR(top.getDistance(Ogre::Vector3(4, 0, 3)), 0.0f, 1e-5f);
    // A face cut by that plane takes its heights from it.
    CPolyContour face;
    const Ogre::Plane low(Ogre::Vector3::UNIT_Z, Ogre::Vector3(0, 0, 1));
    wall->getSideContour(face, 0, false, &low);
    std::vector<CXPoint> points;
    face.getContourTypeAndPoints(0, points);
    EXPECT_NEAR(points[1].y, 1.0f, 1e-5f);
    EXPECT_NEAR(points[2].y, 1.0f, 1e-5f);
}

TEST(CWallContours, aFaceUnderAPlaneIsStoodUpAlongItsSegment) {
    CPolyContour contour;
    // Zero rather than identity, so that a refused call which still wrote a transform would show.
    Ogre::Matrix4 transform = Ogre::Matrix4::ZERO;
    // The upright plane x = 5: its normal has no z part, so it yields no height above the segment.
    const Ogre::Plane vertical(Ogre::Vector3::UNIT_X, 5.0f);
    EXPECT_FALSE(CWall::getSideContourZIntersectedByPlane(contour, transform, {0, 0}, {3, 4}, vertical));
    EXPECT_TRUE(contour.isEmpty());
    EXPECT_EQ(transform, Ogre::Matrix4::ZERO);
    const Ogre::Plane roof(Ogre::Vector3(0, 0, 1), Ogre::Vector3(0, 0, 2));
    ASSERT_TRUE(CWall::getSideContourZIntersectedByPlane(contour, transform, {1, 1}, {4, 5}, roof));
    std::vector<CXPoint> points;
    contour.getContourTypeAndPoints(0, points);
    ASSERT_EQ(points.size(), 4u);
    // From (1, 1) to (4, 5) is 3 by 4, so the face is 5 long. Here point 0 lies at the far end,
    // unlike in the wall's own outlines above.
    EXPECT_NEAR(points[0].x, 5.0f, 1e-5f);
    EXPECT_NEAR(points[1].y, 2.0f, 1e-5f);
    // Face x runs along the segment, face y up.
    const Ogre::Vector3 far = transform * Ogre::Vector3(5, 0, 0), up = transform * Ogre::Vector3(0, 2, 0);
    EXPECT_NEAR(far.x, 4.0f, 1e-4f);
    EXPECT_NEAR(far.y, 5.0f, 1e-4f);
    EXPECT_NEAR(up.z, 2.0f, 1e-4f);
    EXPECT_NEAR(up.x, 1.0f, 1e-4f);
}

} // namespace
