// The collision sweep's geometry held against CGAL's AABB tree: the closest point of a triangle,
// the moment a moving unit sphere first touches a set of triangles, and where a stopped sweep
// leaves it. The cases are random but fixed: the sphere starts clear of every triangle, in front
// of each, so that the one-sided sweep and the plain distance must agree.

#include "Core/View3D/CCollisionDetection.h"
#include "Platform/SolidKernel/reference/TriangleDistanceOracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;
using Triangle = CCollisionDetection::t_geometryPackage;
using Package = CCollisionDetection::t_collisionPackage;
using distancereference::TriangleDistanceOracle;

std::array<double, 9> cornersOf(const Triangle& t) {
    std::array<double, 9> corners{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            corners[3 * i + j] = t.m_vertices[i][j];
    return corners;
}

double distanceTo(const TriangleDistanceOracle& oracle, const Ogre::Vector3& p) {
    return oracle.distance(p.x, p.y, p.z);
}

struct Scene {
    Ogre::Vector3 start;
    Ogre::Vector3 velocity;
    std::vector<Triangle> triangles;
};

// A dozen triangles within 4 units of the origin, each turned to face the start and clear of the
// sphere there by at least 0.05; the move runs up to 6 units in any direction.
Scene randomScene(std::mt19937& random) {
    std::uniform_real_distribution<float> coordinate(-4.0f, 4.0f), unit(-1.0f, 1.0f), length(0.5f, 6.0f);
    Scene scene;
    scene.start = Ogre::Vector3(unit(random), unit(random), unit(random)) * 0.5f;
    Ogre::Vector3 direction(unit(random), unit(random), unit(random));
    if (direction.squaredLength() < 1e-4f)
        direction = Ogre::Vector3::UNIT_X;
    scene.velocity = direction.normalisedCopy() * length(random);
    while (scene.triangles.size() < 12) {
        Triangle t{{{coordinate(random), coordinate(random), coordinate(random)},
                    {coordinate(random), coordinate(random), coordinate(random)},
                    {coordinate(random), coordinate(random), coordinate(random)}},
                   nullptr};
        Ogre::Vector3 normal = (t.m_vertices[1] - t.m_vertices[0]).crossProduct(t.m_vertices[2] - t.m_vertices[0]);
        if (normal.length() < 0.5f)
            continue;
        normal.normalise();
        float side = normal.dotProduct(scene.start - t.m_vertices[0]);
        if (side < 0.0f) {
            std::swap(t.m_vertices[1], t.m_vertices[2]);
            side = -side;
        }
        const TriangleDistanceOracle alone({cornersOf(t)});
        if (side > 1.05f && distanceTo(alone, scene.start) > 1.05)
            scene.triangles.push_back(t);
    }
    return scene;
}

TEST(CollisionOracle, theClosestPointOfATriangleIsTheTreesClosestPoint) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-3.0f, 3.0f);
    int checked = 0;
    for (int i = 0; i < 400; ++i) {
        const Ogre::Vector3 a(coordinate(random), coordinate(random), coordinate(random));
        const Ogre::Vector3 b(coordinate(random), coordinate(random), coordinate(random));
        const Ogre::Vector3 c(coordinate(random), coordinate(random), coordinate(random));
        if ((b - a).crossProduct(c - a).length() < 0.1f)
            continue;
        const Ogre::Vector3 p(coordinate(random), coordinate(random), coordinate(random));
        const TriangleDistanceOracle oracle({cornersOf(Triangle{{a, b, c}, nullptr})});
        const std::array<double, 3> expected = oracle.closestPoint(p.x, p.y, p.z);
        const Ogre::Vector3 closest = CCollisionDetection::closestPtPointTriangle(p, a, b, c);
        SCOPED_TRACE(i);
        EXPECT_NEAR(closest.x, expected[0], 1e-4);
        EXPECT_NEAR(closest.y, expected[1], 1e-4);
        EXPECT_NEAR(closest.z, expected[2], 1e-4);
        ++checked;
    }
    EXPECT_GT(checked, 300);
}

// The sweep reports the first contact: there the tree's distance is one radius, the contact point
// is the tree's nearest point, and nowhere before it is the sphere closer. Without a contact the
// whole move stays clear. A sweep stopped by the contact (no slide) ends just clear, never inside.
TEST(CollisionOracle, theSweepsFirstContactAndStopAreWhereTheTreeSaysTheSphereTouches) {
    CCollisionDetection detection(nullptr, Ogre::Vector3(0.2f, 0.2f, 0.875f));
    std::mt19937 random(11);
    int hits = 0, misses = 0;
    for (int i = 0; i < 300; ++i) {
        const Scene scene = randomScene(random);
        std::vector<std::array<double, 9>> corners;
        for (const Triangle& t : scene.triangles)
            corners.push_back(cornersOf(t));
        const TriangleDistanceOracle oracle(corners);
        Package package(scene.start, scene.velocity);
        for (const Triangle& t : scene.triangles)
            detection.checkTriangle(package, t);
        const Ogre::Vector3 direction = scene.velocity.normalisedCopy();
        const float length = scene.velocity.length();
        const float reach = package.m_foundCollision ? package.m_nearestDistance : length;
        SCOPED_TRACE(testing::Message() << "case " << i);
        // Never closer than a radius before the contact, sampled every 2 mm of the unit sphere.
        double nearestBefore = 1e9;
        for (float s = 0.0f; s < reach - 1e-3f; s += 2e-3f)
            nearestBefore = std::min(nearestBefore, distanceTo(oracle, scene.start + direction * s));
        EXPECT_GT(nearestBefore, 1.0 - 1e-4);
        if (!package.m_foundCollision) {
            EXPECT_GT(distanceTo(oracle, scene.start + scene.velocity), 1.0 - 1e-4);
            ++misses;
            continue;
        }
        ++hits;
        ASSERT_LE(package.m_nearestDistance, length + 1e-4f);
        const Ogre::Vector3 centre = scene.start + direction * package.m_nearestDistance;
        EXPECT_NEAR(distanceTo(oracle, centre), 1.0, 2e-4);
        const std::array<double, 3> touched = oracle.closestPoint(centre.x, centre.y, centre.z);
        EXPECT_NEAR(package.m_intersectionPoint.x, touched[0], 2e-3);
        EXPECT_NEAR(package.m_intersectionPoint.y, touched[1], 2e-3);
        EXPECT_NEAR(package.m_intersectionPoint.z, touched[2], 2e-3);

        detection.triangles() = scene.triangles;
        const Ogre::Vector3 stopped = detection.collideAndSlide(0, scene.start, scene.velocity, true);
        const double clearance = distanceTo(oracle, stopped);
        EXPECT_GT(clearance, 1.0 - 1e-4) << "stopped short of the contact, never inside";
        EXPECT_LT(clearance, 1.0 + 0.005 + 1e-4) << "by no more than the stop distance";
    }
    // The fixed cases cover both answers.
    EXPECT_GT(hits, 50);
    EXPECT_GT(misses, 20);
}

} // namespace
} // namespace quillotest
