#include "Core/Foundation/Graphics/CXBezierPath.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;
using zelkcore::CXAffineTransformStruct;
using zelkcore::CXBezierPath;
using zelkcore::CXPoint;
using zelkcore::CXRect;

constexpr double kPi = std::numbers::pi;

std::shared_ptr<CXBezierPath> pathFromText(const std::string& text) {
    auto path = std::make_shared<CXBezierPath>();
    EXPECT_TRUE(path->setText(text, false)) << text;
    return path;
}

std::string codesOf(const CXBezierPath& path) {
    std::string codes;
    for (int i = 0; i < path.getElementCount(); ++i)
        codes += static_cast<char>(path.elementAtIndex(i, static_cast<CXPoint*>(nullptr)));
    return codes;
}

void expectRectNear(const CXRect& actual, const CXRect& expected, float tolerance) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, tolerance);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, tolerance);
    EXPECT_NEAR(actual.size.width, expected.size.width, tolerance);
    EXPECT_NEAR(actual.size.height, expected.size.height, tolerance);
}

// An arc given by its ellipse: centre, radii, rotation in degrees and the parameter angles (degrees)
// where it starts and ends; the path element is derived from it, the expectations from sampling it.
struct EllipseArc {
    CXPoint centre;
    float rx, ry, rotation, from, to;

    CXPoint at(double degrees) const {
        const double t = degrees * kPi / 180, phi = rotation * kPi / 180;
        const double ex = rx * std::cos(t), ey = ry * std::sin(t);
        return {static_cast<float>(centre.x + ex * std::cos(phi) - ey * std::sin(phi)),
                static_cast<float>(centre.y + ex * std::sin(phi) + ey * std::cos(phi))};
    }
    std::shared_ptr<CXBezierPath> path() const {
        auto p = std::make_shared<CXBezierPath>();
        p->moveToPoint(at(from));
        p->arcToPoint(rx, ry, rotation, std::fabs(to - from) > 180, to > from, at(to));
        return p;
    }
    CXRect sampledBounds() const {
        float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
        for (int i = 0; i <= 20000; ++i) {
            const CXPoint p = at(from + (to - from) * i / 20000.0);
            minX = std::min(minX, p.x), minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
        }
        return {minX, minY, maxX - minX, maxY - minY};
    }
};

TEST(CXBezierPathText, aRectangleIsWrittenWithTheFillRulePrefix) {
    CXBezierPath path;
    path.appendBezierPathWithRect({0, 0, 2, 1});
    EXPECT_EQ(path.getText(true), "F1 M 0 0 L 2 0 L 2 1 L 0 1 Z ");
    EXPECT_EQ(path.getText(false), "M 0 0 L 2 0 L 2 1 L 0 1 Z ");
    path.setFillRule(CXBezierPath::kEvenOdd);
    EXPECT_EQ(path.getText(true), "M 0 0 L 2 0 L 2 1 L 0 1 Z ");

    // Numbers are written shortest, so that every value reads back as it was: six significant
    // digits lost the last ones of a large or precise coordinate.
    CXBezierPath precise;
    precise.moveToPoint({1234.5678f, -0.000012345678f});
    precise.lineToPoint({16777215.0f, 3.4028235e38f});
    precise.lineToPoint({0.1f, 1e-40f});
    EXPECT_EQ(precise.getText(false), "M 1234.5677 -1.2345678e-05 L 16777215 3.4028235e+38 L 0.1 1e-40 ");
    CXBezierPath read;
    ASSERT_TRUE(read.setText(precise.getText(false), false));
    ASSERT_EQ(read.getElementCount(), precise.getElementCount());
    for (int i = 0; i < precise.getElementCount(); ++i) {
        CXPoint written[3], back[3];
        precise.elementAtIndex(i, written);
        read.elementAtIndex(i, back);
        EXPECT_EQ(back[0].x, written[0].x) << i;
        EXPECT_EQ(back[0].y, written[0].y) << i;
    }
}

