#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/Geometry/CTriStrips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;
using zelkcore::CPolyContour;
using zelkcore::CTriStrips;
using zelkcore::CXAffineTransformStruct;
using zelkcore::CXPoint;
using zelkcore::CXRect;
using zelkcore::gpc_ext;
using zelkcore::gpc_polygon;
using zelkcore::gpc_vertex;
using zelkcore::gpc_vertex_list;
using Points = std::vector<CXPoint>;

Points box(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

CPolyContour contourOf(const std::vector<std::pair<Points, int>>& rings) {
    CPolyContour c;
    for (const auto& [points, hole] : rings)
        c.add_contour(points.data(), static_cast<int>(points.size()), hole);
    return c;
}

int holes(const CPolyContour& c) {
    int count = 0;
    for (int i = 0; i < c.getContourCount(); ++i)
        count += c.getContourType(i) == 1;
    return count;
}

double area(const CPolyContour& c) { return gpc_ext::get_area(&c.getPolygon()); }

double stripArea(const CPolyContour& c, double cell) {
    CTriStrips strips;
    c.getTristrip(&strips, cell);
    return gpc_ext::get_area(&strips);
}

// A 10 x 10 frame around a 4 x 4 hole, and a square over its right part.
CPolyContour frame() { return contourOf({{box(0, 0, 10, 10), 0}, {box(3, 3, 7, 7), 1}}); }
CPolyContour rightSquare() { return contourOf({{box(5, -2, 14, 8), 0}}); }

TEST(CPolyContour, booleanAreasAndHoleCountsAgainstTheGeometryWorkedOutByHand) {
    struct Case {
        zelkcore::gpc_op op;
        double area; // frame 84, square 90, overlap 5 x 8 less the hole's 2 x 4: 32
        int contours, holes; // -1: parts touching at points may be joined either way
    };
    const Case cases[] = {
        {zelkcore::GPC_UNION, 84 + 90 - 32, 2, 1},
        {zelkcore::GPC_INT, 32, 1, 0},
        {zelkcore::GPC_DIFF, 84 - 32, 1, 0},
        {zelkcore::GPC_XOR, 84 + 90 - 2 * 32, -1, -1},
    };
    for (const Case& c : cases) {
        CPolyContour result = frame();
        ASSERT_TRUE(result.polygon_oper(c.op, rightSquare()));
        EXPECT_NEAR(area(result), c.area, 1e-9) << c.op;
        if (c.contours >= 0) {
            EXPECT_EQ(result.getContourCount(), c.contours) << c.op;
            EXPECT_EQ(holes(result), c.holes) << c.op;
        }
        EXPECT_NEAR(stripArea(result, -1), c.area, 1e-9) << c.op;

        CPolyContour third;
        ASSERT_TRUE(frame().polygon_oper(c.op, rightSquare(), third));
        EXPECT_NEAR(area(third), c.area, 1e-9) << c.op;
    }
}

TEST(CPolyContour, intersectsOnlyWhereAreasOverlap) {
    EXPECT_TRUE(frame().intersects(rightSquare()));
    EXPECT_FALSE(frame().intersects(contourOf({{box(10, 0, 12, 10), 0}}))); // a shared edge only
    EXPECT_FALSE(frame().intersects(contourOf({{box(4, 4, 6, 6), 0}})));    // inside the hole
    EXPECT_FALSE(frame().intersects(CPolyContour()));
}

TEST(CPolyContour, theResultOfAnOperationMayBeOneOfItsOperands) {
    CPolyContour a = frame();
    a.polygon_oper(zelkcore::GPC_UNION, rightSquare(), a);
    EXPECT_NEAR(area(a), 142, 1e-9);
    CPolyContour b = rightSquare();
    frame().polygon_oper(zelkcore::GPC_DIFF, b, b);
    EXPECT_NEAR(area(b), 52, 1e-9);
}

TEST(CPolyContour, inputThatCannotBeHeldIsRefusedAndLosesNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    CPolyContour c = frame();
    const double before = area(c);
    const Points withNaN = {{0, 0}, {nan, 1}, {1, 1}};
    const Points withInf = {{0, 0}, {inf, 1}, {1, 1}};
    CaptureStderr();
    c.add_contour(withNaN.data(), 3, 0);
    c.add_contour(withInf.data(), 3, 0);
    c.add_contour(static_cast<const CXPoint*>(nullptr), 3, 0);
    c.add_contour(withNaN.data(), 0, 0);
    c.apply_transform({1, 0, 0, 1, inf, 0});
    EXPECT_NE(GetCapturedStderr().find("not finite"), std::string::npos);
    EXPECT_EQ(c.getContourCount(), 2);
    EXPECT_EQ(area(c), before);

    // Finite but beyond what the clipper's grid holds: the operation fails and nothing changes.
    const CPolyContour far = contourOf({{box(0, 0, 1e13f, 1), 0}});
    CaptureStderr();
    EXPECT_FALSE(c.polygon_oper(zelkcore::GPC_UNION, far));
    EXPECT_NE(GetCapturedStderr().find("CPolyContour: polygon operation refused"), std::string::npos);
    EXPECT_EQ(c.getContourCount(), 2);
    EXPECT_EQ(area(c), before);
}

TEST(CPolyContour, simplifyDropsCloseAndStraightVerticesAndVanishingContours) {
    struct Case {
        const char* name;
        Points points;
        double distance, straightness;
        size_t kept; // 0: the contour goes
    };
    const Case cases[] = {
        {"a vertex in the middle of a side", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, 0.01, 0.05, 4},
        {"an almost straight vertex", {{0, 0}, {5, 0.1f}, {10, 0}, {10, 10}, {0, 10}}, 0.01, 0.05, 4},
        {"a real corner stays", {{0, 0}, {5, 2}, {10, 0}, {10, 10}, {0, 10}}, 0.01, 0.05, 5},
        {"a near duplicate", {{0, 0}, {10, 0}, {10, 0.0005f}, {10, 10}, {0, 10}}, 0.001, 0.05, 4},
        {"a closing duplicate", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0.0005f}}, 0.001, 0.05, 4},
        {"a contour smaller than the distance", box(0, 0, 1, 1), 5, 0.05, 0},
        {"a sliver shrinking to two vertices", {{0, 0}, {10, 0}, {10, 0.001f}}, 0.01, 0.05, 0},
    };
    for (const Case& c : cases) {
        CPolyContour contour = contourOf({{c.points, 0}, {box(20, 20, 40, 40), 1}});
        contour.simplify(c.distance, c.straightness);
        const int expectedCount = c.kept ? 2 : 1;
        ASSERT_EQ(contour.getContourCount(), expectedCount) << c.name;
        Points points;
        if (c.kept) {
            EXPECT_EQ(contour.getContourTypeAndPoints(0, points), 0) << c.name;
        }
        EXPECT_EQ(points.size(), c.kept) << c.name;
        // A later contour moves up with its hole flag.
        EXPECT_EQ(contour.getContourType(expectedCount - 1), 1) << c.name;
    }
}

