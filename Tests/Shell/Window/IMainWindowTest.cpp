/*
 * Drives a real document window through its public calls and synthetic mouse input, and checks how
 * its panes, stored settings and notifications follow. Most tests take a fresh window from the
 * fixture, choose a view mode by number, then compare widget geometry with the project's interface
 * settings, which both the window and the tests read and write. Mode changes and changed flags are
 * observed through the event center, with the window as the sender. Animated switches and resizes
 * finish later, so those tests wait before they read any state. The frame calculations are checked
 * on plain rectangles without a window.
 */
#include "UI/Qt/Window/IMainWindow.h"

#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Serialization/CZipFileSaver.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View3D/CView3DResourcer.h"
#include "Core/View3D/E3DViewDrawingState.h"
#include "Tests/Shell/ShellFixture.h"
#include "UI/Qt/Views/I2DView.h"
#include "UI/Qt/Views/I3DView.h"
#include "UI/Qt/Library/ILibraryController.h"
#include "UI/Qt/Pages/IPanelComposerExtScrollView.h"
#include "UI/Qt/Window/ISplitSubViews.h"
#include "UI/Qt/Window/ISplitViewLibrary.h"
#include "UI/Qt/Window/ISplitViewWorkspace.h"
#include "UI/Qt/Views/IViewShadowHolder.h"
#include "UI/Qt/Views/IRulerView.h"
#include "UI/Qt/Views/IZoomView.h"

#include <QApplication>
#include <QLabel>
#include <QResizeEvent>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <limits>
#include <vector>

