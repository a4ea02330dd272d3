/*
 * Drags walls by their plan handles and checks where the dragged wall, its joined neighbours and a
 * glued product end up. Handle 0 is the start, 1 the middle and 2 the end; the last argument of
 * moveXYControlTo switches to the alternate mode, whose meaning depends on the handle. For an end
 * it carries the joined wall along, while for the middle it leaves the neighbours behind. Joints
 * are written straight into the connections, so each test decides which walls count as neighbours.
 */
#include "Core/Walls/CWall.h"

#include "Tests/Walls/PanelDoubles.h"
#include "Tests/Walls/WallFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace zelkcore;
using namespace quillotest;

void expectPoint(const CXPoint& actual, float x, float y) {
    EXPECT_NEAR(actual.x, x, 1e-4f);
    EXPECT_NEAR(actual.y, y, 1e-4f);
}

// Joins end `endA` of one wall to end `endB` of another as a joint of two walls; the corner points
// are not needed by the handle moves.
void join(CWall& a, bool endA, CWall& b, bool endB) {
    // Both walls need the entry, since each end names its own neighbour. The same wall on left and
    // right makes it a joint of two; a third wall at the joint would put different walls there.
    a.getConnection(endA).leftWall = a.getConnection(endA).rightWall = &b;
    b.getConnection(endB).leftWall = b.getConnection(endB).rightWall = &a;
}

TEST(CWallHandleMoves, anEndDraggedWithTheAlternateModeCarriesTheJoinedEnd) {
    WallStorey f;
    auto a = f.add({0, 0}, {4, 0});
    auto b = f.add({4, 0}, {4, 3});
    join(*a, true, *b, false);
    // The return value is the handle that was moved.
    EXPECT_EQ(a->moveXYControlTo(2, CXPoint(5, 1), true), 2);
    expectPoint(a->getXYHandleLocation(2), 5, 1);
    expectPoint(b->getXYHandleLocation(0), 5, 1);
    expectPoint(b->getXYHandleLocation(2), 4, 3);
    // Only b's start is carried, so b is stretched and turned: from (5, 1) to (4, 3) it is 1 by 2.
    EXPECT_NEAR(b->getLength(), std::hypot(1.0f, 2.0f), 1e-4f);

    // A plain drag of an end leaves the neighbour where it is.
    a->moveXYControlTo(2, CXPoint(6, 0), false);
    // The connection is still set at this point, so it is the mode and not the joint that decides
    // whether b follows.
    expectPoint(b->getXYHandleLocation(0), 5, 1);
}

// The neighbours run along y, so sliding the middle wall in y only lengthens or shortens them, and
// their far ends can stay put.
TEST(CWallHandleMoves, thePlainMiddleDragBetweenTwoPerpendicularWallsMovesItAcrossOnly) {
    WallStorey f;
    auto left = f.add({0, 4}, {0, 0});
    auto middle = f.add({0, 0}, {4, 0});
    auto right = f.add({4, 0}, {4, 4});
    join(*left, true, *middle, false);
    join(*middle, true, *right, false);
    // The offset along the wall is ignored; the ends stay on the neighbours' centre lines.
    EXPECT_EQ(middle->moveXYControlTo(1, CXPoint(2.7f, -1), false), 1);
    // The middle handle was at (2, 0), so the drag asks for (0.7, -1); the 0.7 along the wall is
    // dropped and -1 is kept.
    expectPoint(middle->getXYHandleLocation(0), 0, -1);
    expectPoint(middle->getXYHandleLocation(2), 4, -1);
    expectPoint(left->getXYHandleLocation(2), 0, -1);
    expectPoint(right->getXYHandleLocation(0), 4, -1);
    expectPoint(left->getXYHandleLocation(0), 0, 4);
    expectPoint(right->getXYHandleLocation(2), 4, 4);

    // The alternate mode moves the wall alone and freely.
    middle->moveXYControlTo(1, CXPoint(3, 1), true);
    // The middle is now at (2, -1), so going to (3, 1) shifts the wall by the full (1, 2),
    // including the part along its length.
    expectPoint(middle->getXYHandleLocation(0), 1, 1);
    expectPoint(left->getXYHandleLocation(2), 0, -1);
}

