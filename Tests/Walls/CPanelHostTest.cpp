/*
 * Checks how panels and the hosts that carry them are linked, searched for and undone. A link is
 * kept on both sides, in the host's list of panels and in the panel's list of hosts, and the tests
 * follow these lists through linking, removal, loading, undo and drags. The earlier tests use
 * doubles whose priority and snap result are set by hand and which record what they are asked; the
 * last two build a wall and an opening and search with rays in the model view. A drag unlinks the
 * panel in beginOper, and endOper searches for a host and links it again.
 */
#include "Core/Walls/CPanelHost.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Foundation/System/CXSimpleRunLoop.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Walls/CWall.h"
#include "Tests/Support/EngineSuite.h"
#include "Tests/Walls/OpeningFixtures.h"
#include "Tests/Walls/PanelDoubles.h"

#include <gtest/gtest.h>

#include <memory>

namespace quillotest {
namespace {

// The class id decides whether a panel is accepted. The result of setPanelLinked tells whether the
// link changed, so repeating a call gives false, after a success as well as after a refusal.
TEST(CPanelHost, linksOnlyOpeningsAndWallPanelsAndEachOnce) {
    ProjectWithStorey f;
    auto host = f.add<TestPanelHost>();
    const struct {
        EClassIdentification classId;
        bool linked;
    } cases[] = {{ECI_Opening, true}, {ECI_WallPanel, true}, {ECI_Panel, false}, {ECI_SlabOpening, false},
                 {ECI_RoomSlab, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.classId);
        auto panel = f.add<TestPanel>(1.0f, 0.1f, c.classId);
        EXPECT_EQ(host->setPanelLinked(panel.get(), true), c.linked);
        EXPECT_EQ(panel->getPanelHosts().size(), c.linked ? 1u : 0u);
        EXPECT_FALSE(host->setPanelLinked(panel.get(), true)) << "linked twice";
        EXPECT_EQ(host->setPanelLinked(panel.get(), false), c.linked);
        EXPECT_FALSE(host->setPanelLinked(panel.get(), false)) << "unlinked twice";
        EXPECT_TRUE(panel->getPanelHosts().empty());
    }
    EXPECT_TRUE(host->getPanels().empty());
    EXPECT_FALSE(host->setPanelLinked(nullptr, true));
}

TEST(CPanelHost, theHooksSeeThePanelsHostListLinkedAlreadyAndNotYetUnlinked) {
    ProjectWithStorey f;
    auto host = f.add<TestPanelHost>();
    auto panel = f.add<TestPanel>(1.0f, 0.1f);
    host->setPanelLinked(panel.get(), true);
    host->setPanelLinked(panel.get(), false);
    // The double notes the length of the panel's host list inside its hooks. A single entry of 1
    // in both records means that linking enters the host in that list before the hook runs, and
    // unlinking runs the hook before taking it out, so a hook can rely on the link in both cases.
    EXPECT_EQ(host->linkedWithHosts, std::vector<size_t>{1});
    EXPECT_EQ(host->unlinkedWithHosts, std::vector<size_t>{1});
}

TEST(CPanelHost, aPanelLinkedToTwoHostsLeavesBothWhenRemovedAndAHostLeavesItsPanelsWhenRemoved) {
    ProjectWithStorey f;
    auto first = f.add<TestPanelHost>();
    auto second = f.add<TestPanelHost>();
    auto panel = f.add<TestPanel>(1.0f, 0.1f);
    ASSERT_TRUE(first->setPanelLinked(panel.get(), true));
    ASSERT_TRUE(second->setPanelLinked(panel.get(), true));
    EXPECT_EQ(panel->getPanelHosts().size(), 2u);

    // Removing a host from the storey must also clear it from the panel's list, or the panel would
    // keep an entry for a host that is no longer in the storey.
    f.storey->removeProduct(second.get());
    EXPECT_EQ(panel->getPanelHosts().size(), 1u);
    EXPECT_EQ(panel->getPanelHosts().front().get(), first.get()) << "the panel survives its host";

    f.storey->removeProduct(panel.get());
    EXPECT_TRUE(first->getPanels().empty());
    EXPECT_TRUE(panel->getPanelHosts().empty());
    // Removing the panel from the storey runs the same hook as a direct unlinking, and runs it
    // once.
    EXPECT_EQ(first->unlinkedWithHosts.size(), 1u);
}

TEST(CPanelHost, thePreferredHostSharesThePanelsParentAndTheThickestHostGivesTheThickness) {
    ProjectWithStorey f;
    CObjPointer<CBuildingStorey> other(new CBuildingStorey(f.storey->getParent(), true, 3.0f));
    CObjPointer<TestPanelHost> elsewhere(new TestPanelHost(other.get(), 0.3f));
    other->insertProduct(elsewhere.get(), nullptr);
    auto here = f.add<TestPanelHost>(0.1f);
    auto panel = f.add<TestPanel>(1.0f, 0.1f);
    EXPECT_EQ(panel->getPanelHostThicknessOrFallbackValue(0.7f), 0.7f) << "no host";
    // The host on the other storey is linked first, so the order of linking cannot explain why the
    // one here is preferred.
    elsewhere->setPanelLinked(panel.get(), true);
    here->setPanelLinked(panel.get(), true);
    EXPECT_EQ(panel->getPanelHost(), here.get());
    // The thickness does not come from the preferred host, which has 0.1, but from the thickest,
    // with 0.3. The fallback of 0.7 is larger than both and is still ignored once a host is
    // linked.
    EXPECT_FLOAT_EQ(panel->getPanelHostThicknessOrFallbackValue(0.7f), 0.3f);
}

TEST(CPanelHost, aLoadedHostDropsUnresolvedPanelsAndGivesTheOthersItsSide) {
    ProjectWithStorey f;
    struct LoadedHost : TestPanelHost {
        using TestPanelHost::TestPanelHost;
        // Imitates loading: the stored list is put in place directly, without setPanelLinked, so
        // the panel has no entry for its host until afterLoadEvent has run.
        void read(std::vector<CObjPointer<CPanel>> stored) {
            panelsForSerialization() = std::move(stored);
            CPanelHost::afterLoadEvent();
        }
    };
    auto host = f.add<LoadedHost>();
    auto panel = f.add<TestPanel>(1.0f, 0.1f);
    // The empty entries stand at both ends, so dropping them is tried before and after a panel
    // that has to stay.
    host->read({nullptr, CObjPointer<CPanel>(panel.get()), nullptr});
    ASSERT_EQ(host->getPanels().size(), 1u);
    ASSERT_EQ(panel->getPanelHosts().size(), 1u);
    EXPECT_EQ(panel->getPanelHosts().front().get(), host.get());
}

TEST(CPanelHost, linkCommandsAreUndoneAndRedone) {
    ProjectWithStorey f;
    auto host = f.add<TestPanelHost>();
    auto panel = f.add<TestPanel>(1.0f, 0.1f);
    // Locals are destroyed in reverse order, so the commands, the stack and the loop are gone
    // before f and its products.
    CXSimpleRunLoop loop;
    CUndoStack stack(loop);
    CCommands commands(f.project.get(), &stack);
    ASSERT_TRUE(commands.insertPanelIntoHost(panel.get(), host.get()));
    EXPECT_FALSE(commands.insertPanelIntoHost(panel.get(), host.get()));
    commands.undo();
    EXPECT_FALSE(host->isPanelLinked(panel.get()));
    EXPECT_TRUE(panel->getPanelHosts().empty());
    commands.redo();
    EXPECT_TRUE(host->isPanelLinked(panel.get()));
    // The pass keeps the removal apart from the insertion redone before it, so the next undo
    // brings the link back and does not take the insertion back as well.
    loop.runOnePass();
    commands.removeAllPanelsFromPanelHost(host.get());
    EXPECT_TRUE(host->getPanels().empty());
    commands.undo();
    EXPECT_TRUE(host->isPanelLinked(panel.get()));
}

TEST(CPanelHost, theNearestHostHasTheHighestPriorityAndAmongEqualsIsTheMostParallel) {
    ProjectWithStorey f;
    auto panel = f.add<TestPanel>(2.0f, 0.1f);
    panel->moveTo(Ogre::Vector3(1.0f, 1.0f, 0.0f), false);
    auto turned = f.add<TestPanelHost>();
    turned->orientTo(Ogre::Quaternion(Ogre::Degree(30), Ogre::Vector3::UNIT_Z));
    auto parallel = f.add<TestPanelHost>();
    // Keeps its default priority, which claims nothing: the last search below finds nobody
    // although this host is still there.
    auto refusing = f.add<TestPanelHost>();
    // With equal priorities the angle to the panel decides, and 0 degrees beats 30. The turned
    // host was added first, so choosing by order would give the other result.
    turned->m_priority = parallel->m_priority = 4;
    EXPECT_EQ(CPanelHost::findNearestPanelHost(panel.get(), nullptr).get(), parallel.get());
    // Without a point the host is asked about the panel's base: it starts at x 1 and is 2 long, so
    // the ends are at 1 and 3.
    ASSERT_EQ(parallel->askedWith.size(), 2u) << "both ends of the panel's base";
    EXPECT_NEAR(parallel->askedWith[0].x, 1.0f, 1e-6f);
    EXPECT_NEAR(parallel->askedWith[1].x, 3.0f, 1e-6f);

    // One step more in priority outweighs the 30 degrees.
    turned->m_priority = 5;
    const CXPoint point(7.0f, 8.0f);
    EXPECT_EQ(CPanelHost::findNearestPanelHost(panel.get(), &point).get(), turned.get());
    // A given point replaces the two ends. The record covers the latest search alone, hence one
    // entry and not three.
    ASSERT_EQ(parallel->askedWith.size(), 1u);
    EXPECT_EQ(parallel->askedWith[0], point);

    turned->m_priority = parallel->m_priority = 0;
    EXPECT_FALSE(CPanelHost::findNearestPanelHost(panel.get(), nullptr)) << "nobody claims it";
    (void)refusing;
}

TEST(CPanelHost, aMovedPanelLeavesItsHostsUntilTheMoveEndsAndThenSnapsIntoTheNearest) {
    ProjectWithStorey f;
    auto host = f.add<TestPanelHost>();
    host->m_priority = 4;
    host->m_snap.position = Ogre::Vector3(4.0f, 0.1f, 0.0f);
    auto panel = f.add<TestPanel>(1.0f, 0.1f);
    ASSERT_TRUE(host->setPanelLinked(panel.get(), true));
    TestOperation operation(f.project.get());
    panel->beginOper(EOper_PlanMove, &operation);
    EXPECT_FALSE(host->isPanelLinked(panel.get()));
    EXPECT_TRUE(panel->getPanelHosts().empty());
    // The end of the operation runs the search, links the panel to the host it finds and moves it
    // to that host's snap position.
    panel->endOper(&operation);
    EXPECT_TRUE(host->isPanelLinked(panel.get()));
    EXPECT_EQ(panel->getLocation(), host->m_snap.position);

    // A slab opening is never hosted, and no operation unlinks an unlinked panel.
    auto opening = f.add<TestPanel>(1.0f, 0.1f, ECI_SlabOpening);
    // The host still claims with its priority of 4, so it is the class of the panel that keeps it
    // out.
    opening->beginOper(EOper_PlanMove, &operation);
    opening->endOper(&operation);
    EXPECT_FALSE(host->isPanelLinked(opening.get()));
}

class PanelHostIn3D : public EngineSuite {};

// A short ray through an opening finds the wall it stands in, from whichever side the camera looks,
// and the wall snaps the opening onto its axis; a ray that meets no host, or a ray height outside
// the opening, finds none and leaves the outputs alone.
TEST_F(PanelHostIn3D, aRayThroughTheOpeningFindsTheWallItStandsInAndSnapsItThere) {
    using V = Ogre::Vector3;
    // The wall runs from x 0 to 4 and is 0.2 thick, so offsets of 0.04 stay within its half
    // thickness of 0.1 and 3 does not. The floor ray runs at height 0: an opening with its foot at
    // -0.5 contains that height, one with its foot at 0.5 does not and finds nothing, though it
    // stands in the wall.
    const struct {
        const char* name;
        V at, camera;
        CPanelHost::ETestRayZType type;
        bool found;
    } cases[] = {
        {"camera in front, bottom ray", V(1, 0.04f, 0.5f), V(2, 10, 1.5f), CPanelHost::ETRZT_Bottom, true},
        {"camera behind, top ray", V(1, -0.04f, 0.5f), V(2, -10, 1.5f), CPanelHost::ETRZT_Top, true},
        {"floor ray within the opening", V(1, 0.0f, -0.5f), V(2, 10, 1.5f), CPanelHost::ETRZT_ParentFloor, true},
        {"floor ray below the opening", V(1, 0.0f, 0.5f), V(2, 10, 1.5f), CPanelHost::ETRZT_ParentFloor, false},
        {"no host along the ray", V(1, 3.0f, 0.5f), V(2, 10, 1.5f), CPanelHost::ETRZT_Bottom, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto project = std::make_unique<CProject>(nullptr);
        CBuildingStorey* storey = project->getCurrentBuildingStorey();
        ASSERT_TRUE(storey);
        CObjPointer<CWall> wall = CWall::createEmptyWall(storey, V::ZERO, 2.5f, 0.2f);
        storey->addProduct(wall.get());
        wall->moveXYControlTo(2, CXPoint(4, 0), false);
        // The search works in the model view, so the wall's representation there is brought up to
        // date and the camera placed before it runs.
        wall->updateRepresentation(MODEL_VIEW);
        CViewContext* view = project->getViewContext(MODEL_VIEW);
        ASSERT_TRUE(view);
        view->setCameraPosition(c.camera);
        CObjPointer<COpening> opening = addOpening(storey, c.at, 0.2f);

        // Start values that no hit here would give: the quaternion (w 0, z 1) is a half turn about
        // z, not the identity, so an output written by mistake is noticed.
        V position(-7, -7, -7);
        Ogre::Quaternion orientation(0, 0, 0, 1);
        const CObjPointer<CProduct> host = CPanelHost::findNearestPanelHostIn3D(
            CObjPointer<CPanel>(opening.get()), c.type, position, orientation);
        if (!c.found) {
            EXPECT_FALSE(host);
            EXPECT_EQ(position, V(-7, -7, -7));
            EXPECT_EQ(orientation, Ogre::Quaternion(0, 0, 0, 1));
        } else {
            EXPECT_EQ(host.get(), wall.get());
            // Snapping changes the offset across the wall alone: (1, 0.04, 0.5) becomes (1, 0,
            // 0.5).
            EXPECT_TRUE(position.positionEquals(V(c.at.x, 0, c.at.z), 1e-4f)) << position;
            EXPECT_TRUE(orientation.equals(Ogre::Quaternion::IDENTITY, Ogre::Radian(1e-4f)));
        }
        opening.reset();
        wall.reset();
        project.reset();
    }
}

// The 3D snap of the commands tries the bottom ray, then the floor ray, then the top ray: a wall
// met by the bottom ray leaves the caller's into-all choice alone, a wall only the top ray meets
// (the wall stands higher than the opening's foot) asks for every host the opening reaches.
TEST_F(PanelHostIn3D, theCommandsTryTheBottomFloorAndTopRaysInTurn) {
    using V = Ogre::Vector3;
    const struct {
        const char* name;
        // The opening's foot is at 0.2. A wall from height 0 meets the bottom ray there; one
        // raised to 1 is above both that ray and the floor ray at 0, which leaves the top ray.
        float wallElevation;
        bool intoAllBefore;
        bool intoAllAfter;
    } cases[] = {
        {"bottom ray, into-all kept off", 0.0f, false, false},
        {"bottom ray, into-all kept on", 0.0f, true, true},
        {"only the top ray", 1.0f, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto project = std::make_unique<CProject>(nullptr);
        CBuildingStorey* storey = project->getCurrentBuildingStorey();
        ASSERT_TRUE(storey);
        CObjPointer<CWall> wall = CWall::createEmptyWall(storey, V::ZERO, 2.5f, 0.2f);
        storey->addProduct(wall.get());
        wall->moveXYControlTo(2, CXPoint(4, 0), false);
        if (c.wallElevation != 0.0f) {
            // The wall becomes a free wall and is raised before its representation is updated, so
            // the rays meet it at its new height.
            ASSERT_TRUE(wall->setWallType(EWT_FreeWall));
            wall->setElevation(c.wallElevation);
        }
        wall->updateRepresentation(MODEL_VIEW);
        project->getViewContext(MODEL_VIEW)->setCameraPosition(V(2, 10, 1.5f));
        CObjPointer<COpening> opening = addOpening(storey, V(1, 0.04f, 0.2f), 0.2f);

        // Goes in as the caller's choice and comes back as the command's answer, so it needs a
        // variable of its own for each case.
        bool intoAll = c.intoAllBefore;
        const CObjPointer<CProduct> host =
            project->getCommands(false)->snapPanelIntoHostIn3D(CObjPointer<CPanel>(opening.get()), intoAll);
        EXPECT_EQ(host.get(), wall.get());
        EXPECT_EQ(intoAll, c.intoAllAfter);
        // Unlike the bare search, which hands back a position, the command moves the opening
        // itself, from y 0.04 to 0.
        EXPECT_NEAR(opening->getLocation().y, 0.0f, 1e-4f) << "snapped onto the wall's axis";
        opening.reset();
        wall.reset();
        project.reset();
    }
}

} // namespace
} // namespace quillotest
