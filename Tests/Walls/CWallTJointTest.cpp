// A wall drawn up to another wall's side, at right angles and obliquely, anywhere along it: the
// through wall is cut into a node and keeps its whole outline, and the joining wall's outline ends
// on the face.
#include "Tests/Walls/PlanBitmap.h"
#include "Tests/Walls/WallNetwork.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace zelkcore;
using namespace quillotest;

struct TCase {
    float degrees;
    float x;
};

class CWallTJoint : public testing::TestWithParam<TCase> {};

struct Network {
    WallStorey fixture;
    CObjPointer<CWall> through;
    CObjPointer<CWall> stem;

    // The stem's axis ends on the through wall's face y = 0.1 at x; the names set the walls' order
    // in the storey's list.
    Network(const TCase& c, bool throughFirst) {
        const float angle = c.degrees * 3.14159265f / 180.0f;
        through = fixture.add({0, 0}, {4, 0});
        stem = fixture.add({c.x + 3 * std::cos(angle), 0.1f + 3 * std::sin(angle)}, {c.x, 0.1f});
        through->setCustomName(throughFirst ? "a" : "b");
        stem->setCustomName(throughFirst ? "b" : "a");
        rebuild(fixture);
    }
};

TEST_P(CWallTJoint, theThroughWallKeepsItsOutlineAndTheStemEndsOnItsFace) {
    const TCase c = GetParam();
    const float sine = std::sin(c.degrees * 3.14159265f / 180.0f);
    Network first(c, true), second(c, false);
    for (Network* network : {&first, &second}) {
        SCOPED_TRACE(network == &first ? "through wall first" : "stem first");
        const std::vector<CObjPointer<CWall>> walls = network->fixture.walls();
        ASSERT_EQ(walls.size(), 3u);
        // The pieces of the through wall run from 0 to 4 without a gap.
        std::vector<std::pair<float, float>> pieces;
        for (const CObjPointer<CWall>& wall : walls) {
            EXPECT_TRUE(wall->isConnected());
            if (wall == network->stem)
                continue;
            const float a = wall->getXYHandleLocation(0).x, b = wall->getXYHandleLocation(2).x;
            EXPECT_NEAR(wall->getXYHandleLocation(0).y, 0.0f, 1e-4f);
            pieces.emplace_back(std::min(a, b), std::max(a, b));
        }
        std::sort(pieces.begin(), pieces.end());
        EXPECT_NEAR(pieces[0].first, 0.0f, 1e-4f);
        EXPECT_NEAR(pieces[0].second, pieces[1].first, 1e-4f);
        EXPECT_NEAR(pieces[0].second, c.x, 1e-4f);
        EXPECT_NEAR(pieces[1].second, 4.0f, 1e-4f);
        // The stem's end corners lie on the face, where its side lines cross it.
        const auto [left, right] = endCorners(*network->stem, true);
        EXPECT_NEAR(left.y, 0.1f, 1e-4f);
        EXPECT_NEAR(right.y, 0.1f, 1e-4f);
        EXPECT_NEAR(std::fabs(left.x - right.x), 0.2f / sine, 1e-3f);
    }
    EXPECT_EQ(networkOutlines(first.fixture), networkOutlines(second.fixture));

    PlanBitmap plan(first.fixture, 240, 200);
    plan.draw(first.fixture.walls());
    for (float x = 0.03f; x < 4.0f; x += 0.1f)
        EXPECT_TRUE(plan.alpha(plan.at(x, 0)) > 0 && plan.alpha(plan.at(x, -0.07f)) > 0) << "at " << x;
    // Up the stem's axis from inside the through wall, the plan is covered without a gap.
    const float slope = 1.0f / std::tan(c.degrees * 3.14159265f / 180.0f);
    for (float y = -0.08f; y < 0.4f; y += 0.02f)
        EXPECT_GT(plan.alpha(plan.at(c.x + std::max(0.0f, y - 0.1f) * slope, y)), 0u) << "at " << y;
}

