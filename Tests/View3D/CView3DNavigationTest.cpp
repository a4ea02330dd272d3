/*
 * Drives a 3D view's camera by keyboard, pointer and touch in a small walled room and checks where
 * it ends up and which way it looks. A test sets the held keys or sends pointer events, runs the
 * periodic step where movement is continuous, then reads the camera's world position and
 * direction. Many tests also check the side effects: collision detection suspended during a
 * gesture and restored after it, walking bits cleared, and the controller told of moves and
 * commands. The shared fixture starts each test from the same place, looking along +x, so forward
 * movement shows up as a change in x alone. Later tests cover preview framing, orbiting and the
 * choice of an orbit centre.
 */
#include "Core/View3D/CView3DResourcer.h"

#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Events/CPointerEventArgs.h"
#include "Core/Foundation/System/CXInputState.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/View3D/CCollisionDetection.h"
#include "Core/Commands/Events/CManipulationEventArgs.h"
#include "Core/View3D/CInputHandlerView3DCameraMovement.h"
#include "Core/View3D/CInputHandlerView3DLookAndFlyAround.h"
#include "Core/View3D/CInputHandlerView3DPreview.h"
#include "Core/View3D/CInputHandlerView3DPanHand.h"
#include "Core/View3D/CInputHandlerView3DPointerWalk.h"
#include "Core/View3D/CInputHandlerView3DZoom.h"
#include "Core/View3D/CView3DKeyboardHandler.h"
#include "Core/View3D/I3DHostView.h"
#include "Core/View3D/CUserCamera.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Model/Structure/CSite.h"
#include "Tests/View3D/CollisionRoom.h"
#include "Tests/View3D/View3DDoubles.h"

#include <OgreCamera.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;

// Records what the view asks of its controller: the number of camera moves, and in `heard` each
// command query and execution in the order they came.
class CountingController : public UIController {
public:
    void updateUserInterfaceAfterCameraMove(bool) override { ++cameraMoves; }
    bool canExecute(const std::string& command) override {
        heard.push_back("can " + command);
        // Just this one command is offered, so a query for any other ends in a "can" entry with a
        // refusal.
        return command == "ResetCurrentTool";
    }
    bool execute(const std::string& command) override {
        heard.push_back("run " + command);
        return true;
    }
    void onUpdateUserInterface(bool, bool) override {}

    int cameraMoves = 0;
    std::vector<std::string> heard;
};

// Positions are fractions of the view with y growing upwards: (0.5, 0.5) is the middle and (0.5,
// 1) the top edge. The default update kind suits a plain move, with no button changing.
CPointerEventArgs mouseAt(float x, float y, uint32_t update = CPointerEventArgs::UK_None) {
    CPointerEventArgs args;
    args.device = EPD_Mouse;
    args.primary = true;
    args.position = CXPoint(x, y);
    args.updateKind = update;
    return args;
}

CKeyEventArgs key(uint32_t code, uint32_t kind, uint32_t modifiers = 0) {
    CKeyEventArgs args;
    args.keyCode = code;
    args.kind = kind;
    args.modifiers = modifiers;
    return args;
}

// The main 3D view of the hand-made room, its camera standing at (0, -2) with its eye 1.65 m up,
// looking along +x.
class View3DNavigation : public CollisionRoom {
protected:
    // The base fixture gets the controller; the pointer kept here has the concrete type, so that
    // tests can read its counts.
    UIController* makeController() override { return controller = new CountingController; }
    void SetUp() override {
        CollisionRoom::SetUp();
        // A failed ASSERT in the base leaves just that function, so without this check the set-up
        // would go on with a half-made project.
        if (HasFatalFailure())
            return;
        view = std::make_shared<CView3DResourcer>(&host);
        controller->setView3DResourcer(view);
        // placeCamera dereferences this camera, so a missing one has to end the set-up here.
        ASSERT_NE(view->getViewCamera(), nullptr);
        placeCamera({0, -2, 1.65f}, Ogre::Vector3::UNIT_X);
    }
    void TearDown() override {
        // The controller lets go of the view before the fixture drops its own pointer, and both
        // happen before the base takes the project down.
        controller->setView3DResourcer(nullptr);
        view.reset();
        CollisionRoom::TearDown();
    }
    // Moves the node that carries the camera, not the camera itself. The direction is in world
    // space and need not be of unit length; Ogre normalises it, so callers may pass (1, 1, 0).
    void placeCamera(const Ogre::Vector3& eye, const Ogre::Vector3& direction) {
        Ogre::SceneNode* node = camera().getParentSceneNode();
        node->setPosition(eye);
        node->setDirection(direction, Ogre::Node::TS_WORLD);
    }
    Ogre::Camera& camera() const { return *view->getViewCamera(); }
    Ogre::Vector3 eye() const { return camera().getDerivedPosition(); }