namespace quillotest {
namespace {

using quillo::IMainWindow;
using zelkcore::CXEventCenter;

// A new document's window on screen, 1200 x 800.
class WindowTest : public ShellTest {
protected:
    // The document is created through the fixture's delegate, and callers get a plain pointer that
    // they must not delete. The exposure check is an EXPECT because a GoogleTest ASSERT can't be
    // used in a function that returns a value. Events are processed once more so that the resize
    // has reached the panes before a test measures them.
    IMainWindow* openWindow() {
        quillo::MyDocument* document = m_delegate.newDocument();
        IMainWindow* window = document->getMainWindowController();
        window->resize(1200, 800);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        QApplication::processEvents();
        return window;
    }
    // Settings are read as a whole, changed in one field and written back, so the other stored
    // values survive. This only stores the ratio; callers switch the view mode afterwards to see
    // it applied.
    void setRatio(IMainWindow& window, float ratio) {
        zelkcore::CInterfaceSettings settings = window.getProject()->getInterfaceSettings();
        settings.m_splitRatio2D3D = ratio;
        window.getProject()->setInterfaceSettings(settings);
    }
    // Counts the window's "Main Window Mode Changed" posts while it lives.
    struct ModeChanges {
        // Registered with the window as sender, so posts from other windows don't count. The
        // observer key is this object's address, which the destructor uses to unregister.
        explicit ModeChanges(IMainWindow* window) {
            CXEventCenter::addObserver(this, [this] { ++count; }, "Main Window Mode Changed", window);
        }
        // The callback holds a pointer to this counter, so it has to be gone before the counter
        // is; otherwise a later mode change would write to a dead object.
        ~ModeChanges() { CXEventCenter::removeObserver(this); }
        int count = 0;
    };
};

// Mode 2 is the plan alone and mode 3 the plan with the 3D view. The project's UI controller must
// name the same two view controllers as the window, since both sides hand them out.
TEST_F(WindowTest, aNewDocumentShowsThePlanAloneAndTheCombinedModePutsThe3DViewBesideIt) {
    IMainWindow* window = openWindow();
    EXPECT_EQ(window->mainWindowViewMode(), 2) << "a new project asks for the plan alone";
    EXPECT_FALSE(window->is3DViewVisible());
    window->setMainWindowViewMode(3, false);
    EXPECT_TRUE(window->isPlan2DViewVisible());
    EXPECT_TRUE(window->is3DViewVisible());
    EXPECT_GT(window->get2DView()->width(), 100);
    EXPECT_GT(window->get3DView()->width(), 100);
    EXPECT_FALSE(window->documentDamagedLabel()->isVisible());
    zelkcore::UIController* controller = window->getProject()->getUIController();
    EXPECT_EQ(controller->getView2DPlanResourcer(), window->getPlanController());
    EXPECT_EQ(controller->getView3DResourcer(), window->get3DController());
    EXPECT_TRUE(window->shouldCascadeWindows());
}

// A ratio counts only if it is usable as a share: 0.3 is taken as it stands, while 1.2, 0 and NaN
// all fall back to one half. With 1000 points available, 0.3 gives panes of 300 and 700.
TEST_F(WindowTest, aCombinedModeSplitsByTheStoredRatioOrHalfAndHalf) {
    IMainWindow* window = openWindow();
    // The ratio divides the width left after the divider, not the whole split view, so the divider
    // is taken off before the expected widths are worked out.
    const float available = float(window->splitView()->width()) - window->splitView()->dividerThickness();
    for (const auto& [ratio, share] : {std::pair{1.2f, 0.5f}, {0.3f, 0.3f}, {0.0f, 0.5f},
                                       {std::numeric_limits<float>::quiet_NaN(), 0.5f}}) {
        // The 2D pane is taken away first, so that the switch to mode 3 brings it back and has to
        // lay out both panes from the ratio just stored.
        window->setMainWindowViewMode(1, false);
        EXPECT_FALSE(window->is2DViewVisible());
        setRatio(*window, ratio);
        window->setMainWindowViewMode(3, false);
        EXPECT_NEAR(window->viewLeftSplit()->width(), share * available, 1.0) << "ratio " << ratio;
        EXPECT_NEAR(window->viewRightSplit()->width(), (1 - share) * available, 1.0) << "ratio " << ratio;
    }
}

TEST_F(WindowTest, eachSwitchPostsOneModeChangeAndTheFirstResponderFollows) {
    IMainWindow* window = openWindow();
    // The window starts in mode 2, so each entry differs from the mode before it and must give
    // exactly one post. Bit 0 of the mode stands for the 3D view: modes 1, 3 and 5 show it, 2 and
    // 4 don't.
    for (int mode : {1, 2, 3, 4, 5, 2}) {
        ModeChanges changes(window);
        window->setMainWindowViewMode(mode, false);
        EXPECT_EQ(changes.count, 1) << "mode " << mode;
        EXPECT_EQ(window->mainWindowViewMode(), mode);
        EXPECT_EQ(window->is3DViewVisible(), (mode & 1) != 0) << mode;
    }
    window->activateWindow();
    window->setMainWindowViewMode(1, false);
    // A window system may refuse to activate a window, and a widget has focus only in an active
    // one, so the focus is required only if the activation took effect.
    EXPECT_TRUE(window->get3DView()->hasFocus() || !window->isActiveWindow());
    {
        ModeChanges changes(window);
        window->setMainWindowViewMode(3, true);
        // The count is read after the animation has ended, so a second post at its end would be
        // caught as well as one at its start.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isAnimatingViewMode(); }, 15000));
        EXPECT_EQ(changes.count, 1) << "an animated switch too";
        EXPECT_TRUE(window->is2DViewVisible() && window->is3DViewVisible());
    }
    ModeChanges none(window);
    // Mode 0 names no view. It is ignored: nothing is posted and the window stays in mode 3.
    window->setMainWindowViewMode(0, false);
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(window->mainWindowViewMode(), 3);
    ASSERT_NE(window->viewModeAction(2), nullptr);
    window->viewModeAction(2)->trigger();
    // The menu action may animate its switch, so the mode and the visibility are read only once no
    // animation is running.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isAnimatingViewMode(); }, 15000));
    EXPECT_EQ(window->mainWindowViewMode(), 2);
    EXPECT_FALSE(window->is3DViewVisible());
}

// Plan and elevation take turns in one pane: the elevation's scroll view must get the same parent
// and the very frame that the plan's had, and the active 2D view must follow.
TEST_F(WindowTest, planToElevationSwapsTheScrollViewsInTheLeftPane) {
    IMainWindow* window = openWindow();
    window->setMainWindowViewMode(2, false);
    // Taken while the plan is showing, as the frame that the elevation has to fill after the
    // switch.
    const QRect frame = window->get2DScrollView()->geometry();
    EXPECT_TRUE(window->isPlan2DViewVisible());
    window->setMainWindowViewMode(4, false);
    EXPECT_TRUE(window->isElevation2DViewVisible());
    EXPECT_FALSE(window->isPlan2DViewVisible());
    EXPECT_EQ(window->getElevationScrollView()->parentWidget(), window->viewLeftSplit());
    EXPECT_EQ(window->getElevationScrollView()->geometry(), frame);
    EXPECT_TRUE(window->isElevationViewActive());
    EXPECT_EQ(window->getActive2DView(), window->getElevationView());
    EXPECT_EQ(window->getPlanController()->getCurrent2DTool(), zelkcore::E2DT_Selection);
    // Asking again changes nothing; back to the plan restores it.
    window->change2DViewModeTo(4);
    EXPECT_TRUE(window->isElevation2DViewVisible());
    window->setMainWindowViewMode(3, false);
    EXPECT_TRUE(window->isPlan2DViewVisible());
    EXPECT_FALSE(window->isElevationViewActive());
    EXPECT_EQ(window->getVisible2DView(), window->get2DView());
}

// The constraint methods are called directly with proposed coordinates, so each rule is checked
// without a drag. Both split views share these methods, and the view passed in decides which rule
// applies.
TEST_F(WindowTest, theDividerConstraintsOfBothSplitViews) {
    IMainWindow* window = openWindow();
    quillo::ISplitViewLibrary& outer = *window->libSplitView();
    quillo::ISplitViewWorkspace& main = *window->splitView();
    outer.resize(1000, 700);
    struct Case {
        quillo::ISplitView* view;
        int divider;
        float proposed;
        float max;
    };
    // The library stops at 272 in a 1000-point window: 1000 - max(1000 - 272, 6 + 380).
    for (const Case& c : {Case{&outer, 0, 729, 272}, Case{&outer, 0, 700, 700}, Case{&outer, 1, 50, 1000}}) {
        // On the outer view, a proposed limit of 729 is cut to 272 while 700 comes back unchanged.
        // Divider 1, the inspector's, may go to the full width of 1000 even though 50 was
        // proposed.
        EXPECT_EQ(window->splitViewConstrainMaxCoordinate(*c.view, c.proposed, c.divider), c.max)
            << c.divider << " " << c.proposed;
    }
    main.resize(800, 600);
    // At a width of 800 the divider may go no further right than 570, which leaves 230 for the 3D
    // pane. On the left, the plan's 150-point minimum is added to the proposed 20, which gives
    // 170.
    EXPECT_EQ(window->splitViewConstrainMaxCoordinate(main, 500, 0), 570.0f);
    EXPECT_EQ(window->splitViewConstrainMinCoordinate(main, 20, 0), 170.0f);
    // The outer view adds nothing to a proposed minimum.
    EXPECT_EQ(window->splitViewConstrainMinCoordinate(outer, 300, 0), 300.0f);
    // The inspector divider snaps open left of the inspector's middle and closed right of it.
    for (const auto& [proposed, snapped] : {std::pair{860.0f, 730.0f}, {864.9f, 730.0f}, {865.1f, 1000.0f},
                                            {990.0f, 1000.0f}})
        EXPECT_EQ(window->splitViewConstrainSplitPosition(outer, proposed, 1), snapped) << proposed;
    // The library's divider doesn't snap; its position only loses the fraction, so the panes keep
    // whole-point widths.
    EXPECT_EQ(window->splitViewConstrainSplitPosition(outer, 140.4f, 0), 140.0f);
    EXPECT_TRUE(window->splitViewCanCollapseSubview(main, window->viewLeftSplit()));
    EXPECT_TRUE(window->splitViewCanCollapseSubview(outer, window->getEmbeddedLibraryView()));
    // The side panes may collapse, but the content between them must stay.
    EXPECT_FALSE(window->splitViewCanCollapseSubview(outer, window->mainContentView()));
}

TEST_F(WindowTest, narrowingTakesThePlanTo150ThenCollapsesThe3DPane) {
    IMainWindow* window = openWindow();
    window->setMainWindowViewMode(3, false);
    quillo::ISplitViewWorkspace& main = *window->splitView();
    // 536 is 300 for the plan, 6 for the divider and 230 for the 3D pane. The panes are placed by
    // hand so that the steps below start from known widths, whatever the stored ratio is.
    main.resize(536, 600);
    window->viewLeftSplit()->setGeometry(0, 0, 300, 600);
    window->viewRightSplit()->setGeometry(306, 0, 230, 600);
    // Each step takes 50 points and the plan gives up all of them. At 386 both panes are at their
    // limit: 150 + 6 + 230.
    for (const auto& [width, plan] : {std::pair{486, 250}, {436, 200}, {386, 150}}) {
        main.resize(width, 600);
        EXPECT_EQ(window->viewLeftSplit()->width(), plan) << width;
        EXPECT_EQ(window->viewRightSplit()->width(), 230) << width;
        EXPECT_EQ(window->viewRightSplit()->x(), plan + 6) << width;
    }
    // At 370 there is no longer room for 150 + 6 + 230, so the 3D pane goes and the plan gets 370
    // - 6 = 364.
    main.resize(370, 600);
    EXPECT_FALSE(window->is3DViewVisible());
    EXPECT_EQ(window->viewLeftSplit()->width(), 364) << "the collapsed pane's divider stays";
    EXPECT_EQ(window->mainWindowViewMode(), 2) << "collapsing the pane is a view mode change";
}

// A window resize reaches each view once, at its new size: the 3D view clears and swaps at every
// resize it gets.
TEST_F(WindowTest, aWindowResizeReachesEachViewOnceAtItsNewSize) {
    IMainWindow* window = openWindow();
    window->setMainWindowViewMode(3, false);
    QApplication::processEvents();
    struct Sizes : QObject {
        std::vector<QSize> seen;
        // Returning false lets the event go on to the view, so recording the sizes doesn't change
        // how the window lays itself out.
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Resize)
                seen.push_back(static_cast<QResizeEvent*>(event)->size());
            return false;
        }
    };
    // The window starts at 1200 x 800. The first two sizes change both width and height, the third
    // only the width and the last only the height, so each kind of resize is covered.
    for (const QSize& size : {QSize(1100, 760), QSize(1200, 800), QSize(1150, 800), QSize(1150, 700)}) {
        // New recorders for each size, so that the expected count of one refers to this resize
        // alone.
        Sizes sizes3D, sizesPlan;
        window->get3DView()->installEventFilter(&sizes3D);
        window->viewLeftSplit()->installEventFilter(&sizesPlan);
        window->resize(size);
        QApplication::processEvents();
        window->get3DView()->removeEventFilter(&sizes3D);
        window->viewLeftSplit()->removeEventFilter(&sizesPlan);
        const quillo::ISplitViewWorkspace& main = *window->splitView();
        // This must stop the test on failure, because the next line reads the first recorded size,
        // which doesn't exist if no resize arrived.
        ASSERT_EQ(sizes3D.seen.size(), 1u) << size.width() << " x " << size.height();
        EXPECT_EQ(sizes3D.seen[0], window->get3DView()->size());
        ASSERT_EQ(sizesPlan.seen.size(), 1u) << size.width() << " x " << size.height();
        EXPECT_EQ(window->viewLeftSplit()->height(), main.height());
        EXPECT_EQ(window->viewRightSplit()->height(), main.height());
        EXPECT_EQ(window->viewLeftSplit()->width() + int(main.dividerThickness()) + window->viewRightSplit()->width(),
                  main.width());
    }
}