// A neighbour in line with the dragged wall cannot absorb a sideways move by changing its length,
// so it shifts as a whole, far end included.
TEST(CWallHandleMoves, aCollinearNeighbourJoinedEndToEndIsTranslatedWithTheDraggedMiddle) {
    WallStorey f;
    auto a = f.add({0, 0}, {4, 0});
    auto b = f.add({4, 0}, {7, 0});
    join(*a, true, *b, false);
    a->moveXYControlTo(1, CXPoint(2, 1), false);
    expectPoint(a->getXYHandleLocation(0), 0, 1);
    expectPoint(b->getXYHandleLocation(0), 4, 1);
    expectPoint(b->getXYHandleLocation(2), 7, 1);
}

TEST(CWallHandleMoves, aParallelNeighbourSharingItsJointWithAThirdWallStaysUnlessSelected) {
    for (bool selected : {false, true}) {
        SCOPED_TRACE(selected);
        WallStorey f;
        auto a = f.add({0, 0}, {4, 0});
        auto b = f.add({4, 0}, {7, 0});
        auto c = f.add({4, 0}, {4, 3});
        // Three walls meet at (4, 0), so each end has two different neighbours, unlike the joints
        // made by join().
        a->getConnection(true).leftWall = c.get();
        a->getConnection(true).rightWall = b.get();
        b->getConnection(false).leftWall = a.get();
        b->getConnection(false).rightWall = c.get();
        c->getConnection(false).leftWall = b.get();
        c->getConnection(false).rightWall = a.get();
        // Selection is the only difference between the two runs; the connections and the drag are
        // the same.
        if (selected)
            b->onSelectionChanged(true);
        a->moveXYControlTo(1, CXPoint(2, 1), false);
        expectPoint(a->getXYHandleLocation(0), 0, 1);
        expectPoint(a->getXYHandleLocation(2), 4, 1);
        // The crossing wall's end follows.
        expectPoint(c->getXYHandleLocation(0), 4, 1);
        // Selected, b shifts with a to y = 1. Unselected, it stays at y = 0, although a and c have
        // both left that point.
        expectPoint(b->getXYHandleLocation(0), 4, selected ? 1.0f : 0.0f);
    }
}

