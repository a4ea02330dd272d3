/*
 * Checks the helpers behind contour editing: the dots in the middle of the segments, moving a
 * vertex, and adding or removing one. They share one numbering, by path element: element 0 is the
 * start, element n is both vertex n and the segment that ends there, and the last element closes
 * the contour. The editing tests compare a path's points or text before and after, so that an
 * inverse step restores it and a refused one leaves it alone. The last test holds the rule for
 * offering a removal against the code in CProduct that performs it.
 */
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/View2D/CContourAddRemovePointHelper.h"
#include "Core/View2D/CContourEditorHelper.h"
#include "Core/View2D/CContourHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace zelkcore;

// With explicitReturn the path has a line back to the start before it closes, so a square has six
// elements instead of five. The list must not be empty, as its first point is read for that line.
std::shared_ptr<CXBezierPath> polygonPath(std::initializer_list<CXPoint> points, bool explicitReturn = false) {
    auto path = std::make_shared<CXBezierPath>();
    bool first = true;
    for (const CXPoint& p : points) {
        if (first)
            path->moveToPoint(p);
        else
            path->lineToPoint(p);
        first = false;
    }
    if (explicitReturn)
        path->lineToPoint(*points.begin());
    path->closePath();
    return path;
}

// Element 0 is the start, 1 to 3 are drawn sides, and 4 is the closing side from (0, 4) back to
// the start.
std::shared_ptr<CXBezierPath> square() { return polygonPath({{0, 0}, {4, 0}, {4, 4}, {0, 4}}); }

// A square whose right side bulges outwards as a half circle of radius 2.
std::shared_ptr<CXBezierPath> squareWithArc() {
    auto path = std::make_shared<CXBezierPath>();
    path->moveToPoint(CXPoint(0, 0));
    path->lineToPoint(CXPoint(4, 0));
    // This is element 2. Its ends lie 4 apart and its radius is 2, so the centre is (4, 2) and the
    // arc reaches x = 6.
    path->arcToPoint(2, 2, 0, false, true, CXPoint(4, 4));
    path->lineToPoint(CXPoint(0, 4));
    path->closePath();
    return path;
}

std::vector<CXPoint> pointsOf(const CXBezierPath& path) {
    std::vector<CXPoint> points;
    path.collectPoints(points);
    return points;
}

TEST(CContourHelper, listsOneDotASegmentWithItsKindAndPlace) {
    const CContourHelper contour(squareWithArc());
    const auto& infos = contour.getVirtualHandleInfos();
    ASSERT_EQ(infos.size(), 4u) << "three drawn segments and the closing one";
    EXPECT_EQ(infos[0].kind, CContourHelper::EHK_Line);
    EXPECT_EQ(infos[0].location, CXPoint(2, 0));
    EXPECT_EQ(infos[0].handleId, 5 + 10);
    EXPECT_EQ(infos[1].kind, CContourHelper::EHK_Arc);
    // A dot carries the index of the path element it belongs to, one more than its place in the
    // list, because the start has no segment.
    EXPECT_EQ(infos[1].contourIndex, 2);
    EXPECT_NEAR(infos[1].location.x, 6.0f, 1e-5f) << "halfway along the half circle";
    EXPECT_NEAR(infos[1].location.y, 2.0f, 1e-5f);
    EXPECT_EQ(infos[3].contourIndex, 4) << "the close";
    EXPECT_EQ(infos[3].location, CXPoint(0, 2));
    // Dot ids run on from 15, one a segment, so 17 is the third; an unknown id gives null.
    EXPECT_EQ(contour.getVirtualHandleInfo(17), &infos[2]);
    EXPECT_EQ(contour.getVirtualHandleInfo(99), nullptr);
    // Starts with three entries to show that the call empties the vector even when it finds
    // nothing: index 0 is the start and has no dot.
    std::vector<CContourHelper::VirtualHandleInfo> found(3);
    contour.findVirtualHandleInfosForContourIndex(0, found);
    EXPECT_TRUE(found.empty());

    EXPECT_TRUE(CContourHelper(nullptr).getVirtualHandleInfos().empty());
    // A single line does not make a contour, so it gets no dots, the same as a null path.
    auto two = std::make_shared<CXBezierPath>();
    two->moveToPoint(CXPoint(0, 0));
    two->lineToPoint(CXPoint(1, 0));
    EXPECT_TRUE(CContourHelper(two).getVirtualHandleInfos().empty());
    // A contour that returns to its start has no closing segment of zero length.
    EXPECT_EQ(CContourHelper(polygonPath({{0, 0}, {4, 0}, {4, 4}}, true)).getVirtualHandleInfos().size(), 3u);
}