TEST_F(WindowTest, theLibraryGivesWayAndCollapsesBelow130) {
    IMainWindow* window = openWindow();
    window->setMainWindowViewMode(3, false);
    window->setLibraryVisible(true);
    window->setInspectorVisible(true);
    // The preferred width, which the library returns to later once there is room again.
    window->setLibraryPanelWidth(200);
    ASSERT_TRUE(window->isEmbededLibraryVisible());
    ASSERT_TRUE(window->isEmbededInspectorVisible());
    quillo::ISplitViewLibrary& outer = *window->libSplitView();
    // Plan and 3D need 380 beside the library and the 270-point inspector.
    outer.resize(200 + 270 + 380 + 100, 700);
    // Of the 950 points the library keeps 200 and the inspector 270, so the content between them
    // gets the remaining 480. The outer dividers take up no width of their own here.
    EXPECT_EQ(window->getEmbeddedLibraryView()->width(), 200);
    EXPECT_EQ(window->mainContentView()->geometry(), QRect(200, 0, 480, 700));
    outer.resize(200 + 270 + 380 - 30, 700);
    // At 820 the content is at its minimum of 380 and the inspector keeps 270, so the library
    // shrinks to 820 - 270 - 380 = 170. The inspector then starts at 170 + 380 = 550.
    EXPECT_EQ(window->getEmbeddedLibraryView()->width(), 170);
    EXPECT_EQ(window->mainContentView()->geometry(), QRect(170, 0, 380, 700));
    EXPECT_EQ(window->getEmbeddedInspectorView()->x(), 550);
    outer.resize(200 + 270 + 380 - 80, 700);
    // At 770 only 120 points would be left for the library, which is below 130, so it folds. The
    // content takes over its space: 770 - 270 = 500.
    EXPECT_FALSE(window->isEmbededLibraryVisible());
    EXPECT_EQ(window->mainContentView()->geometry(), QRect(0, 0, 500, 700));
    EXPECT_TRUE(window->getProject()->getInterfaceSettings().m_libraryVisible) << "folded for want of room only";
    // With the room back, the library the window is to show comes back at its width.
    outer.resize(200 + 270 + 380 + 100, 700);
    EXPECT_TRUE(window->isEmbededLibraryVisible());
    EXPECT_EQ(window->getEmbeddedLibraryView()->geometry(), QRect(0, 0, 200, 700));
    EXPECT_EQ(window->mainContentView()->geometry(), QRect(200, 0, 480, 700));
    outer.resize(200 + 270 + 380 - 80, 700);
    EXPECT_FALSE(window->isEmbededLibraryVisible());
    // Hiding the inspector by request clears its stored setting, unlike the library, which was
    // folded for want of room and stays marked as visible.
    window->setInspectorVisible(false);
    EXPECT_FALSE(window->isEmbededInspectorVisible());
    EXPECT_FALSE(window->getProject()->getInterfaceSettings().m_inspectorVisible);
}