// In the first case a would run from (0, 0) to (-1, 0), against its old direction. In the second a
// itself could take the new end, but b would run from (4, 4) down to (4, 3) instead of up, and
// that alone stops the drag for both walls.
TEST(CWallHandleMoves, aDragThatWouldTurnAWallOverIsRefusedWhole) {
    const struct {
        const char* name;
        CXPoint to;
    } cases[] = {{"the dragged wall itself", {-1, 0}}, {"the joined wall", {4, 4}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WallStorey f;
        auto a = f.add({0, 0}, {4, 0});
        auto b = f.add({4, 0}, {4, 3});
        join(*a, true, *b, false);
        const int before = a->getMovingHandle();
        // A refused drag returns the moving handle as it was before the call, and no end of either
        // wall has changed.
        EXPECT_EQ(a->moveXYControlTo(2, c.to, true), before);
        expectPoint(a->getXYHandleLocation(0), 0, 0);
        expectPoint(a->getXYHandleLocation(2), 4, 0);
        expectPoint(b->getXYHandleLocation(0), 4, 0);
        expectPoint(b->getXYHandleLocation(2), 4, 3);
    }
}

TEST(CWallHandleMoves, aWallAloneDraggedPastItsStartIsReversed) {
    WallStorey f;
    auto wall = f.add({0, 0}, {4, 0});
    EXPECT_EQ(wall->moveXYControlTo(2, CXPoint(-2, 0), false), 2);
    EXPECT_NEAR(wall->getLength(), 2.0f, 1e-5f);
    expectPoint(wall->getXYHandleLocation(2), -2, 0);
    // A half turn may be reported as plus or minus pi, so the sign is left out of the comparison.
    EXPECT_NEAR(std::fabs(wall->getRoll()), float(M_PI), 1e-4f);
    // A move that would leave less than a millimetre changes nothing.
    EXPECT_EQ(wall->moveXYControlTo(2, CXPoint(0.0005f, 0), false), 2);
    // The start is at (0, 0), so the requested end would leave 0.5 mm. The handle is still
    // returned, so the unchanged length is what shows that nothing moved.
    EXPECT_NEAR(wall->getLength(), 2.0f, 1e-5f);
}

TEST(CWallHandleMoves, aJoinedDragPutsTheCarriedWallsIntoTheOperationAndEndsWithThem) {
    WallStorey f;
    auto a = f.add({0, 0}, {4, 0});
    auto b = f.add({4, 0}, {4, 3});
    // Stands apart from the joint, to show that the operation takes in joined walls and not the
    // whole storey.
    auto c = f.add({10, 0}, {12, 0});
    join(*a, true, *b, false);
    TestOperation operation(&f.project);
    // Starting the operation on a is enough to enlist b as a follower, and ending it on a below
    // releases b again.
    a->beginOper(EOper_HandleWithJoined, &operation);
    EXPECT_EQ(b->getCurrentOper(), EOper_JoinedFollower);
    EXPECT_EQ(c->getCurrentOper(), EOper_None);
    a->moveXYControlTo(2, CXPoint(5, 0), true);
    EXPECT_EQ(a->getMovingHandle(), 2);
    a->endOper(&operation);
    // -1 means that no handle is being moved.
    EXPECT_EQ(a->getMovingHandle(), -1);
    EXPECT_EQ(b->getCurrentOper(), EOper_None);
}

TEST(CWallHandleMoves, aGluedProductKeepsItsPlaceWhenTheStartMovesAndTurnsWithTheEnd) {
    WallStorey f;
    // A minimal product that agrees to be glued, so the test depends on the wall's handling alone.
    struct Glued : CElement {
        using CElement::CElement;
        bool canBeGlued() const override { return true; }
    };
    auto wall = f.add({0, 0}, {4, 0});
    CObjPointer<Glued> product(new Glued(f.storey, true));
    f.storey->addProduct(product.get());
    product->moveTo(Ogre::Vector3(3.0f, 0.2f, 1.0f), false);
    ASSERT_TRUE(wall->glueObjectToElement(product.get(), EGBT_Back));

    wall->moveXYControlTo(0, CXPoint(-1, 0), false);
    // The wall grew at its start, so the distance from start to product went from 3 to 4 while the
    // product kept its plan position.
    EXPECT_NEAR(product->getLocation().x, 3.0f, 1e-4f);
    EXPECT_NEAR(product->getLocation().y, 0.2f, 1e-4f);

    // The end turns the wall a quarter turn about its start: the product turns with it.
    wall->moveXYControlTo(2, CXPoint(-1, 5), false);
    // The wall turns about (-1, 0). The product was at (4, 0.2) from there, a quarter turn makes
    // that (-0.2, 4), and adding the start gives (-1.2, 4). Its height stays 1 and its roll
    // follows the wall.
    EXPECT_NEAR(product->getLocation().x, -1.2f, 1e-4f);
    EXPECT_NEAR(product->getLocation().y, 4.0f, 1e-4f);
    EXPECT_NEAR(product->getLocation().z, 1.0f, 1e-4f);
    EXPECT_NEAR(product->getRoll(), float(M_PI) / 2, 1e-4f);
}

TEST(CWallHandleMoves, aLockedWallStillMovesByItsHandleThroughTheCommands) {
    WallStorey f;
    auto wall = f.add({0, 0}, {4, 0});
    wall->setLocked(true);
    // Goes through the commands rather than the wall itself, so that the move is recorded and can
    // be undone below.
    EXPECT_TRUE(f.commands()->moveHandle(wall.get(), CXPoint(5, 0), 2, false));
    EXPECT_NEAR(wall->getLength(), 5.0f, 1e-5f);
    f.undo.undoAll();
    EXPECT_NEAR(wall->getLength(), 4.0f, 1e-5f);
}

} // namespace
