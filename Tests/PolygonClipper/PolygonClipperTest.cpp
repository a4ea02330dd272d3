#include "Platform/PolygonClipper/PolygonClipper.h"

#include "Platform/PolygonClipper/ClipperConversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

using namespace polyclip;

using Ring = std::vector<gpc_vertex>;

// A polygon owned by the test, built from rings and freed with it.
struct Polygon {
    gpc_polygon p{0, nullptr, nullptr};
    Polygon() = default;
    explicit Polygon(const std::vector<std::pair<Ring, int>>& rings) {
        for (const auto& [ring, hole] : rings) {
            const gpc_vertex_list list{static_cast<int>(ring.size()), const_cast<gpc_vertex*>(ring.data())};
            EXPECT_EQ(gpc_add_contour(&p, &list, hole), ClipStatus::ok);
        }
    }
    ~Polygon() { gpc_free_polygon(&p); }
    Polygon(const Polygon&) = delete;
};

struct Strips {
    gpc_tristrip t{0, nullptr};
    ~Strips() { gpc_free_tristrip(&t); }
};

Ring box(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }
Ring reversed(Ring r) { return Ring(r.rbegin(), r.rend()); }

// Signed shoelace area, positive counter-clockwise.
double ccwArea(const gpc_vertex_list& c) {
    double twice = 0;
    for (int i = 0; i < c.num_vertices; ++i) {
        const gpc_vertex& a = c.vertex[i];
        const gpc_vertex& b = c.vertex[(i + 1) % c.num_vertices];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice / 2;
}

double netArea(const gpc_polygon& p) {
    double area = 0;
    for (int c = 0; c < p.num_contours; ++c)
        area += -ccwArea(p.contour[c]); // outer contours run clockwise
    return area;
}

double stripArea(const gpc_tristrip& t) {
    double area = 0;
    for (int s = 0; s < t.num_strips; ++s) {
        const gpc_vertex* v = t.strip[s].vertex;
        for (int i = 0; i + 2 < t.strip[s].num_vertices; ++i) {
            const double a = ((v[i + 1].x - v[i].x) * (v[i + 2].y - v[i].y) - (v[i + 2].x - v[i].x) * (v[i + 1].y - v[i].y)) / 2;
            area += (i % 2 == 0) ? a : -a;
        }
    }
    return area;
}

int holeCount(const gpc_polygon& p) {
    int holes = 0;
    for (int c = 0; c < p.num_contours; ++c)
        holes += p.hole[c];
    return holes;
}

// The independent reference: even-odd point-in-polygon sampled at cell centres. Exact for shapes
// whose vertices lie on the sampling grid's cell corners.
bool insideByParity(const std::vector<Ring>& rings, double x, double y) {
    bool inside = false;
    for (const Ring& ring : rings)
        for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
            if ((ring[i].y > y) != (ring[j].y > y) &&
                x < (ring[j].x - ring[i].x) * (y - ring[i].y) / (ring[j].y - ring[i].y) + ring[i].x)
                inside = !inside;
    return inside;
}

double sampledArea(const std::vector<Ring>& a, const std::vector<Ring>& b, const std::function<bool(bool, bool)>& op) {
    const double step = 0.25;
    double area = 0;
    for (double x = -20 + step / 2; x < 20; x += step)
        for (double y = -20 + step / 2; y < 20; y += step)
            if (op(insideByParity(a, x, y), insideByParity(b, x, y)))
                area += step * step;
    return area;
}

TEST(PolygonClipper, booleansMatchAnIndependentParityCountAndReportTheirHoles) {
    // A 10 x 10 frame around a 4 x 4 hole, and a square overlapping its right half.
    const Ring frame = box(0, 0, 10, 10), frameHole = box(3, 3, 7, 7), other = box(5, -2, 14, 8);
    const Polygon a({{frame, 0}, {frameHole, 1}});
    const Polygon b({{other, 0}});
    struct Case {
        gpc_op op;
        std::function<bool(bool, bool)> rule;
        int contours;
        int holes;
    };
    const Case cases[] = {
        {GPC_UNION, [](bool x, bool y) { return x || y; }, 2, 1},
        {GPC_INT, [](bool x, bool y) { return x && y; }, 1, 0},
        {GPC_DIFF, [](bool x, bool y) { return x && !y; }, 1, 0},
        {GPC_XOR, [](bool x, bool y) { return x != y; }, -1, -1},
    };
    for (const Case& c : cases) {
        Polygon result;
        ASSERT_EQ(gpc_polygon_clip(c.op, &a.p, &b.p, &result.p), ClipStatus::ok) << c.op;
        const double expected = sampledArea({frame, frameHole}, {other}, c.rule);
        EXPECT_NEAR(netArea(result.p), expected, 1e-9) << c.op;
        if (c.contours >= 0) {
            EXPECT_EQ(result.p.num_contours, c.contours) << c.op;
            EXPECT_EQ(holeCount(result.p), c.holes) << c.op;
        }
        for (int k = 0; k < result.p.num_contours; ++k)
            EXPECT_EQ(ccwArea(result.p.contour[k]) > 0, result.p.hole[k] == 1) << "op " << c.op << " contour " << k;

        Strips strips;
        ASSERT_EQ(gpc_tristrip_clip(c.op, &a.p, &b.p, &strips.t), ClipStatus::ok);
        EXPECT_NEAR(stripArea(strips.t), expected, 1e-9) << c.op;
    }
}

// A polygon's rings in a form that does not depend on their order or on the vertex each starts from.
std::vector<std::pair<int, std::vector<std::pair<double, double>>>> canonical(const gpc_polygon& p) {
    std::vector<std::pair<int, std::vector<std::pair<double, double>>>> rings;
    for (int c = 0; c < p.num_contours; ++c) {
        std::vector<std::pair<double, double>> ring;
        for (int v = 0; v < p.contour[c].num_vertices; ++v)
            ring.emplace_back(p.contour[c].vertex[v].x, p.contour[c].vertex[v].y);
        std::rotate(ring.begin(), std::min_element(ring.begin(), ring.end()), ring.end());
        rings.emplace_back(p.hole ? p.hole[c] : 0, ring);
    }
    std::sort(rings.begin(), rings.end());
    return rings;
}

TEST(PolygonClipper, manyContoursGiveTheSameResultAsOneSweepOverAllOfThem) {
    // Boxes apart, end to end, overlapping and touching at corners, a frame with its hole and an
    // island in it; and a clip of bars across them, one long box and boxes touching others' sides.
    std::vector<std::pair<Ring, int>> subjectRings, clipRings;
    for (int i = 0; i < 80; ++i) {
        const double x = (i % 10) * 1.5 - 8, y = (i / 10) * 1.5 - 8, w = 1 + (i % 3) * 0.25;
        subjectRings.push_back({box(x, y, x + w, y + 1), 0});
    }
    subjectRings.push_back({box(8, 8, 14, 14), 0});
    subjectRings.push_back({box(9, 9, 13, 13), 1});
    subjectRings.push_back({box(10, 10, 11, 11), 0});
    clipRings.push_back({box(-9, -5, 12, -4.5), 0});
    clipRings.push_back({box(-4.5, -9, -4, 9), 0});
    clipRings.push_back({box(12.5, 9, 15, 12), 0});
    for (int i = 0; i < 10; ++i)
        clipRings.push_back({box(i * 1.5 - 7, 5.5, i * 1.5 - 6.5, 6), 0});
    const Polygon subject(subjectRings), clip(clipRings);
    for (const gpc_op op : {GPC_UNION, GPC_INT, GPC_DIFF, GPC_XOR}) {
        SCOPED_TRACE(op);
        Polygon grouped;
        ASSERT_EQ(gpc_polygon_clip(op, &subject.p, &clip.p, &grouped.p), ClipStatus::ok);
        ClipperLib::PolyTree tree;
        ASSERT_EQ(executeBoolean(op, &subject.p, &clip.p, tree), ClipStatus::ok);
        Polygon whole;
        ASSERT_EQ(treeToPolygon(tree, &whole.p), ClipStatus::ok);
        EXPECT_GT(whole.p.num_contours, 0);
        EXPECT_EQ(canonical(grouped.p), canonical(whole.p));
    }
    // Alone, the subject is made canonical the same way.
    Polygon alone;
    ASSERT_EQ(gpc_polygon_clip(GPC_UNION, &subject.p, nullptr, &alone.p), ClipStatus::ok);
    ClipperLib::PolyTree tree;
    ASSERT_EQ(executeBoolean(GPC_UNION, &subject.p, nullptr, tree), ClipStatus::ok);
    Polygon whole;
    ASSERT_EQ(treeToPolygon(tree, &whole.p), ClipStatus::ok);
    EXPECT_EQ(canonical(alone.p), canonical(whole.p));
}

TEST(PolygonClipper, inputIsReadByParityWhateverTheHoleFlagsAndOrientationsSay) {
    // The same frame as before written four ways: flags wrong, rings reversed.
    const Ring outer = box(0, 0, 10, 10), inner = box(3, 3, 7, 7);
    const std::vector<std::vector<std::pair<Ring, int>>> spellings = {
        {{outer, 0}, {inner, 1}},
        {{outer, 0}, {inner, 0}},
        {{reversed(outer), 1}, {inner, 1}},
        {{inner, 0}, {reversed(outer), 0}},
    };
    for (size_t i = 0; i < spellings.size(); ++i) {
        const Polygon input(spellings[i]);
        Polygon result;
        ASSERT_EQ(gpc_polygon_clip(GPC_UNION, &input.p, nullptr, &result.p), ClipStatus::ok);
        EXPECT_NEAR(netArea(result.p), 84, 1e-9) << i;
        EXPECT_EQ(holeCount(result.p), 1) << i;
    }
}

TEST(PolygonClipper, touchingAndOverlappingHolesAreHandledAsTheParityRuleSays) {
    struct Case {
        const char* name;
        std::vector<Ring> rings;
        double area;
    };
    const Case cases[] = {
        // A hole sharing part of the outer edge cuts a notch.
        {"hole touching the edge", {box(0, 0, 10, 10), box(0, 4, 2, 6)}, 96},
        // A hole touching the edge at one corner only.
        {"hole touching at a corner", {box(0, 0, 10, 10), box(-2, -2, 0, 0), box(0, 0, 2, 2)}, 100},
        // Two holes overlapping: their common square lies inside three rings and is filled again.
        {"overlapping holes", {box(0, 0, 10, 10), box(2, 2, 6, 6), box(4, 4, 8, 8)}, 76},
        // Holes sharing an edge make one hole.
        {"adjacent holes", {box(0, 0, 10, 10), box(2, 2, 5, 6), box(5, 2, 8, 6)}, 76},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<Ring, int>> rings;
        for (size_t i = 0; i < c.rings.size(); ++i)
            rings.push_back({c.rings[i], i == 0 ? 0 : 1});
        const Polygon input(rings);
        EXPECT_NEAR(sampledArea(c.rings, {}, [](bool x, bool) { return x; }), c.area, 1e-9) << c.name;

        Polygon result;
        ASSERT_EQ(gpc_polygon_clip(GPC_UNION, &input.p, nullptr, &result.p), ClipStatus::ok) << c.name;
        EXPECT_NEAR(netArea(result.p), c.area, 1e-9) << c.name;
        Strips strips;
        ASSERT_EQ(gpc_polygon_to_tristrip(&input.p, &strips.t), ClipStatus::ok) << c.name;
        EXPECT_NEAR(stripArea(strips.t), c.area, 1e-9) << c.name;
    }
}

TEST(PolygonClipper, ringsThatNeitherCrossNorTouchAreTriangulatedByParityInEitherTurn) {
    // Each case once as drawn and once with every ring turned the other way: parity ignores turns
    // and hole flags, and the triangles always come out counter-clockwise.
    struct Case {
        const char* name;
        std::vector<Ring> rings;
        double area;
    };
    const Case cases[] = {
        {"a square", {box(0, 0, 4, 4)}, 16},
        {"a square with a hole", {box(0, 0, 10, 10), box(2, 2, 5, 5)}, 91},
        {"an island in the hole", {box(0, 0, 10, 10), box(2, 2, 8, 8), box(4, 4, 6, 6)}, 68},
        {"two apart", {box(0, 0, 1, 1), box(3, 0, 5, 2)}, 5},
        {"collinear vertices along a side", {{{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}}, 4},
        {"a concave notch", {{{0, 0}, {6, 0}, {6, 6}, {3, 2}, {0, 6}}}, 24},
    };
    for (const Case& c : cases) {
        for (bool turned : {false, true}) {
            std::vector<std::pair<Ring, int>> rings;
            for (size_t i = 0; i < c.rings.size(); ++i)
                rings.push_back({turned ? reversed(c.rings[i]) : c.rings[i], int(i % 2)});
            const Polygon input(rings);
            Strips strips;
            ASSERT_EQ(gpc_polygon_to_tristrip(&input.p, &strips.t), ClipStatus::ok) << c.name;
            EXPECT_NEAR(stripArea(strips.t), c.area, 1e-9) << c.name << (turned ? ", turned" : "");
            for (int s = 0; s < strips.t.num_strips; ++s) {
                ASSERT_EQ(strips.t.strip[s].num_vertices, 3);
                EXPECT_GE(ccwArea(strips.t.strip[s]), 0) << c.name << " triangle " << s;
            }
        }
    }
}

TEST(PolygonClipper, ringsThatCrossTouchOrRepeatAVertexAreMadeCanonicalBeforeTriangulation) {
    struct Case {
        const char* name;
        std::vector<Ring> rings;
        double area;
    };
    const Case cases[] = {
        {"a bow tie", {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}}, 2},
        {"two overlapping squares", {box(0, 0, 2, 2), box(1, 1, 3, 3)}, 6},
        {"a ring touching itself at a vertex", {{{0, 0}, {2, 0}, {1, 1}, {2, 2}, {0, 2}, {1, 1}}}, 2},
        {"a spike", {{{0, 0}, {2, 0}, {3, 0}, {2, 0}, {2, 2}, {0, 2}}}, 4},
        {"a repeated vertex", {{{0, 0}, {2, 0}, {2, 0}, {2, 2}, {0, 2}}}, 4},
        {"squares sharing an edge", {box(0, 0, 1, 1), box(1, 0, 2, 1)}, 2},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<Ring, int>> rings;
        for (const Ring& ring : c.rings)
            rings.push_back({ring, 0});
        const Polygon input(rings);
        Strips strips;
        ASSERT_EQ(gpc_polygon_to_tristrip(&input.p, &strips.t), ClipStatus::ok) << c.name;
        EXPECT_NEAR(stripArea(strips.t), c.area, 1e-9) << c.name;
    }
}

TEST(PolygonClipper, triangulationCoversACurvedPlanWithHolesInCounterClockwiseTriangles) {
    // A wavy outline with a ring of round holes: many vertices, nothing on a grid.
    Ring outline;
    const int n = 120;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n, r = 10 + std::sin(7 * a);
        outline.push_back({r * std::cos(a), r * std::sin(a)});
    }
    std::vector<std::pair<Ring, int>> rings = {{outline, 0}};
    for (int h = 0; h < 8; ++h) {
        Ring hole;
        const double cx = 5 * std::cos(2 * M_PI * h / 8), cy = 5 * std::sin(2 * M_PI * h / 8);
        for (int i = 0; i < 16; ++i)
            hole.push_back({cx + std::cos(2 * M_PI * i / 16), cy + std::sin(2 * M_PI * i / 16)});
        rings.push_back({hole, 1});
    }
    const Polygon input(rings);
    Polygon canonical;
    ASSERT_EQ(gpc_polygon_clip(GPC_UNION, &input.p, nullptr, &canonical.p), ClipStatus::ok);
    EXPECT_EQ(holeCount(canonical.p), 8);

    Strips strips;
    ASSERT_EQ(gpc_polygon_to_tristrip(&input.p, &strips.t), ClipStatus::ok);
    ASSERT_GT(strips.t.num_strips, 0);
    for (int s = 0; s < strips.t.num_strips; ++s) {
        ASSERT_EQ(strips.t.strip[s].num_vertices, 3);
        EXPECT_GE(ccwArea(strips.t.strip[s]), 0) << s;
    }
    EXPECT_NEAR(stripArea(strips.t), netArea(canonical.p), 1e-6);
}