TEST(CXBezierPathText, everyElementKindSurvivesTheRoundTrip) {
    CXBezierPath path;
    path.moveToPoint({1.5f, -2});
    path.lineToPoint({10, 0});
    path.curveToPoints({11, 1}, {12, 3}, {14, 2});
    path.arcToPoint(3, 2, 30, true, false, {20, 5});
    path.closePath();
    path.moveToPoint({-7, 8});
    path.lineToPoint({0.25f, 1e6f});
    for (int rule : {CXBezierPath::kNonZeroWinding, CXBezierPath::kEvenOdd}) {
        path.setFillRule(rule);
        const std::string text = path.getText(true);
        CXBezierPath read;
        ASSERT_TRUE(read.setText(text, true)) << text;
        EXPECT_EQ(read.getText(true), text);
        EXPECT_EQ(read.getFillRule(), rule);
        EXPECT_EQ(codesOf(read), "MLCAZML");
        EXPECT_TRUE(read.hasArcs());
    }
}

TEST(CXBezierPathText, parseErrorsAndFillRulePrefixes) {
    struct Case {
        const char* text;
        bool withFillRule;
        bool ok;
        const char* codes;
        int fillRule;
        const char* logged;
    };
    const int nz = CXBezierPath::kNonZeroWinding, eo = CXBezierPath::kEvenOdd;
    const Case cases[] = {
        {"", false, true, "", nz, nullptr},
        {" \n\t ", true, true, "", eo, nullptr},
        {"M 0 0 L 1", false, false, "M", nz, "expect 2 arguments for 'L' command but got 1 in stream \"M 0 0 L 1\""},
        {"M 0 0 Q 1 1 2 2", false, false, "M", nz, "can not recognize command 'Q' in stream \"M 0 0 Q 1 1 2 2\""},
        {"M 0 0 1 1", false, false, "", nz, "expect 2 arguments for 'M' command but got 4"},
        {"M 1,2", false, false, "", nz, "expect 2 arguments for 'M' command but got 1"},
        {"Z 3", false, false, "", nz, "expect 0 arguments for 'Z' command but got 1"},
        {"M nan 0", false, false, "", nz, "not finite"},
        {"M 0 0 L -inf 1", false, false, "M", nz, "not finite"},
        {"M 0 0 L 1 INFINITY", false, false, "M", nz, "not finite"},
        {"M 1e39 0", false, false, "", nz, "not finite"},
        {"M 1e-60 +2.5e1", false, true, "M", nz, nullptr},
        // Finite numbers whose points or repaired radii leave the floats.
        {"M 0 3e38 l 0 3e38", false, false, "M", nz, "not finite for 'l'"},
        {"M 0 3e38 S 0 0 0 0", false, false, "M", nz, "not finite for 'S'"},
        {"M 3e38 0 h 3e38 L 1 1", false, false, "M", nz, "not finite for 'h'"},
        {"M 0 0 A 1 3e38 0 0 1 3 0", false, false, "M", nz, "not finite for 'A'"},
        {"M 3e38 0 A 1e38 1e38 0 0 1 3.2e38 0", false, false, "M", nz, "not finite for 'A'"},
        {"M 0 0 A 1 3e38 0 0 1 0 0 A 0 5 0 0 1 3 0", false, true, "MAA", nz, nullptr},
        {"F0 M 1 2", true, true, "M", eo, nullptr},
        {"  F1 M 1 2", true, true, "M", nz, nullptr},
        {"M 1 2", true, true, "M", eo, nullptr},
        {"F1", true, true, "", nz, nullptr},
        {"Fx M 1 2", true, false, "", eo, "can not recognize command 'F'"},
        {"F0 M 1 2", false, false, "", nz, "can not recognize command 'F'"},
    };
    for (const Case& c : cases) {
        CXBezierPath path;
        path.moveToPoint({9, 9}); // replaced by whatever the text holds
        CaptureStderr();
        EXPECT_EQ(path.setText(c.text, c.withFillRule), c.ok) << c.text;
        const std::string log = GetCapturedStderr();
        EXPECT_EQ(codesOf(path), c.codes) << c.text;
        EXPECT_EQ(path.getFillRule(), c.fillRule) << c.text;
        if (c.logged)
            EXPECT_NE(log.find(c.logged), std::string::npos) << c.text << " logged " << log;
        else
            EXPECT_TRUE(log.empty()) << c.text << " logged " << log;
    }
}

