/*
 * Drives the arc wall commands through a real project and undo stack, and checks the walls left in
 * the storey. Most tests build an ArcStorey, add a straight wall from (0,0) to (6,0), select it
 * and send slider gestures through doContinuousCommand: key 194 bends a straight wall, 195 changes
 * the curvature of an arc and 196 its segmentation. Tests that count or take back steps close the
 * implicit undo group between actions, since otherwise separate actions could fall into one step.
 * The later tests lay materials along the arc and compare each segment's texture offset with the
 * length of wall before it.
 */
#include "Core/Commands/Command/ArcWallModificator.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Foundation/System/CXSimpleRunLoop.h"
#include "Core/Materials/CTextureTransform.h"
#include "Core/Walls/CalculateArcWall.h"
#include "Tests/Walls/WallNetwork.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace zelkcore;
using namespace quillotest;

// A project whose undo manager keeps titled, grouped steps, as the document's does.
struct ArcStorey {
    // The order of these members matters. They are built from top to bottom and destroyed in
    // reverse: the undo stack takes the loop, the project's controller points at the undo stack,
    // and storey is read from the finished project. The project is therefore gone before the stack
    // its controller refers to.
    GlobalsWithRoots globals;
    CXSimpleRunLoop loop;
    CUndoStack undo{loop};
    CProject project{new UndoController(&undo)};
    CBuildingStorey* storey = project.getCurrentBuildingStorey();

    CCommands* commands() { return project.getCommands(true); }

    // The wall is created at its start point only; moving handle 2 then sets the end. Handles 0
    // and 2 are the two ends throughout these tests.
    CObjPointer<CWall> add(CXPoint from, CXPoint to) {
        CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(from.x, from.y, 0.0f), 2.5f, 0.2f);
        // A known name in all four slots lets the material test tell that undo has brought the old
        // material back.
        for (unsigned slot = 0; slot < 4; ++slot)
            wall->setMaterialNameAt(slot, "Plaster");
        storey->addProduct(wall.get());
        wall->moveXYControlTo(2, to, false);
        return wall;
    }

    // Returns the walls in the storey's product order, which need not be the order along an arc.
    // Tests that need neighbours in sequence take the chain from findArcWalls instead.
    std::vector<CObjPointer<CWall>> walls() const {
        std::vector<CObjPointer<CWall>> found;
        for (const auto& product : storey->getProducts())
            if (product && product->isKindOf(ECI_Wall))
                found.emplace_back(static_cast<CWall*>(product.get()));
        return found;
    }

    // One slider drag: begin, the values, release.
    bool drag(int key, std::initializer_list<float> values) {
        // Flag 1 begins the gesture, 0 carries a value and 2 releases it. The command stands to
        // the left of && in the loop and in the return, so later values and the release are still
        // sent after a refusal, and no gesture stays open. The result is true only if every call
        // succeeded.
        CCommands* c = commands();
        bool done = c->doContinuousCommand(EContinuousCommandFlags(1), EPropertyKey(key), nullptr);
        for (float v : values)
            done = c->doContinuousCommand(EContinuousCommandFlags(0), EPropertyKey(key), &v) && done;
        return c->doContinuousCommand(EContinuousCommandFlags(2), EPropertyKey(key), nullptr) && done;
    }

    // Counts by undoing, so the project is back at its oldest state afterwards. Check anything
    // about the edited state before calling this.
    int undoSteps() {
        int steps = 0;
        while (undo.canUndo()) {
            undo.undo();
            ++steps;
        }
        return steps;
    }
};

// Copies coordinates rather than keeping walls, so a list taken before an edit can still be
// compared after the segments have been replaced.
std::vector<std::pair<CXPoint, CXPoint>> ends(const std::vector<CObjPointer<CWall>>& walls) {
    std::vector<std::pair<CXPoint, CXPoint>> list;
    for (const auto& wall : walls)
        list.emplace_back(wall->getXYHandleLocation(0), wall->getXYHandleLocation(2));
    return list;
}

