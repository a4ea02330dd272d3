#include "Core/Commands/Events/CManipulationRecognizer.h"

#include "Core/Commands/Events/CInputHandler.h"
#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Events/CTappingEventArgs.h"
#include "Core/Foundation/System/CXInputState.h"

#include <OgreMath.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;

// A tool that writes down every gesture it is given.
class RecordingTool : public CInputHandler {
public:
    bool tapped(const CTappingEventArgs& a) override { return note("tapped", a); }
    bool doubleTapped(const CTappingEventArgs& a) override { return note("doubleTapped", a); }
    bool rightTapped(const CTappingEventArgs& a) override { return note("rightTapped", a); }
    bool secondaryTapped(const CTappingEventArgs& a) override { return note("secondaryTapped", a); }
    bool manipulationStarted(const CManipulationEventArgs& a) override { return step("started", a); }
    bool manipulationDelta(const CManipulationEventArgs& a) override { return step("delta", a); }
    bool manipulationCompleted(const CManipulationEventArgs& a) override { return step("completed", a); }
    bool keyDown(const CKeyEventArgs&) override { return keys.push_back("down"), true; }
    bool keyUp(const CKeyEventArgs&) override { return keys.push_back("up"), true; }
    bool keyModifiers(const CKeyEventArgs&) override { return keys.push_back("modifiers"), true; }

    bool note(const char* what, const CTappingEventArgs& a) {
        log.push_back(what);
        taps.push_back(a);
        return true;
    }
    bool step(const char* what, const CManipulationEventArgs& a) {
        log.push_back(what);
        steps.push_back(a);
        return true;
    }

    std::vector<std::string> log, keys;
    std::vector<CTappingEventArgs> taps;
    std::vector<CManipulationEventArgs> steps;
};

// A screen with scale factor 2: slops of 7 (mouse), 14 (pen) and 22 (touch) points.
const CXSize kRetina(144.0f, 144.0f);

enum class Act { Press, Move, Release };

struct Step {
    Act act;
    float x, y;
    uint64_t ms;
    uint64_t id = 1;
};

// Feeds the steps, each in a frame of its own, with a double-click interval of half a second.
std::vector<std::string> replay(const std::vector<Step>& steps, EPointerDevice device = EPD_Touch,
                                RecordingTool* keep = nullptr) {
    RecordingTool local;
    RecordingTool& tool = keep ? *keep : local;
    CManipulationRecognizer recognizer(&tool, kRetina);
    uint16_t frame = 1;
    for (const Step& s : steps) {
        CPointerEventArgs record;
        record.device = device;
        record.pointerId = s.id;
        record.primary = true;
        record.gestureSource = true;
        record.position = record.windowPosition = CXPoint(s.x, s.y);
        record.timestamp = s.ms * 1000;
        record.frame = frame++;
        switch (s.act) {
        case Act::Press:
            EXPECT_TRUE(recognizer.pointerPressed(record));
            break;
        case Act::Move:
            EXPECT_TRUE(recognizer.pointerMoved(record));
            break;
        case Act::Release:
            EXPECT_TRUE(recognizer.pointerReleased(record));
            break;
        }
    }
    return tool.log;
}

using Log = std::vector<std::string>;

TEST(CPointerEventArgs, theTapSlopGrowsWithTheScreenScaleAndTheDevice) {
    EXPECT_EQ(CPointerEventArgs::movementTapDelta(EPD_Mouse, kRetina), 7.0f);
    EXPECT_EQ(CPointerEventArgs::movementTapDelta(EPD_Pen, kRetina), 14.0f);
    EXPECT_EQ(CPointerEventArgs::movementTapDelta(EPD_Touch, kRetina), 22.0f);
    const CXSize plain(72.0f, 72.0f);
    EXPECT_EQ(CPointerEventArgs::movementTapDelta(EPD_Mouse, plain), 4.0f);
    EXPECT_EQ(CPointerEventArgs::movementTapDelta(EPD_Pen, plain), 7.0f);
    EXPECT_EQ(CPointerEventArgs::movementTapDelta(EPD_Touch, plain), 11.0f);
    EXPECT_NEAR(CPointerEventArgs::clickInterval(), CPointerEventArgs::doubleClickInterval() * 2.0f / 3.0f, 1e-6f);
}

