// The elevation tools in a document window, worked by the mouse events its elevation pane
// receives: a rectangle dragged with the opening tool on a wall's side cuts an opening through
// the wall as one step whose undo and redo give back the saved documents; the selection tool
// selects it with a click and moves it along the wall with a drag, and a double click above the
// wall leaves it for the storey.
#include "UI/Qt/IMainWindow.h"

#include "Core/Commands/CSelection.h"
#include "Core/Commands/CUndoStack.h"
#include "Core/Commands/UIController.h"
#include "Core/Elevation/CInputHandlerView2DPanelHostCreateRectProduct.h"
#include "Core/Elevation/CInputHandlerView2DPanelHostSelection.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Project/PickedProductInfo.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Qt/CPlanWidgetQt.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/View3D/CView3DResourcer.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CWall.h"
#include "Tests/Shell/ShellFixture.h"
#include "Tests/Support/SavedDocuments.h"
#include "UI/Qt/I3DView.h"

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
    // Opens a document, gives its storey one wall and shows that wall in the elevation pane with
    // an empty undo stack. The wall is selected before the elevation mode is triggered, as the
    // mode is to show this wall.
    void SetUp() override {
        ShellTest::SetUp();
        // A failed ASSERT in the base only returns from the base's own SetUp, so it has to be
        // looked for here before the document is made.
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
        // The wall is created at its start point only; moving this control to (6, 0) gives it its
        // length of 6.
        wall->moveXYControlTo(2, CXPoint(6, 0), false);
        m_project->getSelection()->selectProduct(CObjPointer<CProduct>(wall.get()));
        QAction* elevationMode = m_window->viewModeAction(4);
        ASSERT_NE(elevationMode, nullptr);
        elevationMode->trigger();
        ASSERT_TRUE(m_window->isElevation2DViewVisible());
        m_view = dynamic_cast<CView2DPanelHostResourcer*>(m_window->getElevationController());
        ASSERT_NE(m_view, nullptr);
        // Side 1 is needed because send takes its points as unmirrored.
        if (m_view->getCurrentSide() != 1)
            m_view->setCurrentSide(1);
        ASSERT_EQ(m_view->getCurrentSide(), 1);
        m_pane = dynamic_cast<CPlanWidgetQt*>(m_window->getElevationView());
        ASSERT_NE(m_pane, nullptr);
        refresh();
        // The open group is closed first and then everything is removed, so that no step of the
        // set-up can be joined with or counted among those of a test.
        m_document->undoStack()->closeImplicitGroup();
        m_document->undoStack()->removeAllActions();
    }
    void TearDown() override {
        // TearDown runs even when SetUp stopped early, so the document may still be null. The
        // actions and the wall pointer are let go while the document is still there, before the
        // base takes it down.
        if (m_document)
            m_document->undoStack()->removeAllActions();
        wall = CObjPointer<CWall>();
        ShellTest::TearDown();
    }
    // Brings the panes up to date with the model. The events are handled in several passes, so
    // that work queued by one pass can still run in the next.
    void refresh() {
        m_project->getUIController()->updateUserInterface(true, true);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    // One mouse event at a point of the elevation's draw space (side 1 shows it unmirrored), with
    // Command held so that the corners land where the test puts them.
    void send(QEvent::Type type, CXPoint drawn, Qt::MouseButtons held) {
        // Two steps lead to the widget: the view maps its draw space to the pane's plan
        // coordinates, and the pane maps those to its own points.
        const QPointF local = m_pane->widgetPointOf(m_view->transformPoint(drawn));
        // As in Qt's own events, a move names no button as its cause; the buttons held during it
        // are passed separately.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, m_pane->mapToGlobal(local), button, held, Qt::ControlModifier);
        // Events get a clock of their own, 20 ms apart, so that what depends on their timing does
        // not change with the speed of the machine.
        m_clock += 20;
        event.setTimestamp(m_clock);
        QApplication::sendEvent(m_pane, &event);
        QApplication::processEvents();
    }
    // Moves to the start without a button, presses, goes to the end in four equal moves and
    // releases. From x 1.5 to 2.5 the moves are at 1.75, 2.0, 2.25 and 2.5, so the last one is
    // already at the point of release.
    bool drag(CXPoint from, CXPoint to) {
        send(QEvent::MouseMove, from, Qt::NoButton);
        // Five seconds of the test's clock keep this press from being taken as the second half of
        // a double click with an earlier one.
        m_clock += 5000;
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int step = 1; step <= 4; ++step)
            send(QEvent::MouseMove,
                 CXPoint(from.x + (to.x - from.x) * step / 4.0f, from.y + (to.y - from.y) * step / 4.0f), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
        // The answer only says that the events were sent; whether they had an effect is left to
        // the checks.
        return true;
    }
    // Collects the openings from the storey's own list of products. The class id is tested before
    // the cast, and the result is made anew on each call, so it also fits after an undo or redo.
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
        quillo::I3DView* view = m_window->get3DView();
        // Without a 3D view or camera the wall counts as solid, so a test that expects a hole
        // fails instead of passing untested.
        if (!view || !view->camera())
            return true;
        std::vector<PickedProductInfo> hits;
        // The ray starts 2 m in front of the wall, whose middle lies at y 0, and runs along y.
        // Only a hit on this wall counts, so other products on its way, the opening among them, do
        // not make it solid.
        m_project->getProductsPickedByRay(view->camera(), Ogre::Ray({x, -2.0f, z}, Ogre::Vector3::UNIT_Y), hits, true);
        for (const PickedProductInfo& hit : hits)
            if (hit.m_product.get() == wall.get())
                return true;
        return false;
    }

    quillo::MyDocument* m_document = nullptr;
    IMainWindow* m_window = nullptr;
    CProject* m_project = nullptr;
    CBuildingStorey* m_storey = nullptr;
    CView2DPanelHostResourcer* m_view = nullptr;
    CPlanWidgetQt* m_pane = nullptr;
    CObjPointer<CWall> wall;
    uint64_t m_clock = 1000000;
};

