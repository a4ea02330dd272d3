/*
 * Runs the plan tools that insert floors, ceilings, slab openings, roofs and blocks, drawn as a
 * contour or dragged as a rectangle, and checks what reaches the model. Apart from the first test,
 * which only creates tools and asks for their properties, a test builds a SlabToolProject for a
 * tool number, plays the gesture and then inspects products, storeys, selection or the undo stack.
 * Where undo is checked against saved text, that text has to be taken before the gesture, because
 * it is compared with the state after undoing.
 */
#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Events/CTappingEventArgs.h"
#include "Core/Commands/Events/EKeyModifiers.h"
#include "Core/Commands/Events/EVirtualKeyCodes.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Geometry/CPathBasedBlock.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Tools2D/CInputHandlerView2DCreateContourProduct.h"
#include "Core/Tools2D/CInputHandlerView2DCreateRectProduct.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWall.h"
#include "Tests/View2D/PlanToolProject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace quillotest {
namespace {

using ContourTool = CInputHandlerView2DCreateContourProduct;

using SlabToolProject = PlanToolProject;

// Four units wide and three deep, so the area is 12, which the slab checks below rely on. The
// first corner is not repeated at the end; code that needs a closed loop wraps the index itself.
const std::vector<CXPoint> kSquare = {{0, 0}, {0, 3}, {4, 3}, {4, 0}};

TEST(CInputHandlerView2DCreateContourProduct, eachNumberGivesItsCursorUndoNameAndHelpPage) {
    const struct {
        // Each kind owns four consecutive numbers starting here: the first two draw a contour, the
        // last two a rectangle. For the floor, 8 and 9 are contour tools, 10 and 11 rectangle
        // tools.
        int first;
        ECursorType cursor;
        const char* name;
        const char* contourPage;
        const char* rectPage;
    } kinds[] = {
        {8, ECursorType(20), "Insert Floor", "tool_floor", "tool_floor_rect"},
        {12, ECursorType(19), "Insert Ceiling", "tool_ceiling", "tool_ceiling_rect"},
        {16, ECursorType(21), "Insert Floor+Ceiling", "tool_floor_and_ceiling", "tool_floor_and_ceiling_rect"},
        {20, ECursorType(22), "Insert Slab Opening", "tool_slab_opening", "tool_slab_opening_rect"},
        {24, ECursorType(33), "Insert Roof", "tool_custom_roof", "tool_roof_rect"},
        {28, ECursorType(34), "Insert Block", "tool_block", "tool_block_rect"},
    };
    // Declared first, so it is built before the project and the view and destroyed after both.
    GlobalsWithRoots globals;
    CommandsTestProject p;
    CView2DBaseResourcer view(p.project.get(), nullptr);
    for (const auto& kind : kinds) {
        for (int offset = 0; offset < 4; ++offset) {
            const int number = kind.first + offset;
            // The handler comes back as a raw pointer and the unique_ptr takes it over, so each of
            // the 24 tools is gone before the next is made.
            std::unique_ptr<CInputHandler> tool(view.createInputHandler(E2DTool(number)));
            ASSERT_TRUE(tool) << number;
            const bool rect = offset >= 2;
            // The class is the real test of the split: a rectangle tool must be a
            // CInputHandlerView2DCreateRectProduct and a contour tool must not be one.
            EXPECT_EQ(dynamic_cast<CInputHandlerView2DCreateRectProduct*>(tool.get()) != nullptr, rect) << number;
            EXPECT_EQ(tool->getCursor(nullptr), kind.cursor) << number;
            EXPECT_STREQ(ContourTool::actionNameOf(number), kind.name) << number;
            EXPECT_EQ(tool->getHelpInstructorStringID(), rect ? kind.rectPage : kind.contourPage) << number;
            EXPECT_FALSE(tool->getHelpString().empty()) << number;
        }
    }
    // 7 and 32 are the direct neighbours of the range 8 to 31 covered by the table (28 + 3 = 31),
    // so they catch a range check that is off by one.
    EXPECT_EQ(ContourTool::cursorOf(7), ECT_Arrow);
    EXPECT_EQ(ContourTool::cursorOf(32), ECT_Arrow);
    // The name is an empty string and not null; EXPECT_STREQ tells the two apart.
    EXPECT_STREQ(ContourTool::actionNameOf(32), "");
    // The help lookup reaches further than the table: 54 has a page of its own although it belongs
    // to none of the six kinds.
    EXPECT_EQ(ContourTool::helpPageOf(54), "tool_create_niche");
}

TEST(CInputHandlerView2DCreateContourProduct, aFloorAndCeilingIsOneStepTheCeilingAtTheStoreyHeight) {
    const struct {
        const char* name;
        E2DTool number;
    } cases[] = {{"by contour", E2DTool(16)}, {"by rectangle", E2DTool(18)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SlabToolProject f(c.number);
        // The ceiling is expected at exactly this height, the floor at zero.
        const float height = f.ground->getMyStoreyHeight();
        const std::string before = f.saved();
        // 16 is the contour form and 18 = 16 + 2 the rectangle form. Both outline the same 4 by 3
        // area, so the checks that follow hold for either gesture.
        if (c.number == 16)
            f.contour(kSquare);
        else
            f.dragRect({0, 0}, {4, 3});
        const std::vector<CRoomSlab*> slabs = f.slabs();
        ASSERT_EQ(slabs.size(), 2u);
        int floors = 0, ceilings = 0;
        // The order of the two slabs is not assumed. They are told apart by type and counted, so
        // two floors would fail even though the total is right.
        for (CRoomSlab* slab : slabs) {
            EXPECT_NEAR(slab->getContourTriangulatedArea(), 12.0, 1e-3);
            if (slab->getSlabType() == ERST_Ceiling) {
                ++ceilings;
                EXPECT_NEAR(slab->getLocation().z, height, 1e-5f);
            } else {
                ++floors;
                EXPECT_NEAR(slab->getLocation().z, 0.0f, 1e-5f);
            }
            EXPECT_TRUE(f.project->getSelection()->isSelectedProduct(slab));
        }
        EXPECT_EQ(floors, 1);
        EXPECT_EQ(ceilings, 1);
        EXPECT_FALSE(f.project->isOperationInProgress());
        // A level above zero would mean the tool had left its undo group open after the gesture.
        EXPECT_EQ(f.stack().groupingLevel(), 0u);
        ASSERT_TRUE(f.stack().canUndo());
        EXPECT_STREQ(f.stack().undoActionName(), "Insert Floor+Ceiling");
        const std::string after = f.saved();
        f.stack().undo();
        EXPECT_TRUE(f.slabs().empty());
        // Comparing inside EXPECT_TRUE keeps a failure from printing both complete saved strings,
        // which EXPECT_EQ would do.
        EXPECT_TRUE(f.saved() == before);
        // Two slabs were made, yet a single undo has to empty the stack; a step per slab would
        // leave one behind here.
        EXPECT_FALSE(f.stack().canUndo()) << "one step";
        f.stack().redo();
        EXPECT_EQ(f.slabs().size(), 2u);
        EXPECT_TRUE(f.saved() == after);
    }
}

// The ceiling tools used to keep nothing: only a floor's area counted.
TEST(CInputHandlerView2DCreateContourProduct, aCeilingAloneIsKept) {
    for (E2DTool number : {E2DTool(12), E2DTool(14)}) {
        SlabToolProject f(number);
        if (number == 12)
            f.contour(kSquare);
        else
            f.dragRect({0, 0}, {4, 3});
        const std::vector<CRoomSlab*> slabs = f.slabs();
        // Stops the test before slabs[0] is read from an empty list.
        ASSERT_EQ(slabs.size(), 1u) << number;
        EXPECT_EQ(slabs[0]->getSlabType(), ERST_Ceiling);
        EXPECT_STREQ(f.stack().undoActionName(), "Insert Ceiling");
    }
}

TEST(CInputHandlerView2DCreateContourProduct, eachKindMakesItsProduct) {
    SlabToolProject opening(E2DTool(20));
    opening.contour(kSquare);
    ASSERT_EQ(SlabToolProject::productsOf<CSlabOpening>(opening.ground).size(), 1u);
    // Like a ceiling, an opening sits at the top of its storey and not at floor level.
    EXPECT_NEAR(SlabToolProject::productsOf<CSlabOpening>(opening.ground)[0]->getLocation().z,
                opening.ground->getMyStoreyHeight(), 1e-5f);
    // 30 = 28 + 2 is the rectangle form of the block tool. The drag from (1, 1) to (2, 3) spans 1
    // by 2, hence the area of 2 below.
    SlabToolProject block(E2DTool(30));
    block.dragRect({1, 1}, {2, 3});
    const auto blocks = SlabToolProject::productsOf<CPathBasedBlock>(block.ground);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_NEAR(blocks[0]->calculateArea(), 2.0, 1e-3);
    EXPECT_STREQ(block.stack().undoActionName(), "Insert Block");
}

// Drawings without an area leave nothing, not even an undo step.
TEST(CInputHandlerView2DCreateContourProduct, contoursAndRectanglesWithoutAreaMakeNothing) {
    const struct {
        const char* name;
        E2DTool number;
        // Decides the gesture: a filled list is clicked as a contour, an empty one means the
        // rectangle is dragged instead.
        std::vector<CXPoint> contour;
        // The thin rectangles do have a little area, 0.005 × 3 = 0.015 for the first, and still
        // must make nothing. A check for an area of exactly zero would let them through.
        CXRect rect;
    } cases[] = {
        {"a floor of two points", E2DTool(8), {{0, 0}, {4, 0}}, {}},
        {"a roof of two points", E2DTool(24), {{0, 0}, {4, 0}}, {}},
        {"a block on one line", E2DTool(28), {{0, 0}, {2, 0}, {4, 0}}, {}},
        {"a floor clicked on one spot", E2DTool(8), {{1, 1}, {1, 1}, {1, 1}}, {}},
        {"a rectangle 0.005 wide", E2DTool(10), {}, {0, 0, 0.005f, 3}},
        {"a roof rectangle 0.005 high", E2DTool(26), {}, {0, 0, 4, 0.005f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SlabToolProject f(c.number);
        // Counts products of whatever type on the storey, so a leftover of an unexpected kind is
        // noticed too.
        const size_t productsBefore = f.ground->getProducts().size();
        const std::string before = f.saved();
        if (!c.contour.empty())
            f.contour(c.contour);
        else
            f.dragRect(c.rect.origin, CXPoint(c.rect.getMaxX(), c.rect.getMaxY()));
        EXPECT_EQ(f.ground->getProducts().size(), productsBefore);
        EXPECT_FALSE(f.stack().canUndo());
        EXPECT_EQ(f.stack().groupingLevel(), 0u);
        EXPECT_FALSE(f.project->isOperationInProgress());
        EXPECT_TRUE(f.project->getSelection()->isSelectionEmpty());
        EXPECT_FALSE(f.tool->isActive());
        EXPECT_EQ(f.controller->m_roofAssistantOffers, 0) << "nothing kept, nothing offered";
        EXPECT_TRUE(f.saved() == before);
    }
}

TEST(CInputHandlerView2DCreateContourProduct, aRoofOverTheTopStoreysWallsGoesToANewCurrentStorey) {
    for (E2DTool number : {E2DTool(24), E2DTool(26)}) {
        SCOPED_TRACE(number);
        SlabToolProject f(number);
        // The modulo closes the loop: for i = 3 the wall runs from the last corner back to corner
        // 0. Without it the walls would enclose no room.
        for (size_t i = 0; i < kSquare.size(); ++i)
            f.addWall(kSquare[i], kSquare[(i + 1) % kSquare.size()]);
        // The ground storey has to be the top one at this point, otherwise no new storey would be
        // needed for the roof.
        ASSERT_EQ(f.storeyCount(), 1u);
        const std::string before = f.saved();
        // The refresh gave the walls' room its floor and ceiling: not part of the gesture.
        f.endPass();
        f.stack().removeAllActions();
        // The outline overhangs the walls by 0.5 on every side, so it measures 5 by 4, the area of
        // 20 checked below.
        if (number == 24)
            f.contour({{-0.5f, -0.5f}, {-0.5f, 3.5f}, {4.5f, 3.5f}, {4.5f, -0.5f}});
        else
            f.dragRect({-0.5f, -0.5f}, {4.5f, 3.5f});
        ASSERT_EQ(f.storeyCount(), 2u) << "a storey was made above";
        CBuildingStorey* above = f.ground->getBuildingStoreyAboveThis();
        ASSERT_NE(above, nullptr);
        EXPECT_EQ(f.project->getCurrentBuildingStorey(), above);
        const auto roofs = SlabToolProject::productsOf<CRoof>(above);
        ASSERT_EQ(roofs.size(), 1u);
        EXPECT_TRUE(roofs[0]->isCustom());
        EXPECT_NEAR(roofs[0]->getCustomRoofArea(), 20.0, 1e-3);
        // The roof must not appear on the storey it was drawn over as well.
        EXPECT_TRUE(SlabToolProject::productsOf<CRoof>(f.ground).empty());
        EXPECT_TRUE(f.project->getSelection()->isSelectedProduct(roofs[0]));
        EXPECT_EQ(f.stack().groupingLevel(), 0u);
        EXPECT_STREQ(f.stack().undoActionName(), "Insert Roof");
        EXPECT_EQ(f.controller->m_roofAssistantOffers, 1) << "the kept roof is offered to the assistant";
        f.stack().undo();
        EXPECT_EQ(f.storeyCount(), 1u) << "one step takes the storey back too";
        EXPECT_TRUE(f.saved() == before);
    }
}

TEST(CInputHandlerView2DCreateContourProduct, aRoofBesideTheWallsStaysOnTheStorey) {
    SlabToolProject f(E2DTool(26));
    for (size_t i = 0; i < kSquare.size(); ++i)
        f.addWall(kSquare[i], kSquare[(i + 1) % kSquare.size()]);
    // The walls span 0 to 4 and 0 to 3, so this rectangle is clear of them. Only the position
    // differs from the case where tool 26 adds a storey.
    f.dragRect({10, 10}, {14, 13});
    EXPECT_EQ(f.storeyCount(), 1u);
    EXPECT_EQ(f.project->getCurrentBuildingStorey(), f.ground);
    EXPECT_EQ(SlabToolProject::productsOf<CRoof>(f.ground).size(), 1u);
}

TEST(CInputHandlerView2DCreateContourProduct, escapeEndsWithTheCommittedPointsAndNothingStartsReadOnly) {
    SlabToolProject f(E2DTool(9));
    for (const CXPoint& corner : kSquare)
        f.click(corner);
    // Adds a floating fifth point below the square. If Escape kept it, the triangle of base 4 and
    // height 2 would raise the area from 12 to 16.
    f.moveTo({2, -2});
    CKeyEventArgs escape;
    escape.keyCode = EVK_Escape;
    escape.kind = CKeyEventArgs::K_Down;
    EXPECT_TRUE(f.tool->keyDown(escape));
    f.endPass();
    ASSERT_EQ(f.slabs().size(), 1u);
    EXPECT_NEAR(f.slabs()[0]->getContourTriangulatedArea(), 12.0, 1e-3) << "the floating point went";
    EXPECT_TRUE(f.tool->isDone()) << "tool 9 is one-shot";

    SlabToolProject readOnly(E2DTool(8));
    // Set before the first click, because the refusal is expected right there: one click ends the
    // tool and leaves neither a slab nor an open undo group.
    readOnly.controller->m_readOnly = true;
    readOnly.click({0, 0});
    EXPECT_TRUE(readOnly.tool->isDone());
    EXPECT_TRUE(readOnly.slabs().empty());
    EXPECT_EQ(readOnly.stack().groupingLevel(), 0u);
}

} // namespace
} // namespace quillotest
