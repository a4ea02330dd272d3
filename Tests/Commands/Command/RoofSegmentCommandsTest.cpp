// The segments of roof sides edited through the command object and the controller: the slope
// angle that turns a segment vertical, segments inserted, removed and split, the side and segment
// selection, each with its records taken back by undo.
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Rooms/CRoofSide.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Support/SavedDocuments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quillotest {
namespace {

// A project with a three-sided roof whose undo stack is empty once the constructor is done, so
// that a test finds just its own steps there. The segment heights can be chosen per test; index 0
// is the lowest segment, and by default there are two.
struct RoofSidesProject : CommandsTestProject {
    // A roof of three sides; each side's segments have the heights given, bottom first, all slopes
    // of 45 degrees, the first overhanging 0.5. The faces say the stack is built to the top.
    RoofSidesProject(const std::vector<float>& heights = {3.0f, 1.0f}) {
        roof = CObjPointer<CRoof>(new CRoof(ground, true));
        ground->addProduct(roof.get());
        for (int k = 0; k < 3; ++k) {
            // The side is created with the roof as its parent but joins the roof's products at the
            // end of the loop, when its attributes, materials and faces are complete.
            CObjPointer<CRoofSide> side = CRoofSide::create(roof.get(), false);
            CRoofSide::Attributes attributes;
            for (float height : heights) {
                CRoofSideAttributes segment;
                segment.height = height;
                // The list is still empty for the first segment alone, so the overhang goes to the
                // lowest one and the others get 0.
                segment.overhang = attributes.empty() ? 0.5f : 0.0f;
                attributes.push_back(segment);
            }
            side->setAttributes(attributes);
            // Every slot with a transform of its own, as when the catalog knows the materials.
            const unsigned last = side->getMaterialNamesCount() - 1;
            side->setMaterialTransform(last, side->getMaterialTransform(last));
            CRoofFace top;
            // Segments count from 0, so with the heights 3 and 1 the face belongs to segment 1 and
            // its height is 1, the full height of that segment.
            top.segment = uint32_t(heights.size() - 1);
            top.kind = 2;
            top.height = heights.back();
            side->setFaces({top});
            roof->addProduct(side.get());
            sides.push_back(side);
        }
        endPass();
        stack().removeAllActions();
    }
    // Clears the selection before choosing the side, so exactly one is selected afterwards. Tests
    // that need two sides select the second one after this call.
    CRoofSide* only(int k) {
        project->getSelection()->deselectAll();
        project->getSelection()->selectProduct(CObjPointer<CProduct>(sides[size_t(k)].get()));
        return sides[size_t(k)].get();
    }
    static std::vector<float> heightsOf(const CRoofSide* side) {
        std::vector<float> heights;
        for (const CRoofSideAttributes& a : side->getAttributes())
            heights.push_back(a.height);
        return heights;
    }
    // Closes whatever is still pending, then undoes until the stack is empty and returns the
    // number of steps. The document is left as it was when the stack was last cleared.
    int undoSteps() {
        endPass();
        int steps = 0;
        while (stack().canUndo()) {
            stack().undo();
            ++steps;
        }
        return steps;
    }

    CObjPointer<CRoof> roof;
    std::vector<CObjPointer<CRoofSide>> sides;
};

TEST(RoofSegmentCommands, theAngleOfALoneSideDecidesWhetherItsSegmentStandsVertical) {
    struct Case {
        const char* what;
        ESegmentType before;
        int selected;
        float angle;
        ESegmentType after;
    };
    const Case cases[] = {
        {"a slope at 90 becomes a gable", EST_Slope, 1, 90.0f, EST_Gable},
        {"a hole at 45 becomes a slope", EST_Hole, 1, 45.0f, EST_Slope},
        {"a gable just below 89.5 becomes a slope", EST_Gable, 1, 89.4f, EST_Slope},
        {"two sides selected: only angles change", EST_Slope, 2, 90.0f, EST_Slope},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RoofSidesProject p;
        // All three sides start with the same type, so a side that should stay untouched can be
        // compared with that type later.
        for (const auto& side : p.sides) {
            CRoofSide::Attributes attributes = side->getAttributes();
            attributes[0].type = c.before;
            side->setAttributes(attributes);
        }
        p.only(0);
        if (c.selected == 2)
            p.project->getSelection()->selectProduct(CObjPointer<CProduct>(p.sides[1].get()));
        p.stack().removeAllActions();
        const std::string before = documentOf(*p.project);
        p.commands->setRoofSegmentProperty(EPropertyKey(123), 0, c.angle);
        p.endPass();
        EXPECT_EQ(p.sides[0]->getAttributes()[0].type, c.after);
        if (c.after == EST_Slope) {
            // A slope does not get steeper than 89 degrees: the 89.4 of the third case and the 90
            // of the fourth both end at 89, while 45 is kept as it is. The tolerance allows for
            // the angle being computed back from stored values.
            EXPECT_NEAR(p.sides[0]->getSegmentAngle(0), std::min(c.angle, 89.0f), 0.05f);
        }
        EXPECT_EQ(p.sides[1]->getAttributes()[0].type, c.before) << "a side not asked about";
        EXPECT_EQ(p.sides[0]->getAttributes()[1].type, EST_Slope) << "the other segment keeps its kind";
        ASSERT_TRUE(p.stack().canUndo());
        // Changing the type and changing the angle are two edits. A single undo must take back
        // both, leaving the stack empty and the document as it was.
        p.stack().undo();
        EXPECT_FALSE(p.stack().canUndo()) << "the type and the angle are one step";
        EXPECT_EQ(firstDifference(documentOf(*p.project), before), "");
    }
}

// Runs through the reasons for a refusal one after another: no selection, an index out of range, a
// null side and a locked side. The stack is checked once at the end, so a record left by any of
// them would show.
TEST(RoofSegmentCommands, refusedSegmentEditsRecordNothing) {
    RoofSidesProject p;
    EXPECT_FALSE(p.commands->setRoofSegmentProperty(EPropertyKey(124), 0, 2.0f)) << "nothing selected";
    p.only(0);
    EXPECT_FALSE(p.commands->setRoofSegmentProperty(EPropertyKey(124), -1, 2.0f));
    EXPECT_FALSE(p.commands->setRoofSegmentProperty(EPropertyKey(122), -1, 1));
    EXPECT_FALSE(p.commands->setRoofSegmentProperty(EPropertyKey(123), 5, 90.0f)) << "no such segment";
    EXPECT_FALSE(p.commands->insertRoofSegment(CObjPointer<CRoofSide>(), 0, CRoofSideAttributes()));
    // The side has two segments, so inserting at 3 leaves a gap above the top. For a removal, 2 is
    // already one past the last segment.
    EXPECT_FALSE(p.commands->insertRoofSegment(p.sides[0], 3, CRoofSideAttributes())) << "past the top";
    EXPECT_FALSE(p.commands->removeRoofSegment(p.sides[0], 2));
    // The calls that follow use the valid index 0, so the lock is the one reason left for them to
    // fail.
    p.sides[0]->setLocked(true);
    EXPECT_FALSE(p.commands->insertRoofSegment(p.sides[0], 0, CRoofSideAttributes()));
    EXPECT_FALSE(p.commands->removeRoofSegment(p.sides[0], 0));
    p.endPass();
    EXPECT_FALSE(p.stack().canUndo());
    EXPECT_EQ(p.sides[0]->getSegmentsCount(), 2u);

    // The integer form writes every selected side.
    p.sides[0]->setLocked(false);
    // Side 0 is still selected from before, so adding side 1 makes two. The value is passed as an
    // int, which picks the integer form of the call, while 2.0f above picks the one for floats.
    p.project->getSelection()->selectProduct(CObjPointer<CProduct>(p.sides[1].get()));
    EXPECT_TRUE(p.commands->setRoofSegmentProperty(EPropertyKey(122), 1, int(EST_Hole)));
    EXPECT_EQ(p.sides[0]->getAttributes()[1].type, EST_Hole);
    EXPECT_EQ(p.sides[1]->getAttributes()[1].type, EST_Hole);
}

// Takes an insertion and a removal through undo and redo and compares whole documents each time.
// Attributes and materials are stored per segment, so both have to move when segments are added or
// taken out beneath others.
TEST(RoofSegmentCommands, insertedAndRemovedSegmentsComeBackWithTheirAttributes) {
    RoofSidesProject p;
    CRoofSide* side = p.sides[0].get();
    CRoofSideAttributes added;
    added.type = EST_Gable;
    added.height = 0.7f;
    added.thickness = 0.3f;
    added.overhang = 0.25f;
    // The top segment wears its own outer material, which must stay with it.
    const std::string own = "{a6f3e02a-d7d8-0f41-8aa3-8ef13c2b3b5d}";
    // A side has five material slots per segment, so slot 5 is the first one of segment 1, the top
    // of the two.
    side->setMaterialNameAt(5, own);
    const std::string before = documentOf(*p.project);
    ASSERT_TRUE(p.commands->insertRoofSegment(p.sides[0], 1, added));
    p.endPass();
    EXPECT_STREQ(p.stack().undoActionName(), "Insert Roof Segment");
    const std::string inserted = documentOf(*p.project);
    p.stack().undo();
    EXPECT_EQ(firstDifference(documentOf(*p.project), before), "");
    p.stack().redo();
    ASSERT_EQ(side->getSegmentsCount(), 3u);
    EXPECT_EQ(side->getAttributes()[1].type, EST_Gable);
    EXPECT_FLOAT_EQ(side->getAttributes()[1].thickness, 0.3f);
    EXPECT_EQ(side->getMaterialNamesCount(), 15u);
    // Three segments make 15 slots. The old top segment moved from index 1 to 2, so its first slot
    // went from 5 to 10.
    EXPECT_EQ(side->getMaterialNameAt(10), own) << "the top segment's materials moved up with it";
    EXPECT_EQ(firstDifference(documentOf(*p.project), inserted), "");

    // The removed segment's own material comes back with it.
    side->setMaterialNameAt(5, own);
    p.endPass();
    p.stack().removeAllActions();
    // The inserted segment at index 1 now wears the material as well, in slot 5. This state is the
    // one that undoing the removal must bring back.
    const std::string dressed = documentOf(*p.project);
    ASSERT_TRUE(p.commands->removeRoofSegment(p.sides[0], 1));
    p.endPass();
    EXPECT_STREQ(p.stack().undoActionName(), "Remove Roof Segment");
    EXPECT_EQ(RoofSidesProject::heightsOf(side), (std::vector<float>{3.0f, 1.0f}));
    // Removing segment 1 takes its five slots away, and the top segment's first slot comes down
    // from 10 to 5. The name found here is therefore the top segment's and not that of the removed
    // one.
    EXPECT_EQ(side->getMaterialNameAt(5), own);
    p.stack().undo();
    EXPECT_EQ(firstDifference(documentOf(*p.project), dressed), "") << "the removed segment goes back whole";
    p.stack().redo();
    EXPECT_EQ(side->getSegmentsCount(), 2u);
    EXPECT_EQ(side->getMaterialNamesCount(), 10u);
    EXPECT_EQ(side->getMaterialNameAt(5), own);
}

// Each row gives the heights before and after an operation and the segment selected at the end. A
// split of 3 makes two of 1.5. Half of 0.01 would be 0.005, below the limit, so the height is kept
// and appears twice. Removing the lowest of 3 and 1 leaves one segment of 4, so the total height
// stays the same, whereas removing the top lowers the roof.
TEST(RoofSegmentController, splittingHalvesTheSegmentUnlessTheHalfIsTooLowAndRemovingMergesIntoTheOneAbove) {
    struct Case {
        const char* what;
        std::vector<float> heights;
        UIController::ERoofSideSegmentOperation operation;
        int index;
        std::vector<float> after;
        int selected;
    };
    const Case cases[] = {
        {"split, new part above", {3.0f, 1.0f}, UIController::ERSSO_SplitNewAbove, 0, {1.5f, 1.5f, 1.0f}, 1},
        {"split, new part below", {3.0f, 1.0f}, UIController::ERSSO_SplitNewBelow, 0, {1.5f, 1.5f, 1.0f}, 0},
        {"a half below 0.0095 duplicates", {0.01f, 1.0f}, UIController::ERSSO_SplitNewAbove, 0, {0.01f, 0.01f, 1.0f}, 1},
        {"remove: the one above grows", {3.0f, 1.0f}, UIController::ERSSO_Remove, 0, {4.0f}, 0},
        {"remove the top: nothing merges", {3.0f, 1.0f, 2.0f}, UIController::ERSSO_Remove, 2, {3.0f, 1.0f}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RoofSidesProject p(c.heights);
        CRoofSide* side = p.only(0);
        p.project->getSelection()->setSelRoofSideSegment(side, unsigned(c.index));
        const std::string before = documentOf(*p.project);
        ASSERT_TRUE(p.controller->performRoofSideSegmentOperation(c.operation, c.index));
        EXPECT_EQ(RoofSidesProject::heightsOf(side), c.after);
        // After a split the new part is selected: index 1 when it was made above segment 0, index
        // 0 when it was made below. After the top segment is removed the selection falls to the
        // one beneath it.
        EXPECT_EQ(p.project->getSelection()->getSelRoofSideSegment(side, -1), c.selected);
        if (c.operation == UIController::ERSSO_SplitNewAbove) {
            // The overhang belongs to the lower edge of the side, so whichever part ends up lowest
            // carries the 0.5 and the one above it gets 0.
            EXPECT_FLOAT_EQ(side->getAttributes()[0].overhang, 0.5f);
            EXPECT_FLOAT_EQ(side->getAttributes()[1].overhang, 0.0f) << "the upper part has none";
        } else if (c.operation == UIController::ERSSO_SplitNewBelow) {
            EXPECT_FLOAT_EQ(side->getAttributes()[0].overhang, 0.5f) << "the lower part keeps it";
            EXPECT_FLOAT_EQ(side->getAttributes()[1].overhang, 0.0f);
        } else if (c.index == 0) {
            // The segment that moved down had no overhang of its own and takes over the 0.5, so
            // the lower edge stays where it was.
            EXPECT_FLOAT_EQ(side->getAttributes()[0].overhang, 0.5f) << "the removed one's overhang";
        }
        // The number of steps is not checked here, just that undoing them all restores the
        // document.
        p.undoSteps();
        EXPECT_EQ(firstDifference(documentOf(*p.project), before), "");
    }
}

// Tries the controller with one obstacle at a time and clears it again before the next, so each
// refusal has a cause of its own.
TEST(RoofSegmentController, refusedOperationsChangeNothing) {
    RoofSidesProject single({2.0f});
    CRoofSide* side = single.only(0);
    const std::string before = documentOf(*single.project);
    // A side keeps one segment: the refused removal must not grow anything either.
    EXPECT_FALSE(single.controller->performRoofSideSegmentOperation(UIController::ERSSO_Remove, 0));
    // With a single segment the valid index is 0, so 1 and -1 lie just outside the range at either
    // end.
    EXPECT_FALSE(single.controller->performRoofSideSegmentOperation(UIController::ERSSO_SplitNewAbove, 1));
    EXPECT_FALSE(single.controller->performRoofSideSegmentOperation(UIController::ERSSO_SplitNewAbove, -1));
    single.controller->m_readOnly = true;
    EXPECT_FALSE(single.controller->performRoofSideSegmentOperation(UIController::ERSSO_SplitNewAbove, 0));
    single.controller->m_readOnly = false;
    side->setLocked(true);
    EXPECT_FALSE(single.controller->performRoofSideSegmentOperation(UIController::ERSSO_SplitNewAbove, 0));
    side->setLocked(false);
    // The first side is still selected, and unlocked again, so it is the second selected side that
    // makes the operation refuse.
    single.project->getSelection()->selectProduct(CObjPointer<CProduct>(single.sides[1].get()));
    EXPECT_FALSE(single.controller->performRoofSideSegmentOperation(UIController::ERSSO_SplitNewAbove, 0))
        << "two sides selected";
    single.endPass();
    EXPECT_FALSE(single.stack().canUndo());
    EXPECT_EQ(firstDifference(documentOf(*single.project), before), "");
}

// The sides form a ring in the order of the roof's products. With three of them, left of index 0
// is index 2, and going right from there returns to index 0.
TEST(RoofSegmentController, theSideAndSegmentSelectionMovesRoundTheRoof) {
    RoofSidesProject p;
    CSelection* selection = p.project->getSelection();
    p.only(0);
    selection->setSelRoofSideSegment(p.sides[0].get(), 1);
    // The selected part is remembered before the move, because the neighbour must end up with the
    // same part selected rather than as a whole.
    const int part = selection->getSelProductPart(p.sides[0].get());
    EXPECT_TRUE(p.controller->selectLeftRoofSide());
    EXPECT_TRUE(selection->isSelectedProduct(p.sides[2].get())) << "left of the first is the last";
    EXPECT_EQ(selection->selectionCount(), 1);
    EXPECT_EQ(selection->getSelProductPart(p.sides[2].get()), part) << "the same part";
    EXPECT_TRUE(p.controller->selectRightRoofSide());
    EXPECT_TRUE(selection->isSelectedProduct(p.sides[0].get()));

    p.controller->selectRoofSideSegment(-4);
    // Segment 1 was selected before, so 0 shows that the request was brought to the lowest segment
    // and not ignored.
    EXPECT_EQ(selection->getSelRoofSideSegment(p.sides[0].get(), -1), 0);

    // A side outside a roof has no neighbours: nothing changes, but the interface still refreshes.
    CObjPointer<CRoofSide> loose = CRoofSide::create(p.ground, false);
    // The side's parent is the storey and not a roof, so there is no ring in which a neighbour
    // could be found.
    p.ground->addProduct(loose.get());
    p.only(0);
    selection->deselectAll();
    selection->selectProduct(CObjPointer<CProduct>(loose.get()));
    const int updates = p.controller->m_updates;
    EXPECT_FALSE(p.controller->selectLeftRoofSide());
    EXPECT_TRUE(selection->isSelectedProduct(loose.get()));
    // The return value reports that nothing moved, yet the counter rises by one. Code that relies
    // on a refresh after each request depends on this even when the request fails.
    EXPECT_EQ(p.controller->m_updates, updates + 1);
    p.endPass();
    EXPECT_FALSE(p.stack().canUndo()) << "selecting records nothing";
}

} // namespace
} // namespace quillotest
