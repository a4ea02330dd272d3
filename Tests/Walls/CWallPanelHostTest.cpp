/*
 * Exercises the link between walls and the panels they host: room hints, released references,
 * undo, the choice of a host, snapping, and how panels follow a wall that changes. A panel is a
 * product of the storey in its own right; linking it to a wall is a separate step, done directly
 * with setPanelLinked or at the end of a move operation. The expected numbers follow from the
 * wall's axis running between its two points: the faces lie half the thickness to either side of
 * it, with side 0 on the left.
 */
#include "Core/Walls/CWall.h"

#include "Core/Model/Project/CViewContext.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Tests/Walls/PanelDoubles.h"
#include "Tests/Walls/WallFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace zelkcore;
using namespace quillotest;

// The panel joins the storey unlinked and 0.05 thick; a test links it itself or lets a move do so.
// The class decides how a wall treats it: the default kind lies against one face, while an
// ECI_Opening sits on the axis and faces the rooms on both sides.
CObjPointer<TestPanel> addPanel(WallStorey& f, float width, EClassIdentification classId = ECI_WallPanel) {
    CObjPointer<TestPanel> panel(new TestPanel(f.storey, width, 0.05f, classId));
    f.storey->addProduct(panel.get());
    return panel;
}

// The two sides carry different hints, 3 and 5, so a mix-up of sides shows up in the result. The
// hints are set before linking, so the panels must pick them up at the moment they are linked.
TEST(CWallPanelHost, aPanelLinkedToAWallIsKnownOnBothSidesAndLearnsTheRoomsItFaces) {
    WallStorey f;
    auto wall = f.add({0, 0}, {4, 0});
    wall->setRoomHintForWallSide(0, 3);
    wall->setRoomHintForWallSide(1, 5);
    auto panel = addPanel(f, 1.0f);
    auto opening = addPanel(f, 1.0f, ECI_Opening);
    ASSERT_TRUE(wall->setPanelLinked(panel.get(), true));
    ASSERT_TRUE(wall->setPanelLinked(opening.get(), true));
    EXPECT_EQ(panel->getPanelHost(), wall.get());
    EXPECT_EQ(wall->getPanels().size(), 2u);
    EXPECT_EQ(panel->getRoomHintForSide(0), -1) << "a wall panel's face on the wall faces no room";
    EXPECT_EQ(panel->getRoomHintForSide(1), 5);
    EXPECT_EQ(opening->getRoomHintForSide(0), 3);
    EXPECT_EQ(opening->getRoomHintForSide(1), 5);
    std::vector<int> hints;
    EXPECT_TRUE(wall->getRoomHintsForPanel(opening.get(), &hints));
    EXPECT_EQ(hints, (std::vector<int>{3, 5}));

    // A panel turned against the wall has its sides swapped against the wall's.
    auto reverted = addPanel(f, 1.0f, ECI_Opening);
    // A half turn about the vertical axis reverses the panel's direction, so its side 0 now looks
    // the way the wall's side 1 does and reports 5 instead of 3.
    reverted->orientTo(Ogre::Quaternion(Ogre::Degree(180), Ogre::Vector3::UNIT_Z));
    ASSERT_TRUE(wall->setPanelLinked(reverted.get(), true));
    EXPECT_EQ(reverted->getRoomHintForSide(0), 5);
    EXPECT_EQ(reverted->getRoomHintForSide(1), 3);

    // A hint changed after linking has to reach panels that are already linked, without linking
    // them again.
    wall->setRoomHintForWallSide(1, 7);
    EXPECT_EQ(panel->getRoomHintForSide(1), 7);
    ASSERT_TRUE(wall->setPanelLinked(panel.get(), false));
    EXPECT_EQ(panel->getRoomHintForSide(1), CPanel::kRoomHintUnknown);
}

