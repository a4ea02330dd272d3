#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/Geometry/CoreMath.h"
#include "Tests/Support/OgreTestEnvironment.h"

#include <OgreFrustum.h>
#include <OgreMaterialManager.h>
#include <OgreMatrix3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace {

using zelkcore::CoreMath;
using zelkcore::CPlacement;
using zelkcore::CXPoint;

constexpr float kPi = std::numbers::pi_v<float>;

Ogre::Quaternion turn(float radians, const Ogre::Vector3& axis) { return Ogre::Quaternion(Ogre::Radian(radians), axis); }

Ogre::Matrix4 transform(const Ogre::Vector3& location, const Ogre::Quaternion& q, const Ogre::Vector3& scale) {
    Ogre::Matrix4 m;
    m.makeTransform(location, scale, q);
    return m;
}

TEST(CoreMath, affineTransformsOfPointsRaysAndBoxesIgnoreTheFourthRow) {
    Ogre::Matrix4 m = transform({1, 2, 3}, turn(kPi / 2, Ogre::Vector3::UNIT_Z), {2, 2, 2});
    m[3][0] = 5; // a projective row would move every point if it were used
    Ogre::Vector3 points[2] = {{1, 0, 0}, {0, 0, 1}};
    CoreMath::transform3DAffine(m, points, 2);
    EXPECT_TRUE(CoreMath::areVectorsEqual(points[0], {1, 4, 3}, 1e-5f));
    EXPECT_TRUE(CoreMath::areVectorsEqual(points[1], {1, 2, 5}, 1e-5f));
    CoreMath::transform3DAffine(m, static_cast<Ogre::Vector3*>(nullptr), 2);

    Ogre::Ray ray({0, 0, 0}, {1, 0, 0});
    CoreMath::transform3DAffine(m, ray);
    EXPECT_TRUE(CoreMath::areVectorsEqual(ray.getOrigin(), {1, 2, 3}, 1e-5f));
    EXPECT_TRUE(CoreMath::areVectorsEqual(ray.getDirection(), {0, 2, 0}, 1e-5f));

    Ogre::AxisAlignedBox box({0, 0, 0}, {1, 1, 1});
    CoreMath::transform3DAffine(m, box);
    EXPECT_TRUE(CoreMath::areVectorsEqual(box.getMinimum(), {-1, 2, 3}, 1e-5f));
    EXPECT_TRUE(CoreMath::areVectorsEqual(box.getMaximum(), {1, 4, 5}, 1e-5f));
    Ogre::AxisAlignedBox null, infinite(Ogre::AxisAlignedBox::EXTENT_INFINITE);
    CoreMath::transform3DAffine(m, null);
    CoreMath::transform3DAffine(m, infinite);
    EXPECT_TRUE(null.isNull());
    EXPECT_TRUE(infinite.isInfinite());
}

TEST(CoreMath, pointProjectionOnARay) {
    const Ogre::Ray ray({1, 1, 0}, {2, 0, 0});
    EXPECT_FLOAT_EQ(CoreMath::getPointProjectionParameter({4, 5, 6}, ray), 1.5f);
    EXPECT_TRUE(CoreMath::areVectorsEqual(CoreMath::getPointProjection({4, 5, 6}, ray), {4, 1, 0}, 1e-6f));
    EXPECT_EQ(CoreMath::getPointProjectionParameter({4, 5, 6}, Ogre::Ray({1, 1, 0}, {0, 0, 0})), 0.0f);
}

// A frustum keeps vertex data for its debug drawing, so it needs the engine's buffer manager.
// and its default material.
class CoreMathProjection : public quillotest::OgreHeadlessTest {
protected:
    static void SetUpTestSuite() {
        OgreHeadlessTest::SetUpTestSuite();
        Ogre::MaterialManager::getSingleton().initialise();
    }
};

