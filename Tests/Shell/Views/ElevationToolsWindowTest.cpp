// The elevation tools in a document window, worked by the mouse and key events its elevation pane
// receives: a rectangle dragged with the opening tool on a wall's side cuts an opening through
// the wall, a niche drawn point by point goes half the wall in, a dimension clicked between the
// opening's edges binds to them; the selection tool selects the opening with a click, moves it
// along the wall with a drag or the arrow keys and past a T joint into the wall beyond, resizes it
// by a corner, turns a typed text in 15° steps with Shift, and a double click above the wall
// leaves it for the storey. Each step's undo and redo give back the saved documents.
#include "UI/Qt/Window/IMainWindow.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Geometry/CXRect.h"
#include "Core/Elevation/CInputHandlerView2DPanelHostCreateRectProduct.h"
#include "Core/Elevation/CInputHandlerView2DPanelHostSelection.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Project/PickedProductInfo.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Qt/CPlanWidgetQt.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/View3D/CView3DResourcer.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CMeasurementLimit.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CWallPanel.h"
#include "Tests/Shell/ShellFixture.h"
#include "Tests/Support/SavedDocuments.h"
#include "UI/Qt/Views/I3DView.h"

#include <OgreCamera.h>
#include <OgreRay.h>
#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IMainWindow;

