#include "Core/View2D/CGuide.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace zelkcore;

namespace {

TEST(CGuide, isTheLineThroughItsTwoPointsWithItsNormalToTheLeft) {
    const CGuide guide(CXPoint(1.0f, 1.0f), CXPoint(4.0f, 5.0f));
    EXPECT_DOUBLE_EQ(guide.a(), -4.0);
    EXPECT_DOUBLE_EQ(guide.b(), 3.0);
    EXPECT_DOUBLE_EQ(guide.c(), 1.0);
    EXPECT_DOUBLE_EQ(guide.getLength(), 5.0);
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
    EXPECT_EQ(horizontal.arePointsNearGuide(points, 0.5, &distance), 1) << "the first of equals";
    EXPECT_DOUBLE_EQ(distance, 0.5);
    EXPECT_EQ(horizontal.arePointsNearGuide(points, 0.4), -1);
    EXPECT_EQ(horizontal.arePointsNearGuide({}, 1.0), -1);
    EXPECT_NEAR(horizontal.getInitPointsDistanceToPoints(points), std::sqrt(4.25), 1e-6) << "(5, 1) to (7, 1.5)";
    EXPECT_EQ(horizontal.getInitPointsDistanceToPoints({}), 0.0);
}

} // namespace