TEST(CContourHelper, hidesDotsTooCloseToTheirSegmentStartOnScreen) {
    CContourHelper contour(square());
    // 10 screen points a metre: the middles lie 20 points from their starts.
    const CXAffineTransformStruct toView(10, 0, 0, 10, 0, 0);
    contour.initHandlesVisibility(toView, 14.0f, false);
    for (const auto& info : contour.getVirtualHandleInfos())
        EXPECT_EQ(info.dotVisibility, CContourHelper::EV_Hidden) << "20 is within 1.5 x 14";
    // The limit falls to 1.5 x 13 = 19.5, below the 20 points there are. The second call also has
    // to turn hidden dots back to shown.
    contour.initHandlesVisibility(toView, 13.0f, false);
    for (const auto& info : contour.getVirtualHandleInfos())
        EXPECT_EQ(info.dotVisibility, CContourHelper::EV_Shown);
}

TEST(CContourEditorHelper, movesAPointAndTheClosingElementWithTheFirstAndUndoesByMovingBack) {
    auto path = polygonPath({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, true);
    const std::string original = path->getText(false);
    CContourEditorHelper first(path, 0);
    // The path ends with an explicit line back to the start, so the first vertex is stored twice,
    // in elements 0 and 4. Moving one alone would tear the contour open.
    ASSERT_TRUE(first.moveContourHandle(0, CXPoint(-1, -1)));
    EXPECT_EQ(pointsOf(*path).front(), CXPoint(-1, -1));
    CXPoint end;
    path->elementAtIndex(4, &end);
    EXPECT_EQ(end, CXPoint(-1, -1)) << "the explicit return follows";
    ASSERT_TRUE(first.moveContourHandle(0, CXPoint(0, 0)));
    EXPECT_EQ(path->getText(false), original);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The path has elements 0 to 5. Element 5 is the close and has no point of its own to move;
    // the rest lie outside the path.
    for (int index : {-1, 5, 6, 1000, std::numeric_limits<int>::min()})
        EXPECT_FALSE(first.moveContourHandle(index, CXPoint(1, 1))) << index;
    EXPECT_FALSE(first.moveContourHandle(1, CXPoint(nan, 1)));
    EXPECT_FALSE(CContourEditorHelper(nullptr, 0).moveContourHandle(0, CXPoint(1, 1)));
    EXPECT_EQ(path->getText(false), original) << "refused moves change nothing";
}

TEST(CContourEditorHelper, arcsBesideTheMovedPointKeepTheirCentralAngle) {
    // Vertex 1 is the arc's start and vertex 2 its end, so the arc is recalculated from either
    // side.
    for (int index : {1, 2}) {
        SCOPED_TRACE(index);
        auto path = squareWithArc();
        CContourEditorHelper editor(path, index);
        float before = 0.0f;
        ASSERT_TRUE(editor.calculateCircleAngle(2, before));
        EXPECT_NEAR(std::fabs(before), 3.14159f, 1e-3f) << "a half circle";
        // The chord grows from 4 to 6.
        ASSERT_TRUE(editor.moveContourHandle(index, index == 1 ? CXPoint(4, -2) : CXPoint(4, 6)));
        CContourEditorHelper after(path, index);
        float angle = 0.0f;
        ASSERT_TRUE(after.calculateCircleAngle(2, angle));
        // The sign is compared too, so an arc that turned the other way round would fail.
        EXPECT_NEAR(angle, before, 1e-3f);
        const float* floats = nullptr;
        ASSERT_EQ(path->elementAtIndex(2, &floats), CXBezierArcTo);
        EXPECT_NEAR(floats[0], 3.0f, 1e-4f) << "a half circle over a chord of 6";
        // Still bulging outwards.
        const auto& dot = after.getVirtualHandleInfos()[1];
        EXPECT_GT(dot.location.x, 4.0f);
    }
    float values[7] = {};
    CContourEditorHelper editor(squareWithArc(), 1);
    // Refused in turn: a chord of zero length, an angle of zero, and room for fewer than the seven
    // floats of an arc element.
    EXPECT_FALSE(editor.recalculateArcElement(CXPoint(1, 1), CXPoint(1, 1), 1.0f, values, 7));
    EXPECT_FALSE(editor.recalculateArcElement(CXPoint(0, 0), CXPoint(1, 1), 0.0f, values, 7));
    EXPECT_FALSE(editor.recalculateArcElement(CXPoint(0, 0), CXPoint(1, 1), 1.0f, values, 6));
    // A chord of 2 with half a turn gives a radius of 1. The chord points straight up, hence 90
    // degrees, and half a turn does not count as the large arc.
    ASSERT_TRUE(editor.recalculateArcElement(CXPoint(0, 0), CXPoint(0, 2), -3.14159265f, values, 7));
    EXPECT_NEAR(values[0], 1.0f, 1e-5f);
    EXPECT_NEAR(values[2], 90.0f, 1e-3f) << "the chord's direction";
    EXPECT_EQ(values[3], 0.0f);
    EXPECT_EQ(values[4], 1.0f) << "a negative angle sweeps";
}

TEST(CContourAddRemovePointHelper, addsOnLinesAndArcsAndRemovingTheNewPointUndoesIt) {
    // The asked point need not lie on the contour; it is brought onto the segment. (1, -3) drops
    // to (1, 0) on the line, and (8, 2) is taken along its direction from the arc's centre (4, 2)
    // to (6, 2).
    const struct {
        const char* name;
        std::shared_ptr<CXBezierPath> (*make)();
        int element;
        CXPoint asked, split;
    } cases[] = {
        {"a line", square, 1, CXPoint(1, -3), CXPoint(1, 0)},
        {"the closing segment", square, 4, CXPoint(-2, 1), CXPoint(0, 1)},
        {"an arc", squareWithArc, 2, CXPoint(8, 2), CXPoint(6, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto path = c.make();
        const std::vector<CXPoint> original = pointsOf(*path);
        CContourAddRemovePointHelper adder(path);
        ASSERT_TRUE(adder.addPoint(c.asked, c.element));
        const std::shared_ptr<CXBezierPath> added = adder.getPath();
        // The count is compared with the path given to the helper, which has to stay as it was;
        // the result is read from getPath.
        EXPECT_EQ(added->getElementCount(), path->getElementCount() + 1);
        CXPoint split;
        const float* floats = nullptr;
        // Lines and arcs hold different numbers of floats, but both end with their end point, so
        // the last two are the split point.
        const int count = CXBezierPath::floatsPerElement(added->elementAtIndex(c.element, &floats));
        split = CXPoint(floats[count - 2], floats[count - 1]);
        EXPECT_NEAR(split.x, c.split.x, 1e-4f);
        EXPECT_NEAR(split.y, c.split.y, 1e-4f);
        EXPECT_EQ(added->elementAtIndex(added->getElementCount() - 1, &floats), CXBezierClosePath) << "still closed";

        CContourAddRemovePointHelper remover(added);
        // The new point takes the index of the segment it split, so removing that same index joins
        // the two halves again.
        ASSERT_TRUE(remover.removePoint(c.element));
        EXPECT_EQ(pointsOf(*remover.getPath()), original);
    }
    // The two halves of a split arc keep the whole arc: each dot stays on the circle.
    CContourAddRemovePointHelper arc(squareWithArc());
    ASSERT_TRUE(arc.addPoint(CXPoint(7, 4), 2));
    for (const auto& info : arc.getVirtualHandleInfos()) {
        if (info.kind == CContourHelper::EHK_Arc) {
            EXPECT_NEAR(std::hypot(info.location.x - 4, info.location.y - 2), 2.0f, 1e-4f);
        }
    }
    // The arc covers the right side of its centre (4, 2), while the asked point lies to the left
    // of it.
    EXPECT_FALSE(CContourAddRemovePointHelper(squareWithArc()).addPoint(CXPoint(0, 2), 2))
        << "the direction misses the arc";

    // Three quarters of the circle about (2, 2), split near its start: the longer piece is still
    // the large arc, so both pieces stay on that circle.
    auto large = std::make_shared<CXBezierPath>();
    large->moveToPoint(CXPoint(0, 0));
    large->lineToPoint(CXPoint(2, 0));
    large->arcToPoint(2, 2, 0, true, true, CXPoint(0, 2));
    large->closePath();
    CContourAddRemovePointHelper bigArc(large);
    // Seen from the centre (2, 2) the point lies about 63 degrees past the arc's start. Of the 270
    // degrees about 207 remain for the second piece, so that piece needs the large flag and the
    // first does not.
    ASSERT_TRUE(bigArc.addPoint(CXPoint(4, 1), 2));
    int arcs = 0;
    for (const auto& info : bigArc.getVirtualHandleInfos()) {
        if (info.kind == CContourHelper::EHK_Arc) {
            ++arcs;
            EXPECT_NEAR(std::hypot(info.location.x - 2, info.location.y - 2), 2.0f, 1e-4f);
        }
    }
    EXPECT_EQ(arcs, 2);
    const float* floats = nullptr;
    ASSERT_EQ(bigArc.getPath()->elementAtIndex(3, &floats), CXBezierArcTo);
    EXPECT_EQ(floats[3], 1.0f) << "the piece of more than half a turn";
}

TEST(CContourAddRemovePointHelper, removesPointsDownToATriangleAndTheFirstOneMakesThePreviousTheStart) {
    CContourAddRemovePointHelper quad(square());
    // Without its start the contour has to begin somewhere else: the last vertex (0, 4) takes
    // over, and the others keep their order.
    ASSERT_TRUE(quad.removePoint(0));
    EXPECT_EQ(pointsOf(*quad.getPath()), (std::vector<CXPoint>{{0, 4}, {4, 0}, {4, 4}}));
    EXPECT_FALSE(CContourAddRemovePointHelper::canRemoveHandle(quad.getPath(), 1)) << "a triangle of straight sides";
    EXPECT_FALSE(quad.removePoint(1));
    EXPECT_EQ(pointsOf(*quad.getPath()).size(), 3u);

    // The line that returned to the removed start must go as well, so the result equals that of
    // the plain square.
    CContourAddRemovePointHelper explicitReturn(polygonPath({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, true));
    ASSERT_TRUE(explicitReturn.removePoint(0));
    EXPECT_EQ(pointsOf(*explicitReturn.getPath()), (std::vector<CXPoint>{{0, 4}, {4, 0}, {4, 4}}));

    // A triangle with one bent side may lose a point next to it.
    auto bent = std::make_shared<CXBezierPath>();
    bent->moveToPoint(CXPoint(0, 0));
    bent->lineToPoint(CXPoint(4, 0));
    bent->arcToPoint(3, 3, 0, false, true, CXPoint(0, 4));
    bent->closePath();
    EXPECT_TRUE(CContourAddRemovePointHelper::canRemoveHandle(bent, 1)) << "the segment ending there is straight";
    EXPECT_FALSE(CContourAddRemovePointHelper::canRemoveHandle(bent, 2)) << "the arc ends there";
    EXPECT_TRUE(CContourAddRemovePointHelper::canRemoveHandle(bent, 0)) << "the closing segment is straight";

    // Indices outside the path are refused and change nothing.
    auto path = square();
    const std::string text = path->getText(false);
    CContourAddRemovePointHelper helper(path);
    for (int index : {-1, 4, 5, 99, std::numeric_limits<int>::max()}) {
        EXPECT_FALSE(helper.removePoint(index)) << index;
        // Index 4 is the closing element: it has no point to remove, but a point may be added on
        // its segment, so 5 stands in for it when adding.
        EXPECT_FALSE(helper.addPoint(CXPoint(1, 1), index == 4 ? 5 : index)) << index;
    }
    // Rebuilding relies on data prepared by addPoint or removePoint and has to refuse when neither
    // has succeeded.
    EXPECT_FALSE(helper.rebuildPath(1, CContourAddRemovePointHelper::ECT_Add)) << "nothing prepared";
    EXPECT_EQ(helper.getPath()->getText(false), text);
    EXPECT_FALSE(CContourAddRemovePointHelper(nullptr).removePoint(1));
}

TEST(CContourAddRemovePointHelper, aProductRemovesExactlyThePointsTheMenuOffersToRemove) {
    auto bent = std::make_shared<CXBezierPath>();
    bent->moveToPoint(CXPoint(0, 0));
    bent->lineToPoint(CXPoint(4, 0));
    bent->arcToPoint(3, 3, 0, false, true, CXPoint(0, 4));
    bent->closePath();
    const struct {
        const char* what;
        std::shared_ptr<CXBezierPath> path;
    } cases[] = {
        {"a square", square()},
        {"a square with a bent side", squareWithArc()},
        {"a triangle", polygonPath({{0, 0}, {4, 0}, {0, 4}})},
        {"a triangle with a bent side", bent},
    };
    for (const auto& c : cases) {
        // Stops before the closing element, which has no vertex.
        for (int element = 0; element < c.path->getElementCount() - 1; ++element) {
            SCOPED_TRACE(std::string(c.what) + ", point " + std::to_string(element));
            // The removal edits the path in place, so it works on a clone; the original is needed
            // for the comparison and for the next point.
            const std::shared_ptr<CXBezierPath> edited = c.path->clone();
            const bool offered = CContourAddRemovePointHelper::canRemoveHandle(c.path, element);
            // The product numbers its handles from H_FirstContourVertex, so the element index is
            // added to that. Its answer has to match the offer, or the menu would show a command
            // that does nothing.
            EXPECT_EQ(CProduct::removeXYControlImpl(CProduct::H_FirstContourVertex + element, edited.get()), offered);
            // A removed point joins its two sides into one; the other sides keep their kind.
            const CContourHelper after(edited), before(c.path);
            const auto& sides = after.getVirtualHandleInfos();
            const auto& startSides = before.getVirtualHandleInfos();
            EXPECT_EQ(sides.size(), startSides.size() - (offered ? 1 : 0));
            // Narrowed to triangles: there a removal is allowed only where the bent side survives,
            // so the number of arcs may not change.
            if (offered && startSides.size() == 3) {
                const auto arcs = [](const auto& infos) {
                    return std::count_if(infos.begin(), infos.end(),
                                         [](const auto& info) { return info.kind == CContourHelper::EHK_Arc; });
                };
                EXPECT_EQ(arcs(sides), arcs(startSides)) << "a triangle keeps its bent side";
            }
        }
    }
    auto path = square();
    // The square's vertices have the handles 10 to 13, so 9 lies just before the first and 14
    // belongs to the closing element.
    for (int handle : {-1, 9, 14, 99})
        EXPECT_FALSE(CProduct::removeXYControlImpl(handle, path.get())) << handle;
    EXPECT_FALSE(CProduct::removeXYControlImpl(10, nullptr));
    EXPECT_EQ(path->getText(false), square()->getText(false));
}

} // namespace
