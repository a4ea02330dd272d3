#include "Core/Geometry/ContourPathConversion.h"

#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace zelkcore;

std::shared_ptr<CXBezierPath> square(float x, float y, bool closeWithLine) {
    auto path = std::make_shared<CXBezierPath>();
    path->moveToPoint({x, y});
    path->lineToPoint({x + 1, y});
    path->lineToPoint({x + 1, y + 1});
    path->lineToPoint({x, y + 1});
    if (closeWithLine)
        path->lineToPoint({x, y});
    path->closePath();
    return path;
}

TEST(ContourPathConversion, pathsBecomeRingsTurnedAndFlaggedByTheDirection) {
    for (bool closeWithLine : {false, true}) {
        std::unique_ptr<CPolyContour> contour(createContourFromBezierPath(square(0, 0, closeWithLine), EPCD_AsDrawn));
        ASSERT_TRUE(contour);
        std::vector<CXPoint> points;
        EXPECT_EQ(contour->getContourTypeAndPoints(0, points), 0);
        EXPECT_EQ(points.size(), 4u) << "a line back to the start adds no point";
    }
    auto two = square(0, 0, false);
    two->appendBezierPath(square(3, 0, false).get());
    std::unique_ptr<CPolyContour> holes(createContourFromBezierPath(two, EPCD_CounterClockwiseHoles));
    ASSERT_TRUE(holes);
    ASSERT_EQ(holes->getContourCount(), 2);
    for (int ring = 0; ring < 2; ++ring) {
        std::vector<CXPoint> points;
        EXPECT_EQ(holes->getContourTypeAndPoints(ring, points), 1);
        EXPECT_LT(CPolyContour::getClockWiseArea(points), 0.0) << "counter-clockwise";
    }
    std::unique_ptr<CPolyContour> outer(createContourFromBezierPath(square(0, 0, false), EPCD_Clockwise));
    std::vector<CXPoint> points;
    outer->getContourTypeAndPoints(0, points);
    EXPECT_GT(CPolyContour::getClockWiseArea(points), 0.0);

    // A curve gives its control points and its end point, unflattened.
    auto curve = std::make_shared<CXBezierPath>();
    curve->moveToPoint({0, 0});
    curve->curveToPoints({1, 0}, {1, 1}, {0, 1});
    curve->closePath();
    std::unique_ptr<CPolyContour> bent(createContourFromBezierPath(curve, EPCD_AsDrawn));
    ASSERT_TRUE(bent);
    bent->getContourTypeAndPoints(0, points);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[1], CXPoint(1, 0));
    EXPECT_EQ(points[3], CXPoint(0, 1));
}

TEST(ContourPathConversion, tooLittleToMakeARingGivesNoContour) {
    EXPECT_EQ(createContourFromBezierPath(nullptr, EPCD_AsDrawn), nullptr);
    auto line = std::make_shared<CXBezierPath>();
    line->moveToPoint({0, 0});
    line->lineToPoint({1, 0});
    EXPECT_EQ(createContourFromBezierPath(line, EPCD_AsDrawn), nullptr);
    auto slivers = std::make_shared<CXBezierPath>();
    for (float x : {0.0f, 5.0f}) {
        slivers->moveToPoint({x, 0});
        slivers->lineToPoint({x + 1, 0});
        slivers->lineToPoint({x + 1, 0.0000001f});
    }
    EXPECT_EQ(createContourFromBezierPath(slivers, EPCD_AsDrawn), nullptr);
}

TEST(ContourPathConversion, contoursBecomeClosedSubPathsFromTheLastRing) {
    EXPECT_EQ(createBezierPathFromContour(nullptr, -1), nullptr);
    CPolyContour empty;
    std::shared_ptr<CXBezierPath> none = createBezierPathFromContour(&empty, -1);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());

    CPolyContour contour;
    const CXPoint outer[4] = {{0, 0}, {0, 4}, {4, 4}, {4, 0}};
    const CXPoint hole[4] = {{1, 1}, {2, 1}, {2, 2}, {1, 2}};
    contour.add_contour(outer, 4, 0);
    contour.add_contour(hole, 4, 1);
    struct Case {
        int type;
        int elements;
        CXPoint first;
    };
    // Each ring is a move, a line to each further point and a close.
    for (const Case& c : {Case{-1, 10, hole[0]}, Case{0, 5, outer[0]}, Case{1, 5, hole[0]}}) {
        std::shared_ptr<CXBezierPath> path = createBezierPathFromContour(&contour, c.type);
        ASSERT_TRUE(path);
        EXPECT_EQ(path->getElementCount(), c.elements) << c.type;
        CXPoint first[3];
        EXPECT_EQ(path->elementAtIndex(0, first), CXBezierMoveTo);
        EXPECT_EQ(first[0], c.first) << c.type;
    }
}

} // namespace
