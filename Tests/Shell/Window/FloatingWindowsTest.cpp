// The floating inspector and library: one tool window of each kind for all document windows,
// detached and attached through the View menu's actions, placed beside the embedded pane, kept
// above the front document and undoing in it.
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Data/CXUserDefaults.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/System/CXSimpleRunLoop.h"
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Units/EMetric.h"
#include "Core/Qt/CUndoManagerQt.h"
#include "Tests/Shell/ShellFixture.h"
#include "Tests/Shell/XKeyboard.h"
#include "Tests/Support/UndoTestRecords.h"
#include "Tests/Support/XPointer.h"
#include "UI/Qt/Window/IFloatingWindowController.h"
#include "UI/Qt/Inspector/IInspectorController.h"
#include "UI/Qt/Library/ILibraryController.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/App/IProxyUndoManager.h"
#include "UI/Qt/Window/ISplitViewLibrary.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <functional>

namespace quillotest {
namespace {

using quillo::IAppDelegate;
using quillo::IFloatingWindowController;
using quillo::IMainWindow;
using quillo::IProxyUndoManager;
using quillo::MyDocument;
using namespace zelkcore;

// These settings are shared by the whole process, so what one test leaves would decide how the
// next one opens its panels. Removing the two stored frames makes the next floating window take
// its first placement.
void resetPanelSettings() {
    CSettings& settings = *CSettings::getSingleton();
    settings.APSetInspectorFloating(false);
    settings.APSetLibraryFloating(false);
    settings.APSetInspectorVisible(true);
    settings.APSetLibraryVisible(true);
    CXUserDefaults::shared().removeValue("FloatingInspector");
    CXUserDefaults::shared().removeValue("FloatingLibrary");
}

// Polls about every 20 ms while events are handled. The condition is asked once more at the end,
// so one that turns true during the last wait still counts; it can run again after being true and
// should therefore have no side effects.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 5000) {
    QElapsedTimer waited;
    waited.start();
    while (!condition() && waited.elapsed() < timeoutMs)
        QTest::qWait(20);
    return condition();
}

class FloatingPanels : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        resetPanelSettings();
    }
    void TearDown() override {
        // The base fixture is torn down first, so that anything it stores while closing is wiped
        // by the reset after it.
        ShellTest::TearDown();
        resetPanelSettings();
    }
    // A document window at that frame, shown with its inspector and library, and active.
    static IMainWindow* openWindow(IAppDelegate& delegate, const QRect& frame) {
        // The delegate is a parameter, so that the restart test can open windows in a second one.
        MyDocument* document = delegate.newDocument();
        IMainWindow* window = document->getMainWindowController();
        window->setGeometry(frame);
        // A fatal assertion needs a function that returns void, so this one, which returns the
        // window, can only use EXPECT.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        activate(window);
        window->setInspectorVisible(true);
        window->setLibraryVisible(true);
        QApplication::processEvents();
        return window;
    }
    // Activation is only a request to the window system, so the answer is waited for. The events
    // handled afterwards let the panels follow the new front window before the test looks at them.
    static void activate(QWidget* window) {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        QApplication::processEvents();
    }
    // The metric serves these tests as the undoable change: they set FEET_INCHES_FRACTIONAL and
    // see an undo by its going away.
    static EMetric metricOf(IMainWindow* window) { return window->getProject()->getDefaultMetricIndex(); }
};

TEST(FloatingPanelPlacement, theFirstFrameStandsBesideThePaneWhereTheScreenHasRoomElseOnIt) {
    const QRect visible(0, 30, 1280, 994);
    struct Case {
        QRect embedded;
        bool placed;
        QPoint origin;
    };
    // The visible area starts at y 30 and is 1280 wide, and the panes are 270 wide. For x 430, two
    // panes end at 970, so the origin is 430 + 270 + 1 = 701. For 740 they end at exactly 1280 and
    // for 1010 at 1550, so both keep the pane's own x.
    for (const Case& c : {
             // Room for two panes from the pane's x: one pane width and a point further.
             Case{QRect(430, 60, 270, 700), true, QPoint(701, 60)},
             // Exactly two panes' room is not more than it: the pane's own x.
             Case{QRect(740, 60, 270, 700), true, QPoint(740, 60)},
             Case{QRect(1010, 60, 270, 700), true, QPoint(1010, 60)},
             // A pane above the visible area or right of it gives no origin.
             Case{QRect(430, 10, 270, 700), false, QPoint(701, 10)},
             Case{QRect(1300, 60, 270, 700), false, QPoint(1300, 60)},
         }) {
        QPoint origin;
        EXPECT_EQ(IAppDelegate::firstFloatingOrigin(visible, c.embedded, origin), c.placed) << c.embedded.x();
        // The origin is filled in even when the answer is false: the pane at y 10 still gives
        // (701, 10). A caller has to go by the return value, not by the point.
        EXPECT_EQ(origin, c.origin) << c.embedded.x();
    }
}

