/*
 * Sends synthetic mouse, key and window events through a host view to its controller and the
 * controller's current tool, and checks what the tool records. While a tool has an operation
 * going, the controller tracks: moves and keys from other widgets are led to the tool until a
 * release, an outside press, a deactivation or an unhandled Escape ends it. Events the tool takes
 * must not reach the widget, whose own counters show those that slip past. A last group of code
 * runs a real drag of a product through the document's operation. The controller owns its tools,
 * so replacing a tool ends the life of the previous one.
 */
#include "Core/Commands/Events/CViewResourcer.h"

#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Qt/CHostViewQt.h"
#include "Tests/Qt/ViewSpineDoubles.h"

#include <OgreMatrix4.h>
#include <QApplication>
#include <QEnterEvent>
#include <QSplitter>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;
using Log = std::vector<std::string>;

constexpr Qt::MouseButton kLeft = Qt::LeftButton;
constexpr Qt::MouseButton kRight = Qt::RightButton;

// A window with the host view on the left and another widget on the right; the view's controller
// shows a project and has a recording tool.
class ViewSpine : public ::testing::Test {
protected:
    // The geometry feeds the numbers in the tests: the view is 150 high in a window of 200, and
    // the other widget starts at x = 220. Both children belong to the window through Qt's
    // parenting, so the fixture keeps plain pointers to them.
    void SetUp() override {
        window.resize(400, 200);
        view = new RecordingWidget(&window);
        view->setGeometry(0, 0, 200, 150);
        other = new RecordingWidget(&window);
        other->setGeometry(220, 0, 150, 150);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        host = std::make_unique<CHostViewQt>(view);
        project = std::make_unique<CProject>(nullptr);
        controller = std::make_shared<TestController>(host.get());
        host->setController(controller);
        controller->setupViewContextAndProject(nullptr, project.get());
        tool = install();
    }
    // The controller was built on a plain pointer to the host, so it goes first.
    void TearDown() override {
        controller.reset();
        host.reset();
    }

    // Hands the new tool to the controller, which destroys the one it held. A pointer kept from an
    // earlier install() must therefore not be used afterwards.
    RecordingTool* install() {
        auto* recording = new RecordingTool(log);
        recording->m_view = controller.get();
        controller->setInputHandler(recording);
        return recording;
    }
    // A tool that begins an operation on every press, tracked until the release.
    RecordingTool* installDragTool() {
        RecordingTool* dragging = install();
        dragging->m_activeOnPress = true;
        return dragging;
    }
    // The release comes 10 ms after the press and reports no button held, as Qt leaves the
    // released button out of the state.
    void click(Qt::MouseButton button, QPoint at, quint64 ms) {
        sendMouse(view, QEvent::MouseButtonPress, button, button, at, ms);
        sendMouse(view, QEvent::MouseButtonRelease, button, Qt::NoButton, at, ms + 10);
    }

    QWidget window;
    RecordingWidget* view = nullptr;
    RecordingWidget* other = nullptr;
    Log log;
    std::unique_ptr<CHostViewQt> host;
    std::unique_ptr<CProject> project;
    std::shared_ptr<TestController> controller;
    RecordingTool* tool = nullptr;
};

TEST_F(ViewSpine, clicksBecomeTapsFromTheirCountDoubleTapsBeforeTheRelease) {
    click(kLeft, QPoint(20, 20), 1000);
    EXPECT_EQ(log, (Log{"pressed", "released", "tapped"}));
    log.clear();
    // The second click of a double click, with the double-click event that repeats its press.
    sendMouse(view, QEvent::MouseButtonPress, kLeft, kLeft, QPoint(21, 20), 1100);
    // Carries the same time and place as the press before it, and the log holds one press for the
    // two of them.
    sendMouse(view, QEvent::MouseButtonDblClick, kLeft, kLeft, QPoint(21, 20), 1100);
    sendMouse(view, QEvent::MouseButtonRelease, kLeft, Qt::NoButton, QPoint(21, 20), 1110);
    EXPECT_EQ(log, (Log{"pressed", "doubleTapped", "released"}));
    log.clear();
    // A third quick click does not give another double tap: it counts as a single tap again.
    click(kLeft, QPoint(21, 21), 1200);
    EXPECT_EQ(log, (Log{"pressed", "released", "tapped"}));
    log.clear();
    // Too late, then too far, for another click of the same count.
    click(kLeft, QPoint(21, 21), 5000);
    // Only 100 ms after the previous click, so the time would allow a double tap. The distance of
    // about 98 points is what rules it out.
    click(kLeft, QPoint(90, 90), 5100);
    EXPECT_EQ(log, (Log{"pressed", "released", "tapped", "pressed", "released", "tapped"}));
}