TEST_F(CoreMathProjection, projectedBoxesOnTheScreen) {
    Ogre::Frustum frustum; // at the origin, looking down -z
    frustum.setFOVy(Ogre::Degree(90));
    frustum.setAspectRatio(1);
    frustum.setNearClipDistance(0.1f);
    const Ogre::Matrix4 world = Ogre::Matrix4::IDENTITY;
    float rect[4];

    ASSERT_TRUE(CoreMath::projectBox(frustum, Ogre::AxisAlignedBox({-1, -1, -11}, {1, 1, -10}), world, rect));
    EXPECT_NEAR(rect[0], -0.1f, 1e-4);
    EXPECT_NEAR(rect[1], 0.1f, 1e-4);
    EXPECT_NEAR(rect[2], 0.1f, 1e-4);
    EXPECT_NEAR(rect[3], -0.1f, 1e-4);

    struct Case {
        const char* name;
        Ogre::AxisAlignedBox box;
    };
    const Case wholeScreen[] = {
        {"straddling the eye plane", Ogre::AxisAlignedBox({-1, -1, -5}, {1, 1, 5})},
        {"larger than the screen", Ogre::AxisAlignedBox({-100, -100, -11}, {100, 100, -10})},
        {"null", Ogre::AxisAlignedBox()},
    };
    for (const Case& c : wholeScreen) {
        EXPECT_FALSE(CoreMath::projectBox(frustum, c.box, world, rect)) << c.name;
        EXPECT_EQ(rect[0], -1) << c.name;
        EXPECT_EQ(rect[1], 1) << c.name;
        EXPECT_EQ(rect[2], 1) << c.name;
        EXPECT_EQ(rect[3], -1) << c.name;
    }
    // The world matrix moves the box in front of the eye.
    EXPECT_TRUE(CoreMath::projectBox(frustum, Ogre::AxisAlignedBox({-1, -1, -1}, {1, 1, 1}),
                                     transform({0, 0, -10}, Ogre::Quaternion::IDENTITY, {1, 1, 1}), rect));
}

TEST(CoreMath, visibilityAgainstPlaneBoundedVolumes) {
    // The slab 0 <= x <= 1, outside on the negative sides of its two planes.
    Ogre::PlaneBoundedVolume slab(Ogre::Plane::NEGATIVE_SIDE);
    slab.planes.push_back(Ogre::Plane({1, 0, 0}, 0));
    slab.planes.push_back(Ogre::Plane({-1, 0, 0}, -1));
    const Ogre::Vector3 straddling[4] = {{-1, 0, 0}, {0.5f, 0, 0}, {-1, 1, 0}, {-1, 2, 0}};
    const Ogre::Vector3 allLeft[4] = {{-1, 0, 0}, {-2, 0, 0}, {-1, 1, 0}, {-3, 2, 0}};
    EXPECT_TRUE(CoreMath::intersects(slab, straddling));
    EXPECT_FALSE(CoreMath::intersects(slab, allLeft));
    EXPECT_TRUE(CoreMath::intersects(Ogre::PlaneBoundedVolume(), allLeft));

    Ogre::PlaneBoundedVolumeList volumes{slab};
    EXPECT_FALSE(CoreMath::intersects(volumes, allLeft));
    volumes.push_back(Ogre::PlaneBoundedVolume());
    EXPECT_TRUE(CoreMath::intersects(volumes, allLeft));

    const Ogre::PlaneBoundedVolumeList slabOnly{slab};
    EXPECT_TRUE(CoreMath::intersects(slabOnly, Ogre::AxisAlignedBox({0.5f, 0, 0}, {3, 1, 1})));
    EXPECT_FALSE(CoreMath::intersects(slabOnly, Ogre::AxisAlignedBox({2, 0, 0}, {3, 1, 1})));
    EXPECT_FALSE(CoreMath::intersects(slabOnly, Ogre::AxisAlignedBox()));
    EXPECT_TRUE(CoreMath::intersects(slabOnly, Ogre::AxisAlignedBox(Ogre::AxisAlignedBox::EXTENT_INFINITE)));
    EXPECT_FALSE(CoreMath::intersects(Ogre::PlaneBoundedVolumeList(), Ogre::AxisAlignedBox({0, 0, 0}, {1, 1, 1})));
}

TEST(CoreMath, tolerantEqualityIsInclusiveAndTellsQuaternionSignsApart) {
    EXPECT_TRUE(CoreMath::areVectorsEqual({1, 2, 3}, {1.5f, 2, 2.5f}, 0.5f));
    EXPECT_FALSE(CoreMath::areVectorsEqual({1, 2, 3}, {1, 2, 3.6f}, 0.5f));
    const Ogre::Quaternion q = turn(0.3f, Ogre::Vector3::UNIT_Z);
    EXPECT_FALSE(CoreMath::areQuaternionsEqual(q, -q, 0.01f));
    EXPECT_TRUE(CoreMath::areQuaternionsEqual(q, q, 0));
    Ogre::Matrix4 m = Ogre::Matrix4::IDENTITY;
    m[3][2] = 0.001f;
    EXPECT_TRUE(CoreMath::areMatricesEqual(m, Ogre::Matrix4::IDENTITY, 0.001f));
    EXPECT_FALSE(CoreMath::areMatricesEqual(m, Ogre::Matrix4::IDENTITY, 0.0005f));
}