    // What a test puts in here is what the keyboard handler's static queries answer from. It is
    // separate from the key events: walking reads the held keys, while keyDown and keyUp announce
    // a change.
    HeldKeys keys;
    // Gives the view the keyboard focus until a test clears `focused`.
    FocusedHost host;
    CountingController* controller = nullptr;
    std::shared_ptr<CView3DResourcer> view;
};

TEST(KeyboardWalking, theKeysAndArrowsWithTheirModifiersAskForTheirMoves) {
    HeldKeys keys;
    using K = CView3DKeyboardHandler;
    struct Case {
        uint32_t key;
        uint32_t modifiers;
        const char* expected;
    };
    // f b l r u d tu td tl tr
    const Case cases[] = {
        {EVK_W, 0, "f"},
        {EVK_W, EKM_Command, ""},
        {EVK_S, EKM_Shift, "b"},
        {EVK_E, 0, "u"},
        {EVK_C, 0, "d"},
        {EVK_Q, 0, "tu"},
        {EVK_Z, 0, "td"},
        {EVK_UpArrow, 0, "f"},
        {EVK_UpArrow, EKM_Option, "u"},
        {EVK_UpArrow, EKM_Command, "tu"},
        {EVK_UpArrow, EKM_Command | EKM_Option, ""},
        {EVK_DownArrow, 0, "b"},
        {EVK_DownArrow, EKM_Option, "d"},
        {EVK_DownArrow, EKM_Command, "td"},
        {EVK_LeftArrow, 0, "tl"},
        {EVK_LeftArrow, EKM_Option, "l"},
        {EVK_LeftArrow, EKM_Command, "tl"},
        {EVK_RightArrow, 0, "tr"},
        {EVK_RightArrow, EKM_Option, "r"},
    };
    // The held key and modifiers are replaced for each case, so no case inherits from the one
    // before.
    for (const Case& c : cases) {
        keys.keys = {c.key};
        keys.modifiers = c.modifiers;
        std::string got;
        // All ten questions are asked each time, so a key that triggers a second move by mistake
        // shows up as an extra word: Option with the up arrow must give "u" and not "f u".
        const std::pair<bool, const char*> answers[] = {
            {K::isMovingForward(), "f"}, {K::isMovingBackward(), "b"}, {K::isMovingLeft(), "l"},
            {K::isMovingRight(), "r"},   {K::isMovingUp(), "u"},       {K::isMovingDown(), "d"},
            {K::isTurningUp(), "tu"},    {K::isTurningDown(), "td"},   {K::isTurningLeft(), "tl"},
            {K::isTurningRight(), "tr"}};
        for (const auto& [on, name] : answers)
            if (on)
                got += (got.empty() ? "" : " ") + std::string(name);
        EXPECT_EQ(got, c.expected) << c.key << " with " << c.modifiers;
        // Modifiers don't matter here: W with Command asks for no move, yet still counts as an
        // action key held down.
        EXPECT_TRUE(K::isAnyActionKeyPressed()) << c.key;
    }
    keys.keys = {EVK_Space};
    EXPECT_FALSE(K::isAnyActionKeyPressed());
}

TEST_F(View3DNavigation, holdingWSpeedsUpFromRestToTheTopSpeedOnTheTenthStep) {
    keys.keys = {EVK_W};
    // The first two steps are 0.014 m, then each is 1.4 times the last: 0.014, 0.0196, 0.02744 and
    // so on to 0.1475789. The next would be about 0.2066, so the tenth is held at the top speed of
    // 0.15.
    const float expected[] = {0.014f, 0.014f, 0.0196f, 0.02744f, 0.038416f, 0.0537824f, 0.07529536f, 0.1054135f,
                              0.1475789f, 0.15f, 0.15f};
    for (float step : expected) {
        const Ogre::Vector3 before = eye();
        view->walkingPeriodic();
        EXPECT_NEAR((eye() - before).x, step, 1e-5f);
        EXPECT_NEAR(eye().z, 1.65f, 1e-5f) << "a level camera keeps its height";
    }
    EXPECT_TRUE(view->isWalking());
    EXPECT_EQ(view->getWalkingBits(), uint32_t(CView3DResourcer::EWB_Keyboard));
    // W and S together go nowhere but still count as walking, and keep accelerating.
    keys.keys = {EVK_W, EVK_S};
    const Ogre::Vector3 still = eye();
    view->walkingPeriodic();
    EXPECT_EQ(eye(), still);
    EXPECT_FLOAT_EQ(view->getWalkingSpeed(), 0.15f);
    // Without the focus nothing moves and keyboard walking ends.
    keys.keys = {EVK_W};
    // W is still held, so it is the lost focus alone that must stop the walk. The walking bits
    // have to go too, or the view would go on reporting that it walks.
    host.focused = false;
    view->walkingPeriodic();
    EXPECT_EQ(eye(), still);
    EXPECT_TRUE(view->getTransform(0).isEmpty());
    EXPECT_EQ(view->getWalkingBits(), 0u);
    EXPECT_FALSE(view->isWalking());
}