TEST_F(ViewSpine, aRightClickGivesOnlyARightTap) {
    // Two right clicks 100 ms apart at one spot would be a double click with the left button; here
    // each gives its own right tap.
    click(kRight, QPoint(20, 20), 1000);
    click(kRight, QPoint(20, 20), 1100);
    EXPECT_EQ(log, (Log{"pressed", "released", "rightTapped", "pressed", "released", "rightTapped"}));
}

TEST_F(ViewSpine, aRightPressDuringALeftDragIsAMove) {
    sendMouse(view, QEvent::MouseButtonPress, kLeft, kLeft, QPoint(20, 20), 1000);
    sendMouse(view, QEvent::MouseMove, Qt::NoButton, kLeft, QPoint(30, 20), 1010);
    sendMouse(view, QEvent::MouseButtonPress, kRight, kLeft | kRight, QPoint(30, 20), 1020);
    sendMouse(view, QEvent::MouseButtonRelease, kRight, kLeft, QPoint(30, 20), 1030);
    sendMouse(view, QEvent::MouseButtonRelease, kLeft, Qt::NoButton, QPoint(30, 20), 1040);
    // The three moves are the real one, the right press and the right release. The pointer counts
    // as released only when the last button goes up.
    EXPECT_EQ(log, (Log{"pressed", "moved", "moved", "moved", "released"}));
}

TEST_F(ViewSpine, recordsAreYUpInMicrosecondsWithButtonsAndModifiers) {
    sendMouse(view, QEvent::MouseButtonPress, kLeft, kLeft, QPoint(20, 30), 1234, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(tool->m_records.size(), 1u);
    const CPointerEventArgs& record = tool->m_records[0];
    EXPECT_EQ(record.device, EPD_Mouse);
    EXPECT_EQ(record.pointerId, 1u);
    EXPECT_TRUE(record.primary);
    EXPECT_FLOAT_EQ(record.position.x, 20.0f);
    EXPECT_FLOAT_EQ(record.position.y, 150.0f - 30.0f);
    // The view sits at the window's top, so the same point is 150 - 30 = 120 up in the view and
    // 200 - 30 = 170 up in the window.
    EXPECT_FLOAT_EQ(record.windowPosition.y, 200.0f - 30.0f);
    // Qt gives milliseconds, so 1234 becomes 1234000 microseconds.
    EXPECT_EQ(record.timestamp, 1234000u);
    EXPECT_EQ(record.buttons, 1u);
    EXPECT_EQ(record.updateKind, uint32_t(CPointerEventArgs::UK_LeftPressed));
    EXPECT_EQ(record.modifiers, uint32_t(EKM_Command | EKM_Shift));
}

TEST_F(ViewSpine, keysReachTheToolWithTheirCodesKindsAndModifiers) {
    // The modifier keys' own presses and releases are modifier changes.
    QTest::keyClick(view, Qt::Key_Space, Qt::AltModifier);
    // A press without a release, so the log ends with the modifiers still down. They arrive one
    // after the other, and the second carries both bits: 8, then 9.
    QTest::keyPress(view, Qt::Key_Escape, Qt::MetaModifier | Qt::ControlModifier);
    // An entry holds the kind, the key's code and the modifier bits. Alt logs 58 twice, with 2 as
    // it goes down and 0 as it comes up, around the space key's own pair.
    EXPECT_EQ(log, (Log{"modifiers 58 2", "keyDown 49 2", "keyUp 49 2", "modifiers 58 0", "modifiers 55 8",
                        "modifiers 59 9", "keyDown 53 9"}));
    log.clear();
    // A key without a code reaches no tool.
    QTest::keyClick(view, Qt::Key_F13);
    EXPECT_TRUE(log.empty());
}

TEST_F(ViewSpine, enteringAndLeavingReachOnlyAToolThatTracksThem) {
    for (const uint32_t options : {0u, 1u}) {
        tool = install();
        tool->m_options = options;
        // The options were changed after the tool was installed, so the controller has to be told
        // to read them again.
        controller->inputHandlerChanged();
        // Cleared after the handler change, so that only the two events sent below can appear in
        // the log.
        log.clear();
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(view->mapToGlobal(QPoint(5, 5))));
        QApplication::sendEvent(view, &enter);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(view, &leave);
        EXPECT_EQ(log, options ? (Log{"entered", "exited"}) : Log{}) << "options " << options;
        EXPECT_EQ(host->getTrackingOptions(), options);
    }
}

