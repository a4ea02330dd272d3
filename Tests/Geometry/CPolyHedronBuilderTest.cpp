#include "Tests/Geometry/SweepOutlines.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace sweeptest;
using zelkcore::CPolyContour;
using zelkcore::CSimplePolyHedronBuilder;
using zelkcore::Precise::Vector3;

namespace {

double highest(const CPolyContour& contour) {
    double top = -1e300;
    for (int i = 0; i < contour.getContourCount(); ++i)
        for (int k = 0; k < ringOf(contour, i).num_vertices; ++k)
            top = std::max(top, ringOf(contour, i).vertex[k].y);
    return top;
}

bool holdsPoint(const CPolyContour& contour, double x, double y) {
    for (int i = 0; i < contour.getContourCount(); ++i)
        for (int k = 0; k < ringOf(contour, i).num_vertices; ++k)
            if (std::abs(ringOf(contour, i).vertex[k].x - x) < 1e-6 &&
                std::abs(ringOf(contour, i).vertex[k].y - y) < 1e-6)
                return true;
    return false;
}

CPolyContour face(const CSimplePolyHedronBuilder& builder, unsigned side, int segment, const float* matrix) {
    CPolyContour contour;
    builder.getSideSegmentContourProjection(side, segment, matrix, contour);
    return contour;
}

// The level hips (ridges) in the chain of one side.
std::vector<const CBasePolyHedronBuilder::Hip*> levelHips(const CBasePolyHedronBuilder::Side& side) {
    std::vector<const CBasePolyHedronBuilder::Hip*> hips;
    for (const auto& item : side.getChain())
        if ((item.kind == 2 || item.kind == 3) && item.hip->direction.z < 1e-9)
            hips.push_back(item.hip);
    return hips;
}

} // namespace

// A rectangle with one inverse slope on every side gives a hip roof: the ridge lies at half the
// depth over the slope, as long as the width less the depth, and the four faces tile the plan.
TEST(CPolyHedronBuilderTest, RectangleGivesHipRoof) {
    struct Case {
        double width, depth, inverseSlope;
    };
    for (const Case c : {Case{10, 6, 1.0}, Case{10, 6, 0.5}, Case{12, 4, 2.0}, Case{8, 8, 1.0}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.depth << " at " << c.inverseSlope);
        Outline outline(rectangle(c.width, c.depth), c.inverseSlope);
        CSimplePolyHedronBuilder builder(outline, 0.0);
        builder.addBaseContour(0.0, 0);
        ASSERT_EQ(builder.getSides().size(), 4u);
        ASSERT_TRUE(builder.buildUpSegmentedSidesToElevation(100.0, true));
        EXPECT_EQ(builder.getActiveEdgesCount(), 0u);
        const double ridgeHeight = c.depth / 2 / c.inverseSlope;
        const double ridgeLength = c.width - c.depth;
        EXPECT_NEAR(builder.getCurrentElevation(), ridgeHeight, 1e-9);

        // Side 1 runs along the top edge (y = depth), side 3 along the bottom.
        double plan = 0.0;
        for (unsigned side = 0; side < 4; ++side) {
            const CPolyContour outer = face(builder, side, 0, kPlan);
            ASSERT_EQ(outer.getContourCount(), 1) << side;
            plan += area(outer);
            const double top = std::max(highest(face(builder, side, 0, kFront)), highest(face(builder, side, 0, kSideways)));
            EXPECT_NEAR(top, ridgeHeight, 1e-9) << side;
        }
        EXPECT_NEAR(plan, c.width * c.depth, 1e-6);
        const CPolyContour bottom = face(builder, 3, 0, kPlan);
        EXPECT_NEAR(area(bottom), (c.width + ridgeLength) / 2 * c.depth / 2, 1e-6);
        EXPECT_TRUE(holdsPoint(bottom, c.depth / 2, c.depth / 2));
        EXPECT_TRUE(holdsPoint(bottom, c.width - c.depth / 2, c.depth / 2));
        EXPECT_NEAR(area(face(builder, 0, 0, kPlan)), c.depth * c.depth / 4, 1e-6);

        const auto ridges = levelHips(*builder.getSides()[3]);
        if (ridgeLength > 0) {
            ASSERT_EQ(ridges.size(), 1u);
            const Vector3 a = ridges[0]->origin, b = ridges[0]->pt1();
            EXPECT_NEAR((b - a).length(), ridgeLength, 1e-9);
            EXPECT_NEAR(a.z, ridgeHeight, 1e-9);
            EXPECT_NEAR(b.z, ridgeHeight, 1e-9);
        }
    }
}