TEST_F(View3DNavigation, withCollisionsTheWalkStopsShortOfTheWallAndSlidesAlongItAtItsHeight) {
    project->getCollisionDetection()->setEnabled(true);
    keys.keys = {EVK_W};
    // Sixty unhindered steps would cover about 8.1 m: roughly 0.5 m while speeding up, then 51
    // steps of 0.15 m. That is far past the wall, so the stop is the wall's doing.
    for (int i = 0; i < 60; ++i) {
        view->walkingPeriodic();
        }
    // The wall's face is at x = 4.8, so the eye is kept 0.2 m away from it.
    EXPECT_NEAR(eye().x, 4.6f, 2e-3f);
    EXPECT_NEAR(eye().z, 1.65f, 5e-3f);
    // Turned towards the north-east, the camera slides north along the wall.
    placeCamera(eye(), Ogre::Vector3(1, 1, 0));
    // At 45 degrees a 0.15 m step has a northward part of about 0.106 m, so ten could slide about
    // 1.06 m from y = -2. The check asks for half a metre, leaving room for what is lost against
    // the wall.
    for (int i = 0; i < 10; ++i)
        view->walkingPeriodic();
    EXPECT_NEAR(eye().x, 4.6f, 2e-3f);
    EXPECT_GT(eye().y, -1.5f);
    EXPECT_NEAR(eye().z, 1.65f, 5e-3f);
}

TEST_F(View3DNavigation, risingAndSinkingFlyThroughAndTheCameraLandsWhenTheKeyGoes) {
    CCollisionDetection& detection = *project->getCollisionDetection();
    detection.setEnabled(true);
    keys.keys = {EVK_E};
    // False means the key is not consumed, yet the event has an effect: it suspends collisions, as
    // the next line checks, so that the rise isn't held back.
    EXPECT_FALSE(view->keyDown(key(EVK_E, CKeyEventArgs::K_Down)));
    EXPECT_TRUE(detection.isForceSuppressed());
    for (int i = 0; i < 20; ++i)
        view->walkingPeriodic();
    EXPECT_GT(eye().z, 2.0f);
    // The key leaves the held set before its release is announced, so the view finds no flying key
    // down when it turns collisions on again and lands the camera.
    keys.keys.clear();
    view->keyUp(key(EVK_E, CKeyEventArgs::K_Up));
    EXPECT_FALSE(detection.isForceSuppressed());
    // The height comes to 1.654375 m. The tolerance of 2 mm is smaller than the 4.4 mm above 1.65,
    // so a camera put back at exactly its old height would fail.
    EXPECT_NEAR(eye().z, 1.65f + 0.005f * 0.875f, 2e-3f) << "back on the floor";
}

TEST_F(View3DNavigation, escapeAloneResetsTheToolAndTheSpaceBarsToolIsNotTheCurrentOne) {
    // With Shift held, Escape is not even offered to the controller: neither a "can" nor a "run"
    // is heard.
    view->keyDown(key(EVK_Escape, CKeyEventArgs::K_Down, EKM_Shift));
    EXPECT_TRUE(controller->heard.empty());
    view->keyDown(key(EVK_Escape, CKeyEventArgs::K_Down));
    // The query must come before the command; the log keeps their order.
    EXPECT_EQ(controller->heard, (std::vector<std::string>{"can ResetCurrentTool", "run ResetCurrentTool"}));

    // No key event is needed: updateTempPan looks at the held keys, lays the temporary tool over
    // the current one while the space bar is down and takes it off when it is up.
    keys.keys = {EVK_Space};
    view->updateTempPan();
    EXPECT_NE(dynamic_cast<CInputHandlerView3DPanHand*>(view->getInputHandlerOverride()), nullptr);
    keys.keys.clear();
    view->updateTempPan();
    EXPECT_EQ(view->getInputHandlerOverride(), nullptr);

    CXSettings::setIntValueForKey(E3DT_LookAround, "APDefaultTemp3DTool");
    // Making the temporary tool and the current tool the same leaves nothing to override.
    view->setCurrent3DTool(E3DT_LookAround);
    keys.keys = {EVK_Space};
    view->updateTempPan();
    EXPECT_EQ(view->getInputHandlerOverride(), nullptr) << "the look tool is current already";
    // The space bar is still held, so changing the current tool is enough for the next update to
    // bring the look tool in as an override.
    view->setCurrent3DTool(E3DT_Walk);
    view->updateTempPan();
    auto* look = dynamic_cast<CInputHandlerView3DLookAndFlyAround*>(view->getInputHandlerOverride());
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->getTool(), E3DT_LookAround);
    // Settings are shared by the whole process, so the key is removed to give later tests the
    // default tool again.
    CXSettings::removeValueForKey("APDefaultTemp3DTool");
}