TEST(CXBezierPathText, relativeShorthandAndSmoothCommands) {
    EXPECT_EQ(pathFromText("m 1 1 l 2 0 h 3 v 4 H 0 V 0 z l 1 1")->getText(false),
              "M 1 1 L 3 1 L 6 1 L 6 5 L 0 5 L 0 0 Z L 2 2 ");
    // After a line the last control point is the current point, so the reflection is that point.
    EXPECT_EQ(pathFromText("M 0 0 L 10 0 S 20 10 20 0")->getText(false), "M 0 0 L 10 0 C 10 0 20 10 20 0 ");
    EXPECT_EQ(pathFromText("M 0 0 C 0 5 5 5 5 0 s 5 -5 5 0")->getText(false),
              "M 0 0 C 0 5 5 5 5 0 C 5 -5 10 -5 10 0 ");
    EXPECT_EQ(pathFromText("M 0 0 c 1 1 2 2 3 3 a 1 2 3 0 1 4 5")->getText(false),
              "M 0 0 C 1 1 2 2 3 3 A 1 2 3 0 1 7 8 ");
}

TEST(CXBezierPath, arcsBeyondTheFloatsAreDrawnAndFlattenedAsStraightSegments) {
    // Built directly, such arcs reach drawing, bounds and flattening; they become their chord.
    CXBezierPath path;
    path.moveToPoint({0, 0});
    path.arcToPoint(1, 3e38f, 0, false, true, {3, 0});
    path.arcToPoint(std::nanf(""), 1, 0, false, true, {4, 0});
    EXPECT_FALSE(path.hasFiniteGeometry());
    path.ensureNativeGeometryValid();
    EXPECT_EQ(path.getBounds(), CXRect(0, 0, 4, 0));
    EXPECT_EQ(path.getFlattenedPath(0, 0.1f)->getText(false), "M 0 0 L 3 0 L 4 0 ");
    EXPECT_TRUE(pathFromText("M 0 0 A 1 1 0 0 1 2 0 C 0 1 1 1 1 0 Z")->hasFiniteGeometry());
}

TEST(CXBezierPath, closingAndAppendingFollowTheCurrentPoint) {
    CXBezierPath path;
    path.closePath();
    EXPECT_TRUE(path.isEmpty());
    path.moveToPoint({1, 1});
    path.lineToPoint({2, 1});
    path.closePath();
    path.closePath();
    EXPECT_EQ(codesOf(path), "MLZ");
    EXPECT_EQ(path.getCurrentPoint(), CXPoint(1, 1));

    // A path that does not begin with a move is joined behind a move to the origin.
    const auto tail = pathFromText("L 5 5");
    path.appendBezierPath(tail.get());
    path.appendBezierPath(nullptr);
    EXPECT_EQ(path.getText(false), "M 1 1 L 2 1 Z M 0 0 L 5 5 ");
    CXBezierPath fromOrigin;
    fromOrigin.appendBezierPath(tail.get());
    EXPECT_EQ(fromOrigin.getText(false), "L 5 5 ");

    CXBezierPath withArc = *pathFromText("M 0 0 A 1 1 0 0 1 1 1");
    path.appendBezierPath(&withArc);
    EXPECT_TRUE(path.hasArcs());
    path.appendBezierPath(&path);
    EXPECT_EQ(codesOf(path), "MLZMLMAMLZMLMA");
}

TEST(CXBezierPath, elementAccessReplacesAndReportsElements) {
    CXBezierPath path = *pathFromText("M 0 0 L 4 0 C 5 1 6 2 7 3 L 0 3 Z");
    EXPECT_EQ(path.getPointIndexForElementIndex(3), 5);
    EXPECT_EQ(path.getFloatIndexForElementIndex(3), 10);
    CXPoint points[3];
    EXPECT_EQ(path.elementAtIndex(2, points), zelkcore::CXBezierCurveTo);
    EXPECT_EQ(points[2], CXPoint(7, 3));
    const float* floats = nullptr;
    EXPECT_EQ(path.elementAtIndex(4, &floats), zelkcore::CXBezierClosePath);
    EXPECT_EQ(floats, nullptr);

    const float arc[7] = {2, 2, 0, 0, 1, 7, 3};
    path.setAssociatedFloats(arc, 6, zelkcore::CXBezierArcTo, 2); // wrong count: nothing
    EXPECT_EQ(codesOf(path), "MLCLZ");
    path.setAssociatedFloats(arc, 7, zelkcore::CXBezierArcTo, 2);
    EXPECT_EQ(path.getText(false), "M 0 0 L 4 0 A 2 2 0 0 1 7 3 L 0 3 Z ");
    EXPECT_TRUE(path.hasArcs());
    const float line[2] = {8, 8};
    path.setAssociatedFloats(line, 2, zelkcore::CXBezierLineTo, 2);
    EXPECT_FALSE(path.hasArcs());
    const CXPoint moved[1] = {{1, 9}};
    path.setAssociatedPoints(moved, 3);
    EXPECT_EQ(path.getText(false), "M 0 0 L 4 0 L 8 8 L 1 9 Z ");
    EXPECT_EQ(path.getBounds(), CXRect(0, 0, 8, 9));
}