TEST(CoreMath, productSplitRecomposesTheMatrixWithAnUprightPositiveScale) {
    struct Case {
        const char* name;
        Ogre::Matrix4 m;
    };
    const Ogre::Quaternion tilt = turn(0.4f, Ogre::Vector3(1, 2, 0.5f).normalisedCopy());
    const Case cases[] = {
        {"turned and scaled", transform({1, 2, 3}, turn(0.5f, Ogre::Vector3::UNIT_Z), {2, 3, 4})},
        {"tilted", transform({0, 0, 0}, tilt, {1, 1, 1})},
        {"skewed", transform({0, 0, 0}, turn(0.3f, Ogre::Vector3::UNIT_Z), {2, 1, 1}) *
                       transform({0, 0, 0}, tilt, {1, 3, 0.5f})},
    };
    for (const Case& c : cases) {
        CPlacement product, residual;
        CoreMath::splitTransformForProduct(c.m, product, residual);
        EXPECT_GE(product.m_scale.x, 0) << c.name;
        EXPECT_GE(product.m_scale.y, 0) << c.name;
        EXPECT_GE(product.m_scale.z, 0) << c.name;
        EXPECT_EQ(residual.m_location, Ogre::Vector3(0, 0, 0));
        EXPECT_EQ(residual.m_scale, Ogre::Vector3(1, 1, 1));
        const Ogre::Matrix4 again = transform(product.m_location, product.m_direction, product.m_scale) *
                                    transform({0, 0, 0}, residual.m_direction, {1, 1, 1});
        EXPECT_TRUE(CoreMath::areMatricesEqual(again, c.m, 1e-4f)) << c.name;
    }
    CPlacement product, residual;
    CoreMath::splitTransformForProduct(cases[0].m, product, residual);
    EXPECT_TRUE(CoreMath::areVectorsEqual(product.m_scale, {2, 3, 4}, 1e-5f));
    EXPECT_TRUE(CoreMath::areVectorsEqual(product.m_location, {1, 2, 3}, 1e-6f));
}

// With one scale on every axis (a model in centimetres, turned from y up to z up) the product keeps
// only the turn about z and stands upright; the residual takes the rest.
TEST(CoreMath, productSplitOfAUniformScaleKeepsTheProductUpright) {
    const Ogre::Quaternion upFromY(Ogre::Radian(Ogre::Math::HALF_PI), Ogre::Vector3::UNIT_X);
    const Ogre::Quaternion quarterAboutZ(Ogre::Radian(Ogre::Math::HALF_PI), Ogre::Vector3::UNIT_Z);
    const struct {
        const char* name;
        Ogre::Quaternion turn;
        float scale;
        float expectedRoll;
    } cases[] = {
        {"centimetres, y up", upFromY, 0.01f, 0.0f},
        {"metres, y up", upFromY, 1.0f, 0.0f},
        {"turned a quarter, y up", quarterAboutZ * upFromY, 0.01f, Ogre::Math::HALF_PI},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Ogre::Matrix4 m = transform({1, 2, 3}, c.turn, {c.scale, c.scale, c.scale});
        CPlacement product, residual;
        CoreMath::splitTransformForProduct(m, product, residual);
        EXPECT_TRUE(CoreMath::areVectorsEqual(product.m_direction * Ogre::Vector3::UNIT_Z, Ogre::Vector3::UNIT_Z, 1e-5f));
        EXPECT_NEAR(product.m_direction.getRoll().valueRadians(), c.expectedRoll, 1e-5f);
        EXPECT_TRUE(CoreMath::areVectorsEqual(product.m_scale, {c.scale, c.scale, c.scale}, 1e-6f));
        const Ogre::Matrix4 again = transform(product.m_location, product.m_direction, product.m_scale) *
                                    transform({0, 0, 0}, residual.m_direction, {1, 1, 1});
        EXPECT_TRUE(CoreMath::areMatricesEqual(again, m, 1e-5f));
    }
}