TEST(ArcWallModificator, oneSliderGestureMakesTheArcAsOneUndoStep) {
    ArcStorey f;
    auto wall = f.add({0, 0}, {6, 0});
    f.undo.closeImplicitGroup();
    f.project.getSelection()->selectProduct(CObjPointer<CProduct>(wall.get()));

    ASSERT_TRUE(f.drag(194, {0.3f, 0.8f, 1.2f}));
    const auto segments = f.walls();
    ASSERT_GT(segments.size(), 2u);
    for (const auto& segment : segments) {
        // Segments of an arc carry creation tool 2; a straight wall made from a zero angle carries
        // 0, as a later test checks.
        EXPECT_EQ(segment->getCreationTool(), 2);
        EXPECT_GT(segment->getArcRadius(), 0.0f);
        EXPECT_TRUE(segment->isPartOfArcWall());
    }
    // The new segments are the selection, as one arc wall.
    EXPECT_EQ(f.project.getSelection()->getSelectionKind(), CSelection::ESK_ArcWall);
    EXPECT_EQ(f.project.getSelection()->selectionCount(), int(segments.size()));
    EXPECT_STREQ(f.undo.undoActionName(), "Make Arc Wall");

    // Three slider values must make one step. The count also shows that adding the wall left no
    // step of its own: undoing that as well would leave the storey empty below.
    EXPECT_EQ(f.undoSteps(), 1);
    const auto restored = f.walls();
    ASSERT_EQ(restored.size(), 1u);
    EXPECT_EQ(restored[0].get(), wall.get());
    EXPECT_NEAR(distance(wall->getXYHandleLocation(2), CXPoint(6, 0)), 0.0f, 1e-5f);
}