TEST(CXBezierPath, collectPointsLeavesOutTheReturnToTheStart) {
    const auto square = pathFromText("M 0 0 L 1 0 L 1 1 L 0 0 Z");
    std::vector<CXPoint> points;
    square->collectPoints(points);
    EXPECT_EQ(points, (std::vector<CXPoint>{{0, 0}, {1, 0}, {1, 1}}));
    points.clear();
    square->collectPoints(points, 2, 3);
    EXPECT_EQ(points, (std::vector<CXPoint>{{1, 1}, {0, 0}, {1, 0}}));

    points.clear();
    pathFromText("M 0 0 C 1 1 2 2 3 3 L 9 9")->collectPoints(points);
    EXPECT_EQ(points.size(), 5u);
}

TEST(CXBezierPath, copiesShareTheDrawingPathUntilTheyChange) {
    CXBezierPath original = *pathFromText("M 0 0 L 1 0 L 1 1 Z");
    original.setFillRule(CXBezierPath::kEvenOdd);
    original.ensureNativeGeometryValid();
    ASSERT_NE(original.getNativePath(), nullptr);
    const std::shared_ptr<CXBezierPath> copy = original.clone();
    EXPECT_EQ(copy->getNativePath(), original.getNativePath());
    EXPECT_EQ(copy->getFillRule(), CXBezierPath::kEvenOdd);
    copy->lineToPoint({5, 5});
    EXPECT_EQ(copy->getNativePath(), nullptr);
    EXPECT_NE(original.getNativePath(), nullptr);
    EXPECT_EQ(original.getText(false), "M 0 0 L 1 0 L 1 1 Z ");
    copy->eq(nullptr);
    copy->eq(copy.get());
    EXPECT_EQ(codesOf(*copy), "MLLZL");
}

TEST(CXBezierPath, theDrawingPathFollowsArcsInDoublePrecision) {
    // A half circle of radius 1 above the x axis, drawn through cairo at 100 pixels a unit.
    CXBezierPath path = *pathFromText("M 1 0 A 1 1 0 0 1 -1 0 Z");
    path.ensureNativeGeometryValid();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 240, 240);
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, 120, 120);
    cairo_scale(cr, 100, -100);
    cairo_append_path(cr, path.getNativePath());
    double x1, y1, x2, y2;
    cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    EXPECT_NEAR(x1, -1, 1e-3);
    EXPECT_NEAR(x2, 1, 1e-3);
    EXPECT_NEAR(y1, 0, 1e-3);
    EXPECT_NEAR(y2, 1, 1e-3);
    EXPECT_TRUE(cairo_in_fill(cr, 0, 0.99));
    EXPECT_FALSE(cairo_in_fill(cr, 0.72, 0.72));
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

TEST(CXBezierPathBounds, curvesCountTheirExtremaAndControlBoundsTheirControls) {
    const auto hump = pathFromText("M 0 0 C 0 1 1 1 1 0");
    expectRectNear(hump->getBounds(), {0, 0, 1, 0.75f}, 1e-6f);
    expectRectNear(hump->getControlBounds(), {0, 0, 1, 1}, 1e-6f);

    const auto sCurve = pathFromText("M 0 0 C 3 2 -2 2 1 0");
    float minX = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (int i = 0; i <= 10000; ++i) {
        const double t = i / 10000.0, s = 1 - t;
        const double x = 3 * s * s * t * 3 + 3 * s * t * t * -2 + t * t * t;
        const double y = 3 * s * s * t * 2 + 3 * s * t * t * 2;
        minX = std::min(minX, float(x)), maxX = std::max(maxX, float(x)), maxY = std::max(maxY, float(y));
    }
    expectRectNear(sCurve->getBounds(), {minX, 0, maxX - minX, maxY}, 1e-4f);

    CXBezierPath oval;
    oval.appendBezierPathWithOvalInRect({-2, 1, 4, 6});
    expectRectNear(oval.getBounds(), {-2, 1, 4, 6}, 1e-5f);
    EXPECT_EQ(CXBezierPath().getBounds(), CXRect::ZERO);
    EXPECT_EQ(CXBezierPath().getControlBounds(), CXRect::ZERO);
}