TEST(PolygonClipper, coordinatesTheGridCannotHoldAreRefusedAndLeaveTheResultEmpty) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const Polygon good({{box(0, 0, 1, 1), 0}});
    for (const double bad : {nan, inf, -inf, 2 * kMaxCoordinate}) {
        const Polygon input({{{{0, 0}, {bad, 0}, {1, 1}}, 0}});
        Polygon result;
        EXPECT_EQ(gpc_polygon_clip(GPC_UNION, &good.p, &input.p, &result.p), ClipStatus::invalidCoordinates) << bad;
        EXPECT_EQ(result.p.num_contours, 0);
        EXPECT_EQ(result.p.contour, nullptr);
        Strips strips;
        EXPECT_EQ(gpc_polygon_to_tristrip(&input.p, &strips.t), ClipStatus::invalidCoordinates) << bad;
        EXPECT_EQ(strips.t.num_strips, 0);
    }
}

TEST(PolygonClipper, emptyAndDegenerateInputsGiveEmptyResults) {
    const Polygon empty;
    const Polygon sliver({{{{0, 0}, {1, 0}}, 0}, {box(2, 2, 2, 5), 0}});
    const Polygon square({{box(0, 0, 1, 1), 0}});
    Polygon result;
    EXPECT_EQ(gpc_polygon_clip(GPC_INT, &square.p, &empty.p, &result.p), ClipStatus::ok);
    EXPECT_EQ(result.p.num_contours, 0);
    gpc_free_polygon(&result.p);
    EXPECT_EQ(gpc_polygon_clip(GPC_UNION, &empty.p, &square.p, &result.p), ClipStatus::ok);
    EXPECT_NEAR(netArea(result.p), 1, 1e-12);
    gpc_free_polygon(&result.p);
    EXPECT_EQ(gpc_polygon_clip(GPC_UNION, &sliver.p, nullptr, &result.p), ClipStatus::ok);
    EXPECT_EQ(result.p.num_contours, 0);
    EXPECT_EQ(gpc_polygon_clip(GPC_UNION, nullptr, nullptr, &result.p), ClipStatus::ok);
    EXPECT_EQ(result.p.num_contours, 0);
}

