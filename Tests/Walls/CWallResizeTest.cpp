/*
 * Checks how a wall's length and ends change: typed lengths, the rule for which end moves,
 * flipping, stretching an end to a crossing wall, and handle extensions. Tests that need joints
 * call rebuild after adding the walls, and several clear the undo stack after the setup so that
 * undoAll returns to the finished scene and not to an empty one. Typed lengths act on the
 * project's selection, so the walls are selected before the command. Handle 0 is a wall's start, 1
 * its middle and 2 its end.
 */
#include "Core/Walls/CWall.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Materials/CTextureTransform.h"
#include "Core/Walls/CWallBoundExtVisitor.h"
#include "Core/Walls/CWallMoveController.h"
#include "Tests/Support/View2DDoubles.h"
#include "Tests/Walls/WallNetwork.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace zelkcore;
using namespace quillotest;

// Compares with a small tolerance since the points come out of float arithmetic. A mismatch is
// reported without ending the calling test.
void expectPoint(const CXPoint& actual, float x, float y) {
    EXPECT_NEAR(actual.x, x, 1e-4f);
    EXPECT_NEAR(actual.y, y, 1e-4f);
}

TEST(CWallResize, aTypedLengthKeepsTheJoinedEndAndUndoRestoresIt) {
    WallStorey f;
    auto a = f.add({0, 0}, {4, 0});
    auto b = f.add({0, 3}, {0, 0});
    rebuild(f);
    ASSERT_TRUE(a->getConnection(false).hasNeighbour());
    ASSERT_FALSE(a->getConnection(true).hasNeighbour());
    f.undo.clear();
    f.project.getSelection()->selectProduct(CObjPointer<CProduct>(a.get()));
    // The typed length applies to the shorter side of the wall, not to its axis. The joint at the
    // start takes half of the neighbour's 0.2 thickness, so that side is 3.9 long at first and the
    // end handle moves by 5 - 3.9 = 1.1. The value has to be read before the command changes it.
    const double before = a->getMinLength();

    ASSERT_TRUE(f.commands()->setSelectedWallsLength(5.0f));
    expectPoint(a->getXYHandleLocation(0), 0, 0);
    EXPECT_NEAR(a->getMinLength(), 5.0, 1e-4);
    EXPECT_NEAR(a->getXYHandleLocation(2).x - 4.0f, 5.0f - float(before), 1e-4f);
    expectPoint(b->getXYHandleLocation(2), 0, 0);

    f.undo.undoAll();
    expectPoint(a->getXYHandleLocation(2), 4, 0);
}

TEST(CWallResize, aWallJoinedAtBothEndsMovesBothNeighboursByHalf) {
    WallStorey f;
    f.project.getUIController()->setView2DPlanResourcer(
        std::make_shared<TestViewResourcer>(&f.project, f.project.getViewContext(PLAN_VIEW)));
    auto left = f.add({0, 3}, {0, 0});
    auto middle = f.add({0, 0}, {4, 0});
    auto right = f.add({4, 0}, {4, 3});
    rebuild(f);
    f.undo.clear();
    f.project.getSelection()->selectProduct(CObjPointer<CProduct>(middle.get()));
    // Both joints take 0.1 from the inner side, so 4 becomes 3.8. Typing 5 asks for 1.2 more,
    // which is split into 0.6 at each end.
    ASSERT_NEAR(middle->getMinLength(), 3.8, 1e-4);
    ASSERT_TRUE(f.commands()->setSelectedWallsLength(5.0f));
    // The shorter side between the joints now has the length: each neighbour moved by 0.6.
    expectPoint(left->getXYHandleLocation(0), -0.6f, 3);
    // The neighbour's far end at y = 3 moves by the same 0.6 as its joined end, so the wall is
    // shifted as a whole and does not tilt.
    expectPoint(right->getXYHandleLocation(2), 4.6f, 3);
    expectPoint(middle->getXYHandleLocation(0), -0.6f, 0);
    expectPoint(middle->getXYHandleLocation(2), 4.6f, 0);
    f.undo.undoAll();
    expectPoint(left->getXYHandleLocation(0), 0, 3);
    expectPoint(right->getXYHandleLocation(2), 4, 3);
}

TEST(CWallResize, aFreeWallGrowsAtBothEndsByHalf) {
    WallStorey f;
    auto wall = f.add({0, 0}, {4, 0});
    f.project.getSelection()->selectProduct(CObjPointer<CProduct>(wall.get()));
    ASSERT_TRUE(f.commands()->setSelectedWallsLength(5.0f));
    // Without joints the shorter side is the full 4, and the missing 1 is divided into 0.5 at the
    // start and 0.5 at the end.
    expectPoint(wall->getXYHandleLocation(0), -0.5f, 0);
    expectPoint(wall->getXYHandleLocation(2), 4.5f, 0);
}