TEST_F(WindowTest, draggingTheMainDividerStoresTheRatioThatTheNextCombinedModeUses) {
    IMainWindow* window = openWindow();
    window->setMainWindowViewMode(3, false);
    quillo::ISplitViewWorkspace& main = *window->splitView();
    const int divider = int(main.dividerRects().at(0).x());
    const int y = main.height() / 2;
    // The press lands 3 points inside the divider, and that offset is kept while dragging:
    // releasing at 90 would put the divider at 87, well below the plan's minimum.
    QTest::mousePress(&main, Qt::LeftButton, {}, QPoint(divider + 3, y));
    QTest::mouseMove(&main, QPoint(divider - 97, y));
    QTest::mouseMove(&main, QPoint(90, y));
    QTest::mouseRelease(&main, Qt::LeftButton, {}, QPoint(90, y));
    // The plan pane stops at its 150-point minimum.
    EXPECT_EQ(window->viewLeftSplit()->width(), 150);
    const float available = float(main.width()) - main.dividerThickness();
    const float ratio = window->getProject()->getInterfaceSettings().m_splitRatio2D3D;
    // The stored ratio comes from the width the pane really got, 150, not from where the pointer
    // was released.
    EXPECT_NEAR(ratio, 150 / available, 1e-3);
    // Going through the 3D view alone makes the combined mode lay out its panes again, this time
    // from the ratio that the drag stored.
    window->setMainWindowViewMode(1, false);
    window->setMainWindowViewMode(3, false);
    EXPECT_NEAR(window->viewLeftSplit()->width(), ratio * available, 1.0);
    // Dragging the 3D pane away collapses it: the view mode follows.
    QTest::mousePress(&main, Qt::LeftButton, {}, QPoint(int(main.dividerRects().at(0).x()) + 3, y));
    // The pointer goes almost to the right edge, which leaves the 3D pane far less than its
    // minimum, so it collapses instead of stopping there.
    QTest::mouseMove(&main, QPoint(main.width() - 2, y));
    QTest::mouseRelease(&main, Qt::LeftButton, {}, QPoint(main.width() - 2, y));
    EXPECT_FALSE(window->is3DViewVisible());
    EXPECT_EQ(window->mainWindowViewMode(), 2);
}