TEST(FloatingPanelUndo, theProxyForwardsOnlyToADocumentManagerAndForgetsOneThatWent) {
    // Locals are destroyed in reverse order, so the loop is declared before the stacks built on it
    // and goes after them.
    CXSimpleRunLoop loop;
    CUndoStack first(loop), second(loop);
    CUndoManagerQt firstManager(&first);
    UndoableNumber number;
    number.set(firstManager, 1);
    IProxyUndoManager proxy;
    EXPECT_FALSE(proxy.canUndo()) << "without a target there is nothing to undo";
    proxy.setRealUndoManager(&firstManager);
    EXPECT_EQ(proxy.getRealUndoManager(), &firstManager);
    EXPECT_TRUE(proxy.canUndo());

    // Nothing but a document's manager is taken: forwarding to a proxy, this one above all,
    // could come back here for ever.
    IProxyUndoManager other;
    for (CUndoManager* refused : {static_cast<CUndoManager*>(&proxy), static_cast<CUndoManager*>(&other),
                                  CUndoManagerProxy::getFakeUndoManager()}) {
        proxy.setRealUndoManager(refused);
        // A refusal must leave the earlier target in place rather than clear it. Only nullptr,
        // passed further down, takes the target away.
        EXPECT_EQ(proxy.getRealUndoManager(), &firstManager);
    }
    // The step reaches firstManager through the proxy and takes the number from 1 back to 0.
    proxy.undo();
    EXPECT_EQ(number.value, 0);
    proxy.setRealUndoManager(nullptr);
    EXPECT_EQ(proxy.getRealUndoManager(), nullptr);

    UndoableNumber later;
    {
        // This manager lives only for the block, while its stack goes on holding the recorded
        // step. The proxy therefore has to notice the manager's end by itself, as nobody sets its
        // target to null.
        CUndoManagerQt gone(&second);
        later.set(gone, 2);
        proxy.setRealUndoManager(&gone);
        EXPECT_TRUE(proxy.canUndo());
    }
    EXPECT_EQ(proxy.getRealUndoManager(), nullptr) << "the manager went with its document";
    EXPECT_FALSE(proxy.canUndo());
    // The value 2 staying put shows that nothing was forwarded: an undo that still reached the
    // second stack would have set it back.
    proxy.undo();
    EXPECT_EQ(later.value, 2);
}

TEST_F(FloatingPanels, withoutADocumentWindowNothingIsMade) {
    EXPECT_EQ(m_delegate.getFloatingInspectorWnd(), nullptr);
    EXPECT_EQ(m_delegate.getFloatingInspector(), nullptr);
    EXPECT_EQ(m_delegate.getFloatingLibraryWnd(), nullptr);
    // Even an explicit request to show the window makes none without a document. The result is
    // read through the IfMade accessor, which reports a window and does not create one.
    m_delegate.showFloatingInspectorWnd(true);
    EXPECT_EQ(m_delegate.floatingInspectorWndIfMade(), nullptr);
}