TEST_F(View3DNavigation, aZoomClickMovesOneMetreADragATenthPerMoveAndOptionTurnsItRound) {
    view->setCurrent3DTool(E3DT_ZoomIn);
    auto* zoom = dynamic_cast<CInputHandlerView3DZoom*>(view->getInputHandler());
    ASSERT_NE(zoom, nullptr);
    Ogre::Vector3 before = eye();
    // Press and release at one spot make a click, worth a whole metre along the view.
    zoom->pointerPressed(mouseAt(0.5f, 0.5f, CPointerEventArgs::UK_LeftPressed));
    zoom->pointerReleased(mouseAt(0.5f, 0.5f, CPointerEventArgs::UK_LeftReleased));
    EXPECT_NEAR(eye().x - before.x, 1.0f, 1e-4f);
    before = eye();
    // A drag earns 0.1 m for each move that changes y. The third move repeats y = 0.9 and adds
    // nothing, and the release does not add a click's metre, so the total is 0.2 m.
    zoom->pointerPressed(mouseAt(0.5f, 0.5f, CPointerEventArgs::UK_LeftPressed));
    zoom->pointerMoved(mouseAt(0.5f, 0.7f));
    zoom->pointerMoved(mouseAt(0.5f, 0.9f));
    zoom->pointerMoved(mouseAt(0.5f, 0.9f));
    zoom->pointerReleased(mouseAt(0.5f, 0.9f, CPointerEventArgs::UK_LeftReleased));
    EXPECT_NEAR(eye().x - before.x, 0.2f, 1e-4f) << "two moves with vertical movement";
    EXPECT_EQ(zoom->getState(), CInputHandlerView3DZoom::S_IdleIn);
    // The modifier event flips the idle state between zooming in and out before any button is
    // pressed.
    CKeyEventArgs option = key(EVK_Option, CKeyEventArgs::K_ModifiersChanged, EKM_Option);
    EXPECT_TRUE(zoom->keyModifiers(option));
    EXPECT_EQ(zoom->getState(), CInputHandlerView3DZoom::S_IdleOut);
    before = eye();
    CPointerEventArgs press = mouseAt(0.5f, 0.5f, CPointerEventArgs::UK_LeftPressed);
    // The press carries Option as well, in agreement with the state set by the modifier event.
    press.modifiers = EKM_Option;
    zoom->pointerPressed(press);
    zoom->pointerReleased(mouseAt(0.5f, 0.5f, CPointerEventArgs::UK_LeftReleased));
    EXPECT_NEAR(eye().x - before.x, -1.0f, 1e-4f);
    EXPECT_TRUE(zoom->keyModifiers(key(EVK_Option, CKeyEventArgs::K_ModifiersChanged)));
    EXPECT_EQ(zoom->getState(), CInputHandlerView3DZoom::S_IdleIn);
    // `before` still dates from ahead of the Option click, so this command's metre adds to that
    // one: -1 and -1 give -2.
    EXPECT_TRUE(view->execute("ZoomOut"));
    EXPECT_NEAR(eye().x - before.x, -2.0f, 1e-4f);
}

TEST_F(View3DNavigation, panningSlidesTheCameraInItsPlaneAndLooksAroundTurnIt) {
    view->setCurrent3DTool(E3DT_PanHand);
    CInputHandler* pan = view->getInputHandler();
    const Ogre::Vector3 before = eye();
    pan->pointerPressed(mouseAt(0.5f, 0.5f, CPointerEventArgs::UK_LeftPressed));
    // Collisions are off from press to release, so a pan isn't stopped by walls.
    EXPECT_TRUE(project->getCollisionDetection()->isForceSuppressed());
    pan->pointerMoved(mouseAt(0.6f, 0.5f));
    pan->pointerReleased(mouseAt(0.6f, 0.5f, CPointerEventArgs::UK_LeftReleased));
    EXPECT_FALSE(project->getCollisionDetection()->isForceSuppressed());
    // A tenth of the view to the right slides the camera 0.6 m to its left: north, looking east.
    EXPECT_TRUE((eye() - before).positionEquals(Ogre::Vector3(0, 0.6f, 0), 1e-4f)) << eye() - before;

    view->setCurrent3DTool(E3DT_LookAround);
    CInputHandler* look = view->getInputHandler();
    look->pointerPressed(mouseAt(0.5f, 0.5f, CPointerEventArgs::UK_LeftPressed));
    // The pointer goes from the middle to the left edge, half the view's width.
    look->pointerMoved(mouseAt(0.0f, 0.5f));
    look->periodic();
    look->pointerReleased(mouseAt(0.0f, 0.5f, CPointerEventArgs::UK_LeftReleased));
    // Half the view to the left turns the camera a quarter turn to the left: north.
    EXPECT_TRUE(camera().getDerivedDirection().positionEquals(Ogre::Vector3::UNIT_Y, 1e-3f))
        << camera().getDerivedDirection();
}

