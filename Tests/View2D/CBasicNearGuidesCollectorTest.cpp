/*
 * Checks how the collector chooses guide lines near a set of points and writes them into a vector
 * owned by the caller. The first test hands over guides with ready distances, to isolate the
 * ranking and the merging of equal lines. The others pass raw lines, which the collector first
 * measures against the points and, for large point sets with a view, against the selection's box.
 * The point count decides which path is taken, so several tests sit right at that limit.
 */
#include "Core/View2D/CBasicNearGuidesCollector.h"
#include "Tests/View2D/PlanViewFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace zelkcore;
using namespace quillotest;

// The distance is set by hand and need not agree with the height, so a test can offer the same
// line again as a nearer or farther find.
CDistGuide horizontalAt(float y, double distance) {
    CDistGuide guide(CGuide(CXPoint(0, y), CXPoint(1, y)));
    guide.m_distance = distance;
    return guide;
}

// Identifies horizontal guides by height alone, in the order in which the collector keeps them.
std::vector<float> heights(const std::vector<CDistGuide>& guides) {
    std::vector<float> out;
    for (const CDistGuide& g : guides)
        out.push_back(g.getPoint().y);
    return out;
}

TEST(CBasicNearGuidesCollector, keepsTheThreeNearestDistinctLinesNearestFirst) {
    const std::vector<CXPoint> points{{0, 0}};
    std::vector<CDistGuide> found;
    // The collector keeps working on the caller's vector, so found changes with each later call
    // and has to outlive the collector.
    CBasicNearGuidesCollector collector(points, 1.0f, found, nullptr);
    EXPECT_FLOAT_EQ(collector.getSearchDistance(), 2.0f);

    // Added out of order on purpose: the result has to be sorted by distance and not by arrival.
    collector.addGuide(horizontalAt(3, 3));
    collector.addGuide(horizontalAt(1, 1));
    collector.addGuide(horizontalAt(2, 2));
    EXPECT_EQ(heights(found), (std::vector<float>{1, 2, 3}));
    collector.addGuide(horizontalAt(4, 4));
    EXPECT_EQ(heights(found), (std::vector<float>{1, 2, 3})) << "a fourth, farther line changes nothing";
    collector.addGuide(horizontalAt(0.5f, 0.5));
    EXPECT_EQ(heights(found), (std::vector<float>{0.5f, 1, 2})) << "a nearer one pushes the farthest out";

    // The same line again, drawn the other way: it keeps its smaller distance and its place in
    // the order follows.
    CDistGuide again(CGuide(CXPoint(5, 2), CXPoint(-5, 2)));
    again.m_distance = 0.25;
    collector.addGuide(again);
    // The line at height 2 is updated and not added a second time. With distances 0.25, 0.5 and 1
    // it moves from last place to first.
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(heights(found), (std::vector<float>{2, 0.5f, 1}));
    EXPECT_DOUBLE_EQ(found[0].m_distance, 0.25);
    for (size_t i = 1; i < found.size(); ++i)
        EXPECT_LE(found[i - 1].m_distance, found[i].m_distance) << "kept in increasing distance";
    collector.addGuide(horizontalAt(1, 3.0));
    EXPECT_EQ(heights(found), (std::vector<float>{2, 0.5f, 1})) << "a farther find of a kept line is dropped";
    EXPECT_DOUBLE_EQ(found[2].m_distance, 1.0);
    // Two equal points give no direction and therefore no line.
    collector.addGuide(CDistGuide(CGuide(CXPoint(1, 1), CXPoint(1, 1))));
    EXPECT_EQ(found.size(), 3u) << "a degenerate guide is ignored";
}