// Joined walls refer to each other, and walls and panels do too, so reference counts alone would
// never free such a ring. The test builds both kinds of link, removes the storey and then counts
// the references left.
TEST(CWallPanelHost, aStoreyThatGoesAwayLeavesNoWallOrPanelHoldingAnother) {
    WallStorey f;
    auto* building = static_cast<CBuilding*>(f.storey->getParent());
    CObjPointer<CBuildingStorey> upper(building->createNewStorey(3.2f));
    std::vector<CObjPointer<CProduct>> held;
    std::vector<CObjPointer<CWall>> walls;
    // A closed room of joined walls, each carrying a panel.
    const CXPoint corners[] = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
    // The modulo closes the loop: the wall from corner 3 ends at corner 0, so each of the four has
    // a neighbour at both ends.
    for (int i = 0; i < 4; ++i) {
        CObjPointer<CWall> wall =
            CWall::createEmptyWall(upper.get(), Ogre::Vector3(corners[i].x, corners[i].y, 0.0f), 2.5f, 0.2f);
        upper->addProduct(wall.get());
        wall->moveXYControlTo(2, corners[(i + 1) % 4], false);
        walls.push_back(wall);
        held.emplace_back(wall.get());
    }
    // Connections are brought up to date on request, so they are marked stale first and then
    // updated. The asserts below make sure there really are links to break; without them the final
    // count would prove little.
    upper->invalidateWallConnections(EWT_StoreyWall);
    upper->getRoomDatabase()->updateWallConnectionsIfRequired();
    ASSERT_TRUE(walls[0]->getConnection(false).hasNeighbour());
    ASSERT_TRUE(walls[0]->getConnection(true).hasNeighbour());
    for (const auto& wall : walls) {
        CObjPointer<TestPanel> panel(new TestPanel(upper.get(), 0.5f, 0.05f));
        upper->addProduct(panel.get());
        ASSERT_TRUE(wall->setPanelLinked(panel.get(), true));
        held.emplace_back(panel.get());
    }
    // Every handle besides those in held must go before counting: this vector, the undo history,
    // which may keep removed products alive, and the storey itself. One left over would raise a
    // count above 1.
    walls.clear();
    EXPECT_GE(building->removeProduct(upper.get()), 0);
    f.undo.clear();
    upper.reset();
    // Only this test holds them now: the storey's going took every link between them.
    for (const auto& product : held)
        EXPECT_EQ(product->getRefCount(), 1) << product->getClassId();
}

// Removal is tried from either end of the link: first the wall goes and its panel stays, then, on
// a second pair, the panel goes and its wall stays.
TEST(CWallPanelHost, removingTheWallOrThePanelUnlinksBothSidesAndRemovalIsUndone) {
    WallStorey f;
    auto wall = f.add({0, 0}, {4, 0});
    auto kept = f.add({0, 5}, {4, 5});
    auto panel = addPanel(f, 1.0f);
    auto other = addPanel(f, 1.0f);
    ASSERT_TRUE(wall->setPanelLinked(panel.get(), true));
    ASSERT_TRUE(kept->setPanelLinked(other.get(), true));
    // Drops the steps that added and linked the products, so undoAll below takes back just the
    // wall's removal.
    f.undo.clear();

    f.storey->removeProduct(wall.get());
    EXPECT_TRUE(wall->getPanels().empty());
    EXPECT_TRUE(panel->getPanelHosts().empty());
    EXPECT_EQ(panel->getParent(), f.storey) << "the panel survives its wall";
    f.undo.undoAll();
    EXPECT_TRUE(wall->isPanelLinked(panel.get())) << "the unlink was recorded";

    f.storey->removeProduct(other.get());
    EXPECT_TRUE(kept->getPanels().empty());
    EXPECT_TRUE(other->getPanelHosts().empty());
}

TEST(CWallPanelHost, theWallClaimsPointsOnItsBodyGrownByTheTolerance) {
    WallStorey f;
    auto wall = f.add({0, 0}, {4, 0});
    // The wall is 0.2 thick, so with the tolerance of 0.05 its body reaches to y = 0.15 either way
    // and to x = 4.05 at the end: 0.11 and 4.04 are claimed, 0.2 is not. With two points the
    // segment between them counts, as neither end of the spanning base is on the wall. A result of
    // 0 means no claim.
    const struct {
        std::vector<CXPoint> points;
        int storey, loft;
    } cases[] = {
        {{{2, 0.11f}}, 4, 3},             // 0.01 outside the side, within the tolerance
        {{{2, 0.2f}}, 0, 0},              // beyond it
        {{{4.04f, 0}}, 4, 3},             // past the end, within the tolerance
        {{{2, -1}, {2, 1}}, 4, 3},        // a base that spans the wall
        {{{5, -1}, {5, 1}}, 0, 0},        // beside it
        {{}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points.size());
        wall->setWallType(EWT_StoreyWall);
        EXPECT_EQ(wall->getPanelHostPriority(c.points.data(), unsigned(c.points.size()), 0.05f), c.storey);
        wall->setWallType(EWT_LoftWall);
        EXPECT_EQ(wall->getPanelHostPriority(c.points.data(), unsigned(c.points.size()), 0.05f), c.loft);
    }
}