TEST(ArcWallModificator, editingTheCurvatureReplacesEverySegmentAndUndoRestoresThem) {
    ArcStorey f;
    auto wall = f.add({0, 0}, {6, 0});
    f.project.getSelection()->selectProduct(CObjPointer<CProduct>(wall.get()));
    ASSERT_TRUE(f.drag(194, {1.2f}));
    // Ends the step that made the arc, so the single undo below takes back only the curvature
    // edit. The new segments are already selected, so the second drag needs no new selection.
    f.undo.closeImplicitGroup();
    const auto before = ends(f.walls());

    ASSERT_TRUE(f.drag(195, {-0.4f, -0.9f}));
    const auto edited = f.walls();
    ASSERT_GT(edited.size(), 1u);
    std::vector<CObjPointer<CProduct>> chain;
    CalculateArcWall::AcrWallBasePoints base;
    ASSERT_TRUE(CalculateArcWall::findArcWalls(edited[0], chain, true, &base));
    EXPECT_EQ(chain.size(), edited.size());
    // The arc keeps its ends and now bulges to the other side.
    EXPECT_NEAR(distance(base.m_startPt, CXPoint(0, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(distance(base.m_endPt, CXPoint(6, 0)), 0.0f, 1e-4f);
    // The sign of the radius follows the sign of the angle: positive angles gave a positive radius
    // in the first test, and -0.9 gives a negative one here.
    EXPECT_LT(edited[0]->getArcRadius(), 0.0f);
    EXPECT_STREQ(f.undo.undoActionName(), "Edit Arc Wall Geometry");

    f.undo.undo();
    const auto after = ends(f.walls());
    ASSERT_EQ(after.size(), before.size());
    // Matches segments by their ends in any order, since undo need not put them back in the same
    // product order. With equal counts checked first, each old segment must have a counterpart.
    for (const auto& segment : before) {
        const bool found = std::any_of(after.begin(), after.end(), [&](const auto& s) {
            return distance(s.first, segment.first) < 1e-4f && distance(s.second, segment.second) < 1e-4f;
        });
        EXPECT_TRUE(found);
    }
}

TEST(ArcWallModificator, aRefusedGestureChangesNothingAndLeavesNoUndoStep) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        bool select;
        std::vector<float> values;
    };
    const Case cases[] = {
        {"no value", true, {}},
        {"undefined angle", true, {nan}},
        {"nothing selected", false, {1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArcStorey f;
        auto wall = f.add({0, 0}, {6, 0});
        f.undo.closeImplicitGroup();
        if (c.select)
            f.project.getSelection()->selectProduct(CObjPointer<CProduct>(wall.get()));
        CCommands* commands = f.commands();
        // The results of these calls are ignored on purpose, as the cases may be refused at
        // different stages. What counts is the state after the release: the same wall object and
        // nothing to undo.
        commands->doContinuousCommand(EContinuousCommandFlags(1), EPropertyKey(194), nullptr);
        for (float v : c.values)
            commands->doContinuousCommand(EContinuousCommandFlags(0), EPropertyKey(194), &v);
        commands->doContinuousCommand(EContinuousCommandFlags(2), EPropertyKey(194), nullptr);
        f.undo.closeImplicitGroup();
        const auto walls = f.walls();
        ASSERT_EQ(walls.size(), 1u);
        EXPECT_EQ(walls[0].get(), wall.get());
        EXPECT_FALSE(f.undo.canUndo());
    }
    // A second begin drops the unfinished edit: its walls come back and no group stays open.
    {
        ArcStorey f;
        auto wall = f.add({0, 0}, {6, 0});
        f.undo.closeImplicitGroup();
        f.project.getSelection()->selectProduct(CObjPointer<CProduct>(wall.get()));
        float angle = 1.0f;
        CCommands* commands = f.commands();
        // A begin that carries a value applies it at once. While the gesture is open the original
        // wall is out of the storey and the new segments are not yet in it, so walls() is empty.
        ASSERT_TRUE(commands->doContinuousCommand(EContinuousCommandFlags(1), EPropertyKey(194), &angle));
        EXPECT_TRUE(f.walls().empty());
        commands->doContinuousCommand(EContinuousCommandFlags(1), EPropertyKey(195), nullptr);
        f.undo.closeImplicitGroup();
        EXPECT_EQ(f.undo.groupingLevel(), 0u);
        ASSERT_EQ(f.walls().size(), 1u);
        EXPECT_EQ(f.walls()[0].get(), wall.get());
        EXPECT_FALSE(f.undo.canUndo());
        EXPECT_FALSE(f.project.isOperationInProgress());
    }
    // Keys other than the arc keys are not continuous edits.
    ArcStorey f;
    float v = 1.0f;
    // Flag 3 sets the begin and release bits together, a whole edit in one call.
    EXPECT_FALSE(f.commands()->doContinuousCommand(EContinuousCommandFlags(3), EPropertyKey(92), &v));
}

TEST(ArcWallModificator, segmentationFollowsTheFractionAndPrecisionIsClamped) {
    for (float fraction : {0.0f, 1.0f}) {
        SCOPED_TRACE(fraction);
        ArcStorey f;
        auto wall = f.add({0, 0}, {6, 0});
        f.project.getSelection()->selectProduct(CObjPointer<CProduct>(wall.get()));
        ASSERT_TRUE(f.drag(194, {1.5f}));
        const size_t made = f.walls().size();
        ASSERT_TRUE(f.drag(196, {fraction}));
        const auto walls = f.walls();
        // The fraction runs from precision 0.0075 at 0 to 0.075 at 1. A smaller precision value
        // means a finer arc, so fraction 0 may not lower the segment count and fraction 1 may not
        // raise it. Equal counts are accepted.
        EXPECT_NEAR(walls[0]->getArcPrecision(), fraction == 0.0f ? 0.0075f : 0.075f, 1e-6f);
        if (fraction == 0.0f) {
            EXPECT_GE(walls.size(), made);
        } else {
            EXPECT_LE(walls.size(), made);
        }
    }
}

TEST(ArcWallModificator, anAngleOfZeroGivesOneStraightWall) {
    ArcStorey f;
    auto wall = f.add({0, 0}, {6, 0});
    f.project.getSelection()->selectProduct(CObjPointer<CProduct>(wall.get()));
    // Calls the modificator directly, without a gesture. Even at angle 0 the wall is replaced by a
    // new object and not kept, hence the check for a different pointer below.
    ArcWallModificator::createArcWallFromWall(&f.project, wall, 0.0f, 0.001f);
    const auto walls = f.walls();
    ASSERT_EQ(walls.size(), 1u);
    EXPECT_NE(walls[0].get(), wall.get());
    EXPECT_EQ(walls[0]->getCreationTool(), 0);
    EXPECT_NEAR(distance(walls[0]->getXYHandleLocation(2), CXPoint(6, 0)), 0.0f, 1e-5f);
}

// Segment lengths of one side along an arc, in the order the side runs.
std::vector<float> sideLengths(const std::vector<CObjPointer<CProduct>>& chain, int side) {
    std::vector<float> lengths;
    for (const auto& product : chain) {
        const CWall::Plan& plan = static_cast<CWall*>(product.get())->getPlan();
        lengths.push_back(side == 0 ? distance(plan.startLeftCorner, plan.endLeftCorner)
                                    : distance(plan.startRightCorner, plan.endRightCorner));
    }
    if (side == 0)
        std::reverse(lengths.begin(), lengths.end());
    return lengths;
}

TEST(ArcWallModificator, texturesRunOnAlongTheArc) {
    struct Case {
        int slot;
        float rotation;
    };
    for (const Case& c : {Case{1, 0.0f}, Case{1, 90.0f}, Case{0, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << ", rotation " << c.rotation);
        ArcStorey f;
        auto wall = f.add({0, 0}, {6, 0});
        f.project.getSelection()->selectProduct(CObjPointer<CProduct>(wall.get()));
        ASSERT_TRUE(f.drag(194, {1.2f}));
        std::vector<CObjPointer<CProduct>> chain;
        ASSERT_TRUE(CalculateArcWall::findArcWalls(f.walls()[0], chain, true, nullptr));

        const CTextureTransform transform{0.5f, 0.5f, 0.25f, 0.0f, c.rotation};
        // With true as the last argument the slot is a real material index, so the transform is
        // read back below from the same slot. The drop test passes false and has to map its side
        // to a real index first.
        ASSERT_TRUE(f.commands()->setMaterialForArcWall(chain.front(), c.slot, "", &transform, true));
        // Take the lengths before reversing the chain. The other way round, side 0 would be
        // reversed twice and each length would belong to the wrong segment.
        const std::vector<float> lengths = sideLengths(chain, c.slot % 2);
        if (c.slot % 2 == 0)
            std::reverse(chain.begin(), chain.end());
        float run = 0.0f;
        for (size_t i = 0; i < chain.size(); ++i) {
            const CTextureTransform& t = static_cast<CWall*>(chain[i].get())->getMaterialTransform(unsigned(c.slot));
            const float radians = c.rotation * float(M_PI) / 180.0f;
            // The offset shifts by the length of wall already covered, turned by the texture's
            // rotation and not divided by the tile size. The first segment keeps 0.25. After a run
            // of 0.5, rotation 0 gives U = -0.25 and V = 0, while rotation 90 leaves U at 0.25 and
            // gives V = 0.5.
            EXPECT_NEAR(t.m_offsetU, 0.25f - std::cos(radians) * run, 1e-4f) << i;
            EXPECT_NEAR(t.m_offsetV, std::sin(radians) * run, 1e-4f) << i;
            EXPECT_FLOAT_EQ(t.m_tileSizeU, 0.5f);
            run += lengths[i];
        }
    }
}

} // namespace

namespace {

// A material dropped on a side of one segment goes to that side of every segment, each side taken
// off the automatic material, as one titled step that undo takes back whole.
TEST(ArcWallModificator, aMaterialDroppedOnASideRunsAlongTheWholeArcAsOneStep) {
    for (int side : {1, 0}) {
        SCOPED_TRACE(testing::Message() << "side " << side);
        ArcStorey f;
        auto wall = f.add({0, 0}, {6, 0});
        f.project.getSelection()->selectProduct(CObjPointer<CProduct>(wall.get()));
        ASSERT_TRUE(f.drag(194, {1.2f}));
        f.undo.closeImplicitGroup();
        std::vector<CObjPointer<CProduct>> chain;
        ASSERT_TRUE(CalculateArcWall::findArcWalls(f.walls()[0], chain, true, nullptr));
        // Three segments or more make chain[1] an inner one, so the drop has to spread both ways
        // along the arc.
        ASSERT_GE(chain.size(), 3u);
        const CTextureTransform transform{1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
        ASSERT_TRUE(f.commands()->setMaterialForArcWall(chain[1], side, "brick", &transform, false));
        EXPECT_STREQ(f.undo.undoActionName(), "Set Material");
        f.undo.closeImplicitGroup();
        const std::vector<float> lengths = sideLengths(chain, side);
        if (side == 0)
            std::reverse(chain.begin(), chain.end());
        float run = 0.0f;
        for (size_t i = 0; i < chain.size(); ++i) {
            auto* segment = static_cast<CWall*>(chain[i].get());
            // The side is a virtual index here; names and transforms are stored under the real
            // one, so both reads need this mapping.
            const unsigned real = segment->getRealMaterialIndexFromVirtual(unsigned(side));
            EXPECT_EQ(segment->getMaterialNameAt(real), "brick") << i;
            EXPECT_NEAR(segment->getMaterialTransform(real).m_offsetU, -run, 1e-4f) << i;
            run += lengths[i];
        }
        // One undo takes the whole drop back.
        f.undo.undo();
        for (const auto& product : chain) {
            auto* segment = static_cast<CWall*>(product.get());
            EXPECT_EQ(segment->getMaterialNameAt(segment->getRealMaterialIndexFromVirtual(unsigned(side))), "Plaster");
        }
        // Wrong slots and walls outside an arc are refused.
        EXPECT_FALSE(f.commands()->setMaterialForArcWall(chain[0], 2, "brick", &transform, false));
        EXPECT_FALSE(f.commands()->setMaterialForArcWall(chain[0], 4, "", &transform, true));
        // This wall lies 10 units away and joins nothing, so there is no arc to run the material
        // along.
        auto straight = f.add({0, 10}, {4, 10});
        EXPECT_FALSE(f.commands()->setMaterialForArcWall(straight, side, "brick", &transform, false));
    }
}

} // namespace