TEST_F(WindowTest, theLibraryIsDraggedOpenAtItsGrabAreaWhileAttachedOnly) {
    IMainWindow* window = openWindow();
    window->setMainWindowViewMode(3, false);
    window->setLibraryVisible(false);
    quillo::ISplitViewLibrary& outer = *window->libSplitView();
    QWidget* top = outer.grabHandle(0);
    ASSERT_TRUE(top->isVisible());
    EXPECT_EQ(top->geometry(), QRect(0, 0, 16, 22));
    // Only the 16 x 22 area in the top corner counts as the hidden library's divider. Further down
    // the same edge, at y 300, nothing is found, so clicks there belong to the content.
    EXPECT_EQ(outer.getCustomDividerAtCoord(QPoint(10, 10)), 0);
    EXPECT_EQ(outer.getCustomDividerAtCoord(QPoint(10, 300)), quillo::ISplitView::kNotFound);
    QTest::mousePress(top, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(outer.isDragging());
    // The press goes to the handle but the moves go to the split view, which runs the drag once it
    // has begun. From x 5 to x 200 the divider travels 195 points, which becomes the library's
    // width.
    QTest::mouseMove(&outer, QPoint(120, 5));
    QTest::mouseMove(&outer, QPoint(200, 5));
    QTest::mouseRelease(&outer, Qt::LeftButton, {}, QPoint(200, 5));
    EXPECT_TRUE(window->isEmbededLibraryVisible());
    EXPECT_EQ(window->getEmbeddedLibraryView()->width(), 195);
    EXPECT_EQ(window->preferredLibraryWidth(), 195.0f);
    EXPECT_TRUE(window->getProject()->getInterfaceSettings().m_libraryVisible) << "the drag opened it for good";
    // While the library floats there are no grab areas.
    zelkcore::CSettings::getSingleton()->APSetLibraryFloating(true);
    // The divider areas are worked out again here so that the changed setting takes effect before
    // the grab area is checked.
    outer.rwRecalculateDividerRects();
    EXPECT_FALSE(top->isVisible());
    EXPECT_EQ(outer.getCustomDividerAtCoord(QPoint(200, 10)), quillo::ISplitView::kNotFound);
    // The setting belongs to a singleton shared by the whole process, so it is put back for the
    // tests that follow. The checks before it are EXPECTs, which let the test reach this line even
    // when they fail.
    zelkcore::CSettings::getSingleton()->APSetLibraryFloating(false);
}

// The archive is a valid zip that holds just one image entry and no model. Opening it still yields
// a document with a window, which shows the message in place of its views.
TEST_F(WindowTest, aDamagedDocumentShowsOnlyItsLabel) {
    const std::string damaged = file("broken.qlzd");
    {
        // The saver lives in its own block, so the archive is closed and the saver gone before the
        // document is opened from the same path.
        zelkcore::CZipFileSaver saver(&damaged);
        saver.addData(zelkcore::CXData::dataWithBytes("png", 3), "Images/a.png");
        saver.close();
    }
    quillo::MyDocument* document = m_delegate.openDocument(damaged);
    ASSERT_NE(document, nullptr);
    IMainWindow* window = document->getMainWindowController();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_TRUE(window->documentDamagedLabel()->isVisible());
    // The message uses the file's name without its extension.
    EXPECT_EQ(window->documentDamagedLabel()->text(), "“broken” is damaged and can’t be opened.");
    EXPECT_FALSE(window->splitView()->isVisible());
    EXPECT_FALSE(window->statusBarView()->isVisible());
    EXPECT_FALSE(window->infoStripView()->isVisible());
}

TEST_F(WindowTest, theChangeFlagsBecomeNotificationsInTheirOrder) {
    // The expected lists are in the order of this array, whatever the order in which the flags are
    // combined.
    IMainWindow* window = openWindow();
    std::vector<std::string> posted;
    const char* const names[] = {"Product Added Notification",        "Product Deleted Notification",
                                 "Should Reload Project Tree Notification", "Building Structure Changed Notification",
                                 "Environment Changed",               "Current Spatial Structure Changed Notification",
                                 "Building Storey Plan Changed Notification"};
    for (const char* name : names)
        CXEventCenter::addObserver(&posted, [&posted, name] { posted.push_back(name); }, name, window);
    // Four flags give five posts here, because the storey's plan is announced as well.
    window->getProject()->setChangedFlags(0x80 | 0x40 | 0x1 | 0x20);
    window->onUpdateUserInterface2D(true, true);
    EXPECT_EQ(posted, (std::vector<std::string>{names[0], names[3], names[4], names[5], names[6]}));
    posted.clear();
    // The storey's plan as the plan view caches it when it draws: a storey without one counts as
    // a changed plan.
    window->getProject()->getCurrentBuildingStorey()->getLevelPlan(false);
    window->getProject()->setChangedFlags(0x2 | 0x4);
    window->onUpdateUserInterface2D(true, true);
    EXPECT_EQ(posted, (std::vector<std::string>{names[1], names[2]}));
    // While an operation runs the storey plan waits.
    posted.clear();
    // This flag alone stands for the changed building structure. That post still comes during an
    // operation; the one for the storey plan is held back.
    window->getProject()->setChangedFlags(0x20);
    window->getProject()->setOperationInProgress(true);
    window->onUpdateUserInterface2D(true, true);
    window->getProject()->setOperationInProgress(false);
    EXPECT_EQ(posted, (std::vector<std::string>{names[3]}));
    // The callbacks write to a local vector, so they are removed before it goes out of scope and
    // before the window is closed.
    CXEventCenter::removeObserver(&posted);
    window->getProject()->setChangedFlags(0);
}

TEST_F(WindowTest, theViewControllersGoBeforeTheProject) {
    IMainWindow* window = openWindow();
    zelkcore::CProject* project = window->getProject();
    zelkcore::CView3DResourcer* view3D = window->get3DController();
    // Makes sure the controller is attached first, so that finding no project after the teardown
    // really means that it let go.
    ASSERT_EQ(view3D->getProject(), project);
    window->destroyOgreDependentResources();
    // The project's UI controller must forget the view controllers too, or it would go on handing
    // out views that are detached from the scene.
    EXPECT_EQ(project->getUIController()->getView3DResourcer(), nullptr);
    EXPECT_EQ(project->getUIController()->getView2DPlanResourcer(), nullptr);
    EXPECT_EQ(project->getUIController()->getView2DPanelHostResourcer(), nullptr);
    EXPECT_EQ(view3D->getProject(), nullptr) << "the controller let go of the project's scene";
    EXPECT_EQ(window->getPlanController()->getProject(), nullptr);
    // Set up again, the window works on; closing the document then tears it all down in order.
    window->setupView();
    // It is the same controller object as before: the teardown detaches it from the project
    // without destroying it, and the setup attaches it again.
    EXPECT_EQ(view3D->getProject(), project);
    m_delegate.closeDocument(window->getDocument());
    EXPECT_TRUE(m_delegate.documents().empty());
}

TEST_F(WindowTest, bothViewsWorkAfterAnimatedSwitchesAndTheViewMenuZoomsThePlan) {
    IMainWindow* window = openWindow();
    quillo::I3DView* view3D = window->get3DView();
    for (int mode : {3, 2, 3}) {
        window->setMainWindowViewMode(mode, true);
        // The check covers the switches that bring the 3D view in. For mode 2 the pane is leaving,
        // so no resizing state is asked of the view.
        EXPECT_TRUE(view3D->isResizing() || mode == 2) << "the 3D view draws cheaply while its pane slides";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isAnimatingViewMode(); }, 15000)) << mode;
        // The slide is over, and the resizes it made settle a moment later.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view3D->isResizeSettling(); }, 15000)) << mode;
        EXPECT_FALSE(view3D->isResizing()) << mode;
    }
    ASSERT_TRUE(window->is2DViewVisible() && window->is3DViewVisible());
    ASSERT_NE(window->get3DController(), nullptr);
    // The scene must still draw after the slides, and the controller must then be in the main
    // view's drawing state rather than one left over from resizing.
    EXPECT_TRUE(window->get3DController()->drawScene(true));
    EXPECT_EQ(window->get3DController()->getDrawingState(), zelkcore::E3DVDS_MainView);
    EXPECT_GT(window->get2DView()->width(), 100);
    EXPECT_TRUE(window->get2DScrollView()->horizontalRuler()->isVisible());
    EXPECT_EQ(window->getVisible2DView(), window->get2DView());

    // The View menu's zoom items act on the visible plan and are validated by it.
    QAction* zoomIn = window->zoomAction("viewZoomIn");
    QAction* fixed200 = window->zoomAction("viewZoomTo200");
    QAction* fit = window->zoomAction("viewZoomToFitPlan");
    ASSERT_TRUE(zoomIn && fixed200 && fit);
    const float before = window->get2DView()->getZoom();
    zoomIn->trigger();
    EXPECT_NEAR(window->get2DView()->getZoom(), before * 1.414213f, 1e-3f);
    // The zoom control shows the zoom as a rounded percentage: a zoom of 1.414213 reads 141%.
    EXPECT_EQ(window->get2DScrollView()->zoomView()->zoomControl()->text(),
              QString::number(std::lround(window->get2DView()->getZoom() * 100.0)) + "%");
    fixed200->trigger();
    // The check marks and enabled states are brought up to date by this call, so it comes before
    // each group of checks that reads them.
    window->validateZoomItems();
    // A fixed zoom sets the value instead of multiplying the current one, so it can be compared
    // exactly.
    EXPECT_EQ(window->get2DView()->getZoom(), 2.0f);
    EXPECT_TRUE(fixed200->isChecked());
    fit->trigger();
    window->validateZoomItems();
    EXPECT_FALSE(fixed200->isChecked()) << "no fixed zoom is checked after a fit";
    EXPECT_TRUE(fit->isChecked());
    window->get2DView()->setZoomByVal(25.0f);
    window->validateZoomItems();
    EXPECT_FALSE(zoomIn->isEnabled()) << "at the largest zoom";
    // With the plan out of sight the items have nothing to act on.
    window->setMainWindowViewMode(1, false);
    window->validateZoomItems();
    EXPECT_FALSE(window->zoomAction("viewZoomOut")->isEnabled());
    // A name that belongs to no item gives null, so callers have to check the result.
    EXPECT_EQ(window->zoomAction("noSuchZoom"), nullptr);
}