TEST_F(View3DNavigation, flyingAroundStopsAt80DegreesAndAnUnchangedStepTellsNobody) {
    view->setCurrent3DTool(E3DT_FlyAround);
    CInputHandler* fly = view->getInputHandler();
    ASSERT_TRUE(fly->pointerPressed(mouseAt(0.5f, 0.5f, CPointerEventArgs::UK_LeftPressed)));
    fly->periodic();
    // Taken after one step, so that whatever the first step reports is not counted against the
    // second, where the pointer has not moved.
    const int moves = controller->cameraMoves;
    fly->periodic();
    EXPECT_EQ(controller->cameraMoves, moves) << "nothing moved";
    // The pointer goes far outside the view, up to six view heights, to push the tilt well past
    // where it must stop.
    for (float y : {0.9f, 1.5f, 3.0f, 6.0f}) {
        fly->pointerMoved(mouseAt(0.5f, y));
        fly->periodic();
    }
    EXPECT_GT(controller->cameraMoves, moves);
    // Rounding can leave the z of a unit vector slightly beyond 1, for which asin gives NaN; the
    // clamp prevents that. The limit compared below, 1.3962634, is 80 degrees in radians, and
    // either sign of tilt passes.
    const float up = std::asin(std::clamp(camera().getDerivedDirection().z, -1.0f, 1.0f));
    EXPECT_NEAR(std::abs(up), 1.3962634f, 2e-3f);
    fly->pointerReleased(mouseAt(0.5f, 6.0f, CPointerEventArgs::UK_LeftReleased));
    EXPECT_FALSE(project->getCollisionDetection()->isForceSuppressed());
}

TEST_F(View3DNavigation, thePointerWalkAreasCoverTheViewAndItsSurroundings) {
    // Built directly on the view, so the areas and steps can be tried without making it the
    // current tool.
    CInputHandlerView3DPointerWalk walk(view.get());
    struct Case {
        float x, y;
        int area;
    };
    // Areas 1 to 3 run along the top from left to right, 4 and 5 are the left and right sides, 6
    // to 8 the bottom, and 0 is the middle where nothing moves. Points outside the view still get
    // an area, so a drag past the edge keeps walking. A coordinate that is not a number gives -1.
    const Case cases[] = {
        {0.5f, 0.5f, 0},   {0.1f, 0.9f, 1},   {0.5f, 0.9f, 2},  {0.9f, 0.9f, 3},  {0.1f, 0.5f, 4},
        {0.9f, 0.5f, 5},   {0.1f, 0.1f, 6},   {0.5f, 0.1f, 7},  {0.9f, 0.1f, 8},  {0.0f, 1.0f, 1},
        {0.0f, 0.0f, 6},   {-0.5f, 0.3f, 6},  {-0.5f, 0.5f, 4}, {-0.5f, 0.9f, 1}, {1.5f, 0.3f, 8},
        {1.5f, 0.5f, 5},   {1.5f, 0.9f, 3},   {0.0f, 1.5f, 1},  {0.5f, 1.5f, 2},  {0.9f, 1.5f, 3},
        {0.0f, -0.5f, 6},  {0.5f, -0.5f, 7},  {0.9f, -0.5f, 8}, {NAN, 0.5f, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(walk.pickWalk3DArea(CXPoint(c.x, c.y)), c.area) << c.x << ", " << c.y;
    Ogre::Vector3 move;
    float turn = 0;
    // The step is in the camera's own axes, where forward is -z: at the top edge 0.2 x 1.1 = 0.22
    // m.
    walk.getStep(CXPoint(0.5f, 1.0f), 2, move, turn);
    EXPECT_NEAR(move.z, -0.2f * 1.1f, 1e-5f);
    walk.getStep(CXPoint(0.5f, 50.0f), 2, move, turn);
    EXPECT_NEAR(move.z, -0.2f * 1.1f, 1e-5f) << "beyond the view the speed is the border's";
    // At the left edge the turn is 2 degrees x 1.01 = 2.02 degrees, about 0.0353 radians, and
    // positive to the left.
    walk.getStep(CXPoint(0.0f, 0.5f), 4, move, turn);
    EXPECT_NEAR(turn, 2.0f * 3.14159265f / 180.0f * 1.01f, 1e-5f);
    // `move` is reused from call to call, so zero here shows that the earlier forward step was
    // overwritten.
    walk.getStep(CXPoint(0.5f, 0.5f), 0, move, turn);
    EXPECT_EQ(move, Ogre::Vector3::ZERO);

    // Pressed in the middle the camera stands; moved up it walks at once.
    view->setCurrent3DTool(E3DT_Walk);
    CInputHandler* tool = view->getInputHandler();
    const Ogre::Vector3 before = eye();
    tool->pointerPressed(mouseAt(0.5f, 0.5f, CPointerEventArgs::UK_LeftPressed));
    // The pointer is in area 0, so even an active tool must leave the camera exactly where it is.
    tool->periodic();
    EXPECT_EQ(eye(), before);
    tool->pointerMoved(mouseAt(0.5f, 1.0f));
    tool->periodic();
    // The same 0.22 m as the step computed above, now along +x because the camera looks that way.
    EXPECT_NEAR(eye().x - before.x, 0.22f, 1e-4f);
    tool->pointerReleased(mouseAt(0.5f, 1.0f, CPointerEventArgs::UK_LeftReleased));
    EXPECT_FALSE(tool->isActive());
}

TEST_F(View3DNavigation, aCameraAtNoRealPlaceStartsAgainFromTheDefaultView) {
    // Infinite coordinates put into the saved view context are what the reset reads; it must
    // refuse them and fall back to an eye at (0, 0, 1.65).
    project->getViewContext(MODEL_VIEW)->setCameraPositionAndOrientation(Ogre::Vector3(INFINITY, 0, -INFINITY),
                                                                         Ogre::Quaternion::IDENTITY);
    view->resetCameraToViewContext();
    EXPECT_TRUE(eye().positionEquals(Ogre::Vector3(0, 0, 1.65f), 1e-4f)) << eye();
    keys.keys = {EVK_W};
    // A step follows because a bad orientation would not show in the position: walking along it
    // would spoil x, or change the height.
    view->walkingPeriodic();
    EXPECT_TRUE(std::isfinite(eye().x));
    EXPECT_NEAR(eye().z, 1.65f, 1e-4f);
}

} // namespace
} // namespace quillotest