// Detached from the View menu, the inspector leaves every document window and shows in one tool
// window of its own, one pane width and a point right of the pane; Ctrl+Z typed there undoes in
// the front document only; closing it records the inspector hidden; Attach brings it back.
TEST_F(FloatingPanels, theDetachedInspectorFollowsTheFrontDocumentAndUndoesThere) {
    IMainWindow* a = openWindow(m_delegate, QRect(0, 40, 700, 700));
    IMainWindow* b = openWindow(m_delegate, QRect(0, 40, 700, 700));
    // Both documents get the same undoable change, so an undo that goes to the wrong one shows as
    // a changed metric in the other window.
    ASSERT_TRUE(a->changeMeasureUsingTag(FEET_INCHES_FRACTIONAL));
    ASSERT_TRUE(b->changeMeasureUsingTag(FEET_INCHES_FRACTIONAL));
    ASSERT_TRUE(b->isEmbededInspectorVisible());
    // The pane's place on the screen is noted before detaching, because the embedded pane is
    // hidden afterwards and the floating window's position is checked against it.
    const QRect pane(b->getEmbeddedInspectorView()->mapToGlobal(QPoint(0, 0)), b->getEmbeddedInspectorView()->size());

    b->performAction("attachOrDetachInspector", b->menuAction("attachOrDetachInspector"));
    EXPECT_FALSE(b->inspectorAttached());
    EXPECT_FALSE(a->isEmbededInspectorVisible());
    EXPECT_FALSE(b->isEmbededInspectorVisible());
    IFloatingWindowController* floating = m_delegate.floatingInspectorWndIfMade();
    ASSERT_NE(floating, nullptr);
    QWidget* window = floating->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->windowType(), Qt::Tool);
    EXPECT_EQ(floating->contentView(), m_delegate.floatingInspectorIfMade()->view());
    EXPECT_EQ(floating->attachButton()->property("tag").toInt(), 504);
    // Its own window on the X server, where the embedded pane would have been with a pane's
    // width and a point to spare.
    XWindowFrame shown;
    // The window is looked up by its title on the X server, so the checks below are about the
    // frame the server reports and not only about what Qt believes.
    ASSERT_TRUE(findXWindow(window->windowTitle().toStdString(), 5000, shown));
    EXPECT_EQ(shown.x, pane.x() + pane.width() + 1);
    EXPECT_EQ(shown.y, b->libSplitView()->mapToGlobal(QPoint(0, 0)).y());
    EXPECT_EQ(shown.width, int(IMainWindow::kInspectorWidth));
    // The transient parent is what tells the window manager to keep the tool window above a
    // document window. It has to change with each activation, or the panel would stay with a
    // window that is no longer in front.
    EXPECT_EQ(window->windowHandle()->transientParent(), b->windowHandle());
    // The menu text is brought up to date by validation, so this call has to come before the text
    // is read.
    b->validateMenuItem(b->menuAction("attachOrDetachInspector"));
    EXPECT_EQ(b->menuAction("attachOrDetachInspector")->text().toStdString(), "Attach Inspector");

    // A to the front, then B again: the inspector and its Undo follow.
    activate(a);
    EXPECT_EQ(m_delegate.floatingInspectorIfMade()->getInspectorDocument(), a->getDocument());
    EXPECT_EQ(window->windowHandle()->transientParent(), a->windowHandle());
    activate(b);
    EXPECT_EQ(m_delegate.floatingInspectorIfMade()->getInspectorDocument(), b->getDocument());
    // The floating window gives out a proxy whose target is the front document's undo manager.
    // That target is what decides where a Ctrl+Z typed in the tool window ends up.
    EXPECT_EQ(floating->windowWillReturnUndoManager()->getRealUndoManager(),
              b->getProject()->getUIController()->getUndoManager());
    // The key travels through the X server and is handled later in the event loop, so its effect
    // is waited for instead of being read at once.
    ASSERT_TRUE(pressCtrlKeyInWindow(window->windowTitle().toStdString(), 'z', 5000));
    EXPECT_TRUE(waitFor([b] { return metricOf(b) != FEET_INCHES_FRACTIONAL; })) << "B's change is undone";
    EXPECT_EQ(metricOf(a), FEET_INCHES_FRACTIONAL) << "A's is not";
    EXPECT_TRUE(a->getDocument()->undoStack()->canUndo());
    EXPECT_FALSE(b->getDocument()->undoStack()->canUndo());
    b->validateEditItems();
    EXPECT_TRUE(b->redoAction()->isEnabled()) << "B's own Edit menu follows the step";

    // The user closes the floating window: the front window records the inspector hidden.
    activate(b);
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(b->inspectorVisible());
    EXPECT_FALSE(b->getProject()->getInterfaceSettings().m_inspectorVisible);
    // Shown again, then attached from its own button: embedded again in every window.
    b->performAction("showOrHideInspector");
    // Closing has only hidden the floating window: the pointer taken before is still good and the
    // same window shows again.
    EXPECT_TRUE(window->isVisible());
    floating->attachButton()->click();
    EXPECT_TRUE(b->inspectorAttached());
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(b->isEmbededInspectorVisible());
    // The other window is compared with its own visibility flag and not with true, since attaching
    // brings the pane back only where the inspector is meant to be visible.
    EXPECT_EQ(a->isEmbededInspectorVisible(), a->inspectorVisible());
    EXPECT_EQ(m_delegate.floatingInspectorIfMade()->getInspectorMainWindow(), nullptr);
    // Closing the attached panel's floating window changes nothing.
    window->close();
    EXPECT_TRUE(b->inspectorVisible());
}