TEST(CPolyContour, normalizeAndCopyWithoutHolesGiveCanonicalSets) {
    // Counter-clockwise and crossing itself: normalising gives clockwise outer contours.
    CPolyContour bowTie = contourOf({{{{0, 0}, {2, 2}, {2, 0}, {0, 2}}, 0}});
    bowTie.normalize();
    EXPECT_EQ(bowTie.getContourCount(), 2);
    EXPECT_NEAR(area(bowTie), 2, 1e-9);

    // Bounds far from the origin, where floats are coarse, do not cut the set: 1000.3 is nearest
    // to a float below it.
    const gpc_vertex ring[4] = {{999, 0}, {999, 1}, {1000.3, 1}, {1000.3, 0}};
    CPolyContour far;
    far.add_contour(ring, 4, 0);
    far.normalize();
    EXPECT_NEAR(area(far), 1.3, 1e-9);

    const CPolyContour two = contourOf({{box(0, 0, 10, 10), 0}, {box(3, 3, 7, 7), 1}, {box(8, 8, 12, 12), 0}});
    const CPolyContour solid = two.getCopyWithoutHoles();
    EXPECT_EQ(holes(solid), 0);
    EXPECT_EQ(solid.getContourCount(), 1);
    EXPECT_NEAR(area(solid), 100 + 16 - 4, 1e-9);
}

