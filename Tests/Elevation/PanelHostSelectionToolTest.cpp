// The elevation's selection tool: a click selects what lies on the shown side, a further click on
// the selection walks down to the host below, Shift adds and removes, and a double click on empty
// space leaves the host for the storey.
#include "Core/Elevation/CInputHandlerView2DPanelHostSelection.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Events/CTappingEventArgs.h"
#include "Core/Commands/Events/EKeyModifiers.h"
#include "Core/Rooms/CRoofSide.h"

#include "Tests/Elevation/ElevationFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace quillotest {
namespace {

// The window of the fixture spans draw x 2.5 .. 3.5 and y 1 .. 2.2 on side 1.
struct SelectionTool : ThreeWallsInElevation {
    // Side 1 is shown before the handler is asked for, so the tool starts on the wall facing the
    // viewer. The cast yields null if the view hands out another handler type, and the first test
    // asserts against that before it uses the tool.
    SelectionTool() {
        show(1);
        tool.reset(dynamic_cast<CInputHandlerView2DPanelHostSelection*>(view->createInputHandler(E2DT_Selection)));
    }
    // The position goes into the event untouched, so callers pass view coordinates, already
    // converted with transformPoint().
    static CPointerEventArgs mouse(CXPoint at, uint32_t kind, uint32_t modifiers) {
        CPointerEventArgs args;
        args.device = EPD_Mouse;
        args.primary = true;
        args.position = at;
        args.updateKind = kind;
        args.modifiers = modifiers;
        return args;
    }
    // Takes a point in the wall's draw space and converts it once, so press and release land on
    // the same spot and nothing in between can count as a drag.
    void click(CXPoint drawn, uint32_t modifiers = EKM_Command) {
        const CXPoint at = view->transformPoint(drawn);
        tool->pointerPressed(mouse(at, CPointerEventArgs::UK_LeftPressed, modifiers));
        tool->pointerReleased(mouse(at, CPointerEventArgs::UK_LeftReleased, modifiers));
        // A click held back for a double click is decided by the periodic event.
        if (tool->getPickState() == CInputHandlerView2DSelectionBase::EPS_WaitingAfterPress)
            tool->periodic();
    }
    // Sends the tap event alone, without the presses and releases that go before it in a real
    // double click. The result is the tool's own answer whether it handled the tap.
    bool doubleClick(CXPoint drawn) {
        CTappingEventArgs tap;
        tap.device = EPD_Mouse;
        tap.position = view->transformPoint(drawn);
        tap.tapKind = CTappingEventArgs::TK_DoubleTapped;
        return tool->doubleTapped(tap);
    }
    // Both halves matter: the count alone would accept a different product, and membership alone
    // would accept a larger selection.
    bool only(const CProduct* product) const {
        const CSelection* selection = project.getSelection();
        return selection->selectionCount() == 1 && selection->isSelectedProduct(product);
    }
    std::unique_ptr<CInputHandlerView2DPanelHostSelection> tool;
};

TEST(PanelHostSelectionTool, clicksSelectTheWindowThenTheWallBelowAndShiftToggles) {
    // Two storey settings times two sides give four runs.
    for (const bool storeyAbove : {false, true})
    for (int side : {1, 0}) {
        SCOPED_TRACE(testing::Message() << "side " << side << (storeyAbove ? ", a storey above" : ""));
        // A new fixture for each run keeps the selection and the pick state of one run out of the
        // next.
        SelectionTool f;
        if (storeyAbove) {
            ASSERT_TRUE(f.commands()->insertStoreyAboveSpecified(f.storey, false, false));
        }
        // The tool was created while side 1 was shown, so the side 0 runs also check that it
        // follows a side switched afterwards.
        f.show(side);
        ASSERT_NE(f.tool, nullptr);
        EXPECT_EQ(f.tool->getHelpInstructorStringID(), "tool_elevation_select");
        // The centre of the window: x halfway between 2.5 and 3.5, y halfway between 1 and 2.2.
        const CXPoint onWindow(3.0f, 1.6f);
        f.click(onWindow);
        EXPECT_TRUE(f.only(f.window.get()));
        EXPECT_NE(f.tool->getHelpString(), "tool_EV_select_opening_helpstr");
        f.click(onWindow);
        EXPECT_TRUE(f.only(f.middle.get())) << "a further click selects the wall below";
        // Two products lie under this point, so the third click wraps round to the first one.
        f.click(onWindow);
        EXPECT_TRUE(f.only(f.window.get())) << "and then the window again";
        // click() calls periodic() just when the tool is waiting after a press, so idle here means
        // that no decision is still pending.
        EXPECT_EQ(f.tool->getPickState(), CInputHandlerView2DSelectionBase::EPS_Idle);

        // This point is right of the window (5.0 against 3.5) and below its lower edge (0.5
        // against 1), so it hits bare wall. The window is still selected from the click before,
        // which makes two.
        f.click(CXPoint(5.0f, 0.5f), EKM_Command | EKM_Shift);
        EXPECT_EQ(f.project.getSelection()->selectionCount(), 2) << "Shift adds the wall";
        // The window is already selected here. Without Shift this click would walk down to the
        // wall; with Shift it has to take the window out and leave the wall.
        f.click(onWindow, EKM_Command | EKM_Shift);
        EXPECT_TRUE(f.only(f.middle.get())) << "Shift removes the window";
    }
}

TEST(PanelHostSelectionTool, theContextMenuOffersTheProductBelowAndSelectsIt) {
    SelectionTool f;
    const CXPoint onWindow(3.0f, 1.6f);
    // The menu calls are made on the tool directly and take view coordinates, so the conversion
    // that click() does is done here by hand.
    const CXPoint at = f.view->transformPoint(onWindow);
    EXPECT_FALSE(f.tool->canProcessCyclicPickFromMenu(at, EPD_Mouse, true)) << "nothing selected";
    f.click(onWindow);
    ASSERT_TRUE(f.only(f.window.get()));
    // This call and the next differ just in the last argument. With the same point and the same
    // selection, true accepts the wall as the product below and false refuses it.
    EXPECT_TRUE(f.tool->canProcessCyclicPickFromMenu(at, EPD_Mouse, true)) << "the wall lies below";
    EXPECT_FALSE(f.tool->canProcessCyclicPickFromMenu(at, EPD_Mouse, false)) << "and it is a wall";
    EXPECT_TRUE(f.only(f.window.get())) << "asking selects nothing";
    f.tool->processCyclicPickFromMenu(at, EPD_Mouse);
    EXPECT_TRUE(f.only(f.middle.get()));
}

TEST(PanelHostSelectionTool, aDoubleClickOnEmptySpaceLeavesTheHostForTheStorey) {
    SelectionTool f;
    // Something must be selected first, or the empty selection checked below would prove nothing.
    f.click(CXPoint(3.0f, 1.6f));
    ASSERT_TRUE(f.only(f.window.get()));
    // Taken after the click, so whatever selecting the window recorded is not mistaken for the
    // step of the double click.
    const size_t before = f.undo.count();
    EXPECT_TRUE(f.doubleClick(CXPoint(3.0f, 40.0f)));
    EXPECT_EQ(f.context->getInspectedProduct(), f.storey) << "the storey is shown";
    EXPECT_TRUE(f.project.getSelection()->isSelectionEmpty());
    EXPECT_GT(f.undo.count(), before) << "the change is recorded";
    f.undo.undoAll();
    EXPECT_EQ(f.context->getInspectedProduct(), f.middle.get()) << "undone, the wall is shown again";
}

TEST(PanelHostSelectionTool, aDoubleClickOnTheHostsFaceSelectsTheHostOnThatSide) {
    // Nothing is clicked beforehand, so the selection found below comes from the double click
    // itself.
    SelectionTool f;
    EXPECT_TRUE(f.doubleClick(CXPoint(5.0f, 0.5f)));
    EXPECT_TRUE(f.only(f.middle.get()));
    // The selected part is 1, the side that the fixture shows, not just the wall as a whole.
    EXPECT_EQ(f.project.getSelection()->getSelProductPart(f.middle.get()), 1);
    EXPECT_EQ(f.context->getInspectedProduct(), f.middle.get()) << "the host stays";
}

TEST(PanelHostSelectionTool, aDoubleClickOnAnotherWallsFaceShowsThatSideAsOneStep) {
    SelectionTool f;
    // The left wall slants away from the viewer beside the shown one: its side 1 faces the viewer.
    const size_t before = f.undo.count();
    EXPECT_TRUE(f.doubleClick(CXPoint(-0.6f, 1.0f)));
    EXPECT_EQ(f.context->getInspectedProduct(), f.left.get()) << "the left wall is shown";
    // The side number was 1 before as well, so it is the inspected product checked above that
    // tells the two walls apart.
    EXPECT_EQ(f.view->getCurrentSide(), 1);
    EXPECT_TRUE(f.only(f.left.get()));
    EXPECT_GT(f.undo.count(), before);
    f.undo.undoAll();
    EXPECT_EQ(f.context->getInspectedProduct(), f.middle.get()) << "undone, the middle wall again";
}

// A roof face standing upright at plan y in front of the shown wall, its +Z towards the viewer.
CRoofFace standingFace(unsigned segment, unsigned kind, float y, const CXRect& outline) {
    CRoofFace face;
    face.segment = segment;
    face.kind = kind;
    // Maps a local point (x, y, z) to (x, y0 - z, y), where y0 is the parameter: the outline's
    // second axis becomes height and local +Z points to negative plan y. With y0 = -2, the outline
    // corner (4, 3.2) lands at (4, -2, 3.2).
    face.transform = Ogre::Matrix4(1, 0, 0, 0, 0, 0, -1, y, 0, 1, 0, 0, 0, 0, 0, 1);
    // Runs round the rectangle from its origin: (1, 3.2), (3, 3.2), (3, 4.2), (1, 4.2) for the
    // first outline used below.
    const CXPoint points[] = {outline.origin, {outline.getMaxX(), outline.origin.y},
                              {outline.getMaxX(), outline.getMaxY()}, {outline.origin.x, outline.getMaxY()}};
    face.contour.add_contour(points, 4, 0);
    return face;
}

TEST(PanelHostSelectionTool, aDoubleClickOnARoofSidesFaceShowsThatFaceAsOneStep) {
    SelectionTool f;
    // Two segments of a roof side in front of the middle wall and above it, their outer surfaces
    // turned to the viewer: segment 0 over draw x 1 .. 3, segment 1 over x 4 .. 5.5.
    CObjPointer<CRoofSide> roof(new CRoofSide(f.storey, true));
    f.storey->addProduct(roof.get());
    roof->setAttributes(CRoofSide::Attributes(2));
    // Each segment gets two faces with the same outline, kind 2 at plan y -2.0 and kind 3 at -2.1,
    // which is 0.1 nearer the viewer. The gap from x 3 to 4 keeps the segments apart, so a click
    // at the centre of one cannot hit the other.
    roof->setFaces({standingFace(0, 2, -2.0f, CXRect(1, 3.2f, 2, 1)), standingFace(0, 3, -2.1f, CXRect(1, 3.2f, 2, 1)),
                    standingFace(1, 2, -2.0f, CXRect(4, 3.2f, 1.5f, 1)),
                    standingFace(1, 3, -2.1f, CXRect(4, 3.2f, 1.5f, 1))});
    f.show(1);
    // Looks the centre up afresh on each call, because a double click changes the host shown and
    // with it where a segment is drawn. The lambda returns a value, so a missing segment is
    // reported with ADD_FAILURE; an ASSERT macro would need a void return.
    const auto centreOf = [&](int segment) {
        f.project.forceUpdateAllViewBoxes({f.view.get()});
        CView2DPanelHostResourcer::ContoursList list;
        f.view->getDrawingContoursList(list);
        for (const ElevationDrawingStruct& entry : list)
            if (entry.product.get() == roof.get() && entry.segmentIndex == segment && entry.hostSide == 0 && entry.path) {
                const CXRect b = entry.path->getBounds();
                return CXPoint(b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2);
            }
        ADD_FAILURE() << "segment " << segment << " is not drawn";
        return CXPoint(0.0f, 0.0f);
    };
    const auto shows = [&](int segment) {
        EXPECT_EQ(f.context->getInspectedProduct(), roof.get()) << "the roof side is shown";
        EXPECT_EQ(f.view->getCurrentSide(), 0) << "its outer surface";
        EXPECT_EQ(f.context->getCurrentRoofSideIndex(), segment);
        EXPECT_TRUE(f.only(roof.get()));
        EXPECT_EQ(f.project.getSelection()->getSelRoofSideSegment(roof.get(), 0), unsigned(segment));
    };
    // From the wall onto segment 1.
    size_t before = f.undo.count();
    EXPECT_TRUE(f.doubleClick(centreOf(1)));
    shows(1);
    EXPECT_GT(f.undo.count(), before) << "the change is recorded";
    // On the face shown, it stays.
    before = f.undo.count();
    EXPECT_TRUE(f.doubleClick(centreOf(1)));
    shows(1);
    EXPECT_EQ(f.undo.count(), before) << "nothing changed";
    // On the roof side's other face seen beside it, that face.
    EXPECT_TRUE(f.doubleClick(centreOf(0)));
    shows(0);
    EXPECT_GT(f.undo.count(), before);
    f.undo.undoAll();
    EXPECT_EQ(f.context->getInspectedProduct(), f.middle.get()) << "undone, the middle wall again";
}

TEST(PanelHostSelectionTool, aDragMovesTheSelectedWindowAlongTheWallAndBackIntoIt) {
    for (int side : {1, 0}) {
        SCOPED_TRACE(side);
        SelectionTool f;
        f.show(side);
        const CXPoint onWindow(3.0f, 1.6f);
        f.click(onWindow);
        ASSERT_TRUE(f.only(f.window.get()));
        const Ogre::Vector3 before = f.window->getLocation();
        CXRect boundBefore;
        ASSERT_TRUE(f.window->get2DBoundInEV(boundBefore, f.view.get()));
        // Counted after the click, so the comparison after the drag concerns the move.
        const size_t records = f.undo.count();
        // Right along the wall's draw space by 1.2 and up by 0.1, in a few steps.
        f.tool->pointerPressed(SelectionTool::mouse(f.view->transformPoint(onWindow), CPointerEventArgs::UK_LeftPressed,
                                                    EKM_Command));
        // Four steps of 0.3 and 0.025 add up to 1.2 and 0.1, so the last move already stands where
        // the button is released.
        for (int step = 1; step <= 4; ++step) {
            const CXPoint at(onWindow.x + 0.3f * step, onWindow.y + 0.025f * step);
            f.tool->pointerMoved(SelectionTool::mouse(f.view->transformPoint(at), CPointerEventArgs::UK_None, EKM_Command));
        }
        EXPECT_NE(f.tool->getInternalHandler(), nullptr) << "the move runs";
        const CXPoint end(onWindow.x + 1.2f, onWindow.y + 0.1f);
        f.tool->pointerReleased(SelectionTool::mouse(f.view->transformPoint(end), CPointerEventArgs::UK_LeftReleased,
                                                     EKM_Command));
        EXPECT_EQ(f.tool->getInternalHandler(), nullptr);
        EXPECT_FALSE(f.project.isOperationInProgress());
        CXRect bound;
        ASSERT_TRUE(f.window->get2DBoundInEV(bound, f.view.get()));
        EXPECT_NEAR(bound.origin.x - boundBefore.origin.x, 1.2f, 1e-3f) << "with the pointer";
        EXPECT_NEAR(f.window->getElevation(), 1.1f, 1e-3f);
        EXPECT_NEAR(f.window->getLocation().y, before.y, 1e-4f) << "still in the wall";
        // In draw space the window goes right on both sides, but the two sides look along the wall
        // in opposite senses, so the plan x may grow or shrink. Hence the absolute value here and
        // the signed check above.
        EXPECT_NEAR(std::fabs(f.window->getLocation().x - before.x), 1.2f, 1e-3f);
        EXPECT_TRUE(f.middle->isPanelLinked(f.window.get()));
        // One host means that the move neither dropped the link to the wall nor added a second
        // one.
        EXPECT_EQ(f.window->getPanelHosts().size(), 1u);
        EXPECT_EQ(f.window->getMyBuildingStorey(), f.storey);
        EXPECT_GT(f.undo.count(), records);
        f.undo.undoAll();
        EXPECT_NEAR(f.window->getLocation().x, before.x, 1e-4f);
        EXPECT_NEAR(f.window->getElevation(), before.z, 1e-4f);
    }
}

} // namespace
} // namespace quillotest