// Turned, scaled and turned again, with scales far apart, a percent apart, a thousandth apart and
// equal: the split must give the matrix back in every case, with the vertical axis upright.
TEST(CoreMath, productSplitRecomposesSeededRandomMatricesIncludingNearlyEqualScales) {
    std::mt19937 random(20261231);
    std::normal_distribution<float> gaussian;
    std::uniform_real_distribution<float> size(0.2f, 5.0f);
    const auto randomTurn = [&] {
        Ogre::Quaternion q(gaussian(random), gaussian(random), gaussian(random), gaussian(random));
        q.normalise();
        return q;
    };
    int worst = 0;
    float worstError = 0;
    for (int i = 0; i < 400; ++i) {
        const float s = size(random);
        Ogre::Vector3 scale;
        switch (i % 5) {
        case 0: scale = {s, size(random), size(random)}; break;
        case 1: scale = {s, s * 1.01f, s * 0.99f}; break;
        case 2: scale = {s, s * 1.001f, size(random)}; break;
        case 3: scale = {s, s, s * 1.0001f}; break;
        default: scale = {s, s, s}; break;
        }
        const Ogre::Matrix4 m = transform({size(random), -size(random), size(random)}, randomTurn(), scale) *
                                transform({0, 0, 0}, randomTurn(), {1, 1, 1});
        CPlacement product, residual;
        CoreMath::splitTransformForProduct(m, product, residual);
        const Ogre::Matrix4 again = transform(product.m_location, product.m_direction, product.m_scale) *
                                    transform({0, 0, 0}, residual.m_direction, {1, 1, 1});
        float error = 0;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                error = std::max(error, std::fabs(again[r][c] - m[r][c]));
        if (error > worstError)
            worstError = error, worst = i;
        EXPECT_GT(product.m_scale.x, 0) << i;
        EXPECT_GT(product.m_scale.y, 0) << i;
        EXPECT_GT(product.m_scale.z, 0) << i;
        EXPECT_GE((product.m_direction * Ogre::Vector3::UNIT_Z).z, -1e-6f) << i;
        EXPECT_NEAR(product.m_direction.Norm(), 1.0f, 1e-5f) << i;
        EXPECT_NEAR(residual.m_direction.Norm(), 1.0f, 1e-5f) << i;
    }
    EXPECT_LE(worstError, 1e-4f) << "matrix " << worst;
}

TEST(CoreMath, groupSplitKeepsTheTurnAboutZAndLeavesTheRest) {
    const Ogre::Matrix4 m = transform({4, 5, 6}, turn(0.7f, Ogre::Vector3::UNIT_Z) * turn(0.2f, Ogre::Vector3::UNIT_X),
                                      {2, 2, 2});
    CPlacement placement;
    Ogre::Matrix4 residual;
    CoreMath::splitTransformForGroup(m, placement, residual);
    EXPECT_TRUE(CoreMath::areVectorsEqual(placement.m_location, {4, 5, 6}, 1e-6f));
    EXPECT_EQ(placement.m_scale, Ogre::Vector3(1, 1, 1));
    EXPECT_TRUE(placement.isEqual(CPlacement({4, 5, 6}, turn(0.7f, Ogre::Vector3::UNIT_Z), {1, 1, 1}), 1e-5f));
    EXPECT_TRUE(CoreMath::areMatricesEqual(transform(placement.m_location, placement.m_direction, {1, 1, 1}) * residual,
                                           m, 1e-5f));
}

TEST(CoreMath, aGroupSplitOfATransformThatFlattensSpaceKeepsItsTranslationAlone) {
    for (const Ogre::Vector3& scale : {Ogre::Vector3(0, 1, 1), Ogre::Vector3(0, 0, 0)}) {
        const Ogre::Matrix4 m = transform({4, 5, 6}, turn(0.7f, Ogre::Vector3::UNIT_Z), scale);
        CPlacement placement;
        Ogre::Matrix4 residual;
        CoreMath::splitTransformForGroup(m, placement, residual);
        EXPECT_TRUE(placement.isEqual(CPlacement({4, 5, 6}, Ogre::Quaternion::IDENTITY, {1, 1, 1}), 1e-6f));
        EXPECT_TRUE(CoreMath::areMatricesEqual(transform(placement.m_location, placement.m_direction, {1, 1, 1}) * residual,
                                               m, 1e-5f));
    }
}