TEST_F(ViewSpine, aDragIsTrackedUntilItsRelease) {
    tool = installDragTool();
    sendMouse(view, QEvent::MouseButtonPress, kLeft, kLeft, QPoint(20, 20), 1000);
    ASSERT_TRUE(controller->isTracking());
    EXPECT_TRUE(host->isEventTracking());
    // A move over the other widget of the window still reaches the tool, placed in the view.
    sendMouse(other, QEvent::MouseMove, Qt::NoButton, kLeft, QPoint(10, 10), 1010);
    ASSERT_EQ(tool->m_records.size(), 2u);
    // The other widget starts at x = 220, so its point 10 lies at 230 in the view. That is beyond
    // the view's width of 200, and the position is not clipped to it.
    EXPECT_FLOAT_EQ(tool->m_records[1].position.x, 230.0f);
    sendMouse(view, QEvent::MouseButtonRelease, kLeft, Qt::NoButton, QPoint(20, 20), 1020);
    EXPECT_FALSE(controller->isTracking());
    EXPECT_FALSE(host->isEventTracking());
    EXPECT_EQ(tool->m_discards, 0);
    // The counts can't be negative, so a sum of zero means that none of these events got through
    // to a widget.
    EXPECT_EQ(view->presses + view->releases + other->presses, 0);
}

TEST_F(ViewSpine, whileTrackingOtherWindowsGiveOnlyTheirMoves) {
    RecordingWidget elsewhere;
    elsewhere.setGeometry(500, 0, 100, 100);
    elsewhere.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&elsewhere));
    tool = installDragTool();
    sendMouse(view, QEvent::MouseButtonPress, kLeft, kLeft, QPoint(20, 20), 1000);
    ASSERT_TRUE(controller->isTracking());
    QTest::keyClick(&elsewhere, Qt::Key_A);
    sendMouse(&elsewhere, QEvent::MouseMove, Qt::NoButton, kLeft, QPoint(5, 5), 1010);
    sendMouse(&elsewhere, QEvent::MouseButtonRelease, kLeft, Qt::NoButton, QPoint(5, 5), 1020);
    // The key and the release sent to the other window are swallowed; its move is the only one of
    // the three to appear in the tool's log.
    EXPECT_EQ(elsewhere.keys + elsewhere.releases, 0);
    EXPECT_EQ(log, (Log{"pressed", "moved"}));
    // A release in another window does not end the tracking; the drag still waits for a release of
    // its own.
    EXPECT_TRUE(controller->isTracking());
    // Keys of the host window go to the controller, whichever widget has the focus, and the live
    // key state still sees them.
    QTest::keyPress(other, Qt::Key_W);
    EXPECT_TRUE(CKeyEventArgs::isKeyPressed(EVK_W));
    QTest::keyRelease(other, Qt::Key_W);
    EXPECT_FALSE(CKeyEventArgs::isKeyPressed(EVK_W));
    // The filter takes the keys before the focused widget sees them, yet the live key state above
    // has followed both the press and the release.
    EXPECT_EQ(other->keys, 0);
    EXPECT_EQ(log.back(), "keyUp 13 0");
}

TEST_F(ViewSpine, aPressInAnotherWidgetEndsTheTrackingAndReachesThatWidget) {
    tool = installDragTool();
    sendMouse(view, QEvent::MouseButtonPress, kLeft, kLeft, QPoint(20, 20), 1000);
    ASSERT_TRUE(controller->isTracking());
    sendMouse(other, QEvent::MouseButtonPress, kLeft, kLeft, QPoint(10, 10), 1010);
    // The press ends the tracking before it is delivered. The tool sees neither a second press nor
    // a release, only one discard of its operation.
    EXPECT_FALSE(controller->isTracking());
    EXPECT_FALSE(host->isEventTracking());
    EXPECT_EQ(tool->m_discards, 1);
    EXPECT_EQ(other->presses, 1);
    EXPECT_EQ(log, (Log{"pressed"}));
}