TEST_F(ElevationToolsWindow, theOpeningRectangleToolCutsAnOpeningThroughTheWallAsOneStep) {
    m_view->setCurrent2DTool(E2DTool(48), true);
    ASSERT_NE(dynamic_cast<CInputHandlerView2DPanelHostCreateRectProduct*>(m_view->getNestedInputHandler()), nullptr);
    // Taken before the drag, to show that the hole found later at the same point was not there
    // from the start.
    EXPECT_TRUE(solidAt(2.0f, 1.5f));
    // The expected bounds follow from the drag from (1.5, 1.0) to (2.5, 2.2): 1.0 wide and 1.2
    // high. The thickness equals the wall's 0.2, so the opening goes right through. Its middle
    // lets the ray pass, while the point at x 4.0 beside it stays solid.
    const auto check = [&] {
        const auto made = openings();
        ASSERT_EQ(made.size(), 1u);
        EXPECT_NEAR(made[0]->getThickness(), 0.2f, 1e-5f);
        EXPECT_TRUE(wall->isPanelLinked(made[0].get()));
        CXRect bound;
        ASSERT_TRUE(made[0]->get2DBoundInEV(bound, m_view));
        EXPECT_NEAR(bound.origin.x, 1.5f, 0.02f);
        EXPECT_NEAR(bound.origin.y, 1.0f, 0.02f);
        EXPECT_NEAR(bound.size.width, 1.0f, 0.02f);
        EXPECT_NEAR(bound.size.height, 1.2f, 0.02f);
        EXPECT_FALSE(solidAt(2.0f, 1.5f)) << "the ray meets the wall where the opening is";
        EXPECT_TRUE(solidAt(4.0f, 1.5f));
    };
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
    // Cleared first, so that a selection found afterwards can only come from the click.
    m_project->getSelection()->deselectAll();
    m_clock += 5000;
    // The middle of the opening: x between 1.5 and 2.5, height between 1.0 and 2.2.
    send(QEvent::MouseButtonPress, CXPoint(2.0f, 1.6f), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, CXPoint(2.0f, 1.6f), Qt::NoButton);
    refresh();
    EXPECT_TRUE(m_project->getSelection()->isSelectedProduct(opening.get()));
    EXPECT_EQ(m_project->getSelection()->selectionCount(), 1);

    // Drawing and selecting are removed from the stack, so that leaving the wall is the only step
    // counted below.
    m_document->undoStack()->closeImplicitGroup();
    m_document->undoStack()->removeAllActions();
    // Above the storey's wall (3 high) and the slab over it (up to 3.2).
    const CXPoint above(4.0f, 3.6f);
    // A double click with the second press 40 ms after the first. The five seconds before it keep
    // the first press apart from the click that selected the opening.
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
    // The change of viewport is still in effect at this point, so this undo takes the view from
    // the storey back to the wall.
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
    m_view->setCurrent2DTool(E2DT_Selection, true);
    // The tool change may leave a selection behind; the click that follows has to select the
    // opening by itself, as the drag moves what is selected.
    m_project->getSelection()->deselectAll();
    m_clock += 5000;
    send(QEvent::MouseButtonPress, CXPoint(2.0f, 1.6f), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, CXPoint(2.0f, 1.6f), Qt::NoButton);
    refresh();
    ASSERT_TRUE(m_project->getSelection()->isSelectedProduct(opening.get()));
    m_document->undoStack()->closeImplicitGroup();
    m_document->undoStack()->removeAllActions();
    // The drag goes from x 2.0 to 3.2, so the opening's left edge moves by 1.2 from 1.5 to 2.7 and
    // its height stays. The ray passes at 3.2, the new middle, while 1.8 lay in the old hole and
    // must be solid again, which shows that the wall was closed there.
    const auto check = [&] {
        CXRect bound;
        ASSERT_TRUE(opening->get2DBoundInEV(bound, m_view));
        EXPECT_NEAR(bound.origin.x, 2.7f, 0.02f);
        EXPECT_NEAR(bound.origin.y, 1.0f, 0.02f);
        EXPECT_TRUE(wall->isPanelLinked(opening.get()));
        EXPECT_FALSE(solidAt(3.2f, 1.5f)) << "the hole went with the opening";
        EXPECT_TRUE(solidAt(1.8f, 1.5f));
    };
    // The drag starts at the middle of the opening, where the click selected it, and keeps its
    // height at 1.6, so that only the place along the wall changes.
    expectOneUndoStep(*m_project, *m_document->undoStack(),
                      [&] { return drag(CXPoint(2.0f, 1.6f), CXPoint(3.2f, 1.6f)); }, "Move", check,
                      [this] { refresh(); }, firstDifference);
}

} // namespace
} // namespace quillotest