TEST_F(WindowTest, theHostedViewsReachTheWindowAndLetGoWhenTheDocumentCloses) {
    IMainWindow* window = openWindow();
    window->setMainWindowViewMode(3, false);
    EXPECT_EQ(window->get2DView()->getMainWindow(), window);
    EXPECT_EQ(window->get3DView()->getWindowController(), window);
    EXPECT_TRUE(window->get3DView()->isMain3DView());
    // The plan's ruler read-out shows in the info strip; hidden rulers hide the read-out too.
    window->get2DView()->setRulerText("x 1.00 m");
    EXPECT_EQ(window->rulerText(), "x 1.00 m");
    window->setRulersVisible(false);
    EXPECT_FALSE(window->get2DScrollView()->horizontalRuler()->isVisible());
    EXPECT_TRUE(window->rulerText().isEmpty());
    window->setRulersVisible(true);
    // A magnify gesture is allowed once begun, not while rotating; ending it resets the state.
    for (const auto& [status, allowed] : {std::pair{0, false}, {1, true}, {2, true}, {3, false}, {4, true}})
        EXPECT_EQ((window->setGestureStatus(status), window->isMagnifyGestureActive()), allowed) << status;
    // The last status set above was 4, so this shows that ending a gesture goes back to 0 from an
    // active state.
    window->endGesture();
    EXPECT_EQ(window->gestureStatus(), 0);
    EXPECT_FALSE(window->canExecute("NoSuchCommand"));

    // Weak pointers watch the controllers without keeping them alive. A shared pointer held here
    // would itself prevent the release that the test is looking for.
    std::weak_ptr<zelkcore::CView3DResourcer> view3D =
        std::static_pointer_cast<zelkcore::CView3DResourcer>(window->get3DView()->controller());
    std::weak_ptr<zelkcore::CView2DBaseResourcer> plan = window->get2DView()->sharedViewResourcer();
    ASSERT_FALSE(view3D.expired() || plan.expired());
    quillo::MyDocument* document = window->getDocument();
    // The window object is still there after this call and must answer for its lost controllers
    // with null, so the checks below can go on using it.
    document->close();
    EXPECT_TRUE(view3D.expired()) << "the 3D controller went with the document's close";
    EXPECT_TRUE(plan.expired());
    EXPECT_EQ(window->get3DController(), nullptr);
    EXPECT_EQ(window->getPlanController(), nullptr);
    EXPECT_EQ(window->get2DView()->getMainWindow(), nullptr);
    EXPECT_FALSE(window->isVisible());
}