TEST_F(FloatingPanels, undoInTheFloatingWindowDoesNothingOnceTheInspectedDocumentClosed) {
    IMainWindow* a = openWindow(m_delegate, QRect(0, 40, 700, 700));
    IMainWindow* b = openWindow(m_delegate, QRect(0, 40, 700, 700));
    ASSERT_TRUE(a->changeMeasureUsingTag(FEET_INCHES_FRACTIONAL));
    ASSERT_TRUE(b->changeMeasureUsingTag(FEET_INCHES_FRACTIONAL));
    // Detaching while b is in front makes b the inspected document and its undo manager the
    // proxy's target, which the test relies on when it closes b.
    ASSERT_TRUE(b->setInspectorAttached(false));
    IFloatingWindowController* floating = m_delegate.floatingInspectorWndIfMade();
    ASSERT_EQ(floating->windowWillReturnUndoManager()->getRealUndoManager(),
              b->getProject()->getUIController()->getUndoManager());
    m_answers = {2}; // Don't Save
    ASSERT_TRUE(m_delegate.closeDocument(b->getDocument()));
    // The target has to be dropped by the closing itself, so this is checked before the deferred
    // deletions run.
    EXPECT_EQ(floating->windowWillReturnUndoManager()->getRealUndoManager(), nullptr);
    EXPECT_EQ(m_delegate.floatingInspectorIfMade()->getInspectorDocument(), nullptr);
    // Objects handed to deleteLater are destroyed here. A pointer to one of them still held by the
    // floating window would now dangle when the undo is triggered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    floating->undoAction()->trigger();
    EXPECT_FALSE(floating->windowWillReturnUndoManager()->canUndo());
    EXPECT_EQ(metricOf(a), FEET_INCHES_FRACTIONAL) << "the other document is not touched";
}

TEST_F(FloatingPanels, afterARevertTheFloatingUndoActsOnTheProjectReadAgain) {
    IMainWindow* a = openWindow(m_delegate, QRect(0, 40, 700, 700));
    // The file is saved before the metric changes, so the revert brings the earlier metric back.
    ASSERT_TRUE(saveAndWait(*a->getDocument(), file("reverted.qlzd")));
    ASSERT_TRUE(a->setInspectorAttached(false));
    ASSERT_TRUE(a->changeMeasureUsingTag(FEET_INCHES_FRACTIONAL));
    IFloatingWindowController* floating = m_delegate.floatingInspectorWndIfMade();
    std::string error;
    ASSERT_TRUE(a->getDocument()->revertDocumentToSaved(error)) << error;
    EXPECT_NE(metricOf(a), FEET_INCHES_FRACTIONAL);
    // The revert brings in a newly read project with an undo manager of its own. Null is ruled out
    // first, because two null pointers would pass the comparison that follows.
    ASSERT_NE(floating->windowWillReturnUndoManager()->getRealUndoManager(), nullptr);
    EXPECT_EQ(floating->windowWillReturnUndoManager()->getRealUndoManager(),
              a->getProject()->getUIController()->getUndoManager());
    // The step undone has to belong to the project read again, so a new change is made after the
    // revert.
    ASSERT_TRUE(a->changeMeasureUsingTag(FEET_INCHES_FRACTIONAL));
    floating->undoAction()->trigger();
    EXPECT_NE(metricOf(a), FEET_INCHES_FRACTIONAL) << "the new project's step is taken back";
}