TEST(PolygonClipper, resultsAreRoundedToTheMicrometreGrid) {
    const Polygon square({{box(0.1234567, 0, 1, 1), 0}});
    Polygon result;
    ASSERT_EQ(gpc_polygon_clip(GPC_UNION, &square.p, nullptr, &result.p), ClipStatus::ok);
    double minX = 1;
    for (int v = 0; v < result.p.contour[0].num_vertices; ++v)
        minX = std::fmin(minX, result.p.contour[0].vertex[v].x);
    EXPECT_DOUBLE_EQ(minX, 0.123457);
}

// The grid takes a coordinate rounded half away from zero, halves and their neighbours, either
// sign, up to the largest coordinate it holds.
TEST(PolygonClipper, coordinatesAreRoundedToTheGridHalfAwayFromZero) {
    const double u = 1.0 / kUnitsPerMetre;
    const std::vector<double> xs{0.0, 2.5 * u, -2.5 * u, 3.5 * u, -3.5 * u, 0.49999999999999994 * u,
                                 std::nextafter(2.5 * u, 0.0), std::nextafter(-2.5 * u, 0.0), 0.1234565, -0.1234565,
                                 12345.6789005, -98765.4321995, 4.5e9 + 0.5 * u, kMaxCoordinate, -kMaxCoordinate,
                                 0.7 * kMaxCoordinate};
    for (const double x : xs) {
        const Polygon input({{{{x, 0}, {x, 1}, {1, 2}}, 0}});
        ClipperLib::Paths paths;
        ASSERT_EQ(toPaths(&input.p, paths), ClipStatus::ok) << x;
        ASSERT_EQ(paths.size(), 1u);
        EXPECT_EQ(paths[0][0].X, std::llround(x * kUnitsPerMetre)) << x;
    }
}

} // namespace
