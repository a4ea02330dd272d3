#include "Core/View3D/CCollisionDetection.h"

#include "Core/Model/Project/CViewContext.h"
#include "Tests/View3D/CollisionRoom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quillotest {
namespace {

using namespace zelkcore;
using Triangle = CCollisionDetection::t_geometryPackage;
using Package = CCollisionDetection::t_collisionPackage;

// The ellipsoid's lowest point a little above the floor: it settles 0.005 ellipsoid units
// (4.4 mm) above what it stands on.
constexpr float kRz = 0.875f;
constexpr float kSettled = 0.005f * kRz;

TEST(CollisionSweep, theLowestRootIsThePositiveRootBelowTheLimit) {
    float root = -1;
    EXPECT_TRUE(CCollisionDetection::getLowestRoot(1, -3, 2, 5, root));
    EXPECT_FLOAT_EQ(root, 1);
    EXPECT_TRUE(CCollisionDetection::getLowestRoot(1, -3, 2, 1.5f, root));
    EXPECT_FLOAT_EQ(root, 1);
    EXPECT_TRUE(CCollisionDetection::getLowestRoot(1, 0, -4, 5, root)) << "the negative root does not count";
    EXPECT_FLOAT_EQ(root, 2);
    EXPECT_FALSE(CCollisionDetection::getLowestRoot(1, -3, 2, 1, root)) << "the limit itself is out";
    EXPECT_FALSE(CCollisionDetection::getLowestRoot(1, 0, 1, 5, root)) << "no real root";
    EXPECT_FALSE(CCollisionDetection::getLowestRoot(0, 0, 1, 5, root));
}

TEST(CollisionSweep, aSphereMeetsTheFaceAnEdgeOrAVertexAtTheRightTime) {
    CCollisionDetection detection(nullptr, Ogre::Vector3(0.2f, 0.2f, kRz));
    // A triangle on z = 0 facing up.
    const Triangle floor{{{-2, -2, 0}, {2, -2, 0}, {0, 2, 0}}, nullptr};
    {
        Package falling({0, 0, 2}, {0, 0, -2});
        detection.checkTriangle(falling, floor);
        ASSERT_TRUE(falling.m_foundCollision);
        EXPECT_NEAR(falling.m_nearestDistance, 1.0f, 1e-5f);
        EXPECT_TRUE(falling.m_intersectionPoint.positionEquals({0, 0, 0}, 1e-5f));
    }
    {
        Package rising({0, 0, -2}, {0, 0, 2});
        detection.checkTriangle(rising, floor);
        EXPECT_FALSE(rising.m_foundCollision) << "a face is met only from its front";
    }
    {
        // Half a radius over the plane, running along it into the triangle's edge x = 2 (the
        // edge from (2, 1) to (2, -1)): embedded in the plane, only edges and vertices count.
        const Triangle ahead{{{2, -1, 0}, {3, 0, 0}, {2, 1, 0}}, nullptr};
        Package along({0, 0, 0.5f}, {3, 0, 0});
        detection.checkTriangle(along, ahead);
        ASSERT_TRUE(along.m_foundCollision);
        EXPECT_NEAR(along.m_nearestDistance, 2.0f - std::sqrt(0.75f), 1e-4f);
        EXPECT_TRUE(along.m_intersectionPoint.positionEquals({2, 0, 0}, 1e-4f));
    }
    {
        // Past a vertex only.
        const Triangle corner{{{3, 0.5f, 0}, {4, 0.5f, 0}, {4, 2, 0}}, nullptr};
        Package passing({0, 0.5f, 0}, {5, 0, 0});
        detection.checkTriangle(passing, corner);
        ASSERT_TRUE(passing.m_foundCollision);
        EXPECT_NEAR(passing.m_nearestDistance, 2.0f, 1e-4f);
        EXPECT_TRUE(passing.m_intersectionPoint.positionEquals({3, 0.5f, 0}, 1e-4f));
    }
    {
        Package parallelFar({0, 0, 1.5f}, {3, 0, 0});
        detection.checkTriangle(parallelFar, floor);
        EXPECT_FALSE(parallelFar.m_foundCollision);
    }
}

TEST(CollisionSweep, everySideOfAProductsStandInBoxStopsASphereComingAtIt) {
    CCollisionDetection detection(nullptr, Ogre::Vector3(1, 1, 1));
    const Ogre::AxisAlignedBox box(-1, -1, -1, 1, 1, 1);
    const Ogre::AxisAlignedBox::Corners corners = box.getAllCorners();
    for (const Ogre::Vector3& axis : {Ogre::Vector3::UNIT_X, Ogre::Vector3::NEGATIVE_UNIT_X, Ogre::Vector3::UNIT_Y,
                                      Ogre::Vector3::NEGATIVE_UNIT_Y, Ogre::Vector3::UNIT_Z,
                                      Ogre::Vector3::NEGATIVE_UNIT_Z}) {
        // Aimed off the face's diagonals, from 4 out.
        const Ogre::Vector3 offset = axis.perpendicular() * 0.3f;
        Package package(axis * 4 + offset, -axis * 6);
        int facing = 0;
        for (const auto& indexes : CCollisionDetection::kBoxTriangles) {
            const Triangle triangle{{corners[indexes[0]], corners[indexes[1]], corners[indexes[2]]}, nullptr};
            const Ogre::Vector3 normal =
                (triangle.m_vertices[1] - triangle.m_vertices[0]).crossProduct(triangle.m_vertices[2] - triangle.m_vertices[0]);
            // Each face's normal points away from the box's centre.
            EXPECT_GT(normal.dotProduct(triangle.m_vertices[0] + triangle.m_vertices[1] + triangle.m_vertices[2]), 0.0f);
            facing += normal.normalisedCopy().positionEquals(axis, 1e-5f) ? 1 : 0;
            detection.checkTriangle(package, triangle);
        }
        EXPECT_EQ(facing, 2) << axis;
        ASSERT_TRUE(package.m_foundCollision) << axis;
        EXPECT_NEAR(package.m_nearestDistance, 2.0f, 1e-4f) << axis;
    }
}

TEST(CollisionSweep, aTriangleCountsAsInsideTheSphereWithin0995) {
    const Triangle floor{{{-2, -2, 0}, {2, -2, 0}, {0, 2, 0}}, nullptr};
    EXPECT_TRUE(CCollisionDetection::isTriangleInSphere({0, 0, 0.99f}, floor));
    EXPECT_FALSE(CCollisionDetection::isTriangleInSphere({0, 0, 0.996f}, floor));
    EXPECT_FALSE(CCollisionDetection::isTriangleInSphere({5, 5, 0.1f}, floor)) << "beside the triangle";
    EXPECT_TRUE(CCollisionDetection::closestPtPointTriangle({0, -5, 0}, {-2, -2, 0}, {2, -2, 0}, {0, 2, 0})
                    .positionEquals({0, -2, 0}, 1e-5f));
    EXPECT_TRUE(CCollisionDetection::closestPtPointTriangle({-5, -5, 3}, {-2, -2, 0}, {2, -2, 0}, {0, 2, 0})
                    .positionEquals({-2, -2, 0}, 1e-5f));
}

// The walking body in the hand-made room.
class Walking : public CollisionRoom {
protected:
    CCollisionDetection& detection() { return *project->getCollisionDetection(); }
    // The ellipsoid centre of a body whose feet stand at (x, y, feet).
    static Ogre::Vector3 body(float x, float y, float feet = 0.0f) { return {x, y, feet + kRz + kSettled}; }
    Ogre::Vector3 walk(const Ogre::Vector3& from, const Ogre::Vector3& move) {
        Ogre::Vector3 out(-999, -999, -999);
        EXPECT_TRUE(detection().doCollisionDetection(from, move, out, false));
        return out;
    }
};

TEST_F(Walking, straightAtAWallTheBodyStopsJustShortAndKeepsItsHeight) {
    ASSERT_NE(project->getCollisionDetection(), nullptr);
    const Ogre::Vector3 end = walk(body(0, -2), {10, 0, 0});
    EXPECT_NEAR(end.x, 4.8f - 0.2f - 0.005f * 0.2f, 1e-3f);
    EXPECT_NEAR(end.y, -2.0f, 1e-4f);
    EXPECT_NEAR(end.z, body(0, 0).z, 1e-4f);
}

TEST_F(Walking, atAnAngleTheBodySlidesAlongTheWallAtTheSameHeight) {
    const Ogre::Vector3 end = walk(body(3, -3), {3, 2, 0});
    EXPECT_NEAR(end.x, 4.6f, 2e-3f);
    EXPECT_GT(end.y, -1.2f) << "most of the sideways part of the move remains";
    EXPECT_LT(end.y, -1.0f + 1e-3f);
    EXPECT_NEAR(end.z, body(0, 0).z, 1e-4f);
}

TEST_F(Walking, aLowStepIsClimbedAndATableIsNot) {
    add(ECI_BuildingElement, {1, -4, 0}, {3, -2, 0.2f});
    add(ECI_Furniture, {1, 2, 0}, {2, 3, 0.75f});
    const Ogre::Vector3 up = walk(body(0, -3), {2, 0, 0});
    EXPECT_GT(up.x, 1.2f) << "the body is on the step";
    EXPECT_NEAR(up.z, body(0, 0, 0.2f).z, 2e-3f) << "and stands on it";
    // In the steps the walk timer makes, from standing flush on the floor as the view's eye puts
    // the body, at full speed and slowly.
    for (const float step : {0.15f, 0.014f}) {
        Ogre::Vector3 walked(0, -3, kRz);
        for (int i = 0; i < int(2.0f / step); ++i)
            walked = walk(walked, {step, 0, 0});
        EXPECT_GT(walked.x, 1.2f) << "in steps of " << step << ": " << walked;
        EXPECT_GT(walked.z, kRz + 0.19f) << "in steps of " << step;
    }
    const Ogre::Vector3 stopped = walk(body(0, 2.5f), {2, 0, 0});
    EXPECT_NEAR(stopped.x, 1.0f - 0.2f, 2e-3f);
    EXPECT_NEAR(stopped.z, body(0, 0).z, 1e-4f);
}

TEST_F(Walking, aStairsIsClimbedWhereAsHighAnObstacleIsNot) {
    // 0.6 m is above what a body climbs, but the steps of a stairs are always climbed.
    add(ECI_BuildingElement, {1, -4, 0}, {3, -2, 0.6f});
    add(ECI_Stairs, {1, 2, 0}, {3, 4, 0.6f});
    const Ogre::Vector3 blocked = walk(body(0, -3), {2, 0, 0});
    EXPECT_NEAR(blocked.x, 0.81f, 5e-3f);
    EXPECT_NEAR(blocked.z, body(0, 0).z, 1e-4f);
    // Up the front and onto its edge in one move.
    const Ogre::Vector3 climbed = walk(body(0, 3), {2, 0, 0});
    EXPECT_GT(climbed.x, blocked.x);
    EXPECT_GT(climbed.z, body(0, 0).z + 0.5f);
}

// The same with a stairs product of the library kind, standing as its mesh stands.
TEST_F(Walking, aStairsProductsStepsAreClimbedToItsTop) {
    CObjPointer<CStairs> stairs = addStairs({1, 2, 0}, {3, 4, 0.6f});
    ASSERT_TRUE(stairs);
    ASSERT_TRUE(stairs->getWorldAABB(0).isFinite()) << "the stairs stand in the scene";
    // Walking steps of 0.15 m, as the walk timer makes them at full speed.
    Ogre::Vector3 climbed = body(0, 3);
    for (int i = 0; i < 20; ++i)
        climbed = walk(climbed, {0.15f, 0, 0});
    EXPECT_GT(climbed.x, 2.0f) << "on the stairs " << climbed;
    EXPECT_NEAR(climbed.z, body(0, 0, 0.6f).z, 0.02f) << "standing on its top";
    // Beside it the same height blocks.
    add(ECI_BuildingElement, {1, -4, 0}, {3, -2, 0.6f});
    EXPECT_NEAR(walk(body(0, -3), {2, 0, 0}).x, 0.81f, 5e-3f);
}

TEST_F(Walking, aDoorIsWalkedThroughButTheDoorwaysFrameBlocks) {
    add(ECI_Door, {4.85f, -0.5f, 0}, {4.95f, 0.5f, 2});
    // Beyond the doorway there is no floor: the body keeps its height over the void.
    const Ogre::Vector3 through = walk(body(3, 0), {4, 0, 0});
    EXPECT_NEAR(through.x, 7.0f, 1e-3f);
    EXPECT_NEAR(through.z, body(0, 0).z, 1e-4f);
    const Ogre::Vector3 jamb = walk(body(3, 0.6f), {4, 0, 0});
    EXPECT_NEAR(jamb.x, 4.6f, 2e-3f);
}

TEST_F(Walking, offAPlatformTheBodyFallsToTheFloorBelow) {
    add(ECI_BuildingElement, {-2, -2, 0}, {0, 0, 1});
    const Ogre::Vector3 fallen = walk(body(-1, -1, 1), {2, 0, 0});
    EXPECT_NEAR(fallen.x, 1.0f, 1e-3f);
    EXPECT_NEAR(fallen.z, body(0, 0).z, 2e-3f);
    Ogre::Vector3 settled;
    ASSERT_TRUE(detection().doCollisionDetection(body(0, 3, 0.5f), Ogre::Vector3::ZERO, settled, true));
    EXPECT_NEAR(settled.z, body(0, 0).z, 2e-3f) << "gravity alone";
}

TEST_F(Walking, aDetailedProductBlocksWithItsBoxAndABodyInsideSomethingIsNotCorrected) {
    // 252 triangles: the box stands in; walking at its -y side.
    add(ECI_Furniture, {-1, 1, 0}, {1, 2, 1.5f}, 21);
    const Ogre::Vector3 end = walk(body(0, -1), {0, 4, 0});
    EXPECT_NEAR(end.y, 1.0f - 0.2f, 2e-3f);
    Ogre::Vector3 out(7, 7, 7);
    EXPECT_TRUE(detection().isCollideInInitialPos(body(0, 1.5f)));
    EXPECT_FALSE(detection().doCollisionDetection(body(0, 1.5f), {1, 0, 0}, out, false));
    EXPECT_EQ(out, Ogre::Vector3(7, 7, 7));
    EXPECT_FALSE(detection().isCollideInInitialPos(body(0, -1)));
}

TEST_F(Walking, anOrthographicViewOrTheForceFlagSuppressesCollisions) {
    CCollisionDetection& d = detection();
    EXPECT_FALSE(d.isForceSuppressCollision());
    d.setForceSuppress(true);
    EXPECT_TRUE(d.isForceSuppressCollision());
    d.setForceSuppress(false);
    project->getViewContext(MODEL_VIEW)->setCameraProjection(0);
    EXPECT_TRUE(d.isForceSuppressCollision());
    EXPECT_FALSE(d.isSuppressedDueSelectedCamera());
}

} // namespace
} // namespace quillotest