// Vertical sides stay vertical; once only vertical sides remain the last stage, with its flag,
// does not rise further, and without it rises to the target.
TEST(CPolyHedronBuilderTest, GablesStayVerticalAndTheTopStaysLevel) {
    Outline outline(rectangle(10, 6), 1.0);
    outline.edges[0][0].segments = {{0.0, 1e6}};
    outline.edges[0][2].segments = {{0.0, 1e6}};
    CSimplePolyHedronBuilder gabled(outline, 0.0);
    gabled.addBaseContour(0.0, 0);
    ASSERT_TRUE(gabled.buildUpSegmentedSidesToElevation(100.0, true));
    EXPECT_NEAR(gabled.getCurrentElevation(), 3.0, 1e-9);
    // The gable over the left edge is a triangle in its own vertical plane, nothing in plan.
    EXPECT_NEAR(area(face(gabled, 0, 0, kSideways)), 6 * 3 / 2.0, 1e-9);
    EXPECT_NEAR(area(face(gabled, 0, 0, kPlan)), 0.0, 1e-9);
    EXPECT_NEAR(area(face(gabled, 1, 0, kPlan)), 10 * 3, 1e-6);
    const auto ridges = levelHips(*gabled.getSides()[1]);
    ASSERT_EQ(ridges.size(), 1u);
    EXPECT_NEAR((ridges[0]->pt1() - ridges[0]->origin).length(), 10.0, 1e-9);

    for (const bool flag : {true, false}) {
        Outline walls(rectangle(10, 6), 0.0);
        CSimplePolyHedronBuilder builder(walls, 0.0);
        builder.addBaseContour(0.0, 0);
        ASSERT_TRUE(builder.buildUpSegmentedSidesToElevation(5.0, flag));
        EXPECT_EQ(builder.getCurrentElevation(), flag ? 0.0 : 5.0);
        CPolyContour top;
        builder.getContourForTargetElevation(top);
        EXPECT_NEAR(area(top), 60.0, 1e-9);
    }
}

// Collinear and near points and a spike of 180 degrees go before the sides are made; a merged
// edge rises with the slope of its longer part.
TEST(CPolyHedronBuilderTest, CleansTheOutlineBeforeRaisingIt) {
    Outline outline({{0, 0}, {0, 2}, {0, 6}, {4, 6}, {4, 6.0004}, {10, 6}, {10, 0}, {5, 0}, {5, -3}, {5, 0}}, 1.0);
    outline.edges[0][0].segments = {{0.25, 1e6}}; // (0,0)-(0,2): the shorter part
    outline.edges[0][1].segments = {{0.5, 1e6}};  // (0,2)-(0,6): the longer part
    outline.edges[0][6].segments = {{3.0, 1e6}};  // (10,0)-(5,0): kept, as long as the rest
    outline.edges[0][7].segments = {{2.0, 1e6}};  // (5,0)-(5,-3): the spike
    outline.edges[0][9].segments = {{4.0, 1e6}};  // (5,0)-(0,0)
    CSimplePolyHedronBuilder builder(outline, 0.0);
    builder.addBaseContour(0.0, 0);
    const auto& sides = builder.getSides();
    ASSERT_EQ(sides.size(), 4u);
    std::vector<double> slopes;
    for (const auto& side : sides)
        slopes.push_back(side->getCurrentInverseSlope());
    std::sort(slopes.begin(), slopes.end());
    EXPECT_EQ(slopes, (std::vector<double>{0.5, 1.0, 1.0, 3.0}));

    // Fewer than three usable vertices: nothing is raised.
    Outline sliver({{0, 0}, {0, 5}, {0, 5.0001}, {0, 10}}, 1.0);
    CSimplePolyHedronBuilder none(sliver, 0.0);
    none.addBaseContour(0.0, 0);
    EXPECT_TRUE(none.getSides().empty());
}