TEST(CWallPanelHost, aPanelBelongsToTheMostParallelOfTwoWallsThatClaimIt) {
    WallStorey f;
    auto across = f.add({1, -1}, {1, 3});
    auto along = f.add({0, 0}, {4, 0});
    auto panel = addPanel(f, 2.0f);
    // The panel is 2 wide and runs from x = 0.5 to 2.5, so it crosses the other wall at x = 1
    // while lying along this one. The crossing wall was added first, so taking the first wall that
    // claims the panel would fail here.
    panel->moveTo(Ogre::Vector3(0.5f, 0.0f, 0.0f), false);
    EXPECT_EQ(CPanelHost::findNearestPanelHost(panel.get(), nullptr).get(), along.get());
    (void)across;
}

TEST(CWallPanelHost, aWallPanelDroppedOnTheLeftSideFacesAwayFromItAndOpeningsSitInTheMiddle) {
    WallStorey f;
    auto wall = f.add({0, 0}, {4, 0});
    auto panel = addPanel(f, 1.0f);
    CPlacement placement;
    // The pointer is at y = 0.5, on the left, so the panel is turned to run towards -x. Its
    // location is the end it starts from: starting at 2.5 with width 1 it reaches 1.5, which
    // centres it on the hit at x = 2.
    ASSERT_TRUE(wall->snapPanelIntoPanelHostIn2D(CObjPointer<CPanel>(panel.get()), CXPoint(2, 0.5f), placement));
    EXPECT_NEAR(placement.m_location.x, 2.5f, 1e-5f) << "the hit plus half the width";
    EXPECT_NEAR(placement.m_location.y, 0.1f, 1e-5f);
    EXPECT_NEAR((placement.m_direction * Ogre::Vector3::UNIT_X).x, -1.0f, 1e-5f);

    auto opening = addPanel(f, 1.0f, ECI_Opening);
    // An opening keeps the wall's direction whichever side the pointer is on, so it starts half
    // its width before the hit, at 2 - 0.5 = 1.5.
    ASSERT_TRUE(wall->snapPanelIntoPanelHostIn2D(CObjPointer<CPanel>(opening.get()), CXPoint(2, -0.5f), placement));
    EXPECT_NEAR(placement.m_location.y, 0.0f, 1e-5f);
    EXPECT_NEAR(placement.m_location.x, 1.5f, 1e-5f);
}

TEST(CWallPanelHost, aWallPanelMovedOntoAWallSnapsToItsFaceAndIsLinkedWhenTheMoveEnds) {
    WallStorey f;
    auto wall = f.add({0, 0}, {4, 0});
    auto panel = addPanel(f, 1.0f);
    TestOperation operation(&f.project);
    panel->beginOper(EOper_PlanMove, &operation);
    panel->moveTo(Ogre::Vector3(2.0f, 0.05f, 0.3f), false);
    // Snapping and linking are checked only after this call. The panel was put at y = 0.05, on
    // side 0's half of the wall, yet ends on side 1: its direction picks the face, not the nearer
    // side.
    panel->endOper(&operation);
    ASSERT_TRUE(wall->isPanelLinked(panel.get()));
    // Not turned against the wall, it lies on side 1's face, keeping its height and place along.
    EXPECT_NEAR(panel->getLocation().x, 2.0f, 1e-5f);
    EXPECT_NEAR(panel->getLocation().y, -0.1f, 1e-5f);
    EXPECT_NEAR(panel->getLocation().z, 0.3f, 1e-5f);

    // Far from every wall it stays where it was put, linked to none.
    panel->beginOper(EOper_PlanMove, &operation);
    // Beginning a move already releases the panel from its wall, before it has gone anywhere.
    EXPECT_FALSE(wall->isPanelLinked(panel.get()));
    panel->moveTo(Ogre::Vector3(2.0f, 3.0f, 0.0f), false);
    panel->endOper(&operation);
    EXPECT_TRUE(panel->getPanelHosts().empty());
    EXPECT_NEAR(panel->getLocation().y, 3.0f, 1e-5f);
}