TEST(CoreMath, cameraAnglesComposeAndDecompose) {
    const Ogre::Quaternion q = turn(0.8f, Ogre::Vector3::UNIT_Z) * turn(0.3f, Ogre::Vector3::UNIT_Y);
    const Ogre::Quaternion replaced = CoreMath::composeZELKRotation(q, Ogre::Radian(-0.5f), Ogre::Radian(2.0f));
    EXPECT_TRUE(CoreMath::areQuaternionsEqual(
        replaced, turn(-0.5f, Ogre::Vector3::UNIT_Z) * turn(kPi / 2, Ogre::Vector3::UNIT_Y), 1e-6f));
    // Without angles a turn about z then y comes back as it was.
    EXPECT_TRUE(CoreMath::areQuaternionsEqual(CoreMath::composeZELKRotation(q), q, 1e-5f));
    EXPECT_TRUE(CoreMath::areQuaternionsEqual(CoreMath::composeZELKRotation(q, Ogre::Radian(0.8f)), q, 1e-5f));

    // An engine camera whose program angles are 0.8 about z and 0.3 about y.
    const Ogre::Quaternion basis(Ogre::Vector3::NEGATIVE_UNIT_Z, Ogre::Vector3::NEGATIVE_UNIT_X, Ogre::Vector3::UNIT_Y);
    Ogre::Radian angleZ, angleY;
    CoreMath::decomposeOgreCameraToZELKAngles(q * basis.Inverse(), &angleZ, &angleY);
    EXPECT_NEAR(angleZ.valueRadians(), 0.8f, 1e-5);
    EXPECT_NEAR(angleY.valueRadians(), 0.3f, 1e-5);
    CoreMath::decomposeOgreCameraToZELKAngles(q, nullptr, nullptr);
}

TEST(CoreMath, arcsThroughThreePlanPoints) {
    const float quarterHeight = std::sqrt(2.0f) - 1; // sagitta of a quarter circle on a chord of 2
    const float angle06 = 0.6f * kPi;
    const float height06 = (1 / std::sin(angle06 / 2)) * (1 - std::cos(angle06 / 2));
    struct Case {
        const char* name;
        CXPoint p1, p2, p3;
        std::optional<float> step;
        bool ok;
        float radius, angle;
    };
    const Case cases[] = {
        {"equal ends", {1, 1}, {1, 1}, {2, 2}, {}, false, 0, 0},
        {"control point on the chord", {0, 0}, {2, 0}, {5, 0}, {}, false, 0, 0},
        {"quarter circle", {0, 0}, {2, 0}, {1, quarterHeight}, {}, true, std::sqrt(2.0f), kPi / 2},
        {"quarter circle to the right", {0, 0}, {2, 0}, {1, -quarterHeight}, {}, true, -std::sqrt(2.0f), kPi / 2},
        {"half circle", {0, 0}, {2, 0}, {1, 1}, {}, true, 1, kPi},
        {"never beyond a half circle", {0, 0}, {2, 0}, {1, 2}, {}, true, 1, kPi},
        {"turned chord", {1, 1}, {1, 3}, {1 - quarterHeight, 2}, {}, true, std::sqrt(2.0f), kPi / 2},
        {"rounded to the step", {0, 0}, {2, 0}, {1, height06}, kPi / 4, true, 1 / std::sin(kPi / 4), kPi / 2},
        {"rounded up", {0, 0}, {2, 0}, {1, height06}, kPi / 3, true, 1 / std::sin(kPi / 3), 2 * kPi / 3},
        {"rounded down to nothing", {0, 0}, {2, 0}, {1, 0.05f}, kPi / 2, false, 0, 0},
    };
    for (const Case& c : cases) {
        float radius = -99, angle = -99;
        ASSERT_EQ(CoreMath::calculateRadiusForPoints(c.p1, c.p2, c.p3, c.step, radius, angle), c.ok) << c.name;
        if (!c.ok)
            continue;
        EXPECT_NEAR(radius, c.radius, 1e-4) << c.name;
        EXPECT_NEAR(angle, c.angle, 1e-4) << c.name;
    }
    float radius, angle;
    EXPECT_FALSE(CoreMath::calculateRadiusForPoints({0, 0}, {2, 0}, {1, NAN}, {}, radius, angle));
}

} // namespace