TEST_F(ViewSpine, deactivationEndsTheTrackingAndDiscardsTheOperation) {
    tool = installDragTool();
    sendMouse(view, QEvent::MouseButtonPress, kLeft, kLeft, QPoint(20, 20), 1000);
    ASSERT_TRUE(controller->isTracking());
    // The event is sent by hand and the window is not really deactivated, so the same window can
    // take another press below.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&window, &deactivate);
    EXPECT_FALSE(controller->isTracking());
    EXPECT_EQ(tool->m_discards, 1);

    sendMouse(view, QEvent::MouseButtonPress, kLeft, kLeft, QPoint(20, 20), 2000);
    ASSERT_TRUE(controller->isTracking());
    // The second way out goes through the application object instead of the window. The tool is
    // still the same one, so its discard count rises to 2.
    QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
    QApplication::sendEvent(qApp, &inactive);
    EXPECT_FALSE(controller->isTracking());
    EXPECT_EQ(tool->m_discards, 2);
}

TEST_F(ViewSpine, onlyAnUnhandledEscapeEndsTheTracking) {
    for (const bool handles : {true, false}) {
        // Each pass gets a new tool, whose discard count starts from zero.
        tool = installDragTool();
        tool->m_handlesEscape = handles;
        sendMouse(view, QEvent::MouseButtonPress, kLeft, kLeft, QPoint(20, 20), 1000);
        ASSERT_TRUE(controller->isTracking());
        QTest::keyClick(view, Qt::Key_Escape);
        // If the tool handles Escape, the drag goes on and nothing is discarded. If not, the
        // tracking ends and the operation is discarded once.
        EXPECT_EQ(controller->isTracking(), handles) << "handles " << handles;
        EXPECT_EQ(tool->m_discards, handles ? 0 : 1);
        // Ends the drag that the first pass leaves running, so the second starts without tracking.
        controller->endEventTracking();
    }
}

TEST_F(ViewSpine, periodicEventsComeAtTheToolsIntervalWhileItsOperationLasts) {
    tool = installDragTool();
    // Set before the press, since the press begins the operation and with it the periodic events.
    // The interval is in seconds, so 0.02 gives the 20 ms checked below.
    tool->m_interval = 0.02f;
    sendMouse(view, QEvent::MouseButtonPress, kLeft, kLeft, QPoint(20, 20), 1000);
    EXPECT_EQ(host->getPeriodicIntervalMs(), 20);
    QTest::qWait(300);
    // At 20 ms, about 15 events fit into the wait. Asking for only two keeps a slow or busy
    // machine from failing the test.
    EXPECT_GE(tool->m_periodics, 2);
    sendMouse(view, QEvent::MouseButtonRelease, kLeft, Qt::NoButton, QPoint(20, 20), 1500);
    // An interval of 0 means that the periodic events have stopped with the operation.
    EXPECT_EQ(host->getPeriodicIntervalMs(), 0);
}

TEST_F(ViewSpine, aToolDoneAfterAnEventIsDroppedOnceTheEventReturnedAndTheEventCountsAsHandled) {
    bool destroyed = false;
    tool->m_doneOnRelease = true;
    // The flag lives in the test, not in the tool, so it can still be read after the tool is gone.
    tool->m_destroyed = &destroyed;
    // A tool that switches tools from its own handler keeps running on live memory.
    struct Switching : RecordingTool {
        using RecordingTool::RecordingTool;
        bool pointerPressed(const CPointerEventArgs& a) override {
            bool replaced = false;
            m_destroyed = &replaced;
            m_view->setInputHandler(new RecordingTool(m_log));
            m_log.push_back(replaced ? "gone" : "alive");
            return RecordingTool::note("pressed", a);
        }
    };
    sendMouse(view, QEvent::MouseButtonPress, kLeft, kLeft, QPoint(20, 20), 1000);
    sendMouse(view, QEvent::MouseButtonRelease, kLeft, Qt::NoButton, QPoint(20, 20), 1010);
    // The tool reported itself done on release, so the controller has dropped it by the time the
    // event returns and holds no tool afterwards.
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(controller->getInputHandler(), nullptr);
    // The release still counted as handled: it never reached the widget.
    EXPECT_EQ(view->releases, 0);

    auto* switching = new Switching(log);
    switching->m_view = controller.get();
    controller->setInputHandler(switching);
    log.clear();
    sendMouse(view, QEvent::MouseButtonPress, kLeft, kLeft, QPoint(20, 20), 2000);
    // The handler logs its own state before it notes the press, which is why "alive" comes first.
    // The press is still noted by the old tool after its replacement was set.
    EXPECT_EQ(log, (Log{"alive", "pressed"}));
    EXPECT_NE(controller->getInputHandler(), switching);
}