// A hip from a reflex corner runs into the side across the outline and splits it: above that
// height the outline is two rings, each finishing on its own.
TEST(CPolyHedronBuilderTest, ReflexCornerSplitsTheRing) {
    Outline outline({{0, 0}, {0, 6}, {8, 6}, {10, 2}, {12, 6}, {20, 6}, {20, 0}}, 1.0);
    CSimplePolyHedronBuilder builder(outline, 0.0);
    builder.addBaseContour(0.0, 0);
    ASSERT_TRUE(builder.buildUpSegmentedSidesToElevation(0.5, false));
    CPolyContour below;
    builder.getContourForTargetElevation(below);
    EXPECT_EQ(below.getContourCount(), 1);
    ASSERT_TRUE(builder.buildUpSegmentedSidesToElevation(1.0, false));
    CPolyContour above;
    builder.getContourForTargetElevation(above);
    EXPECT_EQ(above.getContourCount(), 2);
    ASSERT_TRUE(builder.buildUpSegmentedSidesToElevation(100.0, true));
    EXPECT_EQ(builder.getActiveEdgesCount(), 0u);
    double plan = 0.0;
    for (unsigned side = 0; side < builder.getSides().size(); ++side)
        plan += area(face(builder, side, 0, kPlan));
    EXPECT_NEAR(plan, 20 * 6 - 4 * 4 / 2.0, 1e-6);
}

// A side that changes slope creases at its switching height: the faces of its two segments meet
// along the crease, and the upper slope sets the ridge.
TEST(CPolyHedronBuilderTest, SegmentedSideCreasesAtItsSwitchingHeight) {
    Outline outline(rectangle(10, 6), 1.0);
    outline.segmented = true;
    for (auto& edge : outline.edges[0])
        edge.segments = {{1.0, 1.0}, {0.25, 1e6}};
    CSimplePolyHedronBuilder builder(outline, 0.0);
    builder.addBaseContour(0.0, 0);
    ASSERT_TRUE(builder.buildUpSegmentedSidesToElevation(100.0, true));
    // At height 1 the outline is 8 x 4; the steeper upper slope closes its half depth of 2 in 8.
    EXPECT_NEAR(builder.getCurrentElevation(), 9.0, 1e-9);
    const CPolyContour lower = face(builder, 3, 0, kPlan);
    const CPolyContour upper = face(builder, 3, 1, kPlan);
    ASSERT_EQ(lower.getContourCount(), 1);
    ASSERT_EQ(upper.getContourCount(), 1);
    EXPECT_NEAR(area(lower), (10 + 8) / 2.0 * 1, 1e-6);
    EXPECT_NEAR(area(upper), (8 + 4) / 2.0 * 2, 1e-6);
    for (const CPolyContour* c : {&lower, &upper}) {
        EXPECT_TRUE(holdsPoint(*c, 1, 1));
        EXPECT_TRUE(holdsPoint(*c, 9, 1));
    }
    EXPECT_NEAR(highest(face(builder, 3, 0, kFront)), 1.0, 1e-9);
    EXPECT_NEAR(highest(face(builder, 3, 1, kFront)), 9.0, 1e-9);
    double plan = 0.0;
    for (unsigned side = 0; side < 4; ++side)
        for (int segment = 0; segment < 2; ++segment)
            plan += area(face(builder, side, segment, kPlan));
    EXPECT_NEAR(plan, 60.0, 1e-6);
}

// A stage that needs more than its step allowance gives up and says so.
TEST(CPolyHedronBuilderTest, TooManyEventsInOneStageFail) {
    Outline outline(regularPolygon(1200, 50.0), 1.0);
    CSimplePolyHedronBuilder builder(outline, 0.0);
    builder.addBaseContour(0.0, 0);
    ASSERT_EQ(builder.getSides().size(), 1200u);
    EXPECT_FALSE(builder.buildUpSegmentedSidesToElevation(1000.0, true));

    Outline fewer(regularPolygon(400, 50.0), 1.0);
    CSimplePolyHedronBuilder enough(fewer, 0.0);
    enough.addBaseContour(0.0, 0);
    EXPECT_TRUE(enough.buildUpSegmentedSidesToElevation(1000.0, true));
}

TEST(CPolyHedronBuilderTest, ProjectsThroughTheFirstTwoRowsInDouble) {
    const float m[16] = {2, 0, 0, 1, 0, 0, 1, -1, 0, 0, 0, 0, 0, 0, 0, 1};
    const auto p = CBasePolyHedronBuilder::projectVector(m, Vector3(1e8 + 1, 3, 4));
    EXPECT_EQ(p.x, 2e8 + 3);
    EXPECT_EQ(p.y, 3.0);
}