TEST(CWallResize, aLengthThePlanCannotHoldIsRefusedAndChangesNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The list covers zero, a negative length, values that are not finite, and a finite one that
    // is far too large. NaN needs a row of its own because it compares false with every number and
    // can slip through a plain range check.
    for (float length : {0.0f, -2.0f, nan, std::numeric_limits<float>::infinity(), 1e9f}) {
        SCOPED_TRACE(length);
        WallStorey f;
        auto wall = f.add({0, 0}, {4, 0});
        f.project.getSelection()->selectProduct(CObjPointer<CProduct>(wall.get()));
        EXPECT_FALSE(f.commands()->setSelectedWallsLength(length));
        expectPoint(wall->getXYHandleLocation(0), 0, 0);
        expectPoint(wall->getXYHandleLocation(2), 4, 0);
        // A refused length must leave no undo record, or the user would get an undo step that does
        // nothing.
        EXPECT_EQ(f.undo.count(), 0u);
    }
    // Walls that are not parallel are refused before any changes.
    WallStorey f;
    auto a = f.add({0, 0}, {4, 0});
    auto b = f.add({10, 0}, {10, 3});
    f.project.getSelection()->setSelectedProducts({CObjPointer<CProduct>(a.get()), CObjPointer<CProduct>(b.get())});
    EXPECT_FALSE(f.commands()->setSelectedWallsLength(6.0f));
    // Wall a could take the new length by itself, so its unchanged 4 shows that the whole
    // selection is checked before the first wall is touched.
    EXPECT_NEAR(a->getLength(), 4.0f, 1e-5f);
    EXPECT_EQ(f.undo.count(), 0u);
}

TEST(CWallResize, theResizeRuleFollowsTheJoinedEnds) {
    WallStorey f;
    auto wall = f.add({0, 0}, {4, 0});
    // Type 3 moves both ends and type 1 moves the start alone. The free wall gives 3; once its end
    // is joined the result becomes 1.
    EXPECT_EQ(wall->getRealResizeTypeUsingConnectionInfo(), 3);
    auto atEnd = f.add({4, 0}, {4, 3});
    rebuild(f);
    EXPECT_EQ(wall->getRealResizeTypeUsingConnectionInfo(), 1);
    // The start moves: the joined end stays where it is.
    wall->changeMinLengthBy(0.5, nullptr, nullptr);
    expectPoint(wall->getXYHandleLocation(0), -0.5f, 0);
    expectPoint(wall->getXYHandleLocation(2), 4, 0);
}

TEST(CWallResize, flippingExchangesTheSidesAndTwiceIsTheIdentity) {
    WallStorey f;
    auto wall = f.add({0, 0}, {4, 0});
    // Each slot gets a different name, so an exchange between the wrong slots cannot pass
    // unnoticed.
    for (unsigned slot = 0; slot < 4; ++slot)
        wall->setMaterialNameAt(slot, "Slot" + std::to_string(slot));
    // The two sides are virtual indexes and have to be translated into real slots, since names and
    // transforms are stored by the real index.
    const unsigned side0 = wall->getRealMaterialIndexFromVirtual(0), side1 = wall->getRealMaterialIndexFromVirtual(1);
    // Only one side gets a transform. If flipping exchanged the names but left the transforms in
    // place, the comparison below would fail.
    wall->setMaterialTransform(side0, CTextureTransform{0.5f, 0.5f, 0.1f, 0.0f, 30.0f});
    const std::string name0 = wall->getMaterialNameAt(side0), name1 = wall->getMaterialNameAt(side1);
    const CTextureTransform t0 = wall->getMaterialTransform(side0), t1 = wall->getMaterialTransform(side1);

    ASSERT_TRUE(wall->flipSides());
    EXPECT_EQ(wall->getMaterialNameAt(side0), name1);
    EXPECT_EQ(wall->getMaterialNameAt(side1), name0);
    EXPECT_EQ(wall->getMaterialTransform(side0), t1);
    EXPECT_EQ(wall->getMaterialTransform(side1), t0);

    wall->flipSides();
    EXPECT_EQ(wall->getMaterialNameAt(side0), name0);
    EXPECT_EQ(wall->getMaterialNameAt(side1), name1);
    EXPECT_EQ(wall->getMaterialTransform(side0), t0);
}

TEST(CWallResize, anEndIsStretchedToTheFarthestWallItReaches) {
    WallStorey f;
    TestViewResourcer view(&f.project, f.project.getViewContext(PLAN_VIEW));
    // The end of the wall stops short of a cross wall just beyond it; a second cross wall farther
    // on lies beyond the end's reach.
    auto wall = f.add({0, 0}, {3.95f, 0});
    f.add({4, -2}, {4, 2});
    f.add({8, -2}, {8, 2});
    f.undo.clear();
    bool met = false;
    // The end at x = 3.95 is 0.05 short of the first cross wall and more than 4 from the second.
    // It goes to the wall's axis at x = 4, and met reports that a wall was reached.
    CWallMoveController::tweakToConnect(wall, &view, 2, &met);
    EXPECT_TRUE(met);
    expectPoint(wall->getXYHandleLocation(2), 4, 0);
    expectPoint(wall->getXYHandleLocation(0), 0, 0);
    EXPECT_GT(f.undo.count(), 0u);
    f.undo.undoAll();
    expectPoint(wall->getXYHandleLocation(2), 3.95f, 0);
    // The extension is indexed by end, 0 or 1, and not by handle, so index 1 belongs to handle 2.
    // Undo must clear it along with the location.
    EXPECT_FLOAT_EQ(wall->getHandleExtension(1), 0.0f);
}