TEST_F(ViewSpine, setInputHandlerReplacesTheOverrideToolToo) {
    bool overrideGone = false;
    auto* temporary = new RecordingTool(log);
    temporary->m_destroyed = &overrideGone;
    controller->setInputHandlerOverride(temporary);
    // While an override is set, it is the tool that the nested lookup finds, ahead of the one
    // beneath it.
    EXPECT_EQ(controller->getNestedInputHandler(), temporary);
    // Replacing the base tool also destroys the override, as the flag and the empty override below
    // show.
    install();
    EXPECT_TRUE(overrideGone);
    EXPECT_EQ(controller->getInputHandlerOverride(), nullptr);
}

TEST_F(ViewSpine, eventsWithoutProjectToolOrControllerGoOnToTheWidget) {
    // Three links of the chain are taken away in turn: first the project, then the tool, then the
    // controller. Each time the press must arrive at the widget, so its count goes from 1 to 3.
    controller->setupViewContextAndProject(nullptr, nullptr);
    tool = install();
    sendMouse(view, QEvent::MouseButtonPress, kLeft, kLeft, QPoint(20, 20), 1000);
    EXPECT_EQ(view->presses, 1);
    controller->setupViewContextAndProject(nullptr, project.get());
    controller->setInputHandler(nullptr);
    sendMouse(view, QEvent::MouseButtonPress, kLeft, kLeft, QPoint(20, 20), 2000);
    EXPECT_EQ(view->presses, 2);
    controller.reset();
    sendMouse(view, QEvent::MouseButtonPress, kLeft, kLeft, QPoint(20, 20), 3000);
    EXPECT_EQ(view->presses, 3);
    // None of the tools was called, not even the one installed while there was no project.
    EXPECT_TRUE(log.empty());
}

TEST_F(ViewSpine, aControllerDestroyedWhileTrackingTakesItsFilterAway) {
    tool = installDragTool();
    sendMouse(view, QEvent::MouseButtonPress, kLeft, kLeft, QPoint(20, 20), 1000);
    ASSERT_TRUE(host->isEventTracking());
    // No release or discard has ended the drag, so the controller's destruction has to end the
    // tracking on the host.
    controller.reset();
    EXPECT_FALSE(host->isEventTracking());
    sendMouse(other, QEvent::MouseButtonPress, kLeft, kLeft, QPoint(10, 10), 1010);
    EXPECT_EQ(other->presses, 1);
}

TEST_F(ViewSpine, theToolsCursorIsShownWhenItAsksForCursorUpdates) {
    tool = install();
    tool->m_options = CInputHandler::TO_CursorUpdate;
    tool->m_cursor = ECT_ClosedHand;
    // Makes the controller read the options and cursor that were set after the tool was installed.
    controller->inputHandlerChanged();
    EXPECT_EQ(view->cursor().shape(), Qt::ClosedHandCursor);
    EXPECT_EQ(CHostViewQt::cursorShapeOf(ECT_DragCopy), Qt::DragCopyCursor);
    // A value without a shape of its own falls back to the arrow.
    EXPECT_EQ(CHostViewQt::cursorShapeOf(ECursorType(31)), Qt::ArrowCursor);
}

TEST(CHostViewQtTest, aViewIsShownOnlyInAShownWindowAndNotCollapsedInASplitter) {
    QSplitter splitter;
    auto* first = new QWidget;
    auto* second = new QWidget;
    splitter.addWidget(first);
    splitter.addWidget(second);
    // Declared after the splitter, so it is destroyed before the splitter and the child it was
    // built on.
    CHostViewQt host(second);
    EXPECT_FALSE(host.isShownInWindow());
    splitter.resize(300, 100);
    splitter.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splitter));
    EXPECT_TRUE(host.isShownInWindow());
    // Collapses the second pane to nothing without hiding it. Qt's own visible flag does not tell
    // the difference, so the host has to look at more than that.
    splitter.setSizes({300, 0});
    EXPECT_FALSE(host.isShownInWindow());
    splitter.setSizes({150, 150});
    EXPECT_TRUE(host.isShownInWindow());
    second->hide();
    EXPECT_FALSE(host.isShownInWindow());
    // The window is still found while the view itself is hidden.
    EXPECT_EQ(host.getWindow(), static_cast<void*>(&splitter));
}

