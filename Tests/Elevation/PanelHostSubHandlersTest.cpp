// The elevation selection tool's sub-handlers on one wall: a corner handle resizes an opening
// ("Move Handle"), the rotate dot turns a text ("Rotate"), a mid-side dot bends an outline's side,
// and the selection moves only along the wall when its elevation is locked, snapped to round
// distances from the wall's edges.
#include "Core/Commands/Events/CManipulationEventArgs.h"
#include "Core/Commands/Events/CTappingEventArgs.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Elevation/CInputHandlerPanelHostMovingSelection.h"
#include "Core/Elevation/CInputHandlerPanelHostMovingSelectionDot.h"
#include "Core/Elevation/CInputHandlerPanelHostMovingVirtualDot.h"
#include "Core/Elevation/CInputHandlerPanelHostRotatingSelectionDot.h"
#include "Core/Elevation/CInputHandlerView2DPanelHostSelection.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/View2D/CContourHelper.h"
#include "Core/Walls/COpening.h"
#include "Tests/Elevation/OneWallInElevation.h"
#include "Tests/Walls/OpeningFixtures.h"

#include <gtest/gtest.h>

#include "Core/Commands/Events/EVirtualKeyCodes.h"

#include <cmath>

namespace quillotest {
namespace {

constexpr float kPi = 3.14159265f;

// Compares each component on its own within 1e-3. A failure is reported at a line in this helper,
// so the callers' SCOPED_TRACE is what tells which side or case it came from.
void expectRect(const CXRect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.origin.x, x, 1e-3f);
    EXPECT_NEAR(r.origin.y, y, 1e-3f);
    EXPECT_NEAR(r.size.width, w, 1e-3f);
    EXPECT_NEAR(r.size.height, h, 1e-3f);
}

TEST(PanelHostHandleDrag, aCornerHandleResizesTheOpeningAsOneMoveHandleStep) {
    for (int side : {1, 0}) {
        SCOPED_TRACE(side);
        OpeningOnWall f(side);
        ASSERT_TRUE(f.opening);
        f.select(f.opening.get());
        // The upper right corner of the opening as drawn.
        int corner = -1;
        // The corner is searched by its drawn position because the index of a given corner differs
        // between the sides: seen from side 0, left and right are swapped. The search proves that
        // a handle is there; the gesture below then grabs it by its coordinates.
        for (int h = 0; h < 4; ++h) {
            const CXPoint at = f.handleAt(h);
            if (std::fabs(at.x - 3.5f) < 1e-3f && std::fabs(at.y - 2.2f) < 1e-3f)
                corner = h;
        }
        ASSERT_GE(corner, 0);
        // The corner goes from (3.5, 2.2) to (3.9, 2.4), so width 1.0 grows to 1.4 and height 1.2
        // to 1.4, while the opposite corner stays at (2.5, 1.0).
        f.gesture({CXPoint(3.5f, 2.2f), CXPoint(3.7f, 2.3f), CXPoint(3.9f, 2.4f)});
        expectRect(f.bound(), 2.5f, 1.0f, 1.4f, 1.4f);
        EXPECT_TRUE(f.wall->isPanelLinked(f.opening.get()));
        EXPECT_FALSE(f.project->isOperationInProgress());
        EXPECT_TRUE(f.view->getOperMeasurements().empty());
        // A level above zero would mean that the drag had left its undo group open, and later
        // actions would be merged into it.
        EXPECT_EQ(f.stack().groupingLevel(), 0u);
        ASSERT_TRUE(f.stack().canUndo());
        EXPECT_STREQ(f.stack().undoActionName(), "Move Handle");
        f.stack().undo();
        expectRect(f.bound(), 2.5f, 1.0f, 1.0f, 1.2f);
        // The drag had two moves after the press. Nothing left to undo after a single undo means
        // that both went into the same step.
        EXPECT_FALSE(f.stack().canUndo()) << "one step";
        f.stack().redo();
        expectRect(f.bound(), 2.5f, 1.0f, 1.4f, 1.4f);
    }
}

TEST(PanelHostHandleDrag, aDragThatMovesNothingOrIsRefusedLeavesNoStep) {
    // Each case is a function applied to its own fixture, so the checks after it are shared while
    // the ways to end without a change differ.
    struct Case {
        const char* name;
        std::function<void(OpeningOnWall&)> gesture;
    };
    const CXPoint corner(3.5f, 2.2f);
    const Case cases[] = {
        {"a press and a release on the handle", [&](OpeningOnWall& f) { f.gesture({corner}); }},
        {"an arrow key during the drag",
         [&](OpeningOnWall& f) {
             // The events are sent one by one here, because the key has to arrive between a move
             // and the release.
             f.tool->pointerPressed(OpeningOnWall::mouse(f.view->transformPoint(corner),
                                                         CPointerEventArgs::UK_LeftPressed, EKM_Command));
             f.tool->pointerMoved(OpeningOnWall::mouse(f.view->transformPoint(CXPoint(3.8f, 2.4f)),
                                                       CPointerEventArgs::UK_None, EKM_Command));
             CKeyEventArgs key;
             key.keyCode = EVK_RightArrow;
             // The pointer has already gone 0.3 right and 0.2 up, and the release repeats that
             // position. As the shared checks expect the original bound, the key must take back
             // the resize done so far and the release must not apply it again.
             f.tool->keyDown(key);
             f.tool->pointerReleased(OpeningOnWall::mouse(f.view->transformPoint(CXPoint(3.8f, 2.4f)),
                                                          CPointerEventArgs::UK_LeftReleased, EKM_Command));
             f.endPass();
         }},
        {"a locked opening",
         [&](OpeningOnWall& f) {
             // The lock is set on the opening directly, and the shared check for an empty undo
             // stack covers these two calls as well as the drag.
             f.opening->setLocked(true);
             f.gesture({corner, CXPoint(3.7f, 2.3f), CXPoint(3.9f, 2.4f)});
             f.opening->setLocked(false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpeningOnWall f(1);
        f.select(f.opening.get());
        c.gesture(f);
        expectRect(f.bound(), 2.5f, 1.0f, 1.0f, 1.2f);
        // Holds for the whole case: neither selecting the opening nor the refused drag may leave
        // anything to undo.
        EXPECT_FALSE(f.stack().canUndo());
        EXPECT_EQ(f.stack().groupingLevel(), 0u);
        EXPECT_FALSE(f.project->isOperationInProgress());
    }
    OpeningOnWall f(1);
    f.select(f.opening.get());
    // Built without the tool, so that the key is the first event the handler gets. It has to
    // finish at once and open no undo group.
    CInputHandlerPanelHostMovingSelectionDot byKeys(f.view.get(), CObjPointer<CProduct>(f.opening.get()), 1);
    CKeyEventArgs key;
    key.keyCode = EVK_RightArrow;
    byKeys.keyDown(key);
    EXPECT_TRUE(byKeys.isDone()) << "the keyboard starts no handle drag";
    EXPECT_EQ(f.stack().groupingLevel(), 0u);
}

TEST(PanelHostHandleDrag, handleCursorsFollowTheScreenAndAreMirroredForAnOpeningSeenFromSide0) {
    OpeningOnWall front(1), back(0);
    // Indexed by the handle as seen from side 0, giving the handle with the same cursor on side 1:
    // 0 and 1 change places, as do 2 and 3, and 5 and 7, while 4 and 6 stay. Handle 0 from the
    // back must show the cursor of handle 1 from the front.
    const int mirrored[8] = {1, 0, 3, 2, 4, 7, 6, 5};
    for (int h = 0; h < 8; ++h) {
        SCOPED_TRACE(h);
        EXPECT_EQ(CInputHandlerView2DPanelHostSelection::getCursorForPickedHandle(back.view.get(), back.opening.get(), h),
                  CInputHandlerView2DPanelHostSelection::getCursorForPickedHandle(front.view.get(), front.opening.get(),
                                                                                  mirrored[h]));
    }
    // The loop above just compares the two sides with each other and would pass if both were wrong
    // alike. These fixed expectations tie the cursors to real directions.
    EXPECT_EQ(CInputHandlerView2DPanelHostSelection::getCursorForPickedHandle(front.view.get(), front.opening.get(), 5),
              ECT_ResizeHorizontal);
    EXPECT_EQ(CInputHandlerView2DPanelHostSelection::getCursorForPickedHandle(front.view.get(), front.opening.get(), 4),
              ECT_ResizeVertical);
    EXPECT_EQ(CInputHandlerView2DPanelHostSelection::getCursorForPickedHandle(front.view.get(), front.opening.get(), 12),
              ECT_ResizeAny);
    // Without a product there is no handle to resize by, so the plain arrow is expected.
    EXPECT_EQ(CInputHandlerView2DPanelHostSelection::getCursorForPickedHandle(front.view.get(), nullptr, 1), ECT_Arrow);
}

// A text placed on the shown side by the elevation's text tool, 1 by 0.5.
struct TextOnWall : OpeningOnWall {
    explicit TextOnWall(int side) : OpeningOnWall(side) {
        pick(32);
        // One click places the text. The edit session it leads to is ended next, before the text
        // is looked up.
        gesture({CXPoint(1.0f, 1.0f)}, EKM_Command);
        view->endEditText();
        // The placed text is not handed back, so it is found by class id among the site's
        // auxiliary products; the id check is what makes the static_cast valid. If none is found,
        // `text` stays null.
        for (const auto& product : project->getSite()->getAuxiliaryProducts())
            if (product && product->getClassId() == ECI_Text)
                text = CObjPointer<CText>(static_cast<CText*>(product.get()));
        // Placing the text must not count as an undoable step, because the tests conclude from
        // canUndo() whether the turn itself left one.
        stack().removeAllActions();
        // The rotation handler is driven directly by turn(), so the tool is no longer needed.
        tool.reset();
    }
    // The direction of the text's baseline on the screen.
    float screenAngle() const {
        // Converts the text's origin and the end of its x axis to view points and measures the
        // angle between those. Any mirroring by the side or by the view's own transform is thus
        // included, and the result is what a user would see.
        const CXAffineTransformStruct m = text->localToEVDrawSpaceMatrix(view.get());
        const CXPoint o = view->transformPoint(CXPoint(m.tx, m.ty));
        const CXPoint x = view->transformPoint(CXPoint(m.tx + m.a, m.ty + m.b));
        return std::atan2(x.y - o.y, x.x - o.x);
    }
    // Turns the rotate dot about the centre by `turn` on the screen, in a few steps.
    void turn(float turnBy, uint32_t modifiers) {
        // This handler exists just to give the centre, which must be known before the grab point
        // can be worked out; its own grab point does not matter.
        CInputHandlerPanelHostRotatingSelectionDot probe(view.get(), CObjPointer<CProduct>(text.get()), CXPoint());
        const CXPoint center = probe.calculateCenterPoint();
        // Straight along +y from the centre, which is angle pi/2. The first step of the loop lands
        // on the same point, so it stands for grabbing the dot without turning it.
        const CXPoint grab(center.x, center.y + 0.4f);
        rotating = std::make_unique<CInputHandlerPanelHostRotatingSelectionDot>(
            view.get(), CObjPointer<CProduct>(text.get()), grab);
        for (int step = 0; step <= 3; ++step) {
            // For a turn of 37.4 degrees the pointer stands at 90, 102.5, 114.9 and 127.4 degrees
            // in the four passes.
            const float a = kPi / 2 + turnBy * float(step) / 3.0f;
            rotating->pointerMoved(mouse(CXPoint(center.x + 0.4f * std::cos(a), center.y + 0.4f * std::sin(a)),
                                         CPointerEventArgs::UK_None, modifiers));
            // Recorded after the first move, so that a text jumping to the pointer when grabbed
            // shows up apart from the turn itself.
            if (step == 0)
                startAngle = screenAngle();
        }
        // The release carries the grab point, not the last pointer position. The callers still
        // expect the full turn, so the angle has to come from the moves.
        rotating->pointerReleased(mouse(grab, CPointerEventArgs::UK_LeftReleased, modifiers));
        endPass();
    }
    CObjPointer<CText> text;
    // Declared after `text`, so it is destroyed before the text and before the view in the base,
    // to which it was given a raw pointer.
    std::unique_ptr<CInputHandlerPanelHostRotatingSelectionDot> rotating;
    float startAngle = 0.0f;
};

// Folds an angle difference into -180 to 180, since atan2 jumps by a full turn at the negative x
// axis. Turning from 170 by 37.4 degrees reads as -152.6, a difference of -322.6, and adding 360
// gives 37.4 back. fmod keeps the sign, so both ends need a correction.
float degrees(float radians) {
    float d = std::fmod(radians * 180.0f / kPi, 360.0f);
    if (d > 180.0f)
        d -= 360.0f;
    if (d < -180.0f)
        d += 360.0f;
    return d;
}

TEST(PanelHostRotation, aTextFollowsThePointerOnBothSidesInStepsByTheModifiers) {
    struct Case {
        uint32_t modifiers;
        float turn;
        float expected;
    };
    // 37.4 degrees asked: whole degrees, 15-degree steps with Shift, free with Command.
    const Case cases[] = {{0, 37.4f, 37.0f}, {EKM_Shift, 37.4f, 30.0f}, {EKM_Command, 37.4f, 37.4f}};
    for (int side : {1, 0})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "side " << side << " modifiers " << c.modifiers);
            TextOnWall f(side);
            ASSERT_TRUE(f.text);
            EXPECT_TRUE(f.text->canRotateInEV());
            const float before = f.screenAngle();
            f.turn(c.turn * kPi / 180.0f, c.modifiers);
            EXPECT_NEAR(degrees(f.startAngle - before), 0.0f, 1e-3f) << "grabbing the dot turns nothing";
            // The tolerance of 0.05 is small enough to tell the free 37.4 from the rounded 37.
            EXPECT_NEAR(degrees(f.screenAngle() - before), c.expected, 0.05f) << "with the pointer, on the screen";
            ASSERT_TRUE(f.stack().canUndo());
            EXPECT_STREQ(f.stack().undoActionName(), "Rotate");
            f.stack().undo();
            EXPECT_NEAR(degrees(f.screenAngle() - before), 0.0f, 1e-3f);
        }
    TextOnWall f(1);
    // Without modifiers the turn goes in whole degrees, and 0.2 rounds to 0. The pointer did move,
    // yet neither a step nor an open group may remain.
    f.turn(0.2f * kPi / 180.0f, 0);
    EXPECT_FALSE(f.stack().canUndo()) << "a turn rounded to nothing leaves no step";
    EXPECT_EQ(f.stack().groupingLevel(), 0u);
}

TEST(PanelHostRotation, theArcGoesTenPointsBeyondTheFarthestCornerAndAtLeastTwenty) {
    TextOnWall f(1);
    CInputHandlerPanelHostRotatingSelectionDot rotating(f.view.get(), CObjPointer<CProduct>(f.text.get()), CXPoint());
    // The size of one point in view units. The radii below are given in points, so they are
    // multiplied by this before comparing.
    const float a = f.view->getOnePointLineWidth();
    const CXRect b = f.text->getLocal2DBound(ELEVATION_VIEW);
    const CXAffineTransformStruct m = f.text->localToEVDrawSpaceMatrix(f.view.get());
    const CXPoint c = rotating.calculateCenterPoint();
    float farthest = 0.0f;
    for (const CXPoint& corner : {b.origin, CXPoint(b.getMaxX(), b.origin.y), CXPoint(b.getMaxX(), b.getMaxY()),
                                  CXPoint(b.origin.x, b.getMaxY())}) {
        // Each corner goes from the text's local space to draw space and then to the view, because
        // the centre and the radius are in view coordinates.
        const CXPoint p = f.view->transformPoint(m.transformPoint(corner));
        farthest = std::max(farthest, std::hypot(p.x - c.x, p.y - c.y));
    }
    // The minimum of twenty points applies to the corner distance before ten are added, so a very
    // small text gets a radius of 30 points.
    EXPECT_NEAR(rotating.calculateRotatingToolArcRadius(), std::max(farthest, 20.0f * a) + 10.0f * a, 1e-4f);
    f.text->setRealSize(CXSize(0.0f, 0.0f));
    // A zero size is a case of its own: the plain 20 points are expected, without the further ten
    // that the formula above would add.
    EXPECT_NEAR(rotating.calculateRotatingToolArcRadius(), 20.0f * a, 1e-5f) << "without a bound";
    OpeningOnWall g(1);
    CInputHandlerPanelHostRotatingSelectionDot opening(g.view.get(), CObjPointer<CProduct>(g.opening.get()), CXPoint());
    // The first move is enough for the handler to refuse the opening; it ends before any undo
    // group is opened.
    opening.pointerMoved(OpeningOnWall::mouse(CXPoint(1, 1), CPointerEventArgs::UK_None, 0));
    EXPECT_TRUE(opening.isDone()) << "an opening does not turn in the elevation";
    EXPECT_EQ(g.stack().groupingLevel(), 0u);
}

TEST(PanelHostVirtualDot, aMidSideDotBendsTheOpeningsSideIntoAnArc) {
    for (int side : {1, 0}) {
        SCOPED_TRACE(side);
        OpeningOnWall f(side);
        const std::shared_ptr<CXBezierPath> shape = f.opening->getShape(ELEVATION_VIEW);
        ASSERT_TRUE(shape);
        const CContourHelper helper(shape);
        // The dot of the top side, as drawn.
        const CContourHelper::VirtualHandleInfo* top = nullptr;
        for (const auto& info : helper.getVirtualHandleInfos()) {
            // The dot is recognised by where it is drawn, level with the top edge at 2.2, and by
            // belonging to a straight side. This works on both sides without relying on a fixed
            // handle number.
            const CXPoint at = f.opening->getTransformMatrix(f.view.get()).transformPoint(info.location);
            if (info.kind == CContourHelper::EHK_Line && std::fabs(at.y - 2.2f) < 1e-3f)
                top = &info;
        }
        ASSERT_NE(top, nullptr);
        EXPECT_TRUE(CInputHandlerPanelHostMovingVirtualDot::isVirtualDot(f.opening.get(), top->handleId));
        EXPECT_FALSE(CInputHandlerPanelHostMovingVirtualDot::isVirtualDot(f.opening.get(), 10));
        CInputHandlerPanelHostMovingVirtualDot dot(f.view.get(), CObjPointer<CProduct>(f.opening.get()), top->handleId);
        // Pulls the dot up from 2.2 to 2.5 at x 3.0, the middle of the side, in three steps.
        for (float up : {0.1f, 0.2f, 0.3f})
            dot.pointerMoved(OpeningOnWall::mouse(f.view->transformPoint(CXPoint(3.0f, 2.2f + up)),
                                                  CPointerEventArgs::UK_None, EKM_Command));
        dot.pointerReleased(OpeningOnWall::mouse(f.view->transformPoint(CXPoint(3.0f, 2.5f)),
                                                 CPointerEventArgs::UK_LeftReleased, EKM_Command));
        f.endPass();
        // The pointer is over the middle of the side, so the highest point of the arc lies there
        // and the bound's upper edge shows its height. The tolerance is wider than for the
        // straight-sided rectangles.
        EXPECT_NEAR(f.bound().getMaxY(), 2.5f, 0.02f) << "the arc passes the pointer";
        bool arc = false;
        const std::shared_ptr<CXBezierPath> bent = f.opening->getShape(ELEVATION_VIEW);
        // The bound could also grow through a moved corner or a curve of another kind, so the
        // outline is searched for a real arc element. `values` is just an out-parameter the call
        // needs.
        for (int i = 0; i < bent->getElementCount(); ++i) {
            const float* values = nullptr;
            arc = arc || bent->elementAtIndex(i, &values) == CXBezierArcTo;
        }
        EXPECT_TRUE(arc);
        ASSERT_TRUE(f.stack().canUndo());
        f.stack().undo();
        expectRect(f.bound(), 2.5f, 1.0f, 1.0f, 1.2f);
    }
}

TEST(PanelHostMovingSelection, anOpeningWithALockedElevationMovesOnlyAlongTheWall) {
    OpeningOnWall f(1);
    // Combined with the flags already set, so the lock is the one option that changes.
    f.opening->setOptionFlags(f.opening->getOptionFlags() | CProduct::OF_ElevationLocked);
    f.select(f.opening.get());
    // The pointer goes 0.6 right and 0.5 up; x changes from 2.5 to 3.1 and the height stays at
    // 1.0.
    f.gesture({CXPoint(3.0f, 1.5f), CXPoint(3.3f, 1.8f), CXPoint(3.6f, 2.0f)});
    expectRect(f.bound(), 3.1f, 1.0f, 1.0f, 1.2f);
    // The same rule is checked for a manipulation, which reports offsets instead of pointer
    // positions, so the start point is left at its default.
    CInputHandlerPanelHostMovingSelection gesture(f.view.get(), CXPoint());
    CManipulationEventArgs step;
    step.state = EMS_Started;
    gesture.manipulationStarted(step);
    step.state = EMS_Delta;
    // Adds 0.2 to the 3.1 reached before, giving 3.3; the 0.5 upwards must be dropped.
    step.delta.translation = CXSize(0.2f, 0.5f);
    gesture.manipulationDelta(step);
    step.state = EMS_Completed;
    gesture.manipulationCompleted(step);
    f.endPass();
    expectRect(f.bound(), 3.3f, 1.0f, 1.0f, 1.2f);
}

TEST(PanelHostMovingSelection, aSnappedMoveLeavesTheOpeningAtRoundDistancesFromTheWallsEdges) {
    for (int side : {1, 0}) {
        SCOPED_TRACE(side);
        OpeningOnWall f(side);
        f.select(f.opening.get());
        // No modifier is passed here, which leaves snapping on. The drags elsewhere pass
        // EKM_Command and expect the opening exactly where the pointer takes it.
        f.tool->pointerPressed(OpeningOnWall::mouse(f.view->transformPoint(CXPoint(3.0f, 1.5f)),
                                                    CPointerEventArgs::UK_LeftPressed, 0));
        for (int step = 1; step <= 3; ++step)
            f.tool->pointerMoved(OpeningOnWall::mouse(f.view->transformPoint(CXPoint(3.0f + 0.2137f * step, 1.5f + 0.0311f * step)),
                                                      CPointerEventArgs::UK_None, 0));
        // Checked before the release, because the dimensions exist just while the move runs; after
        // it the list must be empty again.
        EXPECT_EQ(f.view->getOperMeasurements().size(), 2u) << "live dimensions to the wall's edges";
        f.tool->pointerReleased(OpeningOnWall::mouse(f.view->transformPoint(CXPoint(3.64f, 1.59f)),
                                                     CPointerEventArgs::UK_LeftReleased, 0));
        f.endPass();
        EXPECT_TRUE(f.view->getOperMeasurements().empty());
        const CXRect host = f.view->getMaxPanelHostRect();
        const CXRect moved = f.bound();
        // Distances are measured from the wall's left edge on side 1 and from its right edge on
        // side 0, where the drawing is mirrored. The opening's corner is therefore taken from the
        // matching side.
        const CXPoint near(side == 0 ? moved.getMaxX() : moved.origin.x, moved.origin.y);
        const float edge = side == 0 ? host.getMaxX() : host.origin.x;
        // Snapping a point that already lies at a round distance must return the same point. The
        // opening's own corner is snapped against the wall's edge, and any difference would be the
        // amount by which it is off.
        const CXPoint across = f.view->getNearestPointSnapedToBaseMetric(CXPoint(edge, near.y), near);
        const CXPoint up = f.view->getNearestPointSnapedToBaseMetric(CXPoint(near.x, host.origin.y), near);
        EXPECT_NEAR(across.x, near.x, 1e-4f) << "a round distance from the near edge";
        EXPECT_NEAR(up.y, near.y, 1e-4f) << "a round height";
        // An opening that had stayed at 2.5 could pass the checks above as well, so a real shift
        // is required; the pointer went about 0.64.
        EXPECT_GT(std::fabs(moved.origin.x - 2.5f), 0.3f) << "it moved";
        EXPECT_TRUE(f.wall->isPanelLinked(f.opening.get()));
    }
}

// A second finger's tap during a gesture takes in what the selection has become: what moved so
// far stays, the rest of the gesture moves the new selection, and all of it is one "Move".
TEST(PanelHostMovingSelection, aSelectionChangedDuringAGestureMovesOnWithTheNewSelectionInOneStep) {
    for (int side : {1, 0}) {
        SCOPED_TRACE(side);
        OpeningOnWall f(side);
        // The second opening is linked to the same wall and the view is refreshed, so that its
        // bound can be read before the gesture starts.
        CObjPointer<COpening> second = addOpening(f.ground, Ogre::Vector3(4.6f, 0.0f, 1.0f), 0.2f);
        setElevationRect(*second, 0.8f, 1.0f);
        f.wall->setPanelLinked(second.get(), true);
        f.project->forceUpdateAllViewBoxes({f.view.get()});
        const auto boundOf = [&](COpening* opening) {
            CXRect r;
            EXPECT_TRUE(opening->get2DBoundInEV(r, f.view.get()));
            return r;
        };
        const CXRect firstBefore = f.bound(), secondBefore = boundOf(second.get());
        f.select(f.opening.get());
        CInputHandlerPanelHostMovingSelection gesture(f.view.get(), CXPoint());
        CManipulationEventArgs step;
        step.state = EMS_Started;
        gesture.manipulationStarted(step);
        step.state = EMS_Delta;
        // The view's own step, mirrored into draw space on side 0.
        const float along = side == 1 ? 1.0f : -1.0f;
        // The first part of the gesture, 0.2 along the wall, moves the first opening alone.
        step.delta.translation = CXSize(0.2f * along, 0.0f);
        gesture.manipulationDelta(step);
        CTappingEventArgs tap;
        // The tap is accepted although there is nothing to add, and the list of moved products
        // must not gain a duplicate.
        EXPECT_TRUE(gesture.secondaryTapped(tap)) << "the same selection: nothing to take in";
        EXPECT_EQ(gesture.getMovedProducts().size(), 1u);
        // The first opening stays selected, so from the next tap on the gesture moves both.
        f.project->getSelection()->selectProduct(CObjPointer<CProduct>(second.get()));
        EXPECT_TRUE(gesture.secondaryTapped(tap));
        EXPECT_EQ(gesture.getMovedProducts().size(), 2u);
        // Taking in the new selection must not close the running operation, or the rest would
        // become a second undo step.
        EXPECT_TRUE(f.project->isOperationInProgress());
        step.delta.translation = CXSize(0.3f * along, 0.1f);
        gesture.manipulationDelta(step);
        step.state = EMS_Completed;
        gesture.manipulationCompleted(step);
        f.endPass();
        EXPECT_FALSE(f.project->isOperationInProgress());
        EXPECT_EQ(f.stack().groupingLevel(), 0u);
        const CXRect firstAfter = f.bound(), secondAfter = boundOf(second.get());
        // 0.2 from before the second tap plus 0.3 after it. The second opening gets just the 0.3,
        // while both rise by the 0.1 that came with the later delta.
        EXPECT_NEAR(firstAfter.origin.x - firstBefore.origin.x, 0.5f, 1e-3f);
        EXPECT_NEAR(firstAfter.origin.y - firstBefore.origin.y, 0.1f, 1e-3f);
        EXPECT_NEAR(secondAfter.origin.x - secondBefore.origin.x, 0.3f, 1e-3f) << "only the rest of the gesture";
        EXPECT_NEAR(secondAfter.origin.y - secondBefore.origin.y, 0.1f, 1e-3f);
        EXPECT_TRUE(f.wall->isPanelLinked(f.opening.get()));
        EXPECT_TRUE(f.wall->isPanelLinked(second.get()));
        ASSERT_TRUE(f.stack().canUndo());
        EXPECT_STREQ(f.stack().undoActionName(), "Move");
        // One undo has to bring back both openings, although they joined the gesture at different
        // times.
        f.stack().undo();
        expectRect(f.bound(), firstBefore.origin.x, firstBefore.origin.y, 1.0f, 1.2f);
        expectRect(boundOf(second.get()), secondBefore.origin.x, secondBefore.origin.y, 0.8f, 1.0f);
        EXPECT_FALSE(f.stack().canUndo()) << "one step";
        f.stack().redo();
        EXPECT_NEAR(boundOf(second.get()).origin.x - secondBefore.origin.x, 0.3f, 1e-3f);
    }
}

// Right after a duplicate, the copy moved teaches the next duplicate where to go: the offset of
// the moved selection's centre from the recorded one. Otherwise a move leaves the record alone.
TEST(PanelHostMovingSelection, movingTheJustDuplicatedSelectionRecordsItsCentresOffset) {
    for (const bool justDuplicated : {true, false}) {
        SCOPED_TRACE(justDuplicated ? "just duplicated" : "not a duplicate");
        OpeningOnWall f(1);
        CView2DBaseResourcer::DuplicatePlacement record;
        record.justDuplicated = justDuplicated;
        // Any centre other than the opening's own will do; the offset expected below is measured
        // from this point.
        record.centre = CXPoint(1.0f, 1.0f);
        f.view->setDuplicatePlacement(record);
        f.select(f.opening.get());
        const auto drag = [&](const std::vector<CXPoint>& points) {
            // Each drag gets a new handler whose start is the first point, and the first move
            // repeats that point, so it adds no movement.
            CInputHandlerPanelHostMovingSelection move(f.view.get(), f.view->transformPoint(points.front()));
            for (const CXPoint& at : points)
                move.pointerMoved(
                    OpeningOnWall::mouse(f.view->transformPoint(at), CPointerEventArgs::UK_None, EKM_Command));
            move.pointerReleased(OpeningOnWall::mouse(f.view->transformPoint(points.back()),
                                                      CPointerEventArgs::UK_LeftReleased, EKM_Command));
            f.endPass();
        };
        // Ends where it began. This must record no offset and must not use up the just-duplicated
        // state either, since the next drag still relies on it.
        drag({CXPoint(3.0f, 1.5f), CXPoint(3.2f, 1.6f), CXPoint(3.0f, 1.5f)});
        EXPECT_FALSE(f.view->getDuplicatePlacement().offsetKnown) << "back where it began: nothing moved";
        drag({CXPoint(3.0f, 1.5f), CXPoint(3.2f, 1.6f), CXPoint(3.4f, 1.8f)});
        const CXRect moved = f.bound();
        // Lies between the start at 2.5 and the 2.9 that the drag of 0.4 leads to, so the offset
        // checks below cannot run on an opening that stayed put.
        ASSERT_GT(moved.origin.x, 2.7f) << "it moved";
        const CView2DBaseResourcer::DuplicatePlacement now = f.view->getDuplicatePlacement();
        EXPECT_EQ(now.offsetKnown, justDuplicated);
        if (justDuplicated) {
            // The drag of (0.4, 0.3) takes the opening's centre from (3.0, 1.6) to (3.4, 1.9).
            // Measured from the recorded centre (1, 1), the offset is (2.4, 0.9).
            EXPECT_NEAR(now.offset.x, moved.origin.x + moved.size.width / 2 - 1.0f, 1e-4f);
            EXPECT_NEAR(now.offset.y, moved.origin.y + moved.size.height / 2 - 1.0f, 1e-4f);
        } else {
            // For an ordinary move the offset must still be the one put into the record at the
            // start, though the opening has moved just as far.
            EXPECT_NEAR(now.offset.x, record.offset.x, 1e-6f);
            EXPECT_NEAR(now.offset.y, record.offset.y, 1e-6f);
        }
    }
}

} // namespace
} // namespace quillotest