TEST(CWallResize, aFreeEndNearTheStretchedEndIsDrawnToTheCrossing) {
    WallStorey f;
    TestViewResourcer view(&f.project, f.project.getViewContext(PLAN_VIEW));
    auto wall = f.add({0, 0}, {3.95f, 0});
    auto other = f.add({4, 0.12f}, {4, 3});
    f.undo.clear();
    // The other wall begins at y = 0.12 and does not reach the line y = 0, so both ends are drawn
    // to the crossing at (4, 0) and its far end stays. The last argument may be null when the
    // caller does not need to know whether a wall was met.
    CWallMoveController::tweakToConnect(wall, &view, 2, nullptr);
    expectPoint(wall->getXYHandleLocation(2), 4, 0);
    expectPoint(other->getXYHandleLocation(0), 4, 0);
    expectPoint(other->getXYHandleLocation(2), 4, 3);
    f.undo.undoAll();
    expectPoint(other->getXYHandleLocation(0), 4, 0.12f);
}

TEST(CWallResize, anEndThatReachesNoWallStaysAndLeavesNoRecord) {
    WallStorey f;
    TestViewResourcer view(&f.project, f.project.getViewContext(PLAN_VIEW));
    auto wall = f.add({0, 0}, {3, 0});
    // Parallel walls and walls out of reach are never crossed.
    f.add({3.05f, 0}, {6, 0});
    f.add({10, -2}, {10, 2});
    f.undo.clear();
    bool met = true;
    // The wall at x = 3.05 is near enough, but it lies on the same line and so has no crossing
    // point; the one at x = 10 crosses the line but is out of reach.
    CWallMoveController::tweakToConnect(wall, &view, 2, &met);
    expectPoint(wall->getXYHandleLocation(2), 3, 0);
    EXPECT_EQ(f.undo.count(), 0u);
    // The middle handle and a wall of no length are not stretched.
    CWallMoveController::tweakToConnect(wall, &view, 1, nullptr);
    // Start and end coincide, so this wall has no direction along which it could be stretched.
    auto point = f.add({20, 0}, {20, 0});
    CWallMoveController::tweakToConnect(point, &view, -1, nullptr);
    EXPECT_EQ(f.undo.count(), 0u);
}

TEST(CWallResize, theHandleExtensionPropertyMovesTheEndAlongTheWall) {
    WallStorey f;
    auto wall = f.add({0, 0}, {4, 0});
    // The key holds the property in its low 16 bits and the handle index above them, here 2 for
    // the end. The middle handle's key further down differs only in that upper part.
    const EPropertyKey endKey = EPropertyKey(128 | (2 << 16));
    ASSERT_TRUE(f.commands()->setValueForKey(wall.get(), endKey, 0.25f));
    expectPoint(wall->getXYHandleLocation(2), 4.25f, 0);
    float value = 0.0f;
    ASSERT_TRUE(f.commands()->getValueForKey(wall.get(), endKey, &value));
    // The value read back is the extension itself, 0.25, while the handle's location already
    // includes it: 4 + 0.25 = 4.25.
    EXPECT_FLOAT_EQ(value, 0.25f);
    // The middle handle has no extension; an undefined value is refused.
    EXPECT_FALSE(f.commands()->setValueForKey(wall.get(), EPropertyKey(128 | (1 << 16)), 0.5f));
    EXPECT_FALSE(f.commands()->setValueForKey(wall.get(), endKey, std::numeric_limits<float>::quiet_NaN()));
    f.undo.undoAll();
    expectPoint(wall->getXYHandleLocation(2), 4, 0);
    EXPECT_FLOAT_EQ(wall->getHandleExtension(1), 0.0f);
}

TEST(CWallResize, theExtensionRectangleOfTheMiddleSpansTheBody) {
    WallStorey f;
    auto wall = f.add({0, 0}, {4, 0});
    CXPoint points[4];
    wall->get2DExtActiveHandleRectPoints(1, points);
    // Points 0 and 2 are opposite corners. The middle rectangle stops half a thickness, 0.1,
    // before each end, from x = 0.1 to 3.9, and the end's rectangle starts there and reaches to
    // 4.1, so the two meet without overlapping.
    expectPoint(points[0], 0.1f, -0.1f);
    expectPoint(points[2], 3.9f, 0.1f);
    wall->get2DExtActiveHandleRectPoints(2, points);
    expectPoint(points[0], 3.9f, -0.1f);
    expectPoint(points[2], 4.1f, 0.1f);
    // Filled with a value that no rectangle of this wall would give, so a write for the invalid
    // handle 5 would show.
    CXPoint untouched[4] = {{7, 7}, {7, 7}, {7, 7}, {7, 7}};
    wall->get2DExtActiveHandleRectPoints(5, untouched);
    expectPoint(untouched[0], 7, 7);
}

} // namespace