// A 0.2 m wall from (0, 0) to (6, 0), 2.5 m high, its side 1 shown in the elevation pane.
class ElevationToolsWindow : public ShellTest {
protected:
    // Leaves each test with one selected wall, side 1 on show, a fixed zoom and an empty undo
    // stack. The wall is selected before the elevation mode is triggered, and the undo stack is
    // emptied last, so that none of this setup counts as a step.
    void SetUp() override {
        ShellTest::SetUp();
        // A fatal assertion in the base class only returns from the base SetUp, so this one has to
        // stop by itself before using what was not set up.
        if (HasFatalFailure())
            return;
        m_document = m_delegate.newDocument();
        m_window = m_document->getMainWindowController();
        m_window->resize(1200, 800);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
        m_project = m_window->getProject();
        m_storey = m_project->getCurrentBuildingStorey();
        wall = CWall::createEmptyWall(m_storey, Ogre::Vector3(0, 0, 0), 2.5f, 0.2f);
        m_storey->addProduct(wall.get());
        wall->moveXYControlTo(2, CXPoint(6, 0), false);
        m_project->getSelection()->selectProduct(CObjPointer<CProduct>(wall.get()));
        QAction* elevationMode = m_window->viewModeAction(4);
        ASSERT_NE(elevationMode, nullptr);
        elevationMode->trigger();
        ASSERT_TRUE(m_window->isElevation2DViewVisible());
        // Null unless the elevation runs a panel host view, which the selected wall is there to
        // provide.
        m_view = dynamic_cast<CView2DPanelHostResourcer*>(m_window->getElevationController());
        ASSERT_NE(m_view, nullptr);
        if (m_view->getCurrentSide() != 1)
            m_view->setCurrentSide(1);
        // The tests use the wall's own x as the drawn x, and that holds only on the side shown
        // unmirrored.
        ASSERT_EQ(m_view->getCurrentSide(), 1);
        m_pane = dynamic_cast<CPlanWidgetQt*>(m_window->getElevationView());
        ASSERT_NE(m_pane, nullptr);
        refresh();
        // A zoom of its own: a fitted elevation saves the centre of what it shows, which the
        // outlines computed again after an undo may move by a rounding step.
        m_view->setZoom(m_view->getViewContext()->getZoom());
        refresh();
        // A group left open could still take in later actions, so it is closed before the stack is
        // emptied. The same pair of calls comes before the measured step in several tests.
        m_document->undoStack()->closeImplicitGroup();
        m_document->undoStack()->removeAllActions();
    }
    // The document is null if SetUp stopped early, hence the check. Undo actions may refer to the
    // wall, so they go first, then the fixture's reference, and the base class last.
    void TearDown() override {
        if (m_document)
            m_document->undoStack()->removeAllActions();
        wall = CObjPointer<CWall>();
        ShellTest::TearDown();
    }
    // Also handed to expectOneUndoStep, so the window can be brought up to date with the model
    // around the step.
    void refresh() {
        m_project->getUIController()->updateUserInterface(true, true);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    // One mouse event at a point of the elevation's draw space (side 1 shows it unmirrored), with
    // Command held so that the corners land where the test puts them.
    void send(QEvent::Type type, CXPoint drawn, Qt::MouseButtons held,
              Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        // Two conversions in a row: the view maps the draw space point to its own coordinates, and
        // the pane maps those to widget coordinates. The target thus stays right at whatever zoom
        // and position the view has.
        const QPointF local = m_pane->widgetPointOf(m_view->transformPoint(drawn));
        // Qt reports no changed button for a move. The held buttons are those after the event, so
        // callers pass the left button for a press and none for a release.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, m_pane->mapToGlobal(local), button, held, modifiers);
        // Events carry the test's own time, 20 ms apart, so the gap between two clicks does not
        // depend on how fast the machine runs.
        m_clock += 20;
        event.setTimestamp(m_clock);
        // Delivered straight to the pane before the call returns; the real pointer and the widget
        // under it play no part.
        QApplication::sendEvent(m_pane, &event);
        QApplication::processEvents();
    }
    // Moves to the start first, then presses, moves in four equal steps and releases at the end.
    // From x 1.5 to 2.5 the moves land on 1.75, 2.0, 2.25 and 2.5. It returns true so that it can
    // serve directly as the action of expectOneUndoStep.
    bool drag(CXPoint from, CXPoint to, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        send(QEvent::MouseMove, from, Qt::NoButton, modifiers);
        // Five seconds on, so the press cannot pair up with an earlier click as a double click.
        m_clock += 5000;
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
        for (int step = 1; step <= 4; ++step)
            send(QEvent::MouseMove,
                 CXPoint(from.x + (to.x - from.x) * step / 4.0f, from.y + (to.y - from.y) * step / 4.0f), Qt::LeftButton,
                 modifiers);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton, modifiers);
        return true;
    }
    // A click, held apart from the one before so that no double click is seen.
    void click(CXPoint at) {
        m_clock += 5000;
        send(QEvent::MouseMove, at, Qt::NoButton);
        send(QEvent::MouseButtonPress, at, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
    // The opening of the rectangle tool from (1.5, 1) to (2.5, 2.2), selected by a click.
    CObjPointer<COpening> selectedOpening() {
        // Gives back an empty pointer if not exactly one opening was made or if the click did not
        // select it; callers assert on that. On success the undo stack is empty, so the caller's
        // own action is the first step on it.
        m_view->setCurrent2DTool(E2DTool(48), true);
        drag(CXPoint(1.5f, 1.0f), CXPoint(2.5f, 2.2f));
        refresh();
        if (openings().size() != 1)
            return CObjPointer<COpening>();
        const CObjPointer<COpening> opening = openings()[0];
        m_view->setCurrent2DTool(E2DT_Selection, true);
        // Anything still selected from the creation is dropped, so the final check can only be met
        // by the click itself.
        m_project->getSelection()->deselectAll();
        // The middle of the rectangle: x is (1.5 + 2.5) / 2 = 2.0 and y is (1.0 + 2.2) / 2 = 1.6,
        // well away from the edges and corners that have handles.
        click(CXPoint(2.0f, 1.6f));
        refresh();
        m_document->undoStack()->closeImplicitGroup();
        m_document->undoStack()->removeAllActions();
        return m_project->getSelection()->isSelectedProduct(opening.get()) ? opening : CObjPointer<COpening>();
    }
    // The cast is needed because the bound is asked for through a non-const pointer. EXPECT is
    // used as the function returns a value; after a failure the caller still gets a rectangle to
    // compare.
    CXRect boundOf(const CProduct* product) const {
        CXRect bound;
        EXPECT_TRUE(const_cast<CProduct*>(product)->get2DBoundInEV(bound, m_view));
        return bound;
    }
    // The class id is tested before the static_cast, which checks nothing itself. Entries may be
    // null and are skipped.
    std::vector<CObjPointer<COpening>> openings() const {
        std::vector<CObjPointer<COpening>> found;
        for (const auto& product : m_storey->getProducts())
            if (product && product->getClassId() == ECI_Opening)
                found.emplace_back(static_cast<COpening*>(product.get()));
        return found;
    }
    // Whether the wall's body is met by a ray square to it through (x, z): an opening cut there
    // lets it pass.
    bool solidAt(float x, float z) const {
        // Without a 3D view or a camera the answer is solid, so a check that expects a hole cannot
        // pass merely because no ray was cast.
        quillo::I3DView* view = m_window->get3DView();
        if (!view || !view->camera())
            return true;
        std::vector<PickedProductInfo> hits;
        // The ray starts 2 m in front of the wall's line at y = -2 and runs along +y. Hits on
        // other products, the opening itself included, are ignored; only the wall's own body
        // counts.
        m_project->getProductsPickedByRay(view->camera(), Ogre::Ray({x, -2.0f, z}, Ogre::Vector3::UNIT_Y), hits, true);
        for (const PickedProductInfo& hit : hits)
            if (hit.m_product.get() == wall.get())
                return true;
        return false;
    }

    // Stays null until SetUp has got as far as making the document, which TearDown relies on. This
    // and the other plain pointers below own nothing.
    quillo::MyDocument* m_document = nullptr;
    IMainWindow* m_window = nullptr;
    CProject* m_project = nullptr;
    CBuildingStorey* m_storey = nullptr;
    CView2DPanelHostResourcer* m_view = nullptr;
    CPlanWidgetQt* m_pane = nullptr;
    // A counted reference, unlike the plain pointers above, so TearDown has to clear it by hand.
    CObjPointer<CWall> wall;
    // Event time in milliseconds. It only grows, by 20 for each event and by 5000 ahead of a new
    // click or drag.
    uint64_t m_clock = 1000000;
};

TEST_F(ElevationToolsWindow, theOpeningRectangleToolCutsAnOpeningThroughTheWallAsOneStep) {
    m_view->setCurrent2DTool(E2DTool(48), true);
    ASSERT_NE(dynamic_cast<CInputHandlerView2DPanelHostCreateRectProduct*>(m_view->getNestedInputHandler()), nullptr);
    // Taken before the cut at the very point the check later expects to be open, which proves that
    // the tool made the hole.
    EXPECT_TRUE(solidAt(2.0f, 1.5f));
    const auto check = [&] {
        const auto made = openings();
        // ASSERT leaves only this lambda, which is enough to keep made[0] from being read when the
        // list is empty.
        ASSERT_EQ(made.size(), 1u);
        // As thick as the 0.2 m wall, so the opening goes right through.
        EXPECT_NEAR(made[0]->getThickness(), 0.2f, 1e-5f);
        EXPECT_TRUE(wall->isPanelLinked(made[0].get()));
        CXRect bound;
        ASSERT_TRUE(made[0]->get2DBoundInEV(bound, m_view));
        // The corners pass through widget coordinates on their way in, so the bound is compared
        // within 2 cm. The size follows from the drag: 2.5 - 1.5 = 1.0 wide and 2.2 - 1.0 = 1.2
        // high.
        EXPECT_NEAR(bound.origin.x, 1.5f, 0.02f);
        EXPECT_NEAR(bound.origin.y, 1.0f, 0.02f);
        EXPECT_NEAR(bound.size.width, 1.0f, 0.02f);
        EXPECT_NEAR(bound.size.height, 1.2f, 0.02f);
        EXPECT_FALSE(solidAt(2.0f, 1.5f)) << "the ray meets the wall where the opening is";
        // Further along the wall the ray still hits, so the cut is a hole and not a wall that has
        // lost its body.
        EXPECT_TRUE(solidAt(4.0f, 1.5f));
    };
    // The action, the expected step name, the check on the result and the refresh all go to the
    // helper together, so the drag itself must not run before this call.
    expectOneUndoStep(*m_project, *m_document->undoStack(),
                      [&] { return drag(CXPoint(1.5f, 1.0f), CXPoint(2.5f, 2.2f)); }, "Create Opening", check,
                      [this] { refresh(); }, firstDifference);
    EXPECT_EQ(m_view->getCurrent2DTool(), 48) << "the continuous tool stays";
}

TEST_F(ElevationToolsWindow, aClickSelectsTheOpeningAndADoubleClickAboveTheWallLeavesItForTheStorey) {
    m_view->setCurrent2DTool(E2DTool(48), true);
    drag(CXPoint(1.5f, 1.0f), CXPoint(2.5f, 2.2f));
    refresh();
    ASSERT_EQ(openings().size(), 1u);
    const CObjPointer<COpening> opening = openings()[0];
    m_view->setCurrent2DTool(E2DT_Selection, true);
    ASSERT_NE(dynamic_cast<CInputHandlerView2DPanelHostSelection*>(m_view->getNestedInputHandler()), nullptr);
    // Creating the opening may leave it selected, and then the click would prove nothing.
    m_project->getSelection()->deselectAll();
    m_clock += 5000;
    send(QEvent::MouseButtonPress, CXPoint(2.0f, 1.6f), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, CXPoint(2.0f, 1.6f), Qt::NoButton);
    refresh();
    EXPECT_TRUE(m_project->getSelection()->isSelectedProduct(opening.get()));
    // One product in all: the wall behind the opening must not be selected along with it.
    EXPECT_EQ(m_project->getSelection()->selectionCount(), 1);

    m_document->undoStack()->closeImplicitGroup();
    m_document->undoStack()->removeAllActions();
    // Above the storey's wall (3 high) and the slab over it (up to 3.2).
    const CXPoint above(4.0f, 3.6f);
    // A whole double click: a press and release, then a second press, the double click event and
    // the last release. The clock jumps only before the first press, so the two presses are 40 ms
    // apart and count as a pair.
    const auto leave = [&] {
        m_clock += 5000;
        send(QEvent::MouseButtonPress, above, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, above, Qt::NoButton);
        send(QEvent::MouseButtonPress, above, Qt::LeftButton);
        send(QEvent::MouseButtonDblClick, above, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, above, Qt::NoButton);
        return true;
    };
    const auto check = [&] {
        EXPECT_EQ(m_view->getViewContext()->getInspectedProduct(), m_storey) << "the storey is shown";
    };
    expectOneUndoStep(*m_project, *m_document->undoStack(), leave, "Change Viewport", check, [this] { refresh(); },
                      firstDifference);
    // The helper leaves the step done, so one more undo takes the view back to the wall it showed
    // before.
    m_document->undoStack()->undo();
    refresh();
    EXPECT_EQ(m_view->getViewContext()->getInspectedProduct(), wall.get()) << "undone, the wall again";
}

TEST_F(ElevationToolsWindow, aDragMovesTheSelectedOpeningAlongTheWallAndTheHoleWithItAsOneStep) {
    m_view->setCurrent2DTool(E2DTool(48), true);
    drag(CXPoint(1.5f, 1.0f), CXPoint(2.5f, 2.2f));
    refresh();
    ASSERT_EQ(openings().size(), 1u);
    const CObjPointer<COpening> opening = openings()[0];
    // Drawing and moving are both drags on the wall; the current tool decides which it is, so the
    // selection tool has to be set first.
    m_view->setCurrent2DTool(E2DT_Selection, true);
    m_project->getSelection()->deselectAll();
    m_clock += 5000;
    send(QEvent::MouseButtonPress, CXPoint(2.0f, 1.6f), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, CXPoint(2.0f, 1.6f), Qt::NoButton);
    refresh();
    ASSERT_TRUE(m_project->getSelection()->isSelectedProduct(opening.get()));
    m_document->undoStack()->closeImplicitGroup();
    m_document->undoStack()->removeAllActions();
    // The drag goes from x 2.0 to 3.2 at one height, so the left edge moves by 1.2 from 1.5 to 2.7
    // and the bottom stays at 1.0.
    const auto check = [&] {
        CXRect bound;
        ASSERT_TRUE(opening->get2DBoundInEV(bound, m_view));
        EXPECT_NEAR(bound.origin.x, 2.7f, 0.02f);
        EXPECT_NEAR(bound.origin.y, 1.0f, 0.02f);
        EXPECT_TRUE(wall->isPanelLinked(opening.get()));
        // The opening now spans x 2.7 to 3.7, so 3.2 is its middle. The next point, 1.8, lay in
        // the old span of 1.5 to 2.5 and must be solid again.
        EXPECT_FALSE(solidAt(3.2f, 1.5f)) << "the hole went with the opening";
        EXPECT_TRUE(solidAt(1.8f, 1.5f));
    };
    expectOneUndoStep(*m_project, *m_document->undoStack(),
                      [&] { return drag(CXPoint(2.0f, 1.6f), CXPoint(3.2f, 1.6f)); }, "Move", check,
                      [this] { refresh(); }, firstDifference);
}

TEST_F(ElevationToolsWindow, aNicheDrawnPointByPointOnA03WallGoesHalfOfItIn) {
    wall->setThickness(0.3f);
    // The shown face moved out with the thicker wall.
    m_view->reinitPanelHost();
    refresh();
    // The new thickness is setup, not the step under test, so it is taken off the stack before
    // drawing starts.
    m_document->undoStack()->closeImplicitGroup();
    m_document->undoStack()->removeAllActions();
    m_view->setCurrent2DTool(E2DTool(54), true);
    // The last corner is at 1.6 and not 2.0, so the outline is no rectangle, yet its bound is
    // still 1 by 1: x from 1.0 to 2.0 and y from 1.0 to 2.0.
    const CXPoint corners[] = {CXPoint(1.0f, 1.0f), CXPoint(2.0f, 1.0f), CXPoint(2.0f, 2.0f), CXPoint(1.0f, 1.6f)};
    const auto draw = [&] {
        for (const CXPoint& corner : corners)
            click(corner);
        // A double click on the last corner ends the outline.
        send(QEvent::MouseButtonPress, corners[3], Qt::LeftButton);
        // No jump of the clock since the click on this corner, so the events follow it within 60
        // ms as one double click.
        send(QEvent::MouseButtonDblClick, corners[3], Qt::LeftButton);
        send(QEvent::MouseButtonRelease, corners[3], Qt::NoButton);
        return true;
    };
    // A niche is kept in the storey as a wall panel, with another class id than an opening, so it
    // is looked for separately.
    const auto check = [&] {
        std::vector<CWallPanel*> niches;
        for (const auto& product : m_storey->getProducts())
            if (product && product->getClassId() == ECI_WallPanel)
                niches.push_back(static_cast<CWallPanel*>(product.get()));
        ASSERT_EQ(niches.size(), 1u);
        // Half of the 0.3 m wall is 0.15. The minus sign stands for depth into the wall, where the
        // opening's thickness is positive.
        EXPECT_NEAR(niches[0]->getThickness(), -0.15f, 1e-5f);
        EXPECT_TRUE(wall->isPanelLinked(niches[0]));
        const CXRect bound = boundOf(niches[0]);
        EXPECT_NEAR(bound.origin.x, 1.0f, 0.02f);
        EXPECT_NEAR(bound.size.width, 1.0f, 0.02f);
        EXPECT_NEAR(bound.size.height, 1.0f, 0.02f);
    };
    expectOneUndoStep(*m_project, *m_document->undoStack(), draw, "Create", check, [this] { refresh(); },
                      firstDifference);
}

TEST_F(ElevationToolsWindow, aDimensionClickedBetweenTheOpeningsEdgesBindsToThem) {
    const CObjPointer<COpening> opening = selectedOpening();
    ASSERT_TRUE(opening);
    m_view->setCurrent2DTool(E2DT_CreateMeasurementOnce, true);
    // The first two clicks hit the opening's lower corners, 1 m apart; the third, at 0.6 and so
    // below the opening, places the dimension line.
    const auto measure = [&] {
        click(CXPoint(1.5f, 1.0f));
        click(CXPoint(2.5f, 1.0f));
        click(CXPoint(2.0f, 0.6f));
        return true;
    };
    const auto check = [&] {
        std::vector<CMeasurement*> made;
        // Dimensions are listed with the site's auxiliary products and not with the storey's, so
        // the search goes there and picks them out by type.
        for (const auto& product : m_project->getSite()->getAuxiliaryProducts())
            if (auto* m = dynamic_cast<CMeasurement*>(product.get()))
                made.push_back(m);
        ASSERT_EQ(made.size(), 1u);
        // Both ends must hold the opening itself. A dimension tied to the wall, or to bare points,
        // could show the same 1 m.
        EXPECT_EQ(made[0]->getLimit(0)->getProduct().get(), opening.get());
        EXPECT_EQ(made[0]->getLimit(1)->getProduct().get(), opening.get());
        EXPECT_NEAR(made[0]->getSizeValue(), 1.0f, 1e-3f);
    };
    expectOneUndoStep(*m_project, *m_document->undoStack(), measure, "Insert Dimension", check, [this] { refresh(); },
                      firstDifference);
}

TEST_F(ElevationToolsWindow, aCornerHandleResizesTheSelectedOpening) {
    const CObjPointer<COpening> opening = selectedOpening();
    ASSERT_TRUE(opening);
    // The upper right corner moves by 0.4 and 0.3 while the lower left one stays put. The width
    // becomes 1.0 + 0.4 = 1.4 and the height 1.2 + 0.3 = 1.5, which brings the top to the wall's
    // own 2.5.
    const auto check = [&] {
        const CXRect bound = boundOf(opening.get());
        EXPECT_NEAR(bound.origin.x, 1.5f, 0.02f);
        EXPECT_NEAR(bound.origin.y, 1.0f, 0.02f);
        EXPECT_NEAR(bound.size.width, 1.4f, 0.02f);
        EXPECT_NEAR(bound.size.height, 1.5f, 0.02f);
        EXPECT_TRUE(wall->isPanelLinked(opening.get()));
        // (2.7, 2.4) lies outside the old opening, which ended at 2.5 and 2.2, and inside the new
        // one.
        EXPECT_FALSE(solidAt(2.7f, 2.4f)) << "the hole grew with it";
    };
    expectOneUndoStep(*m_project, *m_document->undoStack(),
                      [&] { return drag(CXPoint(2.5f, 2.2f), CXPoint(2.9f, 2.5f)); }, "Move Handle", check,
                      [this] { refresh(); }, firstDifference);
}

TEST_F(ElevationToolsWindow, aShiftArrowMovesTheSelectedOpeningTenPoints) {
    const CObjPointer<COpening> opening = selectedOpening();
    ASSERT_TRUE(opening);
    // Key events need the focus: the window has to be active before the pane can take it, and both
    // are checked so that a missing focus is not mistaken for a broken arrow key.
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
    m_pane->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(m_pane->hasFocus());
    // The start and the size of a point are read before the key is pressed, as the check compares
    // against the state before the step. A point is a length on screen turned into model units.
    const float before = boundOf(opening.get()).origin.x;
    const float point = m_view->getOnePointLineWidth();
    const auto check = [&] {
        EXPECT_NEAR(boundOf(opening.get()).origin.x - before, 10.0f * point, 1e-4f) << "ten points with Shift";
        EXPECT_TRUE(wall->isPanelLinked(opening.get()));
    };
    expectOneUndoStep(*m_project, *m_document->undoStack(),
                      [&] {
                          QTest::keyClick(m_pane, Qt::Key_Right, Qt::ShiftModifier);
                          QApplication::processEvents();
                          return true;
                      },
                      "Move", check, [this] { refresh(); }, firstDifference);
}

TEST_F(ElevationToolsWindow, theOpeningMovesPastTheTJointIntoTheCollinearWallBeyond) {
    // The second wall carries on along the same line from x 6 to 12, and the stem leaves the
    // meeting point at (6, 0) for (6, 4), which makes the T.
    CObjPointer<CWall> beyond = CWall::createEmptyWall(m_storey, Ogre::Vector3(6, 0, 0), 2.5f, 0.2f);
    m_storey->addProduct(beyond.get());
    beyond->moveXYControlTo(2, CXPoint(12, 0), false);
    CObjPointer<CWall> stem = CWall::createEmptyWall(m_storey, Ogre::Vector3(6, 0, 0), 2.5f, 0.2f);
    m_storey->addProduct(stem.get());
    stem->moveXYControlTo(2, CXPoint(6, 4), false);
    // The stored connections are marked out of date first, since the update only works when it is
    // required. The joint thus exists before the opening is drawn.
    m_storey->invalidateWallConnections(EWT_StoreyWall);
    m_storey->getRoomDatabase()->updateWallConnectionsIfRequired();
    refresh();
    // This empties the undo stack too, so the two added walls are not part of the step measured
    // below.
    const CObjPointer<COpening> opening = selectedOpening();
    ASSERT_TRUE(opening);
    const auto check = [&] {
        // The link must change hands: the new wall holds the opening and the old one no longer
        // does.
        EXPECT_TRUE(beyond->isPanelLinked(opening.get())) << "re-inserted into the wall beyond the joint";
        EXPECT_FALSE(wall->isPanelLinked(opening.get()));
        // The pointer travels 6 m, from 2.0 to 8.0, so the opening's left edge goes from 1.5 to
        // 7.5, past the joint at 6.
        EXPECT_NEAR(opening->getLocation().x, 7.5f, 0.02f);
    };
    // The drag keeps clear of the band along the edges where a held pointer scrolls the view as
    // time passes: a slow machine would scroll it further.
    m_view->getViewContext()->setLocation(CXPoint(5.0f, 1.5f));
    m_view->adjustViewToViewport(false, false);
    refresh();
    // Read after the view has been moved and refreshed. The band of 30 points is turned into model
    // units, and both ends of the drag, 2.0 and 8.0, must lie inside what is left.
    const CXRect visible = m_view->getVisibleRect();
    const float band = 30.0f * m_view->getOnePointLineWidth();
    ASSERT_LT(visible.origin.x + band, 2.0f);
    ASSERT_GT(visible.getMaxX() - band, 8.0f);
    expectOneUndoStep(*m_project, *m_document->undoStack(),
                      [&] { return drag(CXPoint(2.0f, 1.6f), CXPoint(8.0f, 1.6f)); }, "Move", check,
                      [this] { refresh(); }, firstDifference);
    beyond = CObjPointer<CWall>();
    stem = CObjPointer<CWall>();
}

TEST_F(ElevationToolsWindow, aTypedTextTurnsByItsDotIn15DegreeStepsWithShift) {
    // The typed letters go to whichever widget has the focus, and there is one only while the
    // window is active.
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
    m_view->setCurrent2DTool(E2DT_CreateTextOnce, true);
    click(CXPoint(4.0f, 1.5f));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClicks(QApplication::focusWidget(), "Door");
    QApplication::processEvents();
    // A click away from the text ends the typing.
    click(CXPoint(5.5f, 0.5f));
    // processEvents leaves deferred deletions waiting, so they are sent explicitly to have widgets
    // that were closed with the typing really gone before the next step.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    refresh();
    CText* text = nullptr;
    for (const auto& product : m_project->getSite()->getAuxiliaryProducts())
        if (auto* t = dynamic_cast<CText*>(product.get()))
            text = t;
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getText()->getAttributedString().getUTF8string(), "Door");
    m_view->setCurrent2DTool(E2DT_Selection, true);
    m_project->getSelection()->deselectAll();
    // Selected through the model and not by a click, so the test depends on the handle alone and
    // not on hitting the text.
    m_project->getSelection()->selectProduct(CObjPointer<CProduct>(text));
    refresh();
    m_document->undoStack()->closeImplicitGroup();
    m_document->undoStack()->removeAllActions();
    CXPoint dot;
    ASSERT_TRUE(text->getRotateHandlePointPosition(m_view->getRotatingDotLineLength(text), dot));
    // The translation part of the matrix is where the text's own origin lies in draw space, the
    // point it turns about.
    const CXAffineTransformStruct m = text->localToEVDrawSpaceMatrix(m_view);
    const CXPoint centre(m.tx, m.ty);
    // The distance from centre to dot. The drag's end is put on the same circle, so only the angle
    // changes.
    const float reach = std::hypot(dot.x - centre.x, dot.y - centre.y);
    // A third of a right angle round, counter-clockwise as the screen (side 1) shows it.
    const float a = 3.14159265f / 2 + 0.52f;
    const CXPoint turned(centre.x + reach * std::cos(a), centre.y + reach * std::sin(a));
    const auto check = [&] {
        // The dot starts straight above the centre, at a right angle, and 0.52 rad further is
        // about 29.8 degrees. The nearest multiple of 15 is 30, and the narrow tolerance rules out
        // the unrounded angle.
        const float degrees = text->getRoll() * 180.0f / 3.14159265f;
        EXPECT_NEAR(degrees, 30.0f, 1e-3f) << "29.8 degrees asked, in 15-degree steps";
    };
    // Shift replaces the default Command modifier for every event of the drag, since the steps
    // depend on it being held.
    expectOneUndoStep(*m_project, *m_document->undoStack(), [&] { return drag(dot, turned, Qt::ShiftModifier); },
                      "Rotate", check, [this] { refresh(); }, firstDifference);
}

} // namespace
} // namespace quillotest