namespace quillotest {
namespace {

TEST_F(View3DNavigation, aPreviewWithoutBoxOrDirectionFramesTheUnitSphereFromTheFront) {
    // An empty product pointer gives no box, so a sphere of radius 1 about the origin is framed.
    view->setPreviewSceneBoxAndCameraPosDir(CObjPointer<CProduct>(), EPA_Front);
    view->resetPreviewCamera();
    // 0.5235988 is 30 degrees, half of a 60 degree field of view. 1 / tan(30 degrees) x 1.1 is
    // about 1.905, and the near clip of 0.1 makes 2.005.
    const float distance = 0.1f + 1.0f / std::tan(0.5235988f) * 1.1f;
    EXPECT_TRUE(eye().positionEquals(Ogre::Vector3(0, -distance, 0), 1e-3f)) << eye();
    EXPECT_TRUE(camera().getDerivedDirection().positionEquals(Ogre::Vector3::UNIT_Y, 1e-4f));
    // The far clip must reach at least ten times the distance without the near clip, here about
    // 19.05.
    EXPECT_GE(camera().getFarClipDistance(), 10.0f * (distance - 0.1f) - 1e-3f);
    view->previewCameraRotateAroundCenter(Ogre::Math::HALF_PI);
    EXPECT_NEAR(eye().length(), distance, 1e-3f);
    // Either side is accepted: a quarter turn from -y ends on the x axis, left or right.
    EXPECT_NEAR(std::abs(eye().x), distance, 1e-3f) << "a quarter turn about the middle";
}

} // namespace
} // namespace quillotest