// Moves the products it is pressed on by the drag, one centimetre a point, through the document's
// operation.
class DragTool : public RecordingTool {
public:
    DragTool(Log& log, std::vector<CObjPointer<CProduct>> products) : RecordingTool(log), m_products(std::move(products)) {}
    // Turns true when a press has begun an operation, and the controller tracks the drag for as
    // long as it stays so.
    bool isActive() const override { return m_dragging; }
    bool pointerPressed(const CPointerEventArgs& a) override {
        m_start = a.position;
        // The result decides both whether the drag starts and whether the press counts as handled,
        // so a refused operation leaves the tool idle.
        m_dragging = m_view->operationData()->beginOperation(m_products, EOper(4), 0, false, {});
        return m_dragging;
    }
    bool pointerMoved(const CPointerEventArgs& a) override {
        if (!m_dragging)
            return false;
        // The change is measured from the start of the drag, not from the last move. A drag from x
        // = 50 over 60 to 80 gives 0.10, then 0.30, and not their sum.
        Ogre::Matrix4 change = Ogre::Matrix4::IDENTITY;
        change.makeTrans((a.position.x - m_start.x) * 0.01f, (a.position.y - m_start.y) * 0.01f, 0.0f);
        m_view->operationData()->changePlacementForOperatedProducts(change, change, PLAN_VIEW);
        return true;
    }
    // The last position is applied first, while the operation is open and m_dragging still true;
    // pointerMoved() would otherwise return without doing anything.
    bool pointerReleased(const CPointerEventArgs& a) override {
        pointerMoved(a);
        m_view->operationData()->endOperation();
        m_dragging = false;
        return true;
    }

    std::vector<CObjPointer<CProduct>> m_products;
    CXPoint m_start;
    bool m_dragging = false;
};

// Gives the operation data the project it works on. The pointer is not owned, so the project has
// to outlive this object.
class ProjectOperation : public COperationData {
public:
    explicit ProjectOperation(CProject* project) : m_project(project) {}
    CProject* getProject() const override { return m_project; }
    CProject* m_project;
};

TEST_F(ViewSpine, aDragMovesProductsThroughTheOperation) {
    ProjectOperation operation(project.get());
    controller->m_operation = &operation;
    CObjPointer<CBuildingStorey> storey(new CBuildingStorey(project->getSite(), true, 0.0f));
    project->getSite()->addProduct(storey.get());
    CObjPointer<CProduct> chair(new CProduct(storey.get(), true));
    storey->addProduct(chair.get());
    // A start away from the origin, so the result shows that the change is added to the product's
    // place and does not replace it.
    chair->setPlacementData(CPlacement(Ogre::Vector3(1, 1, 0), Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE));

    auto* drag = new DragTool(log, {chair});
    drag->m_view = controller.get();
    controller->setInputHandler(drag);
    sendMouse(view, QEvent::MouseButtonPress, kLeft, kLeft, QPoint(50, 50), 1000);
    ASSERT_TRUE(controller->isTracking());
    EXPECT_TRUE(project->isOperationInProgress());
    sendMouse(view, QEvent::MouseMove, Qt::NoButton, kLeft, QPoint(60, 50), 1010);
    // Lands at x = 220 in the view, a change of 1.7 for the moment. The release then sets the
    // final change, so this detour must leave no trace.
    sendMouse(other, QEvent::MouseMove, Qt::NoButton, kLeft, QPoint(0, 30), 1020);
    sendMouse(view, QEvent::MouseButtonRelease, kLeft, Qt::NoButton, QPoint(80, 70), 1030);
    EXPECT_FALSE(controller->isTracking());
    EXPECT_FALSE(project->isOperationInProgress());
    // Once the drag has ended, the operation holds on to no products.
    EXPECT_TRUE(operation.getOperatedProducts().empty());
    // 30 points right and 20 down (y up in the core).
    EXPECT_NEAR(chair->getLocation().x, 1.3f, 1e-5f);
    // In upward coordinates the press is at 150 - 50 = 100 and the release at 150 - 70 = 80, which
    // is -0.2 at a centimetre a point. From 1 that gives 0.8.
    EXPECT_NEAR(chair->getLocation().y, 0.8f, 1e-5f);
    EXPECT_EQ(chair->getCurrentOper(), 0);
}

} // namespace
} // namespace quillotest