TEST(CXBezierPathBounds, arcsAreBoundedByTheirExtremaInsideTheSweep) {
    // A circle of four quarter arcs touches its enclosing square.
    expectRectNear(pathFromText("M 1 0 A 1 1 0 0 1 0 1 A 1 1 0 0 1 -1 0 A 1 1 0 0 1 0 -1 A 1 1 0 0 1 1 0 Z")
                       ->getBounds(),
                   {-1, -1, 2, 2}, 1e-6f);
    const EllipseArc arcs[] = {
        {{2, 1}, 3, 1, 30, 10, 250},    // large, counter-clockwise, rotated
        {{2, 1}, 3, 1, 30, 250, 10},    // the same span the other way round
        {{-5, 4}, 2, 5, -70, 100, 160}, // small, tall, turned clockwise
        {{0, 0}, 4, 4, 0, -45, 45},     // a circle's piece across the x axis
        {{1, 1}, 2, 1, 400, 0, 359},    // a rotation beyond a full turn, nearly closed
    };
    for (const EllipseArc& arc : arcs) {
        const auto path = arc.path();
        expectRectNear(path->getBounds(), arc.sampledBounds(), 2e-4f);
    }
    // Radii too small to reach are grown until the arc is a half ellipse.
    expectRectNear(pathFromText("M 0 0 A 1 1 0 0 1 4 0")->getBounds(), {0, -2, 4, 2}, 1e-5f);
    // Coincident ends draw nothing; a zero radius is a line.
    expectRectNear(pathFromText("M 1 1 A 5 5 0 1 1 1 1")->getBounds(), {1, 1, 0, 0}, 0);
    expectRectNear(pathFromText("M 0 0 A 0 5 0 0 1 3 4")->getBounds(), {0, 0, 3, 4}, 0);
}

TEST(CXBezierPath, transformsMapArcsOntoTheTransformedEllipse) {
    const EllipseArc arc{{2, 1}, 3, 1, 30, 10, 250};
    const CXAffineTransformStruct transforms[] = {
        {2, 0, 0, 2, 5, -1},          // uniform scale and move
        {0.5f, 1, -2, 0.3f, 0, 0},    // a general linear map with shear
        {1, 0, 0, -1, 0, 10},         // a mirror, which turns the sweep
        {-1.5f, 0.2f, 0.4f, 1, 3, 3}, // a mirror with shear
    };
    for (const CXAffineTransformStruct& t : transforms) {
        const auto path = arc.path();
        path->transformUsingAffineTransform(t);
        const float* floats = nullptr;
        path->elementAtIndex(1, &floats);
        const bool mirrored = t.a * t.d - t.b * t.c < 0;
        EXPECT_EQ(floats[4], mirrored ? 0.0f : 1.0f);
        EXPECT_EQ(floats[3], 1.0f);
        for (int i = 1; i < 40; ++i) {
            const CXPoint onArc = t.transformPoint(arc.at(arc.from + (arc.to - arc.from) * i / 40.0));
            EXPECT_TRUE(path->isPointNearStroke(onArc, 2e-3f, 0)) << i << " at " << onArc.x << " " << onArc.y;
        }
    }
    // Scaling to a width or a height works about the origin.
    CXBezierPath box = *pathFromText("M 1 1 L 3 1 L 3 2");
    box.setWidth(4);
    box.setHeight(0);
    EXPECT_EQ(box.getText(false), "M 2 1 L 6 1 L 6 2 ");
}

std::string pathFromArc(float start, float end, bool clockwise) {
    CXBezierPath path;
    path.appendBezierPathWithArcWithCenter({0, 0}, 10, start, end, clockwise);
    return path.getText(false);
}

