// The elevation's selection tool: a click selects what lies on the shown side, a further click on
// the selection walks down to the host below, Shift adds and removes, and a double click on empty
// space leaves the host for the storey.
#include "Core/Elevation/CInputHandlerView2DPanelHostSelection.h"

#include "Core/Commands/CSelection.h"
#include "Core/Commands/CTappingEventArgs.h"
#include "Core/Commands/EKeyModifiers.h"

#include "Tests/Elevation/ElevationFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace quillotest {
namespace {

// The window of the fixture spans draw x 2.5 .. 3.5 and y 1 .. 2.2 on side 1.
struct SelectionTool : ThreeWallsInElevation {
    SelectionTool() {
        show(1);
        tool.reset(dynamic_cast<CInputHandlerView2DPanelHostSelection*>(view->createInputHandler(E2DT_Selection)));
    }
    static CPointerEventArgs mouse(CXPoint at, uint32_t kind, uint32_t modifiers) {
        CPointerEventArgs args;
        args.device = EPD_Mouse;
        args.primary = true;
        args.position = at;
        args.updateKind = kind;
        args.modifiers = modifiers;
        return args;
    }
    void click(CXPoint drawn, uint32_t modifiers = EKM_Command) {
        const CXPoint at = view->transformPoint(drawn);
        tool->pointerPressed(mouse(at, CPointerEventArgs::UK_LeftPressed, modifiers));
        tool->pointerReleased(mouse(at, CPointerEventArgs::UK_LeftReleased, modifiers));
        // A click held back for a double click is decided by the periodic event.
        if (tool->getPickState() == CInputHandlerView2DSelectionBase::EPS_WaitingAfterPress)
            tool->periodic();
    }
    bool doubleClick(CXPoint drawn) {
        CTappingEventArgs tap;
        tap.device = EPD_Mouse;
        tap.position = view->transformPoint(drawn);
        tap.tapKind = CTappingEventArgs::TK_DoubleTapped;
        return tool->doubleTapped(tap);
    }
    bool only(const CProduct* product) const {
        const CSelection* selection = project.getSelection();
        return selection->selectionCount() == 1 && selection->isSelectedProduct(product);
    }
    std::unique_ptr<CInputHandlerView2DPanelHostSelection> tool;
};

TEST(PanelHostSelectionTool, clicksSelectTheWindowThenTheWallBelowAndShiftToggles) {
    for (int side : {1, 0}) {
        SCOPED_TRACE(side);
        SelectionTool f;
        f.show(side);
        ASSERT_NE(f.tool, nullptr);
        EXPECT_EQ(f.tool->getHelpInstructorStringID(), "tool_elevation_select");
        const CXPoint onWindow(3.0f, 1.6f);
        f.click(onWindow);
        EXPECT_TRUE(f.only(f.window.get()));
        EXPECT_NE(f.tool->getHelpString(), "tool_EV_select_opening_helpstr");
        f.click(onWindow);
        EXPECT_TRUE(f.only(f.middle.get())) << "a further click selects the wall below";
        f.click(onWindow);
        EXPECT_TRUE(f.only(f.window.get())) << "and then the window again";
        EXPECT_EQ(f.tool->getPickState(), CInputHandlerView2DSelectionBase::EPS_Idle);

        f.click(CXPoint(5.0f, 0.5f), EKM_Command | EKM_Shift);
        EXPECT_EQ(f.project.getSelection()->selectionCount(), 2) << "Shift adds the wall";
        f.click(onWindow, EKM_Command | EKM_Shift);
        EXPECT_TRUE(f.only(f.middle.get())) << "Shift removes the window";
    }
}

TEST(PanelHostSelectionTool, aDoubleClickOnEmptySpaceLeavesTheHostForTheStorey) {
    SelectionTool f;
    f.click(CXPoint(3.0f, 1.6f));
    ASSERT_TRUE(f.only(f.window.get()));
    const size_t before = f.undo.count();
    EXPECT_TRUE(f.doubleClick(CXPoint(3.0f, 40.0f)));
    EXPECT_EQ(f.context->getInspectedProduct(), f.storey) << "the storey is shown";
    EXPECT_TRUE(f.project.getSelection()->isSelectionEmpty());
    EXPECT_GT(f.undo.count(), before) << "the change is recorded";
    f.undo.undoAll();
    EXPECT_EQ(f.context->getInspectedProduct(), f.middle.get()) << "undone, the wall is shown again";
}

TEST(PanelHostSelectionTool, aDoubleClickOnTheHostsFaceSelectsTheHostOnThatSide) {
    SelectionTool f;
    EXPECT_TRUE(f.doubleClick(CXPoint(5.0f, 0.5f)));
    EXPECT_TRUE(f.only(f.middle.get()));
    EXPECT_EQ(f.project.getSelection()->getSelProductPart(f.middle.get()), 1);
    EXPECT_EQ(f.context->getInspectedProduct(), f.middle.get()) << "the host stays";
}

} // namespace
} // namespace quillotest
