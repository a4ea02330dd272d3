/*
 * Drives the plan view's input tools and checks what comes back. Each test opens a PlanView, acts
 * through plan.view or a tool built on it, and reads the result from the view, its context or what
 * the fake host recorded. Tools come from a numbered factory, and a temporary hand can lie over
 * the installed one as an override. The held keys come from one static current input state, so
 * tests that depend on them install their own for the length of a scope. Zoom tests let the
 * content finish rendering between steps.
 */
#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Events/CManipulationEventArgs.h"
#include "Core/Commands/Events/EKeyModifiers.h"
#include "Core/Commands/Events/EVirtualKeyCodes.h"
#include "Core/Foundation/System/CXInputState.h"
#include "Core/Foundation/Text/CXAttributedString.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/Tools2D/CInputHandlerView2DCreateContourProduct.h"
#include "Core/Tools2D/CInputHandlerView2DCreateRectProduct.h"
#include "Core/Tools2D/CInputHandlerView2DCreateWall.h"
#include "Core/Tools2D/CInputHandlerView2DPanHand.h"
#include "Core/Tools2D/CInputHandlerView2DSelection.h"
#include "Core/Tools2D/CInputHandlerView2DZoom.h"
#include "Tests/View2D/PlanViewFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <typeinfo>

namespace {

using namespace zelkcore;
using namespace quillotest;

// The live key state with Space held or not.
struct SpaceState : CXInputState {
    // Space is the one key that can read as pressed; other codes give false even while held is
    // true.
    bool isKeyPressed(uint32_t code) const override { return held && code == EVK_Space; }
    uint32_t getKeyModifiers() const override { return EKM_None; }
    uint32_t getPressedMouseButtons() const override { return 0; }
    float getDoubleClickInterval() const override { return 0.3f; }
    bool held = false;
};

// Installs the static current input state for one scope. The state has to be declared before this
// object, because destructors run in reverse order and the pointer must be withdrawn before the
// state dies. Scopes do not nest: leaving one sets null, not the state that was current before it.
struct ScopedInputState {
    explicit ScopedInputState(const CXInputState* state) { CXInputState::setCurrent(state); }
    ~ScopedInputState() { CXInputState::setCurrent(nullptr); }
};

CKeyEventArgs key(uint32_t code, uint32_t modifiers = EKM_None) {
    CKeyEventArgs args;
    args.keyCode = code;
    args.kind = CKeyEventArgs::K_Down;
    args.modifiers = modifiers;
    return args;
}

TEST(CView2DTools, theOneShotToolsAreThoseThatReturnToSelection) {
    // The numbers follow no simple parity: even up to 6, odd from 9, then both 36 and 37, and 39
    // next to 40, with 41, 43 and 45 left out. A rule computed from odd and even would fail here.
    const std::set<int> oneShot = {2,  4,  6,  9,  11, 13, 15, 17, 19, 21, 23, 25, 27, 29,
                                   31, 33, 35, 36, 37, 39, 40, 47, 49, 51, 53, 55, 57};
    // Numbers absent from the set are checked as well, so a tool wrongly made one-shot fails just
    // like one wrongly made lasting.
    for (int tool = 0; tool <= 60; ++tool)
        EXPECT_EQ(CView2DBaseResourcer::isAutoResetTool(tool), oneShot.count(tool) == 1) << tool;
}

TEST(CView2DTools, eachNumberMakesItsTool) {
    PlanView plan;
    plan.open();
    // A null made means that the number must yield no handler at all.
    const struct {
        E2DTool tool;
        const std::type_info* made;
    } cases[] = {{E2DT_Selection, &typeid(CInputHandlerView2DSelection)},
                 {E2DT_CreateWallOnce, &typeid(CInputHandlerView2DCreateWall)},
                 {E2DTool(8), &typeid(CInputHandlerView2DCreateContourProduct)},
                 {E2DTool(11), &typeid(CInputHandlerView2DCreateRectProduct)},
                 {E2DTool(29), &typeid(CInputHandlerView2DCreateContourProduct)},
                 {E2DT_ZoomOut, &typeid(CInputHandlerView2DZoom)},
                 {E2DT_PanHand, &typeid(CInputHandlerView2DPanHand)},
                 {E2DTool(46), nullptr},
                 {E2DTool(58), nullptr}};
    for (const auto& c : cases) {
        // The factory returns a raw pointer that the caller owns, so it goes straight into a
        // unique_ptr. The typeid comparison below wants the exact dynamic type, which a subclass
        // would not satisfy, and it is guarded by the null test because typeid of a dereferenced
        // null pointer throws.
        std::unique_ptr<CInputHandler> tool(plan.view->createInputHandler(c.tool));
        if (!c.made)
            EXPECT_FALSE(tool) << c.tool;
        else
            EXPECT_TRUE(tool && typeid(*tool) == *c.made) << c.tool;
    }
    // With neither host nor project the factory declines even the selection tool, which an opened
    // plan does get.
    TestViewResourcer detached(nullptr, nullptr);
    EXPECT_EQ(detached.createInputHandler(E2DT_Selection), nullptr);
}

TEST(CView2DTools, switchingByNumberInstallsTheToolAndTellsTheHost) {
    PlanView plan;
    plan.open();
    plan.view->setCurrent2DTool(E2DT_CreateWall, true);
    EXPECT_EQ(plan.view->getCurrent2DTool(), E2DT_CreateWall);
    EXPECT_TRUE(dynamic_cast<CInputHandlerView2DCreateWall*>(plan.view->getInputHandler()));
    // Looking at the last message also fixes the order: nothing else may be reported to the host
    // after the tool change.
    EXPECT_EQ(plan.host.m_messages.back(), "after2DToolChanged");
    // The return value says whether there was something to cancel. With the wall tool current it
    // is true and selection takes over; a second call finds selection already there and gives
    // false.
    EXPECT_TRUE(plan.view->cancelCommand());
    EXPECT_EQ(plan.view->getCurrent2DTool(), E2DT_Selection);
    EXPECT_TRUE(dynamic_cast<CInputHandlerView2DSelection*>(plan.view->getInputHandler()));
    // Nothing left to cancel.
    EXPECT_FALSE(plan.view->cancelCommand());
}

TEST(CView2DTools, spacePansWhileHeldAndRestoresTheTool) {
    PlanView plan;
    plan.open();
    SpaceState keys;
    ScopedInputState installed(&keys);
    plan.view->setCurrent2DTool(E2DT_CreateWall, true);
    // Kept to prove further down that the same handler object is back after the pan, not a new one
    // of the same type.
    CInputHandler* wallTool = plan.view->getInputHandler();

    // Changing the fake key does nothing by itself; the view compares the key state with its
    // override only when updateTempPan runs.
    keys.held = true;
    plan.view->updateTempPan();
    EXPECT_TRUE(plan.view->isTempPan());
    EXPECT_TRUE(dynamic_cast<CInputHandlerView2DPanHand*>(plan.view->getInputHandlerOverride()));
    // The nested handler is the override while there is one, and the installed tool otherwise. The
    // wall tool therefore stays installed underneath during the pan.
    EXPECT_EQ(plan.view->getNestedInputHandler(), plan.view->getInputHandlerOverride());
    // Held on: no second hand.
    CInputHandler* hand = plan.view->getInputHandlerOverride();
    plan.view->updateTempPan();
    EXPECT_EQ(plan.view->getInputHandlerOverride(), hand);

    keys.held = false;
    plan.view->updateTempPan();
    EXPECT_FALSE(plan.view->isTempPan());
    EXPECT_EQ(plan.view->getInputHandlerOverride(), nullptr);
    EXPECT_EQ(plan.view->getNestedInputHandler(), wallTool);

    // With the hand current already, Space installs no second one.
    plan.view->setCurrent2DTool(E2DT_PanHand, true);
    keys.held = true;
    plan.view->updateTempPan();
    EXPECT_FALSE(plan.view->isTempPan());
    EXPECT_EQ(plan.view->getInputHandlerOverride(), nullptr);
}

TEST(CView2DTools, viewKeysWorkOnlyWithoutModifiers) {
    PlanView plan;
    plan.open();
    // A zoom of exactly 1 lets the results below be read directly as factors.
    plan.view->setZoomAndCenter(0, 1.0f, CXPoint(0, 0));
    plan.waitForContent();
    for (uint32_t modifier : {EKM_Control, EKM_Option, EKM_Shift, EKM_Command})
        EXPECT_FALSE(plan.view->keyDown(key(EVK_KeypadPlus, modifier))) << modifier;
    EXPECT_FLOAT_EQ(plan.context->getZoom(), 1.0f);
    // One step multiplies the zoom by the square root of two, 1 to 1.414213, and the minus key
    // divides by the same amount, which leads back to 1.
    EXPECT_TRUE(plan.view->keyDown(key(EVK_KeypadPlus)));
    EXPECT_NEAR(plan.context->getZoom(), 1.414213f, 1e-5f);
    plan.waitForContent();
    EXPECT_TRUE(plan.view->keyDown(key(EVK_KeypadMinus)));
    EXPECT_NEAR(plan.context->getZoom(), 1.0f, 1e-5f);
    plan.waitForContent();
    // Starting from 3 tells a reset from a step: one step down would give about 2.12, while the
    // equals key must land on 1.
    plan.view->setZoomAndCenter(0, 3.0f, CXPoint(0, 0));
    plan.waitForContent();
    EXPECT_TRUE(plan.view->keyDown(key(EVK_KeypadEquals)));
    EXPECT_FLOAT_EQ(plan.context->getZoom(), 1.0f);
    plan.waitForContent();
    // The mode is compared instead of the zoom, since a fitted zoom depends on the content and the
    // view size.
    EXPECT_TRUE(plan.view->keyDown(key(EVK_KeypadMultiply)));
    EXPECT_EQ(plan.context->getZoomMode(), CViewContext::EZM_Fit);
    plan.waitForContent();
    EXPECT_TRUE(plan.view->keyDown(key(EVK_Escape)));
    EXPECT_FALSE(plan.view->keyDown(key(EVK_W)));
}

TEST(CView2DTools, theRulerTextCountsTheSelection) {
    PlanView plan;
    // Two walls, 4 and 3 long, so the total in the text has to contain a 7.
    plan.add(CXPoint(0, 0), CXPoint(4, 0));
    plan.add(CXPoint(0, 0), CXPoint(0, 3));
    plan.open();
    plan.view->updateRulerText();
    EXPECT_EQ(plan.host.m_rulerText, "");
    for (const CObjPointer<CWall>& wall : plan.walls())
        plan.project.getSelection()->selectProduct(wall);
    plan.view->updateRulerText();
    // This refers to the host's own string, which later calls overwrite, so it is read only before
    // the ruler text is switched off.
    const std::string& text = plan.host.m_rulerText;
    // Searching backwards from position 0 matches only at the start, so this is a prefix test. The
    // sixteen spaces between count and length belong to the expected format, while the number's
    // decimals and unit are left open.
    EXPECT_EQ(text.rfind("Selected 2 walls" + std::string(16, ' ') + "Total length = ", 0), 0u) << text;
    EXPECT_NE(text.find("7"), std::string::npos) << text;
    // Switching off clears the text at once, and the next update must keep it empty although both
    // walls are still selected.
    plan.view->setShowRulerText(false);
    EXPECT_EQ(plan.host.m_rulerText, "");
    plan.view->updateRulerText();
    EXPECT_EQ(plan.host.m_rulerText, "");
}

// The wheel zooms only with Option alone, in sixteenth powers of two.
TEST(CView2DToolBase, theWheelZoomsInQuantisedStepsAboutThePointer) {
    PlanView plan;
    plan.open();
    plan.view->setZoomAndCenter(0, 1.1f, CXPoint(0, 0));
    plan.waitForContent();
    // The tool is used directly, without being installed in the view. It holds a raw pointer to
    // the view and is declared after plan, so it is destroyed first.
    CInputHandlerView2DBase tool(plan.view.get());
    CPointerEventArgs wheel;
    wheel.device = EPD_Mouse;
    wheel.position = CXPoint(0, 0);
    // Shift added to Option makes the wheel event unhandled, and the zoom must stay exactly as it
    // was.
    wheel.modifiers = EKM_Option | EKM_Shift;
    wheel.wheelDelta = CXPoint(0, 100);
    EXPECT_FALSE(tool.pointerWheel(wheel));
    EXPECT_FLOAT_EQ(plan.context->getZoom(), 1.1f);

    wheel.modifiers = EKM_Option;
    // A delta this small adds no step, yet the event is handled and pulls the zoom onto the grid,
    // from 1.1 to about 1.0905.
    wheel.wheelDelta = CXPoint(0, 0.3f);
    EXPECT_TRUE(tool.pointerWheel(wheel));
    // 16·log2(1.1) = 2.2: re-quantised to 2^(2/16).
    EXPECT_NEAR(plan.context->getZoom(), std::pow(2.0, 2.0 / 16), 1e-5);
    plan.waitForContent();
    // A delta of 100 moves the exponent by only eight sixteenths, from 2/16 to 10/16, which
    // multiplies the zoom by the square root of two to about 1.542.
    wheel.wheelDelta = CXPoint(0, 100);
    EXPECT_TRUE(tool.pointerWheel(wheel));
    EXPECT_NEAR(plan.context->getZoom(), std::pow(2.0, 10.0 / 16), 1e-5);
}

TEST(CView2DToolBase, pickPrecisionAndSnapRule) {
    PlanView plan;
    plan.open();
    // The model length of one screen point at the current zoom. Tolerances are multiples of it, so
    // they stay the same size on screen at different zooms.
    const float point = plan.view->getOnePointLineWidth();
    // For the mouse the tolerance is the diagonal of a square of 4 points, about 5.66 points.
    EXPECT_NEAR(CInputHandlerView2DBase::getPickPrecision(plan.view.get(), EPD_Mouse), point * 4 * std::sqrt(2.0f),
                1e-6f);
    // Just under 12 points on both axes is a distance of about 16.95 points, which touch still
    // accepts. The mouse case below is about 7.07 points apart and already exceeds the 5.66
    // allowed.
    EXPECT_TRUE(CInputHandlerView2DBase::arePointsEqual(plan.view.get(), EPD_Touch, CXPoint(0, 0),
                                                        CXPoint(12 * point * 0.999f, 12 * point * 0.999f)));
    EXPECT_FALSE(CInputHandlerView2DBase::arePointsEqual(plan.view.get(), EPD_Mouse, CXPoint(0, 0),
                                                         CXPoint(5 * point, 5 * point)));
    CPointerEventArgs args;
    EXPECT_TRUE(CInputHandlerView2DBase::shouldUseSnapWithPointerEvent(plan.view.get(), args));
    args.modifiers = EKM_Command;
    EXPECT_FALSE(CInputHandlerView2DBase::shouldUseSnapWithPointerEvent(plan.view.get(), args));
    // The modifiers are cleared first, so that the suspension alone can explain the refusal.
    args.modifiers = EKM_None;
    plan.view->setSnapSuspended(true);
    EXPECT_FALSE(CInputHandlerView2DBase::shouldUseSnapWithPointerEvent(plan.view.get(), args));
}

// A gesture snaps by the modifiers held now: Command held, no snapping and no guides.
TEST(CView2DToolBase, aGestureSnapsByTheModifiersHeldNow) {
    PlanView plan;
    plan.open();
    struct CommandState : SpaceState {
        uint32_t getKeyModifiers() const override { return modifiers; }
        uint32_t modifiers = EKM_None;
    } state;
    ScopedInputState installed(&state);
    // The same unchanging gesture goes into each call, so a different answer can come only from
    // the live key state or from the view.
    const CManipulationEventArgs gesture{};
    EXPECT_TRUE(CInputHandlerView2DBase::shouldUseSnapWithManipulationEvent(plan.view.get(), gesture));
    state.modifiers = EKM_Command;
    EXPECT_FALSE(CInputHandlerView2DBase::shouldUseSnapWithManipulationEvent(plan.view.get(), gesture));
    state.modifiers = EKM_None;
    plan.view->setSnapSuspended(true);
    EXPECT_FALSE(CInputHandlerView2DBase::shouldUseSnapWithManipulationEvent(plan.view.get(), gesture));
    // A null view is a valid argument and means no snapping.
    EXPECT_FALSE(CInputHandlerView2DBase::shouldUseSnapWithManipulationEvent(nullptr, gesture));
}

// An arc's angle reads between 0 and 180 degrees, beside its segment on the side asked, and is
// turned over rather than shown upside down.
TEST(CView2DToolBase, anArcSegmentsAngleLabelReadsUprightBesideItsSide) {
    CObjPointer<CViewContext> context = planContext(1.0f);
    const float pi = 3.14159265f;
    // Angles go in as radians of any size or sign and come out as degrees up to 180: 1.5 pi is 270
    // degrees and reads 90, the other way round, and minus 0.5 pi reads 90 too.
    struct Case {
        float angle, direction, side;
        const char* shown;
        bool above;
    } cases[] = {
        {1.5f * pi, 0.0f, 1.0f, "90", true},
        {0.25f * pi, 0.0f, -1.0f, "45", false},
        // Along a segment pointing left the label is turned over, and its side with it.
        {-0.5f * pi, pi, 1.0f, "90", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        std::pair<std::shared_ptr<CXText>, CXAffineTransformStruct> label{std::make_shared<CXText>(),
                                                                          CXAffineTransformStruct::IDENTITY};
        CInputHandlerView2DBase::constructArcSegmentAngleLabel(c.angle, CXPoint(2, 3), c.direction, c.side,
                                                               context.get(), label);
        // Only the beginning of the text is compared, so a degree sign or other ending may follow
        // the number.
        EXPECT_EQ(label.first->getAttributedString().getUTF8string().rfind(c.shown, 0), 0u)
            << label.first->getAttributedString().getUTF8string();
        // The anchor lies at y = 3 and y grows upwards, so a larger ty puts the label above the
        // segment.
        EXPECT_EQ(label.second.ty > 3.0f, c.above);
        EXPECT_NEAR(label.second.tx, 2.0f, 1e-4f);
        // The first matrix entry is the cosine of the label's rotation. For the segment pointing
        // left it would be -1 if the label were not turned over.
        EXPECT_NEAR(label.second.a, 1.0f, 1e-4f) << "reads left to right";
    }
    // Without a text object there is nothing to fill in, and the transform must come back
    // untouched.
    std::pair<std::shared_ptr<CXText>, CXAffineTransformStruct> none{nullptr, CXAffineTransformStruct::IDENTITY};
    CInputHandlerView2DBase::constructArcSegmentAngleLabel(1.0f, CXPoint(2, 3), 0.0f, 1.0f, context.get(), none);
    EXPECT_EQ(none.second, CXAffineTransformStruct::IDENTITY);
}

// A tool that counts the moves edge scrolling replays.
struct MovingTool : CInputHandlerView2DBase {
    using CInputHandlerView2DBase::CInputHandlerView2DBase;
    // Takes the place of the base class's own move handling, so a replayed move has no effect
    // other than the count.
    bool pointerMoved(const CPointerEventArgs&) override {
        ++moves;
        return true;
    }
    int moves = 0;
};

TEST(CView2DToolBase, edgeScrollingStartsBeyondThe30PointInsetAndMovesOneAxisInCorners) {
    PlanView plan;
    plan.open();
    plan.view->setZoomAndCenter(0, 1.0f, CXPoint(0, 0));
    plan.waitForContent();
    const float u = plan.view->getOnePointLineWidth();
    // A copy, so it still describes the view before scrolling when the new rectangle is compared
    // with it.
    const CXRect r = plan.view->getVisibleRect();
    MovingTool tool(plan.view.get());
    CPointerEventArgs args;
    // Exactly 30 points from the right edge is still outside the scrolling band. Starting sets the
    // 0.05 interval all the same, but periodic has nothing to scroll and returns false.
    args.position = CXPoint(r.getMaxX() - 30 * u, 0);
    tool.startSmoothScrolling(args, 1.0f);
    EXPECT_FLOAT_EQ(tool.getPeriodicInterval(), 0.05f);
    EXPECT_FALSE(tool.periodic());

    // One point further out is enough: the view moves 5 points to the right and one move is
    // replayed to the tool.
    args.position = CXPoint(r.getMaxX() - 29 * u, 0);
    tool.continueSmoothScrolling(args);
    EXPECT_TRUE(tool.periodic());
    EXPECT_EQ(tool.moves, 1);
    const CXRect moved = plan.view->getVisibleRect();
    EXPECT_NEAR(moved.origin.x - r.origin.x, 5 * u, 1e-3f);
    EXPECT_NEAR(moved.origin.y, r.origin.y, 1e-4f);

    // Near the top-right corner, above the diagonal: up only.
    args.position = CXPoint(moved.getMaxX() - u, moved.getMaxY());
    tool.continueSmoothScrolling(args);
    EXPECT_TRUE(tool.periodic());
    const CXRect corner = plan.view->getVisibleRect();
    EXPECT_NEAR(corner.origin.x, moved.origin.x, 1e-4f);
    EXPECT_NEAR(corner.origin.y - moved.origin.y, 5 * u, 1e-3f);
    // Stopping ends the scrolling although the last pointer position was in the corner.
    tool.stopSmoothScrolling();
    EXPECT_FLOAT_EQ(tool.getPeriodicInterval(), 0.0f);
    EXPECT_FALSE(tool.periodic());
}

} // namespace
