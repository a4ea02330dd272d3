// Wall edits replayed through the project's undoable command object: the joints follow each
// gesture inside its undo step, and undo and redo bring them back without a rebuild of their own.
#include "Core/Commands/Command/CCommands.h"

#include "Core/Commands/Undo/CUndoAction.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Walls/CMoulding.h"
#include "Core/Walls/CWall.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Support/GlobalsWithRoots.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/SavedDocuments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quillotest {
namespace {

struct WithGlobals {
    GlobalsWithRoots globals;
};

// The environment walls need comes before the project and goes after it.
struct WallsProject : WithGlobals, CommandsTestProject {
    CObjPointer<CWall> makeWall(CXPoint from, CXPoint to) {
        CObjPointer<CWall> wall = CWall::createEmptyWall(ground, Ogre::Vector3(from.x, from.y, 0.0f), 2.5f, 0.2f);
        wall->moveXYControlTo(2, to, false);
        return wall;
    }
    // Walls of an opened document: in the storey and joined, with no step of the user's.
    CObjPointer<CWall> existing(CXPoint from, CXPoint to) {
        CObjPointer<CWall> wall = makeWall(from, to);
        ground->addProduct(wall.get());
        ground->invalidateWallConnections(EWT_StoreyWall);
        commands->updateAllRoomDatabasesIfRequired();
        endPass();
        stack().removeAllActions();
        return wall;
    }
    // One gesture of a tool: its own group, closed when the pointer is released.
    void gesture(const char* title, const std::function<void()>& edit) {
        commands->beginUndoGrouping();
        edit();
        commands->setActionName(title);
        commands->endUndoGrouping(true);
        endPass();
    }
    // The wall tool: the new wall goes into the storey first, then its end follows the pointer.
    CObjPointer<CWall> draw(CXPoint from, CXPoint to) {
        CObjPointer<CWall> wall = makeWall(from, from);
        gesture("Create Wall", [&] {
            commands->addProductToSpatialStructure(wall.get(), ground, false);
            wall->moveXYControlTo(2, to, false);
        });
        return wall;
    }
    std::vector<CObjPointer<CWall>> walls() const {
        std::vector<CObjPointer<CWall>> found;
        for (const auto& product : ground->getProducts())
            if (product && product->isKindOf(ECI_Wall))
                found.emplace_back(static_cast<CWall*>(product.get()));
        return found;
    }
};

bool joinedAt(const CWall& wall, bool end, const CWall& other) {
    const CWallConnection& c = wall.getConnection(end);
    return c.leftWall.get() == &other || c.rightWall.get() == &other;
}

// Each gesture is one step; undoing it gives the document before it back, joints included, and
// redoing it the document after it.
void expectOneStepUndoneAndRedone(WallsProject& p, const std::string& before) {
    const std::string after = documentOf(*p.project);
    EXPECT_NE(after, before);
    ASSERT_TRUE(p.stack().canUndo());
    p.stack().undo();
    EXPECT_FALSE(p.stack().canUndo()) << "the edit and its joints are one step";
    EXPECT_TRUE(documentOf(*p.project) == before) << "the document before the step";
    p.stack().redo();
    EXPECT_TRUE(documentOf(*p.project) == after) << "the document after the step";
}

TEST(WallJointsReplay, aWallDrawnToAnotherWallsEndMakesAnLJointInTheSameStep) {
    WallsProject p;
    CObjPointer<CWall> a = p.existing({0, 0}, {4, 0});
    ASSERT_FALSE(a->getConnection(true).hasNeighbour());
    const std::string before = documentOf(*p.project);

    CObjPointer<CWall> b = p.draw({4, 0}, {4, 3});
    ASSERT_EQ(p.walls().size(), 2u);
    EXPECT_TRUE(joinedAt(*a, true, *b));
    EXPECT_TRUE(joinedAt(*b, false, *a));
    EXPECT_FALSE(a->getConnection(false).hasNeighbour());
    EXPECT_TRUE(p.ground->getRoomDatabase()->areWallConnectionsValid());
    EXPECT_STREQ(p.stack().undoActionName(), "Create Wall");
    expectOneStepUndoneAndRedone(p, before);
    EXPECT_TRUE(joinedAt(*a, true, *b)) << "redo joins them again";
}

// Dragged by its end handle, or its end moved to a typed point: either way the stem ends on the
// through wall's face.
TEST(WallJointsReplay, aWallMovedOntoAnothersMiddleSplitsItIntoATJoint) {
    const struct {
        const char* name;
        std::function<void(WallsProject&, CWall&)> move;
    } cases[] = {
        {"dragged",
         [](WallsProject& p, CWall& stem) {
             p.commands->createUndoForWallPlacementAndControls(&stem);
             stem.beginOper(EOper_Handle, nullptr);
             for (float y : {0.8f, 0.4f, 0.1f})
                 stem.moveXYControlTo(2, CXPoint(2, y), false);
             stem.endOper(nullptr);
         }},
        {"typed",
         [](WallsProject& p, CWall& stem) { EXPECT_TRUE(p.commands->moveHandle(&stem, CXPoint(2, 0.1f), 2, false)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WallsProject p;
        CObjPointer<CWall> through = p.existing({0, 0}, {4, 0});
        CObjPointer<CWall> stem = p.existing({2, 3}, {2, 1});
        ASSERT_FALSE(stem->isConnected());
        const std::string before = documentOf(*p.project);

        p.gesture("Move Wall Handle", [&] { c.move(p, *stem); });
        const std::vector<CObjPointer<CWall>> walls = p.walls();
        ASSERT_EQ(walls.size(), 3u) << "the through wall is cut where the stem meets it";
        for (const CObjPointer<CWall>& wall : walls)
            EXPECT_TRUE(wall->isConnected());
        // The through wall keeps the part beyond the cut, a new wall takes the part before it.
        EXPECT_NEAR(through->getXYHandleLocation(0).x, 2.0f, 1e-4f);
        EXPECT_NEAR(through->getXYHandleLocation(2).x, 4.0f, 1e-4f);
        EXPECT_TRUE(joinedAt(*stem, true, *through));
        expectOneStepUndoneAndRedone(p, before);
        EXPECT_EQ(p.walls().size(), 3u);
    }
}

TEST(WallJointsReplay, aRemovedWallLeavesItsNeighbourUnjoinedAtThatEnd) {
    WallsProject p;
    CObjPointer<CWall> a = p.existing({0, 0}, {4, 0});
    CObjPointer<CWall> b = p.existing({4, 0}, {4, 3});
    ASSERT_TRUE(joinedAt(*a, true, *b));
    const std::string before = documentOf(*p.project);

    // As the Delete command runs: in the main loop's pass, which the refresh after it ends.
    ASSERT_TRUE(p.commands->removeProductFromSpatialStructure(b.get(), false));
    p.project->update(true, false, {});
    p.endPass();
    ASSERT_EQ(p.walls().size(), 1u);
    EXPECT_FALSE(a->getConnection(true).hasNeighbour());
    EXPECT_FALSE(a->isConnected());
    expectOneStepUndoneAndRedone(p, before);
    EXPECT_FALSE(a->getConnection(true).hasNeighbour());
}

// A wall drawn from a point keeps its base mouldings along its sides as its end turns it, in the
// step that draws it and in a later drag of its end, and undo and redo give the same documents.
TEST(WallJointsReplay, aWallTurnedByItsEndHandleTakesItsMouldingsAlong) {
    WallsProject p;
    const std::string empty = documentOf(*p.project);
    const CXPoint start(4, 0);
    CObjPointer<CWall> wall = p.makeWall(start, start);
    // Hidden until a room is found, as a tool's new wall gets them.
    wall->setMoulding(EMS_LeftBase, -4);
    wall->setMoulding(EMS_RightBase, -4);
    const auto expectMouldingsAlong = [&](CXPoint end) {
        const float length = std::hypot(end.x - start.x, end.y - start.y);
        const CXPoint left(-(end.y - start.y) / length, (end.x - start.x) / length);
        const Ogre::Quaternion& turn = wall->getDirection();
        for (const auto& [slot, side] : {std::pair{EMS_LeftBase, 1.0f}, std::pair{EMS_RightBase, -1.0f}}) {
            SCOPED_TRACE(slot);
            const CMoulding* moulding = wall->getMoulding(slot);
            ASSERT_TRUE(moulding);
            const Ogre::Vector3 at = moulding->getLocation();
            EXPECT_NEAR(at.x, start.x + side * 0.1f * left.x, 1e-4f);
            EXPECT_NEAR(at.y, start.y + side * 0.1f * left.y, 1e-4f);
            EXPECT_TRUE((moulding->getDirection() * Ogre::Vector3::UNIT_X).positionEquals(turn * Ogre::Vector3::UNIT_X, 1e-4f));
            EXPECT_TRUE((moulding->getDirection() * Ogre::Vector3::UNIT_Z).positionEquals(Ogre::Vector3::UNIT_Z, 1e-4f));
        }
    };

    const CXPoint up(4, 3);
    p.gesture("Create Wall", [&] {
        p.commands->addProductToSpatialStructure(wall.get(), p.ground, false);
        wall->moveXYControlTo(2, up, false);
    });
    expectMouldingsAlong(up);
    expectOneStepUndoneAndRedone(p, empty);
    expectMouldingsAlong(up);

    const std::string drawn = documentOf(*p.project);
    const CXPoint back(1, 3);
    p.gesture("Move Wall Handle", [&] {
        p.commands->createUndoForWallPlacementAndControls(wall.get());
        wall->beginOper(EOper_Handle, nullptr);
        for (float x : {3.0f, 2.0f, back.x})
            wall->moveXYControlTo(2, CXPoint(x, back.y), false);
        wall->endOper(nullptr);
    });
    expectMouldingsAlong(back);
    const std::string dragged = documentOf(*p.project);
    p.stack().undo();
    EXPECT_TRUE(documentOf(*p.project) == drawn) << "the document before the drag";
    expectMouldingsAlong(up);
    p.stack().redo();
    EXPECT_TRUE(documentOf(*p.project) == dragged) << "the document after the drag";
    expectMouldingsAlong(back);
}

// A record that asks for the storey's outline when it runs, as a reader called in the middle of an
// undo would; it files itself again so redo finds it too.
struct ReadingRecord : CUndoAction {
    explicit ReadingRecord(CCommands* commands, CBuildingStorey* storey) : m_commands(commands), m_storey(storey) {}
    void Invoke() override {
        m_commands->registerUndo(std::make_shared<ReadingRecord>(m_commands, m_storey));
        m_storey->getStoreyWallsContour();
        ++m_reads;
    }
    CCommands* m_commands;
    CBuildingStorey* m_storey;
    static inline int m_reads = 0;
};

// Halfway through undoing the T, the stem still ends on the restored through wall: a rebuild there
// would cut it again and leave a wall the document never had.
TEST(WallJointsReplay, undoAndRedoReplayTheJointsWithoutRebuildingThem) {
    WallsProject p;
    CObjPointer<CWall> through = p.existing({0, 0}, {4, 0});
    CObjPointer<CWall> stem = p.existing({2, 3}, {2, 1});
    const std::string before = documentOf(*p.project);
    p.gesture("Move Wall Handle", [&] {
        p.commands->moveHandle(stem.get(), CXPoint(2, 0.1f), 2, false);
        p.commands->registerUndo(std::make_shared<ReadingRecord>(p.commands, p.ground));
    });
    const std::string after = documentOf(*p.project);
    ASSERT_EQ(p.walls().size(), 3u);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Something left the joints stale; replaying the step must still not rebuild them.
        p.ground->invalidateWallConnections(EWT_StoreyWall);
        const int reads = ReadingRecord::m_reads;
        p.stack().undo();
        EXPECT_EQ(ReadingRecord::m_reads, reads + 1);
        EXPECT_EQ(p.walls().size(), 2u);
        EXPECT_TRUE(documentOf(*p.project) == before) << "the document before the step";
        p.stack().redo();
        EXPECT_TRUE(documentOf(*p.project) == after) << "the document after the step";
    }

    // The joints undo put back are the ones the refresh after it finds: it records nothing, and
    // the redo stays.
    p.stack().undo();
    p.project->update(true, false, {});
    p.endPass();
    EXPECT_TRUE(p.ground->getRoomDatabase()->areWallConnectionsValid());
    EXPECT_TRUE(p.stack().canRedo());
    EXPECT_FALSE(p.stack().canUndo());
    EXPECT_TRUE(documentOf(*p.project) == before) << "the document before the step";
}

// The joints a document stores are taken as they are; when reading it left them to be rebuilt, the
// layout after opening rebuilds them, and the user finds no step to undo.
TEST(WallJointsReplay, anOpenedDocumentIsJoinedWithoutAStepToUndo) {
    TemporaryFolder folder;
    const std::string path = (folder.path() / "corner.qlzd").string();
    {
        WallsProject p;
        for (const auto& [from, to] : {std::pair{CXPoint(0, 0), CXPoint(4, 0)}, {CXPoint(4, 0), CXPoint(4, 3)}})
            p.ground->addProduct(p.makeWall(from, to).get());
        CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, 0);
        ASSERT_TRUE(p.project->saveDocument(*writer));
        ASSERT_TRUE(writer->writeDocumentToUrl(path));
    }
    WallsProject p;
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader);
    ASSERT_TRUE(p.project->loadDocument(*reader));
    CBuildingStorey* storey = p.project->getCurrentBuildingStorey();
    ASSERT_TRUE(storey->getRoomDatabase()->areWallConnectionsValid());
    storey->invalidateWallConnections(EWT_StoreyWall);
    p.project->afterLoadEvent(IfcGeometricProjectionEnum(0));
    p.endPass();
    std::vector<CObjPointer<CWall>> walls;
    for (const auto& product : storey->getProducts())
        if (product && product->isKindOf(ECI_Wall))
            walls.emplace_back(static_cast<CWall*>(product.get()));
    ASSERT_EQ(walls.size(), 2u);
    EXPECT_TRUE(walls[0]->isConnected() && walls[1]->isConnected());
    EXPECT_TRUE(storey->getRoomDatabase()->areWallConnectionsValid());
    EXPECT_FALSE(p.stack().canUndo());
}

} // namespace
} // namespace quillotest