TEST(IMainWindowFrames, theDefaultFrameStandsBesideTheHelpWindowOnALargeScreen) {
    // A screen of 1920 x 1080 less a strip of 25 points at the top.
    const QRect visible(0, 25, 1920, 1055);
    struct Case {
        QRect screen;
        QRect help;
        bool showHelp;
        QRect frame;
        bool showHelpAfter;
    };
    // With the help window at the left edge the frame starts where it ends, 1920 - 300 = 1620
    // wide; at the right edge the frame stops at 1700. A help window in the middle, at 900, leaves
    // no good place beside it, so the whole visible area is used. An empty screen gives the same
    // area and clears the setting.
    const Case cases[] = {
        // A small screen hides the help window and clears the setting.
        {QRect(0, 0, 1366, 768), QRect(0, 25, 300, 743), true, QRect(0, 25, 1366, 743), false},
        {QRect(0, 0, 1920, 1080), QRect(0, 25, 300, 1055), true, QRect(300, 25, 1620, 1055), true},
        {QRect(0, 0, 1920, 1080), QRect(1700, 25, 220, 1055), true, QRect(0, 25, 1700, 1055), true},
        {QRect(0, 0, 1920, 1080), QRect(900, 25, 300, 1055), true, visible, true},
        {QRect(0, 0, 1920, 1080), QRect(0, 25, 300, 1055), false, visible, false},
        {QRect(), QRect(), true, visible, false},
    };
    for (const Case& c : cases) {
        // The flag is both read and changed by the call, so each case passes its own copy and
        // compares it afterwards.
        bool showHelp = c.showHelp;
        const QRect screenVisible = c.screen.width() == 1366 ? QRect(0, 25, 1366, 743) : visible;
        EXPECT_EQ(IMainWindow::defaultFrame(c.screen, screenVisible, c.help, showHelp), c.frame) << c.help.x();
        EXPECT_EQ(showHelp, c.showHelpAfter) << c.help.x();
    }
}