TEST(CWallPanelHost, aThinnerWallMakesNichesShallowerAndCarriesItsPanelsWithItsFaces) {
    WallStorey f;
    auto wall = f.add({0, 0}, {4, 0}, 0.4f);
    auto niche = addPanel(f, 1.0f);
    // A negative thickness makes the panel a recess into the wall. Here it is 0.3 deep in a wall
    // of 0.4, so it fits until the wall becomes thinner.
    niche->setThickness(-0.3f);
    niche->moveTo(Ogre::Vector3(1.0f, -0.2f, 0.0f), false);
    auto turned = addPanel(f, 1.0f);
    turned->orientTo(Ogre::Quaternion(Ogre::Degree(180), Ogre::Vector3::UNIT_Z));
    turned->moveTo(Ogre::Vector3(3.0f, 0.2f, 0.0f), false);
    auto opening = addPanel(f, 1.0f, ECI_Opening);
    for (CPanel* panel : {static_cast<CPanel*>(niche.get()), static_cast<CPanel*>(turned.get()),
                          static_cast<CPanel*>(opening.get())})
        ASSERT_TRUE(wall->setPanelLinked(panel, true));
    // The faces move from 0.2 to 0.1 off the axis. Panels on them must follow, the niche's depth
    // is cut from 0.3 to 0.2, and the opening takes the wall's new thickness.
    ASSERT_TRUE(wall->setThickness(0.2f));
    EXPECT_FLOAT_EQ(niche->getThickness(), -0.2f) << "no deeper than the wall";
    EXPECT_NEAR(niche->getLocation().y, -0.1f, 1e-5f) << "on side 1's face";
    EXPECT_NEAR(turned->getLocation().y, 0.1f, 1e-5f) << "on side 0's face";
    EXPECT_FLOAT_EQ(opening->getThickness(), 0.2f);
    f.undo.undoAll();
    EXPECT_FLOAT_EQ(niche->getThickness(), -0.3f);
    EXPECT_NEAR(niche->getLocation().y, -0.2f, 1e-5f);
}

TEST(CWallPanelHost, theFaceTransformOfAPanelHoldsOnlyWhileTheElevationViewShowsTheWall) {
    WallStorey f;
    auto wall = f.add({1, 0}, {5, 0});
    auto window = addPanel(f, 1.0f, ECI_Opening);
    window->setThickness(0.2f);
    window->moveTo(Ogre::Vector3(3.0f, 0.0f, 0.8f), false);
    CXAffineTransformStruct transform;
    EXPECT_FALSE(wall->getPanelTransformStructInFaceSpace(window.get(), transform)) << "the view shows no wall";
    CViewContext* elevation = f.project.getViewContext(ELEVATION_VIEW);
    ASSERT_NE(elevation, nullptr);
    // The transform depends on the project's elevation view, not on the wall alone: the same call
    // failed above, before this wall was the inspected product.
    elevation->setInspectedProduct(wall.get());
    elevation->setCurrentSide(0);
    // Its Y axis faces side 0, so the window is moved by half its thickness along it, which stays
    // out of the face's x and z.
    ASSERT_TRUE(wall->getPanelTransformStructInFaceSpace(window.get(), transform));
    EXPECT_NEAR(transform.a, 1.0f, 1e-5f);
    EXPECT_NEAR(transform.d, 1.0f, 1e-5f);
    // Measured from the wall's start: the window is at x = 3 and the wall begins at 1, which gives
    // 2.
    EXPECT_NEAR(transform.tx, 2.0f, 1e-5f) << "the window's x along the wall";
    EXPECT_NEAR(transform.ty, 0.8f, 1e-5f) << "its height";
    // Refused by its class, although the view still shows the wall.
    auto slab = addPanel(f, 1.0f, ECI_SlabOpening);
    EXPECT_FALSE(wall->getPanelTransformStructInFaceSpace(slab.get(), transform));
}

TEST(CWallPanelHost, movingAWallCarriesThePanelsItHostsAloneAndLeavesSharedOnes) {
    WallStorey f;
    auto wall = f.add({0, 0}, {4, 0});
    auto other = f.add({4, 0}, {4, 4});
    auto alone = addPanel(f, 1.0f);
    auto shared = addPanel(f, 0.2f);
    wall->setPanelLinked(alone.get(), true);
    wall->setPanelLinked(shared.get(), true);
    other->setPanelLinked(shared.get(), true);
    TestOperation operation(&f.project);
    // The wall's own operation begins before that of its panels. The panel it hosts alone then
    // takes part as EOper_JoinedFollower, although EOper_Handle is what gets passed for the
    // panels.
    wall->beginOper(EOper_JoinedFollower, &operation);
    wall->beginOperForPanels(EOper_Handle, &operation);
    EXPECT_TRUE(wall->isPanelLinked(alone.get()));
    EXPECT_EQ(alone->getCurrentOper(), EOper_JoinedFollower);
    // A panel with a second host is let go by the moving wall and stays with the other, so it is
    // not dragged out of a wall that stands still.
    EXPECT_FALSE(wall->isPanelLinked(shared.get())) << "shared and not selected";
    EXPECT_TRUE(other->isPanelLinked(shared.get()));
}

} // namespace