TEST(CXBezierPath, circleArcsOfCurvesStayOnTheCircle) {
    struct Case {
        float start, end;
        bool clockwise;
        int curves;
        CXPoint lastEnd;
    };
    const Case cases[] = {
        {0, 90, false, 1, {0, 2}},
        {10, 80, false, 1, {2 * std::cos(80 * float(kPi) / 180), 2 * std::sin(80 * float(kPi) / 180)}},
        {45, 315, false, 4, {std::sqrt(2.0f), -std::sqrt(2.0f)}},
        {90, -270, true, 4, {0, 2}}, // a whole turn clockwise, as a full pie is drawn
        {90, 0, true, 1, {2, 0}},
        {-30, 30, false, 2, {2 * std::cos(float(kPi) / 6), 2 * std::sin(float(kPi) / 6)}},
    };
    for (const Case& c : cases) {
        CXBezierPath path;
        path.appendBezierPathWithArcWithCenter({0, 0}, 2, c.start, c.end, c.clockwise);
        int curves = 0;
        CXPoint from;
        for (int i = 0; i < path.getElementCount(); ++i) {
            CXPoint p[3];
            const auto code = path.elementAtIndex(i, p);
            if (code == zelkcore::CXBezierCurveTo) {
                ++curves;
                for (double t = 0.1; t < 1; t += 0.1) {
                    const double s = 1 - t, a = s * s * s, b = 3 * s * s * t, c2 = 3 * s * t * t, d = t * t * t;
                    const double x = a * from.x + b * p[0].x + c2 * p[1].x + d * p[2].x;
                    const double y = a * from.y + b * p[0].y + c2 * p[1].y + d * p[2].y;
                    EXPECT_NEAR(std::hypot(x, y), 2, 2e-3) << c.start << ".." << c.end;
                }
            }
            from = code == zelkcore::CXBezierCurveTo ? p[2] : p[0];
        }
        EXPECT_EQ(curves, c.curves) << c.start << ".." << c.end;
        EXPECT_NEAR(path.getCurrentPoint().x, c.lastEnd.x, 1e-5f) << c.start << ".." << c.end;
        EXPECT_NEAR(path.getCurrentPoint().y, c.lastEnd.y, 1e-5f) << c.start << ".." << c.end;
    }
    // Whole quarters start and end exactly on the axes; a full turn is four quarters, whichever
    // way it runs, while equal angles stay a single point.
    EXPECT_EQ(pathFromArc(0, 90, false), "M 10 0 C 10 5.5228477 5.5228477 10 0 10 ");
    EXPECT_EQ(pathFromArc(90, 270, false), "M 0 10 C -5.5228477 10 -10 5.5228477 -10 0 C -10 -5.5228477 -5.5228477 -10 0 -10 ");
    EXPECT_EQ(pathFromArc(180, 90, true), "M -10 0 C -10 5.5228477 -5.5228477 10 0 10 ");
    EXPECT_EQ(pathFromArc(0, 360, false), "M 10 0 C 10 5.5228477 5.5228477 10 0 10 C -5.5228477 10 -10 5.5228477 -10 0 "
                                         "C -10 -5.5228477 -5.5228477 -10 0 -10 C 5.5228477 -10 10 -5.5228477 10 0 ");
    EXPECT_EQ(pathFromArc(0, 360, true), "M 10 0 C 10 -5.5228477 5.5228477 -10 0 -10 C -5.5228477 -10 -10 -5.5228477 -10 0 "
                                        "C -10 5.5228477 -5.5228477 10 0 10 C 5.5228477 10 10 5.5228477 10 0 ");
    EXPECT_EQ(pathFromArc(30, 30, false), "M 8.660254 5 L 8.660254 5 ");
    // Continuing a path draws a line to the arc's start; after a close it moves there.
    CXBezierPath joined = *pathFromText("M 5 5");
    joined.appendBezierPathWithArcWithCenter({0, 0}, 1, 0, 90, false);
    EXPECT_EQ(codesOf(joined), "MLC");
    joined.closePath();
    joined.appendBezierPathWithArcWithCenter({0, 0}, 1, 0, 90, false);
    EXPECT_EQ(codesOf(joined), "MLCZMC");
}

} // namespace