// A contour set in a form that does not depend on the order of its contours or the vertex each
// one starts from.
std::vector<std::pair<int, std::vector<std::pair<double, double>>>> canonical(const CPolyContour& c) {
    std::vector<std::pair<int, std::vector<std::pair<double, double>>>> rings;
    for (int i = 0; i < c.getContourCount(); ++i) {
        Points points;
        const int hole = c.getContourTypeAndPoints(i, points);
        std::vector<std::pair<double, double>> ring;
        for (const CXPoint& p : points)
            ring.emplace_back(p.x, p.y);
        std::rotate(ring.begin(), std::min_element(ring.begin(), ring.end()), ring.end());
        rings.emplace_back(hole, ring);
    }
    std::sort(rings.begin(), rings.end());
    return rings;
}

// What uniting the outer contours one at a time into a growing result gives.
CPolyContour unitedOneAtATime(const CPolyContour& c) {
    CPolyContour result;
    for (int i = 0; i < c.getContourCount(); ++i) {
        Points points;
        if (c.getContourTypeAndPoints(i, points) != 0)
            continue;
        result.polygon_oper(zelkcore::GPC_UNION, contourOf({{points, 0}}));
    }
    return result;
}

TEST(CPolyContour, theUnionOfTheOuterContoursIsTheOneTakenOneContourAtATime) {
    std::vector<std::pair<Points, int>> walls;
    // Walls of a plan on a metre grid, some crossing, some end to end, some apart.
    for (int k = 0; k < 40; ++k) {
        const float x = float((k * 7) % 13), y = float((k * 5) % 11), length = float(1 + k % 4);
        walls.push_back({k % 2 ? box(x, y, x + length, y + 0.25f) : box(x, y, x + 0.25f, y + length), 0});
    }
    // One long wall across many of them, wider than the cells the others fall in.
    walls.push_back({box(-5, 4.5f, 60, 4.75f), 0});
    const struct Case {
        const char* name;
        CPolyContour set;
    } cases[] = {
        {"apart", contourOf({{box(0, 0, 1, 1), 0}, {box(2, 0, 3, 1), 0}, {box(0, 5, 1, 6), 0}})},
        {"sharing an edge, part of one, a corner",
         contourOf({{box(0, 0, 1, 1), 0}, {box(1, 0, 2, 1), 0}, {box(2, 0.5f, 3, 0.75f), 0}, {box(3, 1, 4, 2), 0}})},
        {"crossing", contourOf({{box(0, 1, 3, 2), 0}, {box(1, 0, 2, 3), 0}})},
        {"a ring of four walls leaves a hole",
         contourOf({{box(0, 0, 4, 1), 0}, {box(3, 0, 4, 4), 0}, {box(0, 3, 4, 4), 0}, {box(0, 0, 1, 4), 0}})},
        {"holes count for nothing, an island in one does",
         contourOf({{box(0, 0, 10, 10), 0}, {box(3, 3, 7, 7), 1}, {box(4, 4, 6, 6), 0}, {box(20, 0, 21, 1), 1}})},
        {"either turn, and a ring crossing itself",
         contourOf({{Points{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 0},
                    {Points{{0.5f, 0.5f}, {2.5f, 2.5f}, {2.5f, 0.5f}, {0.5f, 2.5f}}, 0},
                    {box(2, 2, 3, 3), 0}})},
        {"nothing but holes", contourOf({{box(0, 0, 1, 1), 1}})},
        {"a storey's walls", contourOf(walls)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CPolyContour united = c.set.getCopyWithoutHoles();
        EXPECT_EQ(canonical(united), canonical(unitedOneAtATime(c.set)));
    }
    EXPECT_TRUE(CPolyContour().getCopyWithoutHoles().isEmpty());
}

TEST(CPolyContour, boundsAndContourAccessors) {
    const CPolyContour c = contourOf({{box(1, 2, 5, 4), 0}, {box(-1, 0, 0, 1), 1}});
    EXPECT_EQ(c.getBounds(), CXRect(-1, 0, 6, 4));
    EXPECT_EQ(c.getContourBound(0), CXRect(1, 2, 4, 2));
    EXPECT_EQ(c.getContourBound(2), CXRect::ZERO);
    EXPECT_EQ(CPolyContour().getBounds(), CXRect::ZERO);
    CXAffineTransformStruct turn;
    turn.Rotation(std::numbers::pi_v<float> / 2);
    const CXRect turned = c.getBounds(turn);
    EXPECT_NEAR(turned.origin.x, -4, 1e-6);
    EXPECT_NEAR(turned.origin.y, -1, 1e-6);
    EXPECT_NEAR(turned.size.width, 4, 1e-6);
    EXPECT_NEAR(turned.size.height, 6, 1e-6);

    EXPECT_EQ(c.getMaxX(0), 5);
    EXPECT_EQ(c.getMaxX(5), std::numeric_limits<double>::lowest());
    EXPECT_EQ(c.getContourType(1), 1);
    EXPECT_EQ(c.getContourType(2), -1);
    EXPECT_EQ(c.getContourType(-1), -1);
    Points points = {{9, 9}};
    EXPECT_EQ(c.getContourTypeAndPoints(0, points), 0);
    EXPECT_EQ(points, box(1, 2, 5, 4));
    EXPECT_EQ(c.getContourTypeAndPoints(7, points), -1);
    EXPECT_TRUE(points.empty());

    CPolyContour moved = c;
    moved.apply_transform({2, 0, 0, 2, 10, 0});
    EXPECT_EQ(moved.getBounds(), CXRect(8, 0, 12, 8));
    EXPECT_EQ(c.getBounds(), CXRect(-1, 0, 6, 4)); // the copy is deep
}

TEST(CPolyContour, orientationOfPointLists) {
    Points clockwise = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    EXPECT_DOUBLE_EQ(CPolyContour::getClockWiseArea(clockwise), 1);
    EXPECT_DOUBLE_EQ(CPolyContour::getClockWiseArea({{0, 0}, {1, 1}}), 0);
    EXPECT_DOUBLE_EQ(CPolyContour::adjustToCounterClockwise(clockwise), 1);
    EXPECT_EQ(clockwise, Points({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    EXPECT_DOUBLE_EQ(CPolyContour::adjustToCounterClockwise(clockwise), -1);
    EXPECT_EQ(clockwise, Points({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    EXPECT_DOUBLE_EQ(CPolyContour::adjustToClockwise(clockwise), -1);
    EXPECT_EQ(clockwise, Points({{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
}

TEST(CPolyContour, triangulationOnAGridDoublesTheCellUntilTheLimitsHold) {
    const CPolyContour square = contourOf({{box(0, 0, 10, 10), 0}});
    CTriStrips strips;
    square.getTristrip(&strips, 0.1); // doubled to 0.4: 25 cells a side, 625 in all
    EXPECT_NEAR(gpc_ext::get_area(&strips), 100, 1e-9);
    for (int s = 0; s < strips.getStripCount(); ++s) {
        const gpc_vertex_list* strip = strips.getStripVertices(s);
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        for (int v = 0; v < strip->num_vertices; ++v) {
            minX = std::fmin(minX, strip->vertex[v].x), maxX = std::fmax(maxX, strip->vertex[v].x);
            minY = std::fmin(minY, strip->vertex[v].y), maxY = std::fmax(maxY, strip->vertex[v].y);
        }
        ASSERT_LE(maxX - minX, 0.4 + 1e-9) << s;
        ASSERT_LE(maxY - minY, 0.4 + 1e-9) << s;
        ASSERT_NEAR(std::floor(minX / 0.4 + 1e-6), std::floor(maxX / 0.4 - 1e-6), 0) << s;
        ASSERT_NEAR(std::floor(minY / 0.4 + 1e-6), std::floor(maxY / 0.4 - 1e-6), 0) << s;
    }
    EXPECT_GE(strips.getStripCount(), 2 * 625);
    EXPECT_EQ(strips.getStripVertices(strips.getStripCount()), nullptr);
    EXPECT_EQ(strips.getStripVertices(-1), nullptr);

    // The same area on a grid and without one, holes and all.
    const CPolyContour f = frame();
    EXPECT_NEAR(stripArea(f, 0.7), 84, 1e-9);
    EXPECT_NEAR(stripArea(f, -1), 84, 1e-9);
    EXPECT_NEAR(stripArea(contourOf({{box(-3.3f, -7.1f, 2.2f, -1.9f), 0}}), 0.25), 5.5 * 5.2, 1e-4);

    square.getTristrip(nullptr, 1);
    CTriStrips none;
    CPolyContour().getTristrip(&none, 1);
    EXPECT_EQ(none.getStripCount(), 0);
}

TEST(CPolyContour, gridTriangulationRefusesNonFiniteInputInsteadOfLoopingForEver) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<gpc_vertex> ring;
        double cell;
    };
    const Case cases[] = {
        {"an infinite bound", {{0, 0}, {inf, 0}, {1, 1}}, 0.1},
        {"a bound that is not a number", {{nan, 0}, {1, 0}, {1, 1}}, 0.1},
        {"a cell size that is not a number", {{0, 0}, {1, 0}, {1, 1}}, nan},
        {"an infinite cell size", {{0, 0}, {1, 0}, {1, 1}}, inf},
        {"huge but finite bounds with a tiny cell", {{-1e300, -1e300}, {1e300, -1e300}, {0, 1e300}}, 1e-300},
    };
    for (const Case& c : cases) {
        gpc_polygon polygon{0, nullptr, nullptr};
        const gpc_vertex_list list{3, const_cast<gpc_vertex*>(c.ring.data())};
        ASSERT_EQ(polyclip::gpc_add_contour(&polygon, &list, 0), polyclip::ClipStatus::ok);
        CTriStrips strips;
        CaptureStderr();
        EXPECT_FALSE(gpc_ext::polygon_to_tristrip(&polygon, &strips, c.cell)) << c.name;
        EXPECT_NE(GetCapturedStderr().find("triangulation refused"), std::string::npos) << c.name;
        EXPECT_EQ(strips.getStripCount(), 0) << c.name;
        polyclip::gpc_free_polygon(&polygon);
    }
}

TEST(GpcExt, areasExtremesAndVertices) {
    const std::vector<gpc_vertex> clockwise = {{0, 0}, {0, 2}, {3, 2}, {3, 0}};
    const gpc_vertex_list list{4, const_cast<gpc_vertex*>(clockwise.data())};
    EXPECT_DOUBLE_EQ(gpc_ext::get_polygon_area(&list), 6);
    const gpc_vertex_list two{2, const_cast<gpc_vertex*>(clockwise.data())};
    EXPECT_DOUBLE_EQ(gpc_ext::get_polygon_area(&two), 0);
    // A strip of two triangles covering the rectangle: both count with the first's winding.
    const std::vector<gpc_vertex> strip = {{0, 0}, {3, 0}, {0, 2}, {3, 2}};
    const gpc_vertex_list stripList{4, const_cast<gpc_vertex*>(strip.data())};
    EXPECT_DOUBLE_EQ(gpc_ext::get_tristrip_area(&stripList), 6);

    gpc_ext bounds;
    bounds.get_min_max(nullptr);
    EXPECT_EQ(bounds.maxx, 0);
    const gpc_polygon polygon{1, nullptr, const_cast<gpc_vertex_list*>(&list)};
    bounds.get_min_max(&polygon);
    EXPECT_EQ(bounds.minx, 0);
    EXPECT_EQ(bounds.maxx, 3);
    EXPECT_EQ(bounds.maxy, 2);
    CXPoint low, high;
    gpc_ext::get_min_max(&polygon, {1, 0, 0, 1, 5, 5}, low, high);
    EXPECT_EQ(low, CXPoint(5, 5));
    EXPECT_EQ(high, CXPoint(8, 7));

    Points points = {{9, 9}};
    EXPECT_TRUE(gpc_ext::appendVertices(&list, points));
    EXPECT_EQ(points.size(), 5u);
    EXPECT_FALSE(gpc_ext::appendVertices(nullptr, points));
}

} // namespace
