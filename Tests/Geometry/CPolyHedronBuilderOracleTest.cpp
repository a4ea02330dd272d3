// With one inverse slope on every side, the sweep's outline at elevation h is the outline offset
// inward by s x h: CGAL's straight skeleton gives that offset independently.
#include "Tests/Geometry/SweepOutlines.h"

#include "Platform/SolidKernel/reference/SkeletonReference.h"

#include <gtest/gtest.h>

using namespace sweeptest;
using zelkcore::CPolyContour;
using zelkcore::CSimplePolyHedronBuilder;
using polyclip::gpc_vertex;
using polyclip::GPC_XOR;

namespace {

// CGAL's interior offset of the ring by `offset`, as clockwise contours.
CPolyContour cgalOffset(const std::vector<Vector2>& ring, double offset) {
    skeletonreference::Ring polygon;
    for (auto it = ring.rbegin(); it != ring.rend(); ++it) // CGAL wants counter-clockwise
        polygon.emplace_back(it->x, it->y);
    CPolyContour result;
    for (const auto& p : skeletonreference::interiorOffset(polygon, offset)) {
        std::vector<gpc_vertex> vertices;
        for (auto v = p.rbegin(); v != p.rend(); ++v)
            vertices.push_back({v->first, v->second});
        result.add_contour(vertices.data(), int(vertices.size()), 0);
    }
    return result;
}

double differenceArea(const CPolyContour& a, const CPolyContour& b) {
    CPolyContour difference;
    a.polygon_oper(GPC_XOR, b, difference);
    double total = 0.0;
    for (int i = 0; i < difference.getContourCount(); ++i) {
        CPolyContour one;
        one.add_contour(ringOf(difference, i).vertex, ringOf(difference, i).num_vertices, 0);
        total += std::abs(area(one));
    }
    return total;
}

} // namespace

TEST(CPolyHedronBuilderOracleTest, OutlineAtEveryHeightIsTheSkeletonOffset) {
    struct Case {
        const char* name;
        std::vector<Vector2> ring;
        double inverseSlope;
        std::vector<double> heights;
    };
    const std::vector<Case> cases = {
        {"pentagon", {{0, 0}, {-1, 5}, {4, 8}, {9, 4}, {7, -1}}, 1.0, {0.5, 1.5, 2.5, 3.2}},
        {"rectangle", rectangle(10, 6), 0.5, {1.0, 4.0, 5.9}},
        {"L", lShape(10, 8, 5), 1.0, {0.5, 1.2, 2.0, 2.9}},
        {"notch", {{0, 0}, {0, 6}, {8, 6}, {10, 2}, {12, 6}, {20, 6}, {20, 0}}, 1.0, {0.3, 0.7, 1.5, 2.5}},
        {"comb", comb(16, 3, 3), 1.0, {0.25, 0.6, 1.0, 1.4, 2.0, 2.9}},
        {"comb, steep", comb(5, 3, 3), 0.25, {1.0, 2.2, 3.0, 5.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outline outline(c.ring, c.inverseSlope);
        CSimplePolyHedronBuilder builder(outline, 0.0);
        builder.addBaseContour(0.0, 0);
        for (const double h : c.heights) {
            SCOPED_TRACE(h);
            ASSERT_TRUE(builder.buildUpSegmentedSidesToElevation(h, false));
            EXPECT_DOUBLE_EQ(builder.getCurrentElevation(), h);
            CPolyContour sweep;
            builder.getContourForTargetElevation(sweep);
            const CPolyContour skeleton = cgalOffset(c.ring, c.inverseSlope * h);
            EXPECT_EQ(sweep.getContourCount(), skeleton.getContourCount());
            EXPECT_NEAR(area(sweep), area(skeleton), 1e-6);
            EXPECT_LT(differenceArea(sweep, skeleton), 1e-5);
        }
        ASSERT_TRUE(builder.buildUpSegmentedSidesToElevation(1000.0, true));
        EXPECT_EQ(builder.getActiveEdgesCount(), 0u);
        // The faces of all sides tile the outline in plan.
        double plan = 0.0;
        for (unsigned side = 0; side < builder.getSides().size(); ++side) {
            CPolyContour face;
            builder.getSideSegmentContourProjection(side, 0, kPlan, face);
            plan += area(face);
        }
        CPolyContour base;
        std::vector<gpc_vertex> vertices;
        for (const Vector2& p : c.ring)
            vertices.push_back({p.x, p.y});
        base.add_contour(vertices.data(), int(vertices.size()), 0);
        EXPECT_NEAR(plan, area(base), 1e-6);
    }
}
