/*
 * Checks the geometry of `CGuide`, a directed line through two points that reaches beyond both of
 * them, and how positions snap to it. The cases build guides whose distances and crossings can be
 * worked out by hand, then compare the displacement, foot or index that comes back. Several
 * queries answer through both a return value and an output argument, and the tests pin down when
 * that output is written and when it keeps its old value.
 */
#include "Core/View2D/CGuide.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace zelkcore;

namespace {

TEST(CGuide, isTheLineThroughItsTwoPointsWithItsNormalToTheLeft) {
    const CGuide guide(CXPoint(1.0f, 1.0f), CXPoint(4.0f, 5.0f));
    EXPECT_DOUBLE_EQ(guide.a(), -4.0);
    EXPECT_DOUBLE_EQ(guide.b(), 3.0);
    EXPECT_DOUBLE_EQ(guide.c(), 1.0);
    EXPECT_DOUBLE_EQ(guide.getLength(), 5.0);
    // The direction is (3, 4) with length 5, so the left normal is (-4, 3). From (1, 1) to (0, 5)
    // is (-1, 4); its dot product with the normal is 4 + 12 = 16, and 16 / 5 = 3.2, positive on
    // the left.
    EXPECT_NEAR(guide.signedDistance(CXPoint(0.0f, 5.0f)), 3.2, 1e-6) << "left of the direction";
    EXPECT_FALSE(CGuide(CXPoint(2.0f, 2.0f), CXPoint(2.0f, 2.0f)).isSet());
}

TEST(CGuide, snapsAlongOneAxisOnlyForUprightLinesAndOrthogonallyOtherwise) {
    const struct {
        CXPoint p1, p2, point, displacement;
    } cases[] = {
        {{2, 0}, {2, 5}, {5, 7}, {-3, 0}},
        {{0, 3}, {4, 3}, {5, 7}, {0, -4}},
        {{0, 0}, {1, 1}, {2, 0}, {-1, 1}},
    };
    for (const auto& c : cases) {
        const CGuide guide(c.p1, c.p2);
        // The result is the way to move, not the target: on the diagonal (2, 0) has its foot at
        // (1, 1), hence (-1, 1). The projection below must agree, as foot = point + displacement.
        const CXPoint d = guide.snapPoint(c.point);
        EXPECT_NEAR(d.x, c.displacement.x, 1e-6f);
        EXPECT_NEAR(d.y, c.displacement.y, 1e-6f);
        const CXPoint foot = guide.getPointOrthoProjection(c.point);
        EXPECT_NEAR(foot.x, c.point.x + c.displacement.x, 1e-6f);
        EXPECT_NEAR(foot.y, c.point.y + c.displacement.y, 1e-6f);
    }
}

TEST(CGuide, crossesAnotherUnlessParallelAndFindsTheNearestPoint) {
    const CGuide horizontal(CXPoint(0, 1), CXPoint(5, 1)), vertical(CXPoint(3, -2), CXPoint(3, 4));
    CXPoint crossing(9, 9);
    ASSERT_TRUE(horizontal.getIntersectionWithGuide(vertical, crossing));
    EXPECT_NEAR(crossing.x, 3.0f, 1e-6f);
    EXPECT_NEAR(crossing.y, 1.0f, 1e-6f);
    CXPoint untouched(9, 9);
    EXPECT_FALSE(horizontal.getIntersectionWithGuide(CGuide(CXPoint(0, 2), CXPoint(1, 2)), untouched));
    EXPECT_EQ(untouched, CXPoint(9, 9));

    const std::vector<CXPoint> points{{0, 4}, {7, 1.5f}, {2, 1.5f}};
    double distance = -1.0;
    // The distances to y = 1 are 3, 0.5 and 0.5. A distance equal to the limit still counts, and
    // -1 means that no point is near enough.
    EXPECT_EQ(horizontal.arePointsNearGuide(points, 0.5, &distance), 1) << "the first of equals";
    EXPECT_DOUBLE_EQ(distance, 0.5);
    EXPECT_EQ(horizontal.arePointsNearGuide(points, 0.4), -1);
    EXPECT_EQ(horizontal.arePointsNearGuide({}, 1.0), -1);
    // Measured from the two defining points, not from the line: (7, 1.5) is 0.5 off the line but
    // sqrt(4 + 0.25) from (5, 1).
    EXPECT_NEAR(horizontal.getInitPointsDistanceToPoints(points), std::sqrt(4.25), 1e-6) << "(5, 1) to (7, 1.5)";
    EXPECT_EQ(horizontal.getInitPointsDistanceToPoints({}), 0.0);
}

} // namespace