TEST(CBasicNearGuidesCollector, checksPointsAndForWholeSelectionsTheSelectionBox) {
    const std::vector<CXPoint> points{{0, 0}, {10, 0}};
    std::vector<CDistGuide> found;
    CBasicNearGuidesCollector collector(points, 0.5f, found, nullptr);
    // A snap distance of 0.5 searches up to 1, so the line at 0.9 is kept and the one at 1.1 is
    // not.
    collector.addGuideWithChecks(nullptr, CXPoint(0, 0.9f), CXPoint(1, 0.9f), CDistGuide::EGT_WallOutline);
    collector.addGuideWithChecks(nullptr, CXPoint(0, 1.1f), CXPoint(1, 1.1f), CDistGuide::EGT_WallOutline);
    ASSERT_EQ(found.size(), 1u) << "only within twice the snap distance";
    EXPECT_NEAR(found[0].m_distance, 0.9, 1e-6);
    EXPECT_EQ(found[0].m_type, CDistGuide::EGT_WallOutline);

    // The direction (0.2, 5.5) is about 2 degrees off upright and is straightened. Taken as it is,
    // the line would miss (10, 0) by about 0.02; upright, it hits the point, so its distance is
    // zero and it goes to the front.
    collector.addWellKnownAngleGuide(nullptr, CXPoint(10, -0.5f), CXPoint(10.2f, 5));
    ASSERT_EQ(found.size(), 2u) << "the upright line through (10, -0.5) passes through (10, 0)";
    EXPECT_EQ(found[0].m_type, CDistGuide::EGT_Other);
    EXPECT_NEAR(found[0].m_distance, 0.0, 1e-6);
    // Neither call may add a guide: the first has no direction, and the second runs at about 15
    // degrees, which is not accepted even though it passes right through a point.
    collector.addWellKnownAngleGuide(nullptr, CXPoint(10, -0.5f), CXPoint(10, -0.5f));
    collector.addWellKnownAngleGuide(nullptr, CXPoint(10, 0), CXPoint(20, 2.7f)) /* 15 degrees */;
    EXPECT_EQ(found.size(), 2u);

    // Twelve points or more: a line far from the selection's box is rejected before the points
    // are measured, one that crosses it passes.
    PlanView plan;
    plan.add(CXPoint(0, 10), CXPoint(5, 10));
    plan.walls()[0]->createRepresentation(PLAN_VIEW, 0.01f);
    plan.walls()[0]->updatePlanViewRepresentation();
    plan.open();
    plan.update();
    plan.project.getSelection()->selectProduct(plan.walls()[0]);
    // The box has to be calculated before it can be read; the checks below confirm that it reaches
    // the wall at height 10.
    plan.view->calcSelectionAABBox();
    const CXRect box = plan.view->getSelectionBounds();
    ASSERT_FALSE(box.isEmpty());
    EXPECT_LE(box.origin.y, 10.0f);
    EXPECT_GE(box.getMaxY(), 10.0f);
    // All twelve points lie at the origin and both lines pass 0.5 from it, so the distance test
    // treats them alike. What tells them apart is the box around the wall: the line at y = 0.5
    // misses it, the one at x = 0.5 crosses it.
    const std::vector<CXPoint> many(12, CXPoint(0, 0));
    std::vector<CDistGuide> manyFound;
    CBasicNearGuidesCollector wide(many, 0.5f, manyFound, plan.view.get());
    EXPECT_FALSE(wide.hasFewPoints());
    wide.addGuideWithChecks(nullptr, CXPoint(0, 0.5f), CXPoint(1, 0.5f), CDistGuide::EGT_Other);
    EXPECT_TRUE(manyFound.empty()) << "near the points, far from the selection";
    wide.addGuideWithChecks(nullptr, CXPoint(0.5f, 0), CXPoint(0.5f, 1), CDistGuide::EGT_Other);
    EXPECT_EQ(manyFound.size(), 1u) << "crosses the selection's box";
    // One point fewer than the limit, with the same line that was rejected above.
    const std::vector<CXPoint> eleven(11, CXPoint(0, 0));
    std::vector<CDistGuide> fewFound;
    CBasicNearGuidesCollector few(eleven, 0.5f, fewFound, plan.view.get());
    few.addGuideWithChecks(nullptr, CXPoint(0, 0.5f), CXPoint(1, 0.5f), CDistGuide::EGT_Other);
    EXPECT_EQ(fewFound.size(), 1u) << "fewer points skip the box test";
}

TEST(CBasicNearGuidesCollector, snapsSinglePointsOnlyWhereTheViewAsks) {
    PlanView plan;
    std::vector<CDistGuide> found;
    const std::vector<CXPoint> one{{0, 0}}, two{{0, 0}, {1, 1}};
    // Having one point is not enough: without a view the answer is false as well.
    EXPECT_TRUE(CBasicNearGuidesCollector(one, 1.0f, found, plan.view.get()).isSinglePoint());
    EXPECT_FALSE(CBasicNearGuidesCollector(two, 1.0f, found, plan.view.get()).isSinglePoint());
    EXPECT_FALSE(CBasicNearGuidesCollector(one, 1.0f, found, nullptr).isSinglePoint());
}

} // namespace

// A whole selection's points are measured against lines along the axes by a sorted search and
// against other lines one by one: both give the nearest point's distance, and a far line none.
TEST(CBasicNearGuidesCollector, manyPointsGiveTheNearestPointsDistanceForEveryLine) {
    std::vector<CXPoint> points;
    // Twenty points are enough to leave the path for few points. They spread over x from -2 to
    // about 5 and y from -1 to about 1.1, far from the lines at 40 and -40.
    for (int i = 0; i < 20; ++i)
        points.emplace_back(0.37f * i - 2.0f, 0.53f * float(i * i % 7) - 1.0f);
    struct Case {
        const char* name;
        CXPoint from, towards;
        bool kept;
    } cases[] = {{"along x", {0, 1.3f}, {1, 1.3f}, true},
                 {"along y", {2.05f, 0}, {2.05f, 1}, true},
                 {"slanted", {0, 0.2f}, {1, 1.2f}, true},
                 {"far along x", {0, 40}, {1, 40}, false},
                 {"far along y", {-40, 0}, {-40, 1}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CDistGuide> found;
        CBasicNearGuidesCollector collector(points, 1.0f, found, nullptr);
        ASSERT_FALSE(collector.hasFewPoints());
        // The directions run along an axis or at 45 degrees, so straightening does not turn them
        // and the distances can be compared.
        collector.addWellKnownAngleGuide(nullptr, c.from, c.towards);
        ASSERT_EQ(found.size(), c.kept ? 1u : 0u);
        if (!c.kept)
            continue;
        double nearest = 0.0;
        // The reference value measures all points directly, with a reach of 100 so that none is
        // left out. A negative result would mean that no point was found.
        ASSERT_GE(found[0].arePointsNearGuide(points, 100.0, &nearest), 0);
        EXPECT_NEAR(found[0].m_distance, nearest, 1e-5);
    }
}