TEST(IMainWindowFrames, aStoredFrameIsBroughtOntoTheScreen) {
    const QRect screen(0, 0, 1280, 1024);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float x, y, w, h;
        QRect frame;
    };
    // Positions are pulled back until the frame fits: x 5000 becomes 1280 - 900 = 380 and y -3000
    // becomes 0. Sizes are limited to the screen above and to 200 x 150 below, even when negative
    // or zero. NaN can't be brought into range, so the result is an empty rectangle.
    const Case cases[] = {
        {100, 80, 900, 700, QRect(100, 80, 900, 700)},
        {5000, -3000, 900, 700, QRect(380, 0, 900, 700)},
        {-1e30f, 1e30f, 1e30f, 1e30f, QRect(0, 0, 1280, 1024)},
        {10, 10, -50, 0, QRect(10, 10, 200, 150)},
        {nan, 0, 900, 700, QRect()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IMainWindow::frameWithinScreen(c.x, c.y, c.w, c.h, screen), c.frame) << c.x << " " << c.w;
}

TEST_F(WindowTest, theStoredLayoutReturnsEvenWithoutAHelpWindow) {
    IMainWindow* window = openWindow();
    zelkcore::CInterfaceSettings settings = window->getProject()->getInterfaceSettings();
    settings.m_viewsMode = 1;
    settings.m_windowRect = zelkcore::CXRect(40, 30, 900, 600);
    // An infinite width can't be used, so the window falls back to the library's minimum width.
    // The value matters even though the library is hidden, because it is the width it would open
    // at.
    settings.m_libraryWidth = std::numeric_limits<float>::infinity();
    settings.m_libraryVisible = false;
    settings.m_inspectorVisible = true;
    settings.m_rulersVisible2D = false;
    window->getProject()->setInterfaceSettings(settings);
    // Storing the settings doesn't rearrange the window; this call applies them.
    window->restoreInterfaceEnvironment();
    EXPECT_EQ(window->mainWindowViewMode(), 1);
    EXPECT_FALSE(window->is2DViewVisible());
    EXPECT_FALSE(window->isEmbededLibraryVisible());
    EXPECT_TRUE(window->isEmbededInspectorVisible());
    EXPECT_FALSE(window->rulersVisible());
    EXPECT_EQ(window->preferredLibraryWidth(), IMainWindow::kLibraryMinWidth);
    // A window with a stored frame keeps its own place, while a new document's window asks to be
    // cascaded.
    EXPECT_FALSE(window->shouldCascadeWindows());
    // Just the size is compared, since the window system may have its own say in the position.
    EXPECT_EQ(window->geometry().size(), QSize(900, 600));
}

} // namespace
} // namespace quillotest
