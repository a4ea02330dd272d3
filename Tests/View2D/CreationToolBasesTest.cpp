/*
 * Feeds hand-built pointer and key events straight into the contour, measurement and layout guide
 * tools and checks the states they pass through and what they leave behind. ContourProject
 * supplies the project, the view and a RecordingContourTool, which exposes the points the contour
 * base collects. The contour tool moves between idle, open and active-point states, with extra
 * states for a touch press and a second finger, so the order of events in each test matters. The
 * layout guide test opens a PlanView for each case instead and borrows only the event builder.
 */
#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Events/EKeyModifiers.h"
#include "Core/Commands/Events/EVirtualKeyCodes.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Tools2D/CInputHandlerView2DCreateContourBase.h"
#include "Core/Tools2D/CInputHandlerView2DCreateLayoutGuide.h"
#include "Core/Tools2D/CInputHandlerView2DCreateMeasurement.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Support/GlobalsWithRoots.h"
#include "Tests/Support/View2DDoubles.h"
#include "Tests/View2D/PlanViewFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace quillotest {
namespace {

// A contour tool that keeps what the base hands it: the points at every change and at the end.
class RecordingContourTool : public CInputHandlerView2DCreateContourBase {
public:
    using CInputHandlerView2DCreateContourBase::CInputHandlerView2DCreateContourBase;

    // Lets a test prove that nothing happened: it notes the count, sends events and expects the
    // same count afterwards.
    int changes = 0;
    std::vector<CXPoint> ended;
    bool ends = false;

protected:
    void afterContourChanged() override { ++changes; }
    void endContour() override {
        // Has to be copied before the base runs, because the point list is empty once the contour
        // has ended.
        ended = m_points;
        ends = true;
        CInputHandlerView2DCreateContourBase::endContour();
    }
    // Projection and metric snapping hand the point back unchanged, so the tests can compare
    // coordinates exactly with the ones they sent.
    CXPoint projectPointInLimitedContour(const CXPoint& point) const override { return point; }
    CXPoint snapPointToBaseMetric(const CXPoint& point) const override { return point; }
    // The size is cast to int before the subtraction, so an empty contour gives -1 and not a huge
    // unsigned number.
    int getLastHandleIdx() const override { return int(m_points.size()) - 1; }
};

// A base class of its own because bases are built in the order they are listed: the globals exist
// before CommandsTestProject is constructed and outlive it.
struct WithGlobals {
    GlobalsWithRoots globals;
};

struct ContourProject : WithGlobals, CommandsTestProject {
    ContourProject() : context(new CViewContext(PLAN_VIEW, 0.01f)), view(project.get(), context.get()) {
        context->setInspectedProduct(ground);
        // Origin and size, so the view shows -20 to 20 in both directions and all points clicked
        // in these tests fall inside it.
        view.setVisibleRect(CXRect(-20, -20, 40, 40));
        view.setCurrent2DTool(E2DT_CreateWall, false);
        tool = std::make_unique<RecordingContourTool>(&view);
    }

    // The defaults describe a primary mouse pointer with Command held. Touch tests pass the
    // device, and a second finger is one with primary set to false.
    static CPointerEventArgs pointer(CXPoint at, uint32_t kind, EPointerDevice device = EPD_Mouse,
                                     bool primary = true, uint32_t modifiers = EKM_Command) {
        CPointerEventArgs args;
        args.device = device;
        args.primary = primary;
        args.position = at;
        args.updateKind = kind;
        // Command keeps the points where the test puts them.
        args.modifiers = modifiers;
        return args;
    }
    void click(CXPoint at, uint32_t press = CPointerEventArgs::UK_LeftPressed) {
        tool->pointerMoved(pointer(at, CPointerEventArgs::UK_None));
        tool->pointerPressed(pointer(at, press));
        // Relies on each released value following directly after its pressed one, so that
        // UK_LeftPressed + 1 is UK_LeftReleased.
        tool->pointerReleased(pointer(at, press + 1));
    }
    void key(uint32_t code, uint32_t modifiers) {
        CKeyEventArgs args;
        args.keyCode = code;
        args.modifiers = modifiers;
        tool->keyDown(args);
    }
    // The pick precision of the mouse, in model units.
    float reach() const { return CInputHandlerView2DBase::getPickPrecision(&view, EPD_Mouse); }

