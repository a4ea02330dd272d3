// The elevation view's named commands: what each enables, what it does itself and what it hands
// to the project's controller, and the guide and printing commands.
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Foundation/Data/CXClipboard.h"
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSite.h"
#include "Tests/Elevation/ElevationEditing.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace quillotest {
namespace {

struct CommandsOnWall : TwoWallsInElevation {
    // The history is cleared after the opening is made, so canUndo is false until a command under
    // test records something.
    CommandsOnWall() {
        show(1);
        opening = make(48, CXRect(1.0f, 0.8f, 1.0f, 1.2f));
        stack().removeAllActions();
    }
    CObjPointer<CPanel> opening;
};

TEST(ElevationCommands, theEnablingTableFollowsTheActiveSelectionZoomAndVisibility) {
    struct Case {
        const char* name;
        // Prepares the selection, zoom or settings just before the command is asked about; an
        // empty function means that the fixture's starting state is the case.
        std::function<void(CommandsOnWall&)> arrange;
        const char* command;
        bool enabled;
    };
    // The host doesn't count as something to delete or copy: alone it enables neither, while
    // together with an opening it doesn't stand in the way of deleting.
    const Case cases[] = {
        {"host only: delete", [](CommandsOnWall& f) { f.selectOnly({f.wall.get()}); }, "Delete", false},
        {"host only: copy", [](CommandsOnWall& f) { f.selectOnly({f.wall.get()}); }, "Copy", false},
        {"opening: delete", [](CommandsOnWall& f) { f.selectOnly({f.opening.get(), f.wall.get()}); }, "Delete", true},
        {"guides only: copy",
         [](CommandsOnWall& f) {
             CObjPointer<CLayoutGuide> g = f.guide(ELGT_Vertical, CXPoint(4.0f, 1.0f));
             f.selectOnly({g.get()});
         },
         "Copy", false},
        {"all locked: cut",
         [](CommandsOnWall& f) {
             // A lock stops a cut, which would remove the opening, but not a copy, which leaves it
             // as it is.
             f.opening->setLocked(true);
             f.selectOnly({f.opening.get()});
         },
         "Cut", false},
        {"all locked: copy",
         [](CommandsOnWall& f) {
             f.opening->setLocked(true);
             f.selectOnly({f.opening.get()});
         },
         "Copy", true},
        {"zoom 25: in", [](CommandsOnWall& f) { f.context->setZoom(25.0f); }, "ZoomIn", false},
        {"zoom 25: out", [](CommandsOnWall& f) { f.context->setZoom(25.0f); }, "ZoomOut", true},
        {"zoom 0.1: out", [](CommandsOnWall& f) { f.context->setZoom(0.1f); }, "ZoomOut", false},
        {"zoom 0: in", [](CommandsOnWall& f) { f.context->setZoom(0.0f); }, "ZoomIn", true},
        {"zoom 0: out", [](CommandsOnWall& f) { f.context->setZoom(0.0f); }, "ZoomOut", true},
        {"fit with a selection", [](CommandsOnWall& f) { f.selectOnly({f.opening.get()}); }, "FitPlan", false},
        {"fit without", [](CommandsOnWall& f) { f.project->getSelection()->deselectAll(); }, "FitPlan", true},
        {"side, elevation shown", [](CommandsOnWall&) {}, "SetCurrentSide1", true},
        {"side, elevation hidden",
         [](CommandsOnWall& f) {
             // The settings are changed in a copy and take effect only when handed back to the
             // project.
             CInterfaceSettings settings = f.project->getInterfaceSettings();
             settings.m_viewsMode = 2;
             f.project->setInterfaceSettings(settings);
         },
         "SetCurrentSide1", false},
        {"auto dimensions", [](CommandsOnWall&) {}, "InsertAutoMeasurements", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fixture for each case keeps a zoom, a lock or a hidden view from reaching the next
        // one.
        CommandsOnWall f;
        c.arrange(f);
        EXPECT_EQ(f.view->canExecute(c.command), c.enabled);
    }
}

TEST(ElevationCommands, zoomZeroCountsAsOneAndZoomInGivesTheFactor) {
    CommandsOnWall f;
    f.context->setZoom(0.0f);
    EXPECT_TRUE(f.view->execute("ZoomIn"));
    // Zoom 0 is taken as 1 before the factor, about the square root of 2, is applied. Multiplied
    // as it stands, it would remain 0.
    EXPECT_NEAR(f.context->getZoom(), 1.414213f, 1e-5f);
}

// The controller's general delete, cut and duplicate act on the whole selection, host included:
// one the elevation refuses must not reach it.
TEST(ElevationCommands, aRefusedDeleteCutOrDuplicateIsNotHandedOnAndTheWallStaysAlone) {
    for (const char* command : {"Delete", "Cut", "Duplicate"}) {
        SCOPED_TRACE(command);
        CommandsOnWall f;
        f.selectOnly({f.wall.get()});
        EXPECT_FALSE(f.view->execute(command));
        // The fixture has two walls, the host and the other one, and both must still be there.
        EXPECT_EQ(f.all<CWall>(ECI_Wall).size(), 2u);
        EXPECT_FALSE(f.stack().canUndo());
    }
}

TEST(ElevationCommands, deleteTakesTheOpeningAndLeavesTheSelectedHostAsOneStep) {
    CommandsOnWall f;
    // The host is selected too, unlike in the refused case above, so the command has to pick out
    // the opening and spare the wall.
    f.selectOnly({f.opening.get(), f.wall.get()});
    ASSERT_TRUE(f.view->execute("Delete"));
    EXPECT_TRUE(f.all<CPanel>(ECI_Opening).empty());
    EXPECT_EQ(f.all<CWall>(ECI_Wall).size(), 2u);
    EXPECT_STREQ(f.stack().undoActionName(), "Delete");
    f.stack().undo();
    EXPECT_EQ(f.all<CPanel>(ECI_Opening).size(), 1u);
    // Undo has to restore the link to the wall as well as the opening itself.
    EXPECT_TRUE(f.wall->isPanelLinked(f.opening.get()));
}

TEST(ElevationCommands, aCutWhoseDeleteFailsChangesNothing) {
    CommandsOnWall f;
    f.opening->setLocked(true);
    f.selectOnly({f.opening.get()});
    // The method is called directly because the command is disabled for a selection that is all
    // locked, and the failure of the delete itself would otherwise not be reached.
    EXPECT_FALSE(f.view->cutSelectionCommand(CView2DPanelHostResourcer::kCopyExcluded, 3));
    EXPECT_EQ(f.all<CPanel>(ECI_Opening).size(), 1u);
    EXPECT_FALSE(f.stack().canUndo());
    // A cut joins its parts into one undo step, so a failure must also close whatever group was
    // opened for them.
    EXPECT_EQ(f.stack().groupingLevel(), 0u);
}

TEST(ElevationCommands, cutCopiesThenDeletesAsOneStep) {
    CommandsOnWall f;
    f.selectOnly({f.opening.get()});
    ASSERT_TRUE(f.view->execute("Cut"));
    EXPECT_TRUE(f.all<CPanel>(ECI_Opening).empty());
    // The placement record has to be on the pasteboard although the opening it describes is
    // already gone.
    EXPECT_TRUE(CXClipboard(false).contains(CopyPasteServiceInfo::kPasteboardType));
    EXPECT_STREQ(f.stack().undoActionName(), "Cut");
    f.stack().undo();
    EXPECT_EQ(f.all<CPanel>(ECI_Opening).size(), 1u);
    // After a single undo nothing is left on the stack, which shows that the cut added exactly one
    // step.
    EXPECT_FALSE(f.stack().canUndo());
}

TEST(ElevationCommands, eachSideCommandTurnsTheSideOnce) {
    CommandsOnWall f;
    ASSERT_EQ(f.view->getCurrentSide(), 1);
    // If the view turned the side and the command were then handed on and turned it again, it
    // would be back at 1.
    EXPECT_TRUE(f.view->execute("FlipCurrentSide"));
    EXPECT_EQ(f.view->getCurrentSide(), 0);
    EXPECT_TRUE(f.view->execute("SetCurrentSide1"));
    EXPECT_EQ(f.view->getCurrentSide(), 1);
    // Setting the side already shown changes nothing, where a flip would have gone to 0.
    EXPECT_TRUE(f.view->execute("SetCurrentSide1"));
    EXPECT_EQ(f.view->getCurrentSide(), 1);
}

TEST(ElevationCommands, selectAllTakesWhatTheHostShowsButNotLockedProductsNorTheHost) {
    CommandsOnWall f;
    // This opening stands clear of the first, which ends at x 2.0, and differs from it by the lock
    // alone.
    const CObjPointer<CPanel> locked = f.make(48, CXRect(3.5f, 0.8f, 1.0f, 1.2f));
    locked->setLocked(true);
    // The host is selected beforehand, so the command must replace the selection and not merely
    // add to it.
    f.selectOnly({f.wall.get()});
    ASSERT_TRUE(f.view->execute("SelectAll"));
    const CSelection* sel = f.project->getSelection();
    EXPECT_TRUE(sel->isSelectedProduct(f.opening.get()));
    EXPECT_FALSE(sel->isSelectedProduct(locked.get()));
    EXPECT_FALSE(sel->isSelectedProduct(f.wall.get()));
    EXPECT_FALSE(sel->isSelectedProduct(f.other.get()));
}

TEST(ElevationCommands, guidesGoToTheContextPointOrTheCentreOfTheVisibleArea) {
    for (int side : {0, 1}) {
        SCOPED_TRACE(side);
        CommandsOnWall f;
        f.show(side);
        // A point of the view: on side 0 its draw-space x is the other way round.
        f.view->setContextMenuLocation(CXPoint(2.0f, 1.5f), EPD_Mouse);
        // This variant takes the context point, and the plain AddVerticalGuide below takes the
        // centre of the visible area. The mirroring on side 0 affects x only, so the horizontal
        // guide's y is 1.5 on both sides.
        ASSERT_TRUE(f.view->execute("AddHorizontalGuide_RClk"));
        EXPECT_STREQ(f.stack().undoActionName(), "Insert Layout Guide");
        ASSERT_TRUE(f.view->execute("AddVerticalGuide"));
        const auto guides = f.onSite<CLayoutGuide>(ECI_LayoutGuide);
        ASSERT_EQ(guides.size(), 2u);
        // The guides are told apart by type, as their order under the site isn't relied on.
        const CLayoutGuide* horizontal = guides[0]->getType() == ELGT_Horizontal ? guides[0].get() : guides[1].get();
        const CLayoutGuide* vertical = horizontal == guides[0].get() ? guides[1].get() : guides[0].get();
        CXPoint at;
        ASSERT_TRUE(horizontal->getOriginPt(at));
        EXPECT_NEAR(at.y, 1.5f, 1e-4f);
        ASSERT_TRUE(vertical->getOriginPt(at));
        // The visible rectangle is in the view's coordinates and has to be converted before it can
        // be compared with a guide's origin in draw space.
        const CXRect visible = f.view->transformRect(f.view->getVisibleRect());
        EXPECT_NEAR(at.x, visible.origin.x + visible.size.width / 2, 1e-4f);
        // Both belong to this side's elevation.
        EXPECT_TRUE(f.view->doesProductBelongToCurrentPanelHost(horizontal));
        EXPECT_TRUE(f.view->doesProductBelongToCurrentPanelHost(vertical));
    }
}

TEST(ElevationCommands, thePrintingQueueTakesTheShownSideOnceAndNotTheDefaultElevation) {
    CommandsOnWall f;
    f.show(0);
    // Set before queuing, because the element records the setting along with the matrix and view
    // mode of that moment.
    f.project->setShowEVProductsInSlice(true);
    ASSERT_TRUE(f.view->addToPrintingQueue());
    const auto& queue = f.project->getEVPrintingElements();
    ASSERT_EQ(queue.size(), 1u);
    const EVPrintingElement& element = queue.front();
    EXPECT_TRUE(element.GUID == f.wall->getGUID());
    // The entry has an identity of its own beside the wall's, so it is checked separately.
    EXPECT_FALSE(element.EVPrintingElementGuid == ZelkNullGuid);
    EXPECT_EQ(element.contextCurSide, 0);
    EXPECT_EQ(element.contextCurRoofSideIndex, -1);
    EXPECT_EQ(element.contextDrawMatrix, f.context->getDrawMatrix());
    EXPECT_EQ(element.contextViewMode, f.context->getViewMode());
    EXPECT_TRUE(element.showEVProductsInSlice);
    EXPECT_FALSE(f.view->addToPrintingQueue()) << "the same side is queued once";

    // The default elevation is refused for a different reason than the repeated side above, and
    // the entry already queued must stay.
    f.view->setDefaultPanelHost(false);
    EXPECT_FALSE(f.view->addToPrintingQueue());
    EXPECT_EQ(f.project->getEVPrintingElements().size(), 1u);
}

} // namespace
} // namespace quillotest