INSTANTIATE_TEST_SUITE_P(AnglesAndPlaces, CWallTJoint,
                         testing::Values(TCase{90, 1}, TCase{90, 2}, TCase{90, 3}, TCase{60, 1}, TCase{60, 2},
                                         TCase{60, 3}, TCase{45, 1}, TCase{45, 2}, TCase{45, 3}, TCase{30, 1},
                                         TCase{30, 2}, TCase{30, 3}),
                         [](const testing::TestParamInfo<TCase>& info) {
                             return std::to_string(int(info.param.degrees)) + "deg_at_" +
                                    std::to_string(int(info.param.x));
                         });

// Near either end of the through wall the stem is no T: where a piece of the through wall would be
// no longer than the stem is thick, the pair's joint table joins the stem's end to the near end
// of the through wall; farther in (the quarter, middle and three-quarter points among them) the
// through wall is cut into a node. Either drawing order gives the same network.
TEST(CWallTJointReach, nearTheEndsTheJointTableJoinsTheStemAndFartherInItCutsTheThroughWall) {
    const float kStemThickness = 0.2f;
    for (float degrees : {45.0f, 60.0f, 120.0f, 135.0f}) {
        for (float x : {0.15f, 0.18f, 0.25f, 1.0f, 2.0f, 3.0f, 3.75f, 3.82f, 3.85f}) {
            SCOPED_TRACE(testing::Message() << degrees << " degrees at " << x);
            // The stem's end footprint must lie on the face for the cut to be asked at all.
            const float halfFootprint = 0.5f * kStemThickness / std::sin(degrees * 3.14159265f / 180.0f);
            if (x - halfFootprint < 0.0f || x + halfFootprint > 4.0f)
                continue;
            const bool cut = std::min(x, 4.0f - x) > kStemThickness;
            Network first({degrees, x}, true), second({degrees, x}, false);
            for (Network* network : {&first, &second}) {
                SCOPED_TRACE(network == &first ? "through wall first" : "stem first");
                const std::vector<CObjPointer<CWall>> walls = network->fixture.walls();
                ASSERT_EQ(walls.size(), cut ? 3u : 2u);
                for (const CObjPointer<CWall>& wall : walls)
                    EXPECT_TRUE(wall->isConnected());
                const CWallConnection& stemEnd = network->stem->getConnection(true);
                EXPECT_FALSE(network->stem->getConnection(false).hasNeighbour());
                if (cut) {
                    EXPECT_NE(stemEnd.leftWall, stemEnd.rightWall) << "a node of three walls";
                    continue;
                }
                // The through wall stays whole and meets the stem with its near end only.
                const bool nearEnd = x > 2.0f;
                EXPECT_NEAR(network->through->getXYHandleLocation(0).x, 0.0f, 1e-4f);
                EXPECT_NEAR(network->through->getXYHandleLocation(2).x, 4.0f, 1e-4f);
                EXPECT_EQ(stemEnd.leftWall, network->through);
                EXPECT_EQ(stemEnd.rightWall, network->through);
                const CWallConnection& throughNear = network->through->getConnection(nearEnd);
                EXPECT_EQ(throughNear.leftWall, network->stem);
                EXPECT_EQ(throughNear.rightWall, network->stem);
                EXPECT_FALSE(network->through->getConnection(!nearEnd).hasNeighbour());
            }
            EXPECT_EQ(networkOutlines(first.fixture), networkOutlines(second.fixture));
            if (cut)
                continue;
            // The joint leaves no gap along the through wall up to the stem, nor up the stem's
            // axis from inside the through wall.
            PlanBitmap plan(first.fixture, 240, 200);
            plan.draw(first.fixture.walls());
            const float from = x < 2.0f ? x + halfFootprint : 0.03f, to = x < 2.0f ? 3.97f : x - halfFootprint;
            for (float along = from; along < to; along += 0.1f)
                EXPECT_GT(plan.alpha(plan.at(along, -0.07f)), 0u) << "at " << along;
            const float slope = 1.0f / std::tan(degrees * 3.14159265f / 180.0f);
            for (float y = -0.08f; y < 0.4f; y += 0.02f)
                EXPECT_GT(plan.alpha(plan.at(x + std::max(0.0f, y - 0.1f) * slope, y)), 0u) << "at " << y;
        }
    }
}

} // namespace