namespace quillotest {
namespace {

TEST_F(View3DNavigation, twoFingersSlidingBeyondASixthOfAnInchMoveAndPinchingFiveInAHundredFlies) {
    struct Case {
        float scale;
        CXPoint slide;
        int state;
    };
    using M = CInputHandlerView3DCameraMovement;
    // 0.15 inch is 10.8 points on this screen; the fingers are 1000 points apart.
    const Case cases[] = {{1.0f, CXPoint(11, 0), M::S_Move},
                          {0.95f, CXPoint(0, 0), M::S_FlyAroundAndZoom},
                          {0.95f, CXPoint(0, 11), M::S_Move},
                          {1.005f, CXPoint(5, 5), M::S_Started}};
    // A slide of 11 points just passes the 10.8 limit. A scale of 0.95 over 1000 points changes
    // the finger distance by 50, enough for a pinch, but a slide past its limit wins when both
    // occur. In the last case the slide is about 7.1 points and the pinch 5, so nothing is decided
    // yet.
    for (const Case& c : cases) {
        // A fresh handler for each case, since the decision depends on movement summed since the
        // start.
        M movement(view.get());
        CManipulationEventArgs start;
        ASSERT_TRUE(movement.manipulationStarted(start));
        movement.accumulate(c.scale, 0.0f, c.slide);
        movement.setStateAccordingToCumulativeDelta(1000.0f, CXPoint(0.5f, 0.5f));
        EXPECT_EQ(movement.getState(), c.state) << c.scale << " " << c.slide.x << "," << c.slide.y;
        // Ending the gesture must also lift the suspension of collisions, even in the case that
        // never got beyond S_Started.
        movement.commitEditing();
        EXPECT_TRUE(movement.isDone());
        EXPECT_FALSE(project->getCollisionDetection()->isForceSuppressed());
    }
    EXPECT_EQ(view->getWalkingBits(), 0u);
}

TEST_F(View3DNavigation, thePreviewOrbitsItsBoxAndItsWheelNeverPassesTheMiddle) {
    // No product has been given to the preview, so its middle is the origin and the eye's length
    // is its distance from it.
    CInputHandlerView3DPreview preview(view.get());
    placeCamera({0, -3, 0}, Ogre::Vector3::UNIT_Y);
    preview.rotateWithDelta(CXPoint(0.5f, 0.0f));
    EXPECT_NEAR(eye().length(), 3.0f, 1e-4f);
    // The sense of rotation is left open; what counts is a quarter turn at an unchanged distance,
    // still facing the middle.
    EXPECT_TRUE(eye().positionEquals(Ogre::Vector3(3, 0, 0), 1e-3f) ||
                eye().positionEquals(Ogre::Vector3(-3, 0, 0), 1e-3f))
        << "half the width is a quarter turn: " << eye();
    EXPECT_TRUE(camera().getDerivedDirection().positionEquals(-eye().normalisedCopy(), 1e-3f)) << "facing the middle";
    placeCamera({0, -0.15f, 0}, Ogre::Vector3::UNIT_Y);
    CPointerEventArgs wheel = mouseAt(0.5f, 0.5f);
    wheel.wheelDelta = CXPoint(0, 5);
    // The wheel is consumed even though the camera stays: a step limited to 0.2 m would carry it
    // from 0.15 m in front of the middle to behind it.
    EXPECT_TRUE(preview.pointerWheel(wheel));
    EXPECT_NEAR(eye().y, -0.15f, 1e-5f) << "0.2 would pass the middle";
    placeCamera({0, -1, 0}, Ogre::Vector3::UNIT_Y);
    preview.pointerWheel(wheel);
    // From 1 m away the same wheel turn is allowed, but its delta of 5 is cut to one step of 0.2
    // m.
    EXPECT_NEAR(eye().y, -0.8f, 1e-5f) << "at most 0.2 a step";
}

} // namespace
} // namespace quillotest

namespace quillotest {
namespace {

TEST_F(View3DNavigation, theOrbitCentreIsTheWallPointUnderThePointerOrTheSiteMiddleUnderTheSky) {
    Ogre::Vector3 centre;
    ASSERT_TRUE(CInputHandlerView3DLookAndFlyAround::getFlyAroundCenter(view.get(), CXPoint(0.5f, 0.5f), centre));
    // The ray through the middle of the view runs level along +x and meets the wall at x = 4.8, so
    // y and z stay those of the eye.
    EXPECT_TRUE(centre.positionEquals(Ogre::Vector3(4.8f, -2, 1.65f), 1e-3f)) << centre;
    // From 3 m up and tilted 45 degrees upwards the ray hits nothing, which brings in the
    // fallback.
    placeCamera({0, -2, 3.0f}, Ogre::Vector3(1, 0, 1));
    ASSERT_TRUE(CInputHandlerView3DLookAndFlyAround::getFlyAroundCenter(view.get(), CXPoint(0.5f, 0.5f), centre));
    // The expected centre is read from the site's own box, so the test doesn't depend on the
    // room's size.
    const Ogre::AxisAlignedBox site = project->getSite()->getWorldAABB(0);
    EXPECT_TRUE(centre.positionEquals(site.getCenter(), 1e-3f)) << centre << " " << site.getCenter();
}

} // namespace
} // namespace quillotest

