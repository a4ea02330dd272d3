/*
 * Checks how an arc wall is computed from two ends and a height point, and how its segments are
 * recognised later among ordinary walls. The first tests compare the computed points, signed
 * radius and angle with an independently calculated circle, including flat and undefined input.
 * The next ones turn the points into separate walls with addArc, join them with rebuild and ask
 * findArcWalls to collect them from different segments. The last test follows the outline drawn
 * along both faces.
 */
#include "Core/Walls/CalculateArcWall.h"

#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Walls/CWall.h"
#include "Tests/Walls/WallNetwork.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace zelkcore;
using namespace quillotest;

struct Circle {
    CXPoint centre;
    float radius = 0.0f;
};

// The circle through three points, from the crossing of two perpendicular bisectors.
Circle circleThrough(CXPoint a, CXPoint b, CXPoint c) {
    // This is four times the signed area of the triangle, so it is zero when the points lie on one
    // line. Callers must pass three points that form a real arc, or the division below gives no
    // usable centre.
    const double d = 2.0 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
    const double a2 = a.x * a.x + a.y * a.y, b2 = b.x * b.x + b.y * b.y, c2 = c.x * c.x + c.y * c.y;
    const CXPoint centre(float((a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d),
                         float((a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d));
    return {centre, distance(centre, a)};
}

float cross(CXPoint o, CXPoint a, CXPoint b) {
    // Positive when b lies to the left of the direction from o to a, negative to the right, and
    // zero on the line.
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

TEST(CalculateArcWall, segmentEndsLieEvenlyOnTheCircleThroughTheThreePoints) {
    // A quarter circle over a slanted chord: the angle is a whole number of degrees, so snapping
    // to one-degree steps keeps the circle of the three points.
    const CXPoint a(1, 2), b(4, 3);
    // For a quarter circle the radius is half the chord divided by sin 45 degrees, that is half
    // the chord times the root of 2. Here the chord is the root of 10, so the radius is about
    // 2.236.
    const float halfChord = distance(a, b) / 2.0f;
    for (float side : {1.0f, -1.0f}) {
        for (int segments : {2, 3, 16}) {
            SCOPED_TRACE(testing::Message() << (side > 0 ? "left" : "right") << ", " << segments << " segments");
            // The sign of the angle picks the side: positive bulges to the left of the direction
            // from a to b, negative to the right. The radius checked below carries the same sign.
            const CXPoint h = CalculateArcWall::findArcWallHeightPt(a, b, side * float(M_PI / 2));
            const Circle circle = circleThrough(a, b, h);
            EXPECT_NEAR(circle.radius, halfChord * std::sqrt(2.0f), 1e-4f);

            // The fine precision of 0.001 would ask for more than 16 segments, so the limit passed
            // last decides the count in each of the three cases.
            const CalculateArcWall arc({a, b, h}, 0.001f, 0.2f, 0.017453292f, segments);
            EXPECT_NEAR(arc.m_angle, M_PI / 2, 1e-5);
            EXPECT_NEAR(arc.m_radius, side * circle.radius, 1e-4f);
            ASSERT_EQ(arc.m_points.size(), size_t(segments + 1));
            // The ends must be the given points exactly, without rounding, because neighbouring
            // walls meet there.
            EXPECT_EQ(arc.m_points.front(), a);
            EXPECT_EQ(arc.m_points.back(), b);
            // A segment spans the arc's angle divided by the segment count, and its chord is twice
            // the radius times the sine of half that. With two segments this is 2 * 2.236 * sin
            // 22.5 degrees, about 1.711.
            const float chord = 2.0f * circle.radius * std::sin(float(M_PI / 4) / segments);
            for (size_t i = 0; i < arc.m_points.size(); ++i) {
                EXPECT_NEAR(distance(arc.m_points[i], circle.centre), circle.radius, 1e-4f) << i;
                if (i > 0) {
                    EXPECT_NEAR(distance(arc.m_points[i - 1], arc.m_points[i]), chord, 1e-4f) << i;
                }
                // Inner points bulge to the side of the height point.
                if (i > 0 && i + 1 < arc.m_points.size()) {
                    // Multiplying by the side makes one check serve both directions. The two ends
                    // are left out because they lie on the chord, where the cross product is zero.
                    EXPECT_GT(side * cross(a, b, arc.m_points[i]), 0.0f) << i;
                }
            }
            // The handle stands on the outer face, half a thickness beyond the apex.
            EXPECT_NEAR(distance(arc.m_heightPoint, circle.centre), circle.radius + 0.1f, 1e-4f);
        }
    }
}

TEST(CalculateArcWall, roundsTheAngleToWholeStepsAndLimitsItToAHalfCircle) {
    const CXPoint a(0, 0), b(2, 0);
    const CalculateArcWall arc({a, b, {1, 0.5f}}, 0.03f, 0.2f, 0.017453292f, 7);
    // A height of 0.5 over a half chord of 1 gives 4 * atan(0.5), about 106.26 degrees, which is
    // rounded to 106 degrees or 1.85005. The radius follows from the rounded angle: 1 / sin 53
    // degrees is about 1.2521.
    EXPECT_NEAR(arc.m_angle, 1.8500490f, 1e-6f);
    EXPECT_NEAR(arc.m_radius, 1.2521356f, 1e-5f);
    // Six points make five segments, below the limit of seven, so here the precision decides the
    // count.
    EXPECT_EQ(arc.m_points.size(), 6u);
    EXPECT_EQ(CalculateArcWall::findMaxSegmentsNumber(a, b, 0.03f, 0.2f), 7);

    // Unlimited, a height of 3 would give 4 * atan(3), about 286 degrees. The limit of 180 degrees
    // makes the radius half the chord, negative because the height point lies to the right.
    const CalculateArcWall tall({a, b, {1, -3}}, 0.03f, 0.2f, 0.017453292f, 7);
    EXPECT_NEAR(tall.m_angle, M_PI, 1e-6);
    EXPECT_NEAR(tall.m_radius, -1.0f, 1e-5f);

    // A very thick wall over a short chord gets fewer, longer segments, never fewer than one.
    EXPECT_EQ(CalculateArcWall::findMaxSegmentsNumber(a, CXPoint(0.1f, 0), 0.03f, 5.0f), 1);
}

TEST(CalculateArcWall, aFlatOrUndefinedHeightGivesTheStraightWall) {
    const CXPoint a(0, 0), b(2, 0);
    // NaN compares unequal to everything, so a plain test for zero height would let it through.
    // Both inputs must end in the same straight wall with radius and angle 0.
    for (float height : {0.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(height);
        const CalculateArcWall arc({a, b, {1, height}}, 0.03f, 0.2f, 0.017453292f, 7);
        ASSERT_EQ(arc.m_points.size(), 2u);
        EXPECT_EQ(arc.m_points[0], a);
        EXPECT_EQ(arc.m_points[1], b);
        EXPECT_EQ(arc.m_radius, 0.0f);
        EXPECT_EQ(arc.m_angle, 0.0f);
    }
    // Undefined ends or precision give a defined count, and an undefined end no arc.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(CalculateArcWall::findMaxSegmentsNumber(a, CXPoint(nan, 0), 0.03f, 0.2f), 1);
    // With an undefined precision the exact count is left open; what matters is that it is at
    // least one, since the arc is divided by it.
    EXPECT_GE(CalculateArcWall::findMaxSegmentsNumber(a, b, nan, 0.2f), 1);
    EXPECT_EQ(CalculateArcWall({a, {nan, 0}, {1, 1}}, 0.03f, 0.2f, 0.017453292f, 7).m_points.size(), 2u);
    const CalculateArcWall unsure({a, b, {1, 0.5f}}, nan, 0.2f, 0.017453292f, 7);
    EXPECT_GE(unsure.m_points.size(), 2u);
    // Eight points are the seven segments of the limit plus the closing end.
    EXPECT_LE(unsure.m_points.size(), 8u);
}

// Segments of one arc added to the storey and joined as the room database joins them.
std::vector<CObjPointer<CWall>> addArc(WallStorey& f, const CalculateArcWall& arc, float precision = 0.03f) {
    std::vector<CObjPointer<CWall>> walls;
    // Neighbouring points share a wall, so n points give n - 1 walls, returned in order from the
    // arc's start to its end. Later tests compare found lists with that order by index.
    for (size_t i = 0; i + 1 < arc.m_points.size(); ++i) {
        auto wall = f.add(arc.m_points[i], arc.m_points[i + 1]);
        wall->setCreationTool(2);
        // The segments share the creation tool, the signed radius of the whole arc and the
        // precision. The straight wall in the next test is added without these marks.
        wall->setArcParameters(arc.m_radius, precision);
        walls.push_back(wall);
    }
    // Joining has to wait until the walls are all in the storey, since the search for an arc
    // follows their joints.
    rebuild(f);
    return walls;
}

TEST(CalculateArcWall, findsTheWholeArcAgainFromItsMiddleAndFromAnEnd) {
    WallStorey f;
    const CXPoint a(0, 0), b(6, 0);
    const CalculateArcWall arc({a, b, CalculateArcWall::findArcWallHeightPt(a, b, 1.2f)}, 0.03f, 0.2f, 0.017453292f, 4);
    ASSERT_EQ(arc.m_points.size(), 5u);
    const auto walls = addArc(f, arc);
    // A straight wall joined to the arc's end is no segment of it.
    f.add(b, {9, 0});
    // The straight wall came after the rebuild inside addArc, so the network must be rebuilt for
    // it to be joined to the last segment.
    rebuild(f);

    // The starts are an inner segment, the last one, which touches the straight wall, and the
    // first.
    for (size_t from : {size_t(1), size_t(3), size_t(0)}) {
        SCOPED_TRACE(from);
        EXPECT_TRUE(walls[from]->isPartOfArcWall());
        EXPECT_EQ(walls[from]->canHasAutoMeasurment(), 2);
        std::vector<CObjPointer<CProduct>> list;
        CalculateArcWall::AcrWallBasePoints base;
        // Ordered, the list runs from the arc's start to its end whichever segment the search
        // began with.
        ASSERT_TRUE(CalculateArcWall::findArcWalls(walls[from], list, true, &base));
        ASSERT_EQ(list.size(), walls.size());
        for (size_t i = 0; i < walls.size(); ++i)
            EXPECT_EQ(list[i].get(), walls[i].get()) << i;
        EXPECT_NEAR(distance(base.m_startPt, a), 0.0f, 1e-4f);
        EXPECT_NEAR(distance(base.m_endPt, b), 0.0f, 1e-4f);
        // The chord lies on y = 0, so the y of the height point is the height itself, about 0.93.
        // The arc's own angle is used because 1.2 radians were rounded to 69 degrees.
        EXPECT_NEAR(base.getLocalHeight(), CalculateArcWall::findArcWallHeightPt(a, b, arc.m_angle).y, 1e-3f);

        // Unordered: the wall itself first.
        ASSERT_TRUE(CalculateArcWall::findArcWalls(walls[from], list, false, nullptr));
        EXPECT_EQ(list.front().get(), walls[from].get());
        EXPECT_EQ(list.size(), walls.size());
    }
    // The result is in degrees. 1.2 radians are 68.75 and the arc was rounded to 69, so the
    // tolerance of 0.6 covers the half degree that rounding can shift.
    EXPECT_NEAR(CalculateArcWall::findArcWallsRadiusAngle(walls[2]), 1.2f * 180.0f / float(M_PI), 0.6f);
}

TEST(CalculateArcWall, segmentsOfOtherMaterialsOrALoneSegmentAreNoArc) {
    WallStorey f;
    const CXPoint a(0, 0), b(6, 0);
    const CalculateArcWall arc({a, b, CalculateArcWall::findArcWallHeightPt(a, b, 1.2f)}, 0.03f, 0.2f, 0.017453292f, 4);
    const auto walls = addArc(f, arc);
    // The third segment no longer matches, so a search from the first stops after two. The fourth
    // still has the old material but is cut off behind it.
    walls[2]->setMaterialNameAt(0, "Brick");
    std::vector<CObjPointer<CProduct>> list;
    ASSERT_TRUE(CalculateArcWall::findArcWalls(walls[0], list, true, nullptr));
    EXPECT_EQ(list.size(), 2u);

    WallStorey lone;
    auto single = lone.add({0, 0}, {2, 1});
    single->setCreationTool(2);
    single->setArcParameters(2.0f, 0.03f);
    // The arc parameters alone are not enough: a segment needs a matching neighbour to count as
    // part of an arc.
    EXPECT_FALSE(single->isPartOfArcWall());
    EXPECT_FALSE(CalculateArcWall::findArcWalls(single, list, true, nullptr));
    // The list still held two walls from the search above, so this also shows that a failed search
    // empties it.
    EXPECT_TRUE(list.empty());
}

TEST(CalculateArcWall, theOutlineRunsAlongBothFacesAndCloses) {
    const std::vector<CXPoint> points{{0, 0}, {1, 1}, {2, 1}};
    auto path = std::make_shared<CXBezierPath>();
    CalculateArcWall::constructArcWallRepresentation(points, 0.2f, path);
    std::vector<CXPoint> outline;
    path->collectPoints(outline);
    ASSERT_FALSE(outline.empty());
    // Every corner lies half a thickness from the centre line.
    for (const CXPoint& p : outline) {
        // The distance is measured to the nearest part of the centre line, since a corner near the
        // bend belongs to both segments.
        float best = 1e9f;
        for (size_t i = 0; i + 1 < points.size(); ++i)
            best = std::min(best, distance(p, p.getNearestSegmentPoint(points[i], points[i + 1])));
        // The tolerance is wide because of the 45 degree bend: a mitred outer corner there lies
        // 0.1 / cos 22.5 degrees, about 0.108, from the centre line instead of 0.1.
        EXPECT_NEAR(best, 0.1f, 0.05f);
    }
    // The second run ends where the first began.
    CXPoint first[3], last[3];
    path->elementAtIndex(0, first);
    path->elementAtIndex(path->getElementCount() - 1, last);
    EXPECT_NEAR(distance(first[0], last[0]), 0.0f, 1e-4f);
}

} // namespace