TEST(CManipulationRecognizer, tapsFromTouchRecords) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Log expected;
    };
    const std::vector<Case> cases = {
        {"tap", {{Act::Press, 0, 0, 0}, {Act::Release, 0, 0, 100}}, {"tapped"}},
        {"moving within the slop still taps",
         {{Act::Press, 0, 0, 0}, {Act::Move, 15, 15, 50}, {Act::Release, 15, 15, 100}},
         {"tapped"}},
        {"holding past the click interval is a right tap",
         {{Act::Press, 0, 0, 0}, {Act::Move, 10, 0, 300}, {Act::Release, 10, 0, 400}},
         {"rightTapped"}},
        {"double tap", {{Act::Press, 0, 0, 0}, {Act::Release, 0, 0, 80}, {Act::Press, 5, 5, 300}, {Act::Release, 5, 5, 350}},
         {"tapped", "doubleTapped"}},
        {"a triple tap taps again",
         {{Act::Press, 0, 0, 0},
          {Act::Release, 0, 0, 80},
          {Act::Press, 0, 0, 200},
          {Act::Release, 0, 0, 260},
          {Act::Press, 0, 0, 400},
          {Act::Release, 0, 0, 460}},
         {"tapped", "doubleTapped", "tapped"}},
        {"a second press after the double-click interval is a new tap",
         {{Act::Press, 0, 0, 0}, {Act::Release, 0, 0, 80}, {Act::Press, 0, 0, 600}, {Act::Release, 0, 0, 650}},
         {"tapped", "tapped"}},
        {"a second pointer tapped while the first is held",
         {{Act::Press, 0, 0, 0}, {Act::Press, 300, 0, 50, 2}, {Act::Release, 300, 0, 100, 2}, {Act::Release, 0, 0, 150}},
         {"secondaryTapped"}},
        {"moving beyond the slop manipulates instead",
         {{Act::Press, 0, 0, 0}, {Act::Move, 30, 0, 50}, {Act::Move, 40, 0, 60}, {Act::Release, 40, 0, 70}},
         {"started", "delta", "delta", "completed"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(replay(c.steps), c.expected) << c.name;
}

TEST(CManipulationRecognizer, theDoubleTapSlopIsThatOfTheDevice) {
    struct Case {
        EPointerDevice device;
        float inside, outside;
    };
    for (const Case& c : {Case{EPD_Touch, 22, 23}, Case{EPD_Pen, 14, 15}, Case{EPD_Mouse, 7, 8}}) {
        for (const bool near : {true, false}) {
            const float x = near ? c.inside : c.outside;
            const Log log = replay({{Act::Press, 0, 0, 0}, {Act::Release, 0, 0, 80}, {Act::Press, x, 0, 200},
                                    {Act::Release, x, 0, 250}},
                                   c.device);
            EXPECT_EQ(log, near ? Log({"tapped", "doubleTapped"}) : Log({"tapped", "tapped"}))
                << "device " << c.device << " at " << x;
        }
    }
}

TEST(CManipulationRecognizer, tapsCarryThePressAndItsDevice) {
    RecordingTool tool;
    replay({{Act::Press, 3, 4, 0}, {Act::Release, 6, 4, 50}}, EPD_Pen, &tool);
    ASSERT_EQ(tool.taps.size(), 1u);
    EXPECT_EQ(tool.taps[0].device, EPD_Pen);
    EXPECT_EQ(tool.taps[0].position, CXPoint(3, 4));
    EXPECT_EQ(tool.taps[0].tapKind, CTappingEventArgs::TK_Tapped);
    EXPECT_TRUE(tool.taps[0].gestureSource);
}

// Drives one or two touch pointers with explicit frames.
class Gesture {
public:
    Gesture() : recognizer(&tool, kRetina) {}
    void press(uint64_t id, float x, float y, uint16_t frame) { recognizer.pointerPressed(make(id, x, y, frame)); }
    void move(uint64_t id, float x, float y, uint16_t frame) { recognizer.pointerMoved(make(id, x, y, frame)); }
    void release(uint64_t id, float x, float y, uint16_t frame) { recognizer.pointerReleased(make(id, x, y, frame)); }

    CPointerEventArgs make(uint64_t id, float x, float y, uint16_t frame) {
        CPointerEventArgs record;
        record.pointerId = id;
        record.primary = true;
        record.position = record.windowPosition = CXPoint(x, y);
        record.timestamp = frame * 10000ull;
        record.frame = frame;
        return record;
    }
    // Starts a two-pointer manipulation with the pointers at a and b.
    void startTwo(const CXPoint& a, const CXPoint& b) {
        press(1, a.x, a.y, 1);
        press(2, b.x, b.y, 2);
        move(2, b.x, b.y + 100, 3);
        move(2, b.x, b.y, 4);
        ASSERT_EQ(recognizer.getState(), CManipulationRecognizer::S_Manipulating);
        tool.steps.clear();
    }

    RecordingTool tool;
    CManipulationRecognizer recognizer;
};

TEST(CManipulationRecognizer, deltasComeOnlyWithANewFrameAndAddUpToTheWholeDrag) {
    Gesture g;
    g.press(1, 0, 0, 1);
    g.move(1, 30, 0, 2);
    ASSERT_EQ(g.tool.log, Log({"started"}));
    g.move(1, 40, 0, 3);
    g.move(1, 50, 0, 3);
    EXPECT_EQ(g.tool.log.size(), 2u) << "a move within the frame of the last one makes no step";
    g.move(1, 60, 5, 4);
    g.release(1, 60, 5, 5);
    ASSERT_EQ(g.tool.log, Log({"started", "delta", "delta", "delta", "completed"}));
    float x = 0, y = 0;
    for (const CManipulationEventArgs& step : g.tool.steps) {
        if (step.state == EMS_Completed)
            continue;
        x += step.delta.translation.width;
        y += step.delta.translation.height;
        EXPECT_EQ(step.delta.scale, 1.0f);
        EXPECT_EQ(step.delta.rotation, 0.0f);
    }
    EXPECT_FLOAT_EQ(x, 60.0f);
    EXPECT_FLOAT_EQ(y, 5.0f);
    EXPECT_EQ(g.tool.steps[2].position, CXPoint(40, 0)) << "a step starts where the last one ended";
    EXPECT_EQ(g.tool.steps.back().position, CXPoint(60, 5));
    EXPECT_EQ(g.recognizer.getState(), CManipulationRecognizer::S_Idle);
    EXPECT_TRUE(g.recognizer.getPointers().empty());
}

TEST(CManipulationRecognizer, closePointersGiveNeitherScaleNorRotation) {
    Gesture g;
    g.startTwo(CXPoint(0, 0), CXPoint(60, 0));
    g.move(2, 0, 100, 5);
    ASSERT_EQ(g.tool.steps.size(), 1u);
    EXPECT_EQ(g.tool.steps[0].delta.scale, 1.0f);
    EXPECT_EQ(g.tool.steps[0].delta.rotation, 0.0f);
}

TEST(CManipulationRecognizer, farPointersPinchAndTurn) {
    Gesture g;
    g.startTwo(CXPoint(0, 0), CXPoint(200, 0));
    g.move(2, 300, 0, 5);
    g.move(2, 0, 300, 6);
    ASSERT_EQ(g.tool.steps.size(), 2u);
    EXPECT_NEAR(g.tool.steps[0].delta.scale, 1.5f, 1e-5f);
    EXPECT_NEAR(g.tool.steps[0].windowDelta.scale, 1.5f, 1e-5f);
    // Rotation is the angle of the pointers before the step minus their angle after it.
    EXPECT_NEAR(g.tool.steps[1].delta.rotation, -Ogre::Math::HALF_PI, 1e-5f);
    EXPECT_NEAR(g.tool.steps[1].delta.scale, 1.0f, 1e-5f);
}

TEST(CManipulationRecognizer, aTurnAcrossTheHalfTurnWrapsToTheShortAngle) {
    Gesture g;
    g.startTwo(CXPoint(0, 0), CXPoint(-200, 10));
    g.move(2, -200, -10, 5);
    ASSERT_EQ(g.tool.steps.size(), 1u);
    const float expected = 2.0f * (std::atan2(10.0f, -200.0f) - Ogre::Math::PI);
    EXPECT_NEAR(g.tool.steps[0].delta.rotation, expected, 1e-5f);
    EXPECT_LT(g.tool.steps[0].delta.rotation, 0.0f);
}

// A tool that measures gestures at twice the view's scale, for the pointers it lets take part.
class CustomSpaceTool : public RecordingTool {
public:
    bool useCustomManipulationSpace() const override { return true; }
    bool transformToCustomManipulationSpace(uint64_t, const CXPoint& position, CXPoint& out) const override {
        out = position * 2.0f;
        return true;
    }
    bool pointerPressedWhileManipulation(PointerDescription& pointer) override {
        ++pressedReports;
        pointer.behaviour = PointerDescription::CB_Translation;
        return true;
    }
    bool pointerReleasedWhileManipulation(PointerDescription&) override { return ++releasedReports, true; }
    int pressedReports = 0, releasedReports = 0;
};

TEST(CManipulationRecognizer, aCustomSpaceMeasuresOnlyThePointersThatTakePart) {
    CustomSpaceTool tool;
    CManipulationRecognizer recognizer(&tool, kRetina);
    Gesture make;
    recognizer.pointerPressed(make.make(1, 0, 0, 1));
    EXPECT_EQ(tool.pressedReports, 1);
    recognizer.pointerMoved(make.make(1, 30, 0, 2));
    recognizer.pointerMoved(make.make(1, 40, 0, 3));
    ASSERT_EQ(tool.log, Log({"started", "delta"}));
    EXPECT_EQ(tool.pressedReports, 2) << "held pointers are reported again when the manipulation starts";
    EXPECT_FLOAT_EQ(tool.steps[1].delta.translation.width, 20.0f);
    EXPECT_FLOAT_EQ(tool.steps[1].windowDelta.translation.width, 10.0f);
    EXPECT_EQ(tool.steps[1].position, CXPoint(60, 0));

    // Without its translation bit the pointer no longer moves the gesture in custom space.
    EXPECT_TRUE(recognizer.modifyCalculationBehaviour(1, PointerDescription::CB_Translation, false));
    recognizer.pointerMoved(make.make(1, 50, 0, 4));
    EXPECT_FLOAT_EQ(tool.steps.back().delta.translation.width, 0.0f);
    EXPECT_FLOAT_EQ(tool.steps.back().windowDelta.translation.width, 10.0f);
    recognizer.pointerReleased(make.make(1, 50, 0, 5));
    EXPECT_EQ(tool.releasedReports, 1);
    EXPECT_FALSE(recognizer.modifyCalculationBehaviour(1, PointerDescription::CB_Translation, true));
}

TEST(CManipulationRecognizer, refusesWithoutAHandlerOrAHeldPointer) {
    CManipulationRecognizer none(nullptr, kRetina);
    CPointerEventArgs record;
    EXPECT_FALSE(none.pointerPressed(record));
    RecordingTool tool;
    CManipulationRecognizer recognizer(&tool, kRetina);
    record.pointerId = 7;
    EXPECT_FALSE(recognizer.pointerMoved(record));
    EXPECT_FALSE(recognizer.pointerReleased(record));
    EXPECT_FALSE(recognizer.modifyCalculationBehaviour(7, PointerDescription::CB_Scale, true));
    EXPECT_TRUE(tool.log.empty());
}

TEST(CManipulationRecognizer, aSmoothScrollKeepsAOnePointerDragMoving) {
    Gesture g;
    g.press(1, 0, 0, 1);
    g.move(1, 30, 0, 2);
    g.recognizer.emulatePointerMovedForSmoothScroll(CXPoint(50, 0));
    ASSERT_GE(g.tool.steps.size(), 2u);
    EXPECT_FLOAT_EQ(g.tool.steps[1].delta.translation.width, 20.0f);
    // The real records that follow still count their own frames.
    g.move(1, 70, 0, 3);
    EXPECT_FLOAT_EQ(g.tool.steps.back().delta.translation.width, 20.0f);
}

TEST(CInputHandler, keyRecordsGoToTheirOperationByKind) {
    RecordingTool tool;
    for (const uint32_t kind : {CKeyEventArgs::K_Down, CKeyEventArgs::K_Repeat, CKeyEventArgs::K_Up,
                                CKeyEventArgs::K_ModifiersChanged}) {
        CKeyEventArgs key;
        key.keyCode = EVK_Escape;
        key.kind = kind;
        EXPECT_TRUE(tool.keyEvent(key));
    }
    EXPECT_EQ(tool.keys, Log({"down", "down", "up", "modifiers"}));
}

TEST(CKeyEventArgs, theLiveKeyStateIsTheInstalledOne) {
    struct Held : CXInputState {
        bool isKeyPressed(uint32_t code) const override { return code == EVK_Space; }
        uint32_t getKeyModifiers() const override { return EKM_Shift | EKM_Command; }
        uint32_t getPressedMouseButtons() const override { return 1; }
        float getDoubleClickInterval() const override { return 0.3f; }
    } held;
    EXPECT_FALSE(CKeyEventArgs::isKeyPressed(EVK_Space));
    CXInputState::setCurrent(&held);
    EXPECT_TRUE(CKeyEventArgs::isKeyPressed(EVK_Space));
    EXPECT_FALSE(CKeyEventArgs::isKeyPressed(EVK_W));
    EXPECT_EQ(CKeyEventArgs::getKeyModifiers(), uint32_t(EKM_Shift | EKM_Command));
    EXPECT_FLOAT_EQ(CPointerEventArgs::doubleClickInterval(), 0.3f);
    CXInputState::setCurrent(nullptr);
    EXPECT_EQ(CKeyEventArgs::getKeyModifiers(), 0u);
}

} // namespace
} // namespace quillotest