namespace {

// The angle of the direction p1 -> p2 in degrees.
CXPoint direction(double degrees, double length = 10.0) {
    const double r = degrees * 3.141592653589793 / 180.0;
    return CXPoint(float(length * std::cos(r)), float(length * std::sin(r)));
}

// 35.01 is 5.01 degrees from 30 and 9.99 from 45, so it snaps to neither.
TEST(CGuide, snapsToMultiplesOfThirtyAndFortyFiveDegreesWithinFiveButNeverToFifteenOrSeventyFive) {
    const CXPoint p1(1.0f, 2.0f);
    const struct {
        double asked;
        bool snaps;
        double snapped;
    } cases[] = {
        {34.9, true, 30.0},   {25.1, true, 30.0},  {35.01, false, 0.0}, {24.99, false, 0.0}, {15.0, false, 0.0},
        {75.0, false, 0.0},   {-75.0, false, 0.0}, {165.0, false, 0.0}, {47.0, true, 45.0},  {-93.0, true, -90.0},
        {178.0, true, 180.0}, {-179.0, true, 180.0}, {0.0, true, 0.0},
    };
    for (const auto& c : cases) {
        // Starting from a guide that is already set elsewhere shows that a refused angle changes
        // nothing.
        CGuide guide(CXPoint(7, 7), CXPoint(8, 9));
        const CGuide before = guide;
        guide.initWithWellKnownAngle(p1, p1 + direction(c.asked));
        if (!c.snaps) {
            EXPECT_EQ(guide.a(), before.a()) << c.asked << " leaves the guide as it was";
            EXPECT_EQ(guide.getPoint(), before.getPoint()) << c.asked;
            continue;
        }
        EXPECT_EQ(guide.getPoint(), p1) << c.asked;
        const CXPoint d = guide.getDirection();
        // Snapping turns the direction but keeps the distance between the two points.
        EXPECT_NEAR(std::hypot(d.x, d.y), 10.0, 1e-4) << c.asked;
        const CXPoint wanted = direction(c.snapped);
        EXPECT_NEAR(d.x, wanted.x, 1e-4) << c.asked;
        EXPECT_NEAR(d.y, wanted.y, 1e-4) << c.asked;
    }
    CGuide untouched;
    untouched.initWithWellKnownAngle(p1, p1);
    EXPECT_FALSE(untouched.isSet()) << "two equal points give no guide";
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    for (const CXPoint& bad : {CXPoint(inf, 2), CXPoint(nan, 0), CXPoint(1, -inf)}) {
        untouched.initWithWellKnownAngle(p1, bad);
        EXPECT_FALSE(untouched.isSet()) << "no guide towards a point that is not finite";
    }
    // Upright and level guides come out exact, so that snapping moves one coordinate only.
    CGuide upright;
    upright.initWithWellKnownAngle(p1, p1 + direction(91.0));
    EXPECT_EQ(upright.getSecondPoint().x, p1.x);
}

TEST(CGuide, crossesRectanglesAndSegmentsAndKnowsTheSameLineInEitherDirection) {
    const CGuide diagonal(CXPoint(0, 0), CXPoint(1, 1));
    const CXRect box(2, 0, 2, 2);
    EXPECT_TRUE(diagonal.isBoundNearGuide(box, 0.1)) << "(2, 2) lies on the line";
    EXPECT_TRUE(diagonal.isBoundNearGuide(CXRect(1, 0, 2, 2), 0.0)) << "corners on both sides";
    EXPECT_FALSE(diagonal.isBoundNearGuide(CXRect(3, 0, 1, 1), 0.5));
    // The nearest corner is (3, 1), 2 / sqrt(2) = 1.41 from the diagonal: too far for 0.5, near
    // enough for 1.5.
    EXPECT_TRUE(diagonal.isBoundNearGuide(CXRect(3, 0, 1, 1), 1.5));

    CXPoint p, q;
    ASSERT_TRUE(CGuide(CXPoint(0, 1), CXPoint(1, 1)).getIntersectionWithRect(CXRect(-2, 0, 4, 3), p, q));
    EXPECT_EQ(p, CXPoint(2, 1)) << "the right edge comes before the left";
    EXPECT_EQ(q, CXPoint(-2, 1));
    EXPECT_FALSE(CGuide(CXPoint(0, 5), CXPoint(1, 5)).getIntersectionWithRect(CXRect(-2, 0, 4, 3), p, q));

    CXPoint hit(9, 9);
    EXPECT_TRUE(diagonal.getIntersectionWithSegment(CXPoint(0, 2), CXPoint(2, 0), hit));
    EXPECT_EQ(hit, CXPoint(1, 1));
    // The lines meet at (2, 2), past the segment's end at (1, 3). The crossing is written although
    // the result is false, so callers must go by the result.
    EXPECT_FALSE(diagonal.getIntersectionWithSegment(CXPoint(0, 4), CXPoint(1, 3), hit)) << "beyond the segment";
    EXPECT_EQ(hit, CXPoint(2, 2));
    hit = CXPoint(9, 9);
    EXPECT_FALSE(diagonal.getIntersectionWithSegment(CXPoint(0, 1), CXPoint(1, 2), hit));
    EXPECT_EQ(hit, CXPoint(9, 9)) << "parallel: untouched";

    EXPECT_TRUE(diagonal.isNearEnough(CGuide(CXPoint(5, 5), CXPoint(-3, -3)), 1e-6));
    EXPECT_FALSE(diagonal.isNearEnough(CGuide(CXPoint(0, 0.01f), CXPoint(1, 1.01f)), 1e-6));
    EXPECT_FALSE(diagonal.isNearEnough(CGuide(), 1e-6));

    const CXRect bbox = diagonal.getBBox(0.5f);
    // The argument is the total growth: 0.5 adds 0.25 on either side.
    EXPECT_EQ(bbox, CXRect(-0.25f, -0.25f, 1.5f, 1.5f));
    CXPoint displacement;
    // (5, 3) is 2 away and (4, 1.5) exactly 0.5, which is still near; one such point is enough.
    EXPECT_TRUE(CGuide(CXPoint(0, 1), CXPoint(1, 1)).snapPointsIfNear({{5, 3}, {4, 1.5f}}, 0.5, displacement));
    EXPECT_EQ(displacement, CXPoint(0, -0.5f));
    EXPECT_FALSE(CGuide(CXPoint(0, 1), CXPoint(1, 1)).snapPointsIfNear({{5, 3}}, 0.5, displacement));
}

} // namespace