// The frame is kept for the next start; a kept frame off the screen comes back onto it, and one
// that cannot be read leaves the first placement.
TEST_F(FloatingPanels, theFloatingFrameReturnsOnRestartAndADamagedOneIsPlacedAfresh) {
    IMainWindow* a = openWindow(m_delegate, QRect(0, 40, 700, 700));
    ASSERT_TRUE(a->setInspectorAttached(false));
    QWidget* window = m_delegate.floatingInspectorWndIfMade()->window();
    const QRect moved(320, 200, 280, 500);
    window->setGeometry(moved);
    QApplication::processEvents();
    // Destroying the delegate plays the part of quitting. By then the moved frame must have been
    // stored, as the assertion below demands.
    m_delegate.destroy();
    QApplication::processEvents();
    ASSERT_TRUE(IFloatingWindowController::hasSavedFrame("FloatingInspector"));

    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget offScreen(nullptr, Qt::Tool);
    // This frame lies 3000 points beyond the right and bottom edges. It is encoded as saveGeometry
    // in base64, which the cases then put under the key of the stored frame.
    offScreen.setGeometry(available.right() + 3000, available.bottom() + 3000, 280, 500);
    const std::string offScreenFrame = offScreen.saveGeometry().toBase64().toStdString();
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<void(const QRect&)> check;
    };
    // Without a frame the window is placed beside the pane as the new window first showed it.
    QRect placedAfresh;
    // The order of the rows matters. The first needs the frame stored by the delegate destroyed
    // above, and the row without a frame records the fresh placement that the damaged one is
    // compared with.
    const Case cases[] = {
        {"kept", [] {}, [moved](const QRect& frame) { EXPECT_EQ(frame, moved); }},
        {"off the screen",
         [&offScreenFrame] { CXUserDefaults::shared().setValue("FloatingInspector", offScreenFrame); },
         [available](const QRect& frame) { EXPECT_TRUE(available.contains(frame)) << frame.x() << " " << frame.y(); }},
        {"none", [] { CXUserDefaults::shared().removeValue("FloatingInspector"); },
         [&placedAfresh, available](const QRect& frame) {
             placedAfresh = frame;
             EXPECT_TRUE(available.contains(frame.topLeft()));
         }},
        {"damaged", [] { CXUserDefaults::shared().setValue("FloatingInspector", std::string("{{1, 2}, nonsense")); },
         [&placedAfresh](const QRect& frame) { EXPECT_EQ(frame, placedAfresh); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The key is prepared just before the new delegate starts, since the one destroyed in the
        // round before may have stored a frame of its own.
        c.prepare();
        // The settings outlive the first delegate, so this one finds the inspector still detached
        // and visible and has to show the floating window without being asked.
        IAppDelegate restarted;
        IMainWindow* main = openWindow(restarted, QRect(0, 40, 700, 700));
        ASSERT_FALSE(main->inspectorAttached());
        IFloatingWindowController* floating = restarted.floatingInspectorWndIfMade();
        ASSERT_NE(floating, nullptr) << "a detached, visible inspector shows at start";
        EXPECT_TRUE(floating->window()->isVisible());
        EXPECT_FALSE(main->isEmbededInspectorVisible());
        c.check(floating->window()->geometry());
        restarted.destroy();
        QApplication::processEvents();
        // Deferred deletions are carried out now, so that this round's objects are gone before the
        // next delegate opens its windows.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(FloatingPanels, theLibraryFloatsTheSameWayAndItsClosingHidesItOnlyWhileDetached) {
    IMainWindow* a = openWindow(m_delegate, QRect(200, 40, 800, 700));
    // Taken while the library is still embedded, because the expected origin below is this frame's
    // x plus its width plus 1.
    const QRect pane = a->getEmbeddedLibraryFrame();
    int detached = 0, attached = 0;
    // The address of the counter serves as the observer's identity, by which it is removed at the
    // end. This observer names a as the sender, while the one for attaching names none.
    CXEventCenter::addObserver(&detached, [&detached] { ++detached; }, "Library Detached", a);
    CXEventCenter::addObserver(&attached, [&attached] { ++attached; }, "Library Attached");

    a->performAction("attachOrDetachLibrary", a->menuAction("attachOrDetachLibrary"));
    EXPECT_FALSE(a->libraryAttached());
    EXPECT_FALSE(a->isEmbededLibraryVisible());
    IFloatingWindowController* floating = m_delegate.floatingLibraryWndIfMade();
    ASSERT_NE(floating, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(floating->window()));
    EXPECT_EQ(floating->window()->geometry().topLeft(), QPoint(pane.x() + pane.width() + 1, pane.y()));
    EXPECT_EQ(m_delegate.floatingLibraryIfMade()->getMainWindow(), a);
    EXPECT_EQ(floating->windowWillReturnUndoManager()->getRealUndoManager(),
              a->getProject()->getUIController()->getUndoManager());
    EXPECT_EQ(detached, 1);

    floating->window()->close();
    EXPECT_FALSE(a->libraryVisible());
    a->performAction("showOrHideLibrary");
    EXPECT_TRUE(floating->window()->isVisible());
    a->performAction("attachOrDetachLibrary", a->menuAction("attachOrDetachLibrary"));
    EXPECT_TRUE(a->libraryAttached());
    EXPECT_TRUE(a->isEmbededLibraryVisible());
    EXPECT_FALSE(floating->window()->isVisible());
    // Once attached, the floating library must let go of its document window, just as the
    // inspector does.
    EXPECT_EQ(m_delegate.floatingLibraryIfMade()->getMainWindow(), nullptr);
    EXPECT_EQ(attached, 1);
    // Attaching has hidden the window, so it is shown by hand to have something to close. The
    // close has to look at the attached state first and then leave the library visible.
    floating->window()->show();
    floating->window()->close();
    EXPECT_TRUE(a->libraryVisible()) << "an attached library is not hidden by the floating window";
    CXEventCenter::removeObserver(&detached);
    CXEventCenter::removeObserver(&attached);
}

} // namespace
} // namespace quillotest