    CObjPointer<CViewContext> context;
    TestViewResourcer view;
    // Members are destroyed in reverse order. Declared last, the tool goes before the view it
    // points to, and the view before its context.
    std::unique_ptr<RecordingContourTool> tool;
};

TEST(CInputHandlerView2DCreateContourBase, clicksCommitPointsAndNearbyClicksAddNothing) {
    ContourProject f;
    f.click(CXPoint(0, 0));
    EXPECT_EQ(f.tool->getState(), CInputHandlerView2DCreateContourBase::ES_OpenPointerUp);
    // Just one point after the click: the floating one appears only when the pointer moves again.
    ASSERT_EQ(f.tool->getPoints().size(), 1u);
    // The next point follows the pointer before it is clicked.
    f.tool->pointerMoved(ContourProject::pointer(CXPoint(2, 0), CPointerEventArgs::UK_None));
    EXPECT_EQ(f.tool->getState(), CInputHandlerView2DCreateContourBase::ES_ActivePoint);
    ASSERT_EQ(f.tool->getPoints().size(), 2u);
    EXPECT_EQ(f.tool->getPoints().back(), CXPoint(2, 0));
    // The floating point already lies here, so the click commits it instead of adding another.
    f.click(CXPoint(2, 0));
    f.click(CXPoint(2, 2));
    EXPECT_EQ(f.tool->getPoints(), (std::vector<CXPoint>{{0, 0}, {2, 0}, {2, 2}}));
    // A click within the pick precision of the last point.
    f.click(CXPoint(2 + 0.5f * f.reach(), 2));
    // The list is the same to the last digit: the near click neither adds a point nor shifts the
    // last one to x = 2 + half the reach.
    EXPECT_EQ(f.tool->getPoints(), (std::vector<CXPoint>{{0, 0}, {2, 0}, {2, 2}}));
    EXPECT_TRUE(f.tool->isActive());
}

TEST(CInputHandlerView2DCreateContourBase, rightClickAndCommandZTakeBackPointsAndEscapeKeepsTheCommittedOnes) {
    ContourProject f;
    f.click(CXPoint(0, 0));
    f.tool->pointerMoved(ContourProject::pointer(CXPoint(1, 0), CPointerEventArgs::UK_None));
    // One committed point and the active one: a right click removes nothing.
    f.tool->pointerPressed(ContourProject::pointer(CXPoint(1, 0), CPointerEventArgs::UK_RightPressed));
    EXPECT_EQ(f.tool->getPoints().size(), 2u);
    f.tool->pointerReleased(ContourProject::pointer(CXPoint(1, 0), CPointerEventArgs::UK_RightReleased));

    // This commits the point that was floating at (1, 0). With the next two clicks four committed
    // points are reached, and none is floating.
    f.click(CXPoint(1, 0));
    f.click(CXPoint(1, 1));
    f.click(CXPoint(0, 1));
    ASSERT_EQ(f.tool->getPoints().size(), 4u);
    // Command+Z: the last committed point becomes the one following the pointer, then goes.
    f.key(EVK_Z, EKM_Command);
    EXPECT_EQ(f.tool->getState(), CInputHandlerView2DCreateContourBase::ES_ActivePoint);
    EXPECT_EQ(f.tool->getPoints().size(), 4u);
    f.key(EVK_Z, EKM_Command);
    // The point that went is (1, 1), not the latest one. After the first Command+Z (0, 1) follows
    // the pointer; the second removes the committed point before it and keeps (0, 1) as the
    // floating end.
    EXPECT_EQ(f.tool->getPoints(), (std::vector<CXPoint>{{0, 0}, {1, 0}, {0, 1}}));

    f.key(EVK_Escape, 0);
    EXPECT_TRUE(f.tool->ends);
    // Of the three points left, (0, 1) was only following the pointer, so two remain committed and
    // are handed to endContour.
    EXPECT_EQ(f.tool->ended, (std::vector<CXPoint>{{0, 0}, {1, 0}})) << "the active point is dropped";
    EXPECT_EQ(f.tool->getState(), CInputHandlerView2DCreateContourBase::ES_Idle);
    EXPECT_TRUE(f.tool->getPoints().empty());
}

TEST(CInputHandlerView2DCreateContourBase, aSecondFingerSuspendsDrawingAndATapThatNeverMovedMakesNothing) {
    ContourProject f;
    // A tap with a finger: nothing begins.
    f.tool->pointerPressed(ContourProject::pointer(CXPoint(0, 0), CPointerEventArgs::UK_LeftPressed, EPD_Touch));
    // A finger's press is only held as pending, since it may turn out to be a tap. The release
    // without a move then returns to idle.
    EXPECT_EQ(f.tool->getState(), CInputHandlerView2DCreateContourBase::ES_TouchPressed);
    f.tool->pointerReleased(ContourProject::pointer(CXPoint(0, 0), CPointerEventArgs::UK_LeftReleased, EPD_Touch));
    EXPECT_EQ(f.tool->getState(), CInputHandlerView2DCreateContourBase::ES_Idle);
    EXPECT_TRUE(f.tool->ended.empty());

    // One committed point from the mouse, so there is a drawing in progress for the second finger
    // to interrupt.
    f.click(CXPoint(0, 0));
    ASSERT_EQ(f.tool->getState(), CInputHandlerView2DCreateContourBase::ES_OpenPointerUp);
    const int changes = f.tool->changes;
    f.tool->pointerPressed(
        ContourProject::pointer(CXPoint(5, 5), CPointerEventArgs::UK_LeftPressed, EPD_Touch, false));
    EXPECT_EQ(f.tool->getState(), CInputHandlerView2DCreateContourBase::ES_SecondPointer);
    EXPECT_TRUE(f.tool->isTempTouchZoom()) << "the fingers zoom and pan meanwhile";
    // The primary finger moves here, which would normally drag a floating point along.
    f.tool->pointerMoved(ContourProject::pointer(CXPoint(6, 6), CPointerEventArgs::UK_None, EPD_Touch));
    EXPECT_EQ(f.tool->changes, changes) << "drawing is suspended";
    f.tool->pointerReleased(
        ContourProject::pointer(CXPoint(5, 5), CPointerEventArgs::UK_LeftReleased, EPD_Touch, false));
    // Lifting the second finger restores the state from before the interruption. Still one point
    // means that neither (5, 5) nor (6, 6) got into the contour.
    EXPECT_EQ(f.tool->getState(), CInputHandlerView2DCreateContourBase::ES_OpenPointerUp);
    EXPECT_EQ(f.tool->getPoints().size(), 1u);
}

TEST(CInputHandlerView2DCreateMeasurementBase, aTouchTapMakesNothingAndLeavesTheOneShotToolReady) {
    ContourProject f;
    // The measurement tool below is constructed from the view alone, so the one-shot choice is
    // made on the view beforehand.
    f.view.setCurrent2DTool(E2DT_CreateMeasurementOnce, false);
    CInputHandlerView2DCreateMeasurement tool(&f.view);
    tool.pointerPressed(ContourProject::pointer(CXPoint(1, 1), CPointerEventArgs::UK_LeftPressed, EPD_Touch));
    // The press does start the measurement; it is the release at the same spot that discards it.
    EXPECT_TRUE(tool.isActive());
    tool.pointerReleased(ContourProject::pointer(CXPoint(1, 1), CPointerEventArgs::UK_LeftReleased, EPD_Touch));
    EXPECT_FALSE(tool.isActive());
    EXPECT_FALSE(tool.isDone()) << "a tap is no dimension: the tool stays";
    EXPECT_TRUE(f.ground->getAuxiliaryProducts().empty());
    f.endPass();
    EXPECT_FALSE(f.stack().canUndo());
}

TEST(CInputHandlerView2DCreateLayoutGuide, theGridSnapsOnlyTheFreeAxisAndCommandFollowsThePointer) {
    const struct {
        const char* name;
        E2DTool tool;
        uint32_t modifiers;
        // An offset from a base point on whole metres, as is the expected position. In the
        // vertical case both values lie 0.08 from a grid line, yet only x moves, from 1.92 to 2.0,
        // while y keeps 1.08.
        CXPoint pointed;
        CXPoint expected;
    } cases[] = {
        {"horizontal: y to the grid, x as pointed", E2DT_CreateLayoutGuideHorizontal, EKM_None, {0.37f, 1.08f}, {0.37f, 1.0f}},
        {"vertical: x to the grid, y as pointed", E2DT_CreateLayoutGuideVertical, EKM_None, {1.92f, 1.08f}, {2.0f, 1.08f}},
        {"Command: exactly at the pointer", E2DT_CreateLayoutGuideHorizontal, EKM_Command, {0.37f, 1.08f}, {0.37f, 1.08f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh plan for each case, so exactly one guide can be expected further down.
        PlanView plan;
        plan.open();
        plan.project.setShowGrid(true);
        plan.view->setGridDescription({1.0f, 1, 0});
        plan.view->setSnapSens(0.2f);
        plan.view->setCurrent2DTool(c.tool, false);
        // Whole metres near the middle of what the view shows.
        const CXRect visible = plan.view->getVisibleRect();
        // Rounding puts the base on a grid line. With a middle of 12.4 the base is 12, 1.08 is
        // pointed at 13.08 and snaps to 13, which is 1.0 from the base again.
        const CXPoint base(std::round(visible.origin.x + visible.size.width / 2), std::round(visible.origin.y + visible.size.height / 2));
        const CXPoint at(base.x + c.pointed.x, base.y + c.pointed.y);
        CInputHandlerView2DCreateLayoutGuide tool(plan.view.get(), c.tool);
        tool.pointerMoved(ContourProject::pointer(at, CPointerEventArgs::UK_None, EPD_Mouse, true, c.modifiers));
        // No press is sent: a move followed by a release is enough to place the guide and finish
        // the tool.
        tool.pointerReleased(ContourProject::pointer(at, CPointerEventArgs::UK_LeftReleased, EPD_Mouse, true, c.modifiers));
        EXPECT_TRUE(tool.isDone());
        ASSERT_EQ(plan.storey->getAuxiliaryProducts().size(), 1u);
        // front() is valid only because the size was asserted just before.
        const auto* guide = dynamic_cast<const CLayoutGuide*>(plan.storey->getAuxiliaryProducts().front().get());
        ASSERT_NE(guide, nullptr);
        // The base is subtracted again to compare with the table; the tolerance absorbs the float
        // rounding this brings.
        EXPECT_NEAR(guide->getLocation().x - base.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(guide->getLocation().y - base.y, c.expected.y, 1e-4f);
    }
}

} // namespace
} // namespace quillotest
