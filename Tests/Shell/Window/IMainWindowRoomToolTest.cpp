/*
 * Drives the plan's room tool and the editing of finished rooms through simulated mouse and key
 * events, then checks the walls, the selection and the undo steps that result. Gestures are given
 * in metres from `m_origin`, which `openRoomWindow` sets, so it has to run before `p`,
 * `expectRect` or `ends` is used. The first fixture covers drawing; the second builds on it by
 * drawing a 4 m room and selecting it again by a click. Undo and redo are judged by comparing the
 * project's saved text before and after a gesture, so a change outside the walls shows up as well.
 */
#include "UI/Qt/Window/IMainWindow.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Units/CMetrics.h"
#include "Core/Tools2D/CInputHandlerView2DCreateRoom.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/Walls/CWall.h"
#include "Tests/Shell/PlanWindowFixture.h"

#include <QKeyEvent>
#include <QTest>

#include <algorithm>
#include <utility>
#include <cmath>
#include <vector>

namespace quillotest {
namespace {

using quillo::IMainWindow;
using zelkcore::CXPoint;
using zelkcore::CXRect;

class RoomToolWindowTest : public PlanWindowTest {
protected:
    // The list is built anew from the current storey and does not own the walls. The tests call it
    // again after each gesture, undo or redo, because any of these can add or remove walls. A null
    // product fails the cast and is skipped.
    static std::vector<zelkcore::CWall*> walls(IMainWindow& window) {
        std::vector<zelkcore::CWall*> found;
        for (const auto& product : window.getProject()->getCurrentBuildingStorey()->getProducts())
            if (auto* wall = dynamic_cast<zelkcore::CWall*>(product.get()))
                found.push_back(wall);
        return found;
    }
    // Null whenever the plan's current handler is not a room tool, so tests assert it before they
    // read the rectangles or the state.
    zelkcore::CInputHandlerView2DCreateRoom* tool(IMainWindow& window) {
        return dynamic_cast<zelkcore::CInputHandlerView2DCreateRoom*>(
            window.getPlanController()->getNestedInputHandler());
    }
    // A point of the gestures, which start from a whole metre near the middle of the plan.
    CXPoint p(float x, float y) const { return CXPoint(m_origin.x + x, m_origin.y + y); }
    // The thickness is set before the tool is chosen, as the room's walls take the project's
    // default. The origin lies 2 m left of and 2 m below the middle, which puts a square from (0,
    // 0) to (4, 4) evenly around the middle of the plan.
    IMainWindow* openRoomWindow(float thickness) {
        IMainWindow* window = openWindow();
        window->getProject()->setDefaultWallThickness(thickness);
        m_origin = middle(*window);
        m_origin = CXPoint(m_origin.x - 2.0f, m_origin.y - 2.0f);
        return window;
    }
    // The position is compared relative to `m_origin`, while width and height need no shift.
    void expectRect(const CXRect& rect, float x, float y, float w, float h) const {
        EXPECT_NEAR(rect.origin.x - m_origin.x, x, 1e-3f);
        EXPECT_NEAR(rect.origin.y - m_origin.y, y, 1e-3f);
        EXPECT_NEAR(rect.size.width, w, 1e-3f);
        EXPECT_NEAR(rect.size.height, h, 1e-3f);
    }
    // The press and the release both go straight to the 2D view, so the result does not depend on
    // which widget has the keyboard focus.
    static void escape(IMainWindow& window) {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent key(type, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(window.get2DView(), &key);
        }
        QApplication::processEvents();
    }
    CXPoint m_origin;
};

// Follows one drag from press to release: first the live rectangles and dimensions, then the
// finished walls, their selection, and an undo and redo of the whole gesture.
TEST_F(RoomToolWindowTest, aDraggedSquareGivesFourJoinedWallsOnItsCentreLineAsOneStep) {
    IMainWindow* window = openRoomWindow(0.2f);
    ASSERT_NE(window->planToolAction("toolCreateRoom2D"), nullptr);
    window->planToolAction("toolCreateRoom2D")->trigger();
    zelkcore::CView2DBaseResourcer* plan = window->getPlanController();
    ASSERT_NE(tool(*window), nullptr);
    // Saved after the tool is chosen, so that the comparison after the undo measures the drag and
    // nothing before it.
    const std::string before = saved(*window);

    // Halfway: the band from the inner to the outer faces with its four live dimensions.
    moveTo(*window, p(0, 0));
    m_clock += 5000;
    button(*window, QEvent::MouseButtonPress, p(0, 0));
    moveTo(*window, p(2, 2), true);
    moveTo(*window, p(4, 4), true);
    ASSERT_EQ(tool(*window)->getState(), zelkcore::CInputHandlerView2DCreateRectToolBase::ES_Dragging);
    // The pointer draws the centre line from 0 to 4, and half of the 0.2 thickness goes to either
    // side: the inner rectangle runs from 0.1 to 3.9, which is 3.8 wide, and the outer from -0.1
    // to 4.1, which is 4.2 wide.
    expectRect(tool(*window)->getInnerRect(), 0.1f, 0.1f, 3.8f, 3.8f);
    expectRect(tool(*window)->getOuterRect(), -0.1f, -0.1f, 4.2f, 4.2f);
    ASSERT_EQ(plan->getOperMeasurements().size(), 4u);
    std::vector<float> sizes;
    for (const auto& dimension : plan->getOperMeasurements())
        sizes.push_back(dimension->getSizeValue());
    // Sorting makes the check independent of the order in which the plan lists its dimensions: the
    // two inner ones of 3.8 come first, then the two outer ones of 4.2.
    std::sort(sizes.begin(), sizes.end());
    EXPECT_NEAR(sizes[0], 3.8f, 1e-3f);
    EXPECT_NEAR(sizes[1], 3.8f, 1e-3f);
    EXPECT_NEAR(sizes[2], 4.2f, 1e-3f);
    EXPECT_NEAR(sizes[3], 4.2f, 1e-3f);
    button(*window, QEvent::MouseButtonRelease, p(4, 4));

    const std::vector<zelkcore::CWall*> made = walls(*window);
    ASSERT_EQ(made.size(), 4u);
    for (zelkcore::CWall* wall : made) {
        EXPECT_NEAR(wall->getThickness(), 0.2f, 1e-5f);
        // The wide tolerance leaves room for a length that differs from the 4 m centre line by a
        // wall's thickness at the joints. The exact ends are checked through the handles below.
        EXPECT_NEAR(wall->getLength(), 4.0f, 0.25f);
        // Handles 0 and 2 are the two ends of a wall's line.
        for (int handle : {0, 2}) {
            const CXPoint end(wall->getXYHandleLocation(handle).x - m_origin.x,
                              wall->getXYHandleLocation(handle).y - m_origin.y);
            const bool onSquare = std::fabs(end.x) < 1e-3f || std::fabs(end.x - 4) < 1e-3f;
            const bool onSquareY = std::fabs(end.y) < 1e-3f || std::fabs(end.y - 4) < 1e-3f;
            // Both coordinates have to be 0 or 4, so an end must lie on a corner: (4, 0) passes,
            // while (2, 0), halfway along a side, fails.
            EXPECT_TRUE(onSquare && onSquareY) << end.x << ", " << end.y;
        }
    }
    EXPECT_TRUE(plan->getOperMeasurements().empty());
    zelkcore::CSelection* selection = plan->selection();
    EXPECT_TRUE(selection->isRoomSelection());
    for (zelkcore::CWall* wall : made)
        EXPECT_TRUE(selection->isSelectedProduct(wall));
    EXPECT_EQ(plan->getCurrent2DTool(), zelkcore::E2DT_CreateRoom) << "the continuous tool stays";
    ASSERT_NE(tool(*window), nullptr);
    EXPECT_EQ(tool(*window)->getState(), zelkcore::CInputHandlerView2DCreateRectToolBase::ES_Idle);

    const std::string after = saved(*window);
    // The edit actions are brought up to date here before their state and text are read; the same
    // call is repeated after the undo.
    window->validateEditItems();
    ASSERT_TRUE(window->undoAction()->isEnabled());
    EXPECT_EQ(window->undoAction()->text(), "Undo Create Room");
    window->undoAction()->trigger();
    EXPECT_TRUE(walls(*window).empty()) << "one undo takes the four walls";
    const std::string undone = saved(*window);
    // Compared inside EXPECT_TRUE so that a failure prints the first difference instead of two
    // whole projects.
    EXPECT_TRUE(undone == before) << firstDifference(undone, before);
    window->validateEditItems();
    // Nothing is left to undo, so neither choosing the tool nor selecting the new walls added a
    // step of its own.
    EXPECT_FALSE(window->undoAction()->isEnabled());
    window->redoAction()->trigger();
    EXPECT_EQ(walls(*window).size(), 4u);
    const std::string redone = saved(*window);
    EXPECT_TRUE(redone == after) << firstDifference(redone, after);
}

// Gestures that make nothing and leave no step, each in a fresh window.
TEST_F(RoomToolWindowTest, narrowRectanglesEscapeAndABadThicknessMakeNothing) {
    // At 0.25 m wide and 0.2 thick the inside would be 0.05 m, and the tool shows no inner
    // rectangle, leaving the two outer dimensions. Escape comes after the full drag, so four
    // dimensions are still live at that point. A thickness of zero, below zero or NaN shows none
    // from the start.
    const struct {
        const char* name;
        float thickness;
        bool escapeMidway;
        CXPoint to;
        size_t liveDimensions;
    } cases[] = {
        {"0.25 m wide: only the outer band", 0.2f, false, {0.25f, 3}, 2},
        {"Escape while dragging", 0.2f, true, {4, 4}, 4},
        {"no thickness", 0.0f, false, {4, 4}, 0},
        {"negative thickness", -0.1f, false, {4, 4}, 0},
        {"thickness not a number", std::nanf(""), false, {4, 4}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IMainWindow* window = openRoomWindow(c.thickness);
        window->planToolAction("toolCreateRoom2D")->trigger();
        zelkcore::CView2DBaseResourcer* plan = window->getPlanController();
        const std::string before = saved(*window);
        moveTo(*window, p(0, 0));
        m_clock += 5000;
        button(*window, QEvent::MouseButtonPress, p(0, 0));
        moveTo(*window, p(c.to.x / 2, c.to.y / 2), true);
        moveTo(*window, p(c.to.x, c.to.y), true);
        EXPECT_EQ(plan->getOperMeasurements().size(), c.liveDimensions);
        // Two live dimensions single out the narrow case. Its outer band is 0.25 + 0.2 = 0.45 wide
        // and 3 + 0.2 = 3.2 high.
        if (auto* room = tool(*window); room && c.liveDimensions == 2) {
            EXPECT_EQ(room->getInnerRect(), CXRect());
            expectRect(room->getOuterRect(), -0.1f, -0.1f, 0.45f, 3.2f);
        }
        if (c.escapeMidway)
            escape(*window);
        // The button is released after Escape as well, since the user still holds it then: that
        // late release must not bring the cancelled room back.
        button(*window, QEvent::MouseButtonRelease, p(c.to.x, c.to.y));
        EXPECT_TRUE(walls(*window).empty());
        EXPECT_TRUE(plan->getOperMeasurements().empty());
        window->validateEditItems();
        EXPECT_FALSE(window->undoAction()->isEnabled());
        const std::string after = saved(*window);
        EXPECT_TRUE(after == before) << firstDifference(after, before);
        // The window is closed and its events are handled before the next case opens its own.
        window->close();
        QApplication::processEvents();
    }
}

// The gesture made of two clicks: the first sets one corner at (1, 1), the pointer moves with the
// button up, and the second click at (5, 4) finishes a room of 4 by 3 m.
TEST_F(RoomToolWindowTest, aClickWithoutMovementStaysOpenAndTheOneShotToolReturnsToSelecting) {
    IMainWindow* window = openRoomWindow(0.2f);
    zelkcore::CView2DBaseResourcer* plan = window->getPlanController();
    plan->setCurrent2DTool(zelkcore::E2DT_CreateRoomOnce, true);
    ASSERT_NE(tool(*window), nullptr);
    click(*window, p(1, 1));
    // The handler is fetched and asserted again after the click, because a tool that had finished
    // would have been replaced by another one.
    ASSERT_NE(tool(*window), nullptr);
    EXPECT_TRUE(tool(*window)->isActive()) << "a click keeps the rectangle open";
    moveTo(*window, p(3, 2), false);
    moveTo(*window, p(5, 4), false);
    EXPECT_EQ(plan->getOperMeasurements().size(), 4u);
    click(*window, p(5, 4));
    EXPECT_EQ(walls(*window).size(), 4u);
    EXPECT_EQ(plan->getCurrent2DTool(), zelkcore::E2DT_Selection) << "one room, then the selection tool";
}

// A 4 m square room, drawn and then picked again by a click on its right wall.
class RoomEditingWindowTest : public RoomToolWindowTest {
protected:
    // Leaves the drawing of the room as a step in the undo list, so tests that start here compare
    // against a saved state instead of expecting an empty list.
    IMainWindow* openSelectedRoom() {
        IMainWindow* window = openRoomWindow(0.2f);
        window->planToolAction("toolCreateRoom2D")->trigger();
        drag(*window, p(0, 0), p(4, 4));
        window->planToolAction("toolSelection")->trigger();
        zelkcore::CSelection* selection = window->getPlanController()->selection();
        // The new walls are still selected as a room after the drag. Without this, the click would
        // go one step further and pick the right wall alone, as the test of repeated clicks shows.
        selection->deselectAll();
        click(*window, p(4, 2));
        EXPECT_TRUE(selection->isRoomSelection()) << "a click on a wall selects its room";
        EXPECT_GT(selection->getRoomHint(), 0);
        for (zelkcore::CWall* wall : walls(*window))
            EXPECT_TRUE(selection->isSelectedProduct(wall));
        return window;
    }
    // The wall's ends relative to the origin, the start first.
    std::pair<CXPoint, CXPoint> ends(zelkcore::CWall* wall) const {
        const CXPoint a = wall->getXYHandleLocation(0), b = wall->getXYHandleLocation(2);
        return {CXPoint(a.x - m_origin.x, a.y - m_origin.y), CXPoint(b.x - m_origin.x, b.y - m_origin.y)};
    }
    // Finds the first room slab that has an outline in the plan; slabs of zero width are passed
    // over. Null means there is no such floor, which callers have to assert.
    static const zelkcore::CProduct* floorOf(IMainWindow& window) {
        for (const auto& product : window.getProject()->getCurrentBuildingStorey()->getProducts())
            if (product && product->isKindOf(zelkcore::ECI_RoomSlab) && product->getLocal2DBound(zelkcore::PLAN_VIEW).size.width > 0)
                return product.get();
        return nullptr;
    }
    // The gesture's one step undoes to `before` and, unless `redoAsSaved` is off, redoes to what it
    // made.
    void expectUndoAndRedo(IMainWindow& window, const std::string& before, const char* title, bool redoAsSaved = true) {
        const std::string after = saved(window);
        // Guards the rest of the check: had the gesture done nothing, the undo below would take
        // back an earlier step, such as the drawing of the room.
        EXPECT_NE(after, before);
        window.validateEditItems();
        EXPECT_EQ(window.undoAction()->text().toStdString(), std::string("Undo ") + title);
        window.undoAction()->trigger();
        const std::string undone = saved(window);
        EXPECT_TRUE(undone == before) << firstDifference(undone, before);
        window.redoAction()->trigger();
        const std::string redone = saved(window);
        // Even with the comparison off the redo has been carried out, so the window is left in the
        // redone state and the caller can examine the walls itself.
        if (redoAsSaved) {
            EXPECT_TRUE(redone == after) << firstDifference(redone, after);
        }
    }
};

TEST_F(RoomEditingWindowTest, draggingASideMovesItParallelAndTheRoomStaysSelected) {
    IMainWindow* window = openSelectedRoom();
    const std::string before = saved(*window);
    // The pointer goes 1 m to the right and 0.3 m up. A side moves only across its own direction,
    // so the 0.3 must leave no trace in the y values.
    drag(*window, p(4, 2), p(5, 2.3f));
    int atFive = 0;
    for (zelkcore::CWall* wall : walls(*window)) {
        const auto [a, b] = ends(wall);
        // Both ends must be at 5: the top and bottom sides reach x = 5 with one end and are not
        // counted.
        if (std::fabs(a.x - 5) < 1e-3f && std::fabs(b.x - 5) < 1e-3f)
            ++atFive;
        // The top and bottom sides reach the moved side; the left one stays.
        EXPECT_TRUE(std::fabs(a.x) < 1e-3f || std::fabs(a.x - 5) < 1e-3f) << a.x;
        EXPECT_TRUE(std::fabs(a.y) < 1e-3f || std::fabs(a.y - 4) < 1e-3f) << a.y << ": only sideways";
    }
    EXPECT_EQ(atFive, 1) << "the dragged side, parallel to itself";
    EXPECT_TRUE(window->getPlanController()->selection()->isRoomSelection());
    expectUndoAndRedo(*window, before, "Reshape room");
}

TEST_F(RoomEditingWindowTest, draggingACornerMovesBothWallsMeetingThere) {
    IMainWindow* window = openSelectedRoom();
    const std::string before = saved(*window);
    drag(*window, p(4, 4), p(5, 4.5f));
    int moved = 0;
    // Ends are counted, not walls. The right and the top wall have one end each at the dragged
    // corner, so two ends must arrive at (5, 4.5); a single one would mean that the corner had
    // come apart.
    for (zelkcore::CWall* wall : walls(*window)) {
        const auto [a, b] = ends(wall);
        for (const CXPoint& end : {a, b})
            if (std::fabs(end.x - 5) < 1e-3f && std::fabs(end.y - 4.5f) < 1e-3f)
                ++moved;
    }
    EXPECT_EQ(moved, 2) << "the corner follows the pointer";
    expectUndoAndRedo(*window, before, "Reshape room");
}

// With snapping, a dragged side or corner of the room lands where the room's inside lengths are
// round: whole steps of the increment the plan snaps lengths to at its zoom.
TEST_F(RoomEditingWindowTest, aSnappedSideOrCornerGivesRoundInsideLengths) {
    const struct {
        const char* name;
        CXPoint grab, to;
        bool widthOnly;
    } cases[] = {{"a side", {4, 2}, {5.137f, 2.3f}, true}, {"a corner", {4, 4}, {5.137f, 4.561f}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IMainWindow* window = openSelectedRoom();
        zelkcore::CView2DBaseResourcer* plan = window->getPlanController();
        ASSERT_TRUE(plan->isSnapEnabled());
        const zelkcore::CProject* project = window->getProject();
        // The step depends on the zoom through the width of one point in the plan, so it is asked
        // for here with the same project settings instead of being written down as a number.
        const double step = zelkcore::CMetrics::getNiceLookingMetricIncrement(
            project->getDefaultMetricIndex(), project->getFormattingPrecision(), plan->getOnePointLineWidth());
        ASSERT_GT(step, 0.0);
        ASSERT_LT(step, 0.2) << "finer than the drags' offsets";
        const std::string before = saved(*window);
        // The drag is made without a modifier so that it snaps. Control is put back directly
        // afterwards, before any further gesture, as the next pass draws its room anew.
        m_modifiers = Qt::NoModifier;
        drag(*window, p(c.grab.x, c.grab.y), p(c.to.x, c.to.y));
        m_modifiers = Qt::ControlModifier;
        // The room's walls on its centre lines, 0.2 thick: the inside runs from 0.1 to x - 0.1.
        float right = 0, top = 0;
        for (zelkcore::CWall* wall : walls(*window)) {
            const auto [a, b] = ends(wall);
            // Upright walls have equal x at both ends, and x > 2 tells the right one from the left
            // one at 0. The top wall is found in the same way by its y.
            if (std::fabs(a.x - b.x) < 1e-3f && a.x > 2)
                right = a.x;
            if (std::fabs(a.y - b.y) < 1e-3f && a.y > 2)
                top = a.y;
        }
        // What has to be round is the inside, not the wall's position. With a step of 0.05, for
        // example, the pointer at 5.137 would give a width of 4.937, which goes to 4.95 and puts
        // the wall at 5.15.
        const double width = right - 0.2, height = top - 0.2;
        // The width is counted in steps, and the remainder may be at most a fiftieth of a step,
        // which absorbs the rounding of the float coordinates.
        EXPECT_NEAR(width / step, std::round(width / step), 2e-2) << width << " by " << step;
        // A round width alone could also come from a side that never moved, so the wall must lie
        // within two steps of the pointer too.
        EXPECT_NEAR(right, c.to.x, 2 * step) << "near the pointer";
        if (c.widthOnly) {
            EXPECT_NEAR(top, 4.0f, 1e-3f) << "the other sides stay";
        } else {
            EXPECT_NEAR(height / step, std::round(height / step), 2e-2) << height << " by " << step;
            EXPECT_NEAR(top, c.to.y, 2 * step);
        }
        EXPECT_TRUE(plan->selection()->isRoomSelection());
        expectUndoAndRedo(*window, before, "Reshape room");
    }
}

TEST_F(RoomEditingWindowTest, draggingInsideMovesTheRoomWithItsFloor) {
    IMainWindow* window = openSelectedRoom();
    const zelkcore::CProduct* floor = floorOf(*window);
    ASSERT_NE(floor, nullptr);
    const zelkcore::CXRect floorBefore = window->getPlanController()->getAABoundsInViewSpace(floor, false);
    const std::string before = saved(*window);
    // From (2, 2) to (3, 1) is 1 m right and 1 m down: the walls go from 0..4 on both axes to 1..5
    // in x and -1..3 in y.
    drag(*window, p(2, 2), p(3, 1));
    for (zelkcore::CWall* wall : walls(*window)) {
        const auto [a, b] = ends(wall);
        for (const CXPoint& end : {a, b}) {
            EXPECT_TRUE(std::fabs(end.x - 1) < 1e-3f || std::fabs(end.x - 5) < 1e-3f) << end.x;
            EXPECT_TRUE(std::fabs(end.y + 1) < 1e-3f || std::fabs(end.y - 3) < 1e-3f) << end.y;
        }
    }
    EXPECT_EQ(walls(*window).size(), 4u);
    // The floor is looked up again, since the move may have replaced the product found before it;
    // the old bounds were copied in advance for this reason.
    floor = floorOf(*window);
    ASSERT_NE(floor, nullptr);
    const zelkcore::CXRect floorAfter = window->getPlanController()->getAABoundsInViewSpace(floor, false);
    EXPECT_NEAR(floorAfter.origin.x - floorBefore.origin.x, 1.0f, 1e-2f);
    EXPECT_NEAR(floorAfter.origin.y - floorBefore.origin.y, -1.0f, 1e-2f);
    zelkcore::CSelection* selection = window->getPlanController()->selection();
    EXPECT_TRUE(selection->isRoomSelection()) << "released inside the moved room";
    expectUndoAndRedo(*window, before, "Move Room");
}

// Clicks on the outer half of a room's wall go round: the room, the wall alone, then nothing, for
// a wall that cannot cycle further is let go so that the next click selects the room again.
TEST_F(RoomEditingWindowTest, clicksOnARoomsWallGoFromTheRoomToTheWallToNothingAndToTheRoom) {
    IMainWindow* window = openSelectedRoom();
    zelkcore::CSelection* selection = window->getPlanController()->selection();
    zelkcore::CWall* right = nullptr;
    // The right wall is the one with both ends at x = 4, as the top and bottom walls touch it with
    // one end. The pointer is kept through the clicks, which change the selection and not the
    // walls.
    for (zelkcore::CWall* wall : walls(*window)) {
        const auto [a, b] = ends(wall);
        if (std::fabs(a.x - 4) < 1e-3f && std::fabs(b.x - 4) < 1e-3f)
            right = wall;
    }
    ASSERT_NE(right, nullptr);
    // A click on a selected product is decided half a double-click interval later.
    const auto clickAndSettle = [&] {
        // The wall covers x from 3.9 to 4.1 around its centre line at 4, so 4.05 falls on its
        // outer half, away from the room. Waiting until the handler is inactive keeps two clicks
        // from running into one another.
        click(*window, p(4.05f, 2));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !window->getPlanController()->getNestedInputHandler()->isActive(); }, 5000));
    };
    // The room is already selected when the test starts, so this first click leads to the wall
    // alone.
    clickAndSettle();
    EXPECT_FALSE(selection->isRoomSelection());
    EXPECT_EQ(selection->selectionCount(), 1);
    EXPECT_TRUE(selection->isSelectedProduct(right)) << "the wall alone";
    clickAndSettle();
    EXPECT_TRUE(selection->isSelectionEmpty()) << "nothing further to cycle to";
    clickAndSettle();
    EXPECT_TRUE(selection->isRoomSelection()) << "the room again";
    EXPECT_TRUE(selection->isSelectedProduct(right));
}

TEST_F(RoomEditingWindowTest, aWallSharedWithANeighbourStaysForItAndACopyMovesWithTheRoom) {
    IMainWindow* window = openRoomWindow(0.2f);
    window->planToolAction("toolCreateRoom2D")->trigger();
    drag(*window, p(0, 0), p(6, 3));
    // A wall across the middle parts two rooms.
    window->planToolAction("toolStraightWall2D")->trigger();
    // The straight wall starts with a click on the bottom side and ends with a double click on the
    // top side, dividing the 6 by 3 m room at x = 3.
    click(*window, p(3, 0));
    moveTo(*window, p(3, 3));
    doubleClick(*window, p(3, 3));
    window->planToolAction("toolSelection")->trigger();
    zelkcore::CSelection* selection = window->getPlanController()->selection();
    selection->deselectAll();
    // The left wall belongs to the left room alone, so a click on it leaves no doubt which of the
    // two rooms is selected.
    click(*window, p(0, 1.5f));
    ASSERT_TRUE(selection->isRoomSelection());
    // Reads the walls afresh at every call, so it can be used before the drag, after it and after
    // the redo. The limits 1 and 5 leave out the outer uprights at 0 and 6.
    const auto atMiddle = [&] {
        std::vector<std::pair<CXPoint, CXPoint>> found;
        for (zelkcore::CWall* wall : walls(*window)) {
            const auto [a, b] = ends(wall);
            // Upright between the outer sides, where the wall tool put it.
            if (std::fabs(a.x - b.x) < 1e-3f && a.x > 1 && a.x < 5)
                found.emplace_back(a, b);
        }
        return found;
    };
    ASSERT_EQ(atMiddle().size(), 1u);
    // Later positions are compared with the x the wall really got, not with the 3 that was
    // clicked.
    const float x = atMiddle().front().first.x;
    const std::string before = saved(*window);
    drag(*window, p(1.5f, 1.5f), p(1.5f, 0.5f));
    // The moved room's side now runs from -1 to 2 and the neighbour's still from 0 to 3: the join
    // pass cuts the upright where the sides overlap and where other walls meet it.
    float low = 10, high = -10;
    // Overlapping or cut pieces make the number and order of walls uncertain, so the pieces are
    // measured together by their lowest and highest end. The starting values 10 and -10 lie beyond
    // any expected end and are replaced by the first piece.
    for (const auto& [a, b] : atMiddle()) {
        EXPECT_NEAR(a.x, x, 1e-3f) << "moved straight down";
        low = std::min({low, a.y, b.y});
        high = std::max({high, a.y, b.y});
    }
    EXPECT_NEAR(low, -1.0f, 1e-3f) << "the copy moved with the room";
    EXPECT_NEAR(high, 3.0f, 1e-3f) << "the neighbour keeps its wall";
    // Two is a lower bound, for the joins may cut the upright into more pieces, for instance at 0
    // and at 2.
    EXPECT_GE(atMiddle().size(), 2u);
    // The redo computes the automatic floors again, and their outline sometimes keeps a vertex in
    // the middle of a straight side where another wall meets it: the walls are compared instead.
    expectUndoAndRedo(*window, before, "Move Room", false);
    // Stands in for the comparison of the saved text that was switched off above: after the redo
    // the upright must again be in pieces at the same x.
    for (const auto& [a, b] : atMiddle())
        EXPECT_NEAR(a.x, x, 1e-3f);
    EXPECT_GE(atMiddle().size(), 2u);
}

} // namespace
} // namespace quillotest