namespace quillotest {
namespace {

// A 2 m cube framed at 60 degrees stands sqrt(3) x 1.1 / tan(30 degrees) plus the near clip from
// its middle, along the preview direction: straight from the front, or from the front, side and
// above turned with the product. Closer stops two steps out.
TEST_F(View3DNavigation, aTwoMetreCubeIsFramedAtItsDistanceAlongThePreviewDirection) {
    CObjPointer<ElementAs> cube = add(ECI_Furniture, {-1.0f, -1.0f, 0.0f}, {1.0f, 1.0f, 2.0f});
    const Ogre::Quaternion turn(Ogre::Degree(90), Ogre::Vector3::UNIT_Z);
    // The cube's own middle is (0, 0, 1). It lies on the turning axis, so the placement merely
    // shifts it to (20, 0, 1).
    cube->setPlacementData(CPlacement(Ogre::Vector3(20, 0, 0), turn, Ogre::Vector3::UNIT_SCALE));
    const Ogre::Vector3 middle(20, 0, 1);
    // Half the cube's diagonal is sqrt(3); x 1.1 / tan(30 degrees) gives 3.3, and 0.1 more makes
    // 3.4 m.
    const float distance = 0.1f + std::sqrt(3.0f) * 1.1f / std::tan(0.5235988f);
    // The turn takes -y to +x, so the front view stands at (23.4, 0, 1). The second direction,
    // (0.75, -1, 0.5), becomes (1, 0.75, 0.5) before it is normalised.
    const struct {
        EPreviewAngle angle;
        Ogre::Vector3 direction;
    } cases[] = {
        {EPA_Front, turn * Ogre::Vector3::NEGATIVE_UNIT_Y},
        {EPreviewAngle(1), (turn * Ogre::Vector3(0.75f, -1.0f, 0.5f)).normalisedCopy()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.angle));
        view->setPreviewSceneBoxAndCameraPosDir(CObjPointer<CProduct>(cube.get()), c.angle);
        view->resetPreviewCamera();
        EXPECT_TRUE(eye().positionEquals(middle + c.direction * distance, 1e-3f)) << eye();
        EXPECT_TRUE(camera().getDerivedDirection().positionEquals(-c.direction, 1e-4f));
    }
    // Steps of a tenth of half the diagonal: closer goes on while more than two are left.
    const float step = 0.1f * std::sqrt(3.0f);
    // A hundred calls are far more than needed. From 3.4 m with steps of about 0.173 m, the
    // eighteenth leaves about 0.282 m, which is below two steps, so the rest must do nothing.
    for (int i = 0; i < 100; ++i)
        view->previewCameraCloser();
    EXPECT_GT(eye().distance(middle), step - 1e-4f);
    EXPECT_LE(eye().distance(middle), 2.0f * step + 1e-4f);
    const float before = eye().distance(middle);
    // Going farther is still possible at the closest point and adds exactly one step.
    view->previewCameraFarther();
    EXPECT_NEAR(eye().distance(middle), before + step, 1e-4f);
}

} // namespace
} // namespace quillotest

namespace quillotest {
namespace {

// With a user camera selected, a preview drag turns the view camera where it stands: a sideways
// half width is a quarter turn, an upward drag tilts it but never beyond straight up.
TEST_F(View3DNavigation, aPreviewDragWithACameraSelectedTurnsItInPlace) {
    // The user camera stands well away from the view camera, so a view that jumped to it would be
    // noticed by the position checks.
    CObjPointer<CUserCamera> user = CCamera::createUserCamera(project->getSite(), Ogre::Vector3(3, -4, 1.7f));
    ASSERT_TRUE(user);
    project->getSite()->insertProduct(user.get(), nullptr);
    // It is the selection that switches the drag from orbiting the middle to turning in place.
    project->getSelection()->setSelectedProducts({CObjPointer<CProduct>(user.get())});
    CInputHandlerView3DPreview preview(view.get());
    const Ogre::Vector3 start = eye();
    preview.rotateWithDelta(CXPoint(0.5f, 0.0f));
    EXPECT_TRUE(eye().positionEquals(start, 1e-5f)) << eye();
    // The angle has no sign, so a turn to either side passes; the next check makes sure that the
    // turn stayed level.
    EXPECT_NEAR(camera().getDerivedDirection().angleBetween(Ogre::Vector3::UNIT_X).valueDegrees(), 90.0f, 0.1f);
    EXPECT_NEAR(camera().getDerivedDirection().z, 0.0f, 1e-4f);
    // Two whole view heights of drag in total. The tilt must come to rest at the vertical: 0.999
    // allows about 2.6 degrees from it, and a camera that tipped over would end elsewhere.
    for (int i = 0; i < 4; ++i)
        preview.rotateWithDelta(CXPoint(0.0f, 0.5f));
    EXPECT_TRUE(eye().positionEquals(start, 1e-5f));
    EXPECT_GT(std::fabs(camera().getDerivedDirection().z), 0.999f) << camera().getDerivedDirection();
    // Deselected before it is removed, so that the selection doesn't keep a product the site no
    // longer has.
    project->getSelection()->deselectAll();
    project->getSite()->removeProduct(user.get());
}

} // namespace
} // namespace quillotest
