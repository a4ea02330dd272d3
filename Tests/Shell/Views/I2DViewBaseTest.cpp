/*
 * Drives a plan view inside its scroll view through real widget events and menu actions, and
 * checks what comes out in the zoom, the rulers, the menus, the shared panels and the drawn
 * pixels. The fixture builds project, view, scroll view and a recording host window, and the tests
 * read results back from the view, from the host's records or from a grab of the widget. Layout
 * and drawing finish in the event loop, so several tests process events or wait before they
 * measure. Settings, event observers and the shared panels outlive a single view, which is why
 * tests and tear-down put them back.
 */
#include "UI/Qt/Views/I2DView.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/Text/CXAttributedString.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/Foundation/Text/CXTextAttributes.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Units/CMetrics.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Tests/Shell/ShellFixture.h"
#include "Tests/Shell/ViewHostDoubles.h"
#include "UI/Qt/Views/IExtClipView.h"
#include "UI/Qt/Views/IMetricButtonView.h"
#include "UI/Qt/Pages/IPanelComposerExtScrollView.h"
#include "UI/Qt/Views/IRulerView.h"
#include "UI/Qt/Controls/IScroller.h"
#include "UI/Qt/Views/IZoomView.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QNativeGestureEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include <memory>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::I2DView;
using quillo::IPanelComposerExtScrollView;
using quillo::IRulerView;

// A plan view of a new project in its scroll view, 400 x 300 points, on screen.
class PlanHost : public ::testing::Test {
protected:
    // The view comes first because the scroll view is built around it. Host and view are then told
    // of each other, and only after the window is exposed are sizes and scroll ranges real. The
    // closing assertions let the tests follow the controller and its context without checking for
    // null again.
    void SetUp() override {
        ASSERT_TRUE(shellEngineStarted());
        project = std::make_unique<CProject>(nullptr);
        view = new I2DView(nullptr, project.get());
        scroll = std::make_unique<IPanelComposerExtScrollView>(view);
        view->setWindowController(&host);
        host.visible = view;
        scroll->resize(400, 300);
        scroll->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(scroll.get()));
        QApplication::processEvents();
        ASSERT_NE(view->getViewResourcer(), nullptr);
        ASSERT_NE(view->getViewResourcer()->getViewContext(), nullptr);
    }
    // The shared panels are static and can hold a view as their target, so they go first. The view
    // is destroyed before the scroll view that shows it, and the project goes last because the
    // view was built on a plain pointer to it.
    void TearDown() override {
        quillo::I2DViewBase::releaseSharedPanels();
        view->destroy();
        scroll.reset();
        project.reset();
    }

    CViewContext& context() { return *view->getViewResourcer()->getViewContext(); }
    // The object name carries the action's name, and that is what the tests read back to tell
    // entries apart. The menu is the parent and frees the action, so callers keep only a borrowed
    // pointer.
    QAction* item(const char* action) {
        auto* made = new QAction(QString::fromLatin1(action), &menu);
        made->setObjectName(QString::fromLatin1(action));
        return made;
    }

    RecordingHostWindow host;
    std::unique_ptr<CProject> project;
    I2DView* view = nullptr;
    std::unique_ptr<IPanelComposerExtScrollView> scroll;
    QMenu menu;
};

// The field takes percent and the view takes a factor: 150 becomes 1.5, the zoom control shows it
// as 150% again, and the host hears the factor.
TEST_F(PlanHost, aCustomZoomOfOneHundredFiftyPercentZoomsToOnePointFiveAndClosesTheField) {
    quillo::IZoomView* zoom = scroll->zoomView();
    view->performAction("viewZoomToCustom");
    ASSERT_TRUE(zoom->isCustomZoomShown());
    zoom->customZoomField()->setText("150");
    QTest::keyClick(zoom->customZoomField(), Qt::Key_Return);
    EXPECT_FLOAT_EQ(view->getZoom(), 1.5f);
    EXPECT_FALSE(zoom->isCustomZoomShown());
    EXPECT_EQ(zoom->zoomControl()->text(), "150%");
    EXPECT_FLOAT_EQ(host.zooms.back(), 1.5f);

    // Text that gives no usable zoom leaves the factor at 1.5 and still closes the field. The word
    // nan needs its own case because some number parsers accept it, and a zoom that is not a
    // number would pass through ordinary range comparisons.
    for (const char* text : {"0", "abc", "nan", ""}) {
        zoom->showCustomZoom();
        zoom->customZoomField()->setText(text);
        zoom->setCustomZoom();
        EXPECT_FLOAT_EQ(view->getZoom(), 1.5f) << text;
        EXPECT_FALSE(zoom->isCustomZoomShown());
    }
    zoom->showCustomZoom();
    zoom->customZoomField()->setText("300");
    QTest::keyClick(zoom->customZoomField(), Qt::Key_Tab);
    EXPECT_FALSE(zoom->isCustomZoomShown()) << "Tab abandons the typed value";
    EXPECT_FLOAT_EQ(view->getZoom(), 1.5f);
}

TEST_F(PlanHost, zoomStepsStopAtTheLimitsAndOnlyTheMatchingItemIsChecked) {
    QAction* in = item("viewZoomIn");
    QAction* out = item("viewZoomOut");
    QAction* at200 = item("viewZoomTo200");
    QAction* fitPlan = item("viewZoomToFitPlan");
    // A step in multiplies by the square root of two, so 20 would become 28.28 and is held at the
    // upper limit. Starting at 20 leaves room for one step, which lets the menu item be seen
    // enabled before and disabled after.
    view->setZoomByVal(20.0f);
    EXPECT_TRUE(view->validateMenuItem(in));
    view->performAction("viewZoomIn");
    EXPECT_FLOAT_EQ(view->getZoom(), 25.0f) << "28.28 is kept at 25";
    EXPECT_FALSE(view->validateMenuItem(in));
    // A value under the lower limit is raised to 0.1 and not rejected, and at that limit the item
    // for zooming out has nothing left to do.
    view->setZoomByVal(0.05f);
    EXPECT_FLOAT_EQ(view->getZoom(), 0.1f);
    EXPECT_FALSE(view->validateMenuItem(out));

    view->performAction("viewZoomTo200");
    view->validateMenuItem(at200);
    view->validateMenuItem(fitPlan);
    EXPECT_TRUE(at200->isChecked());
    EXPECT_FALSE(fitPlan->isChecked());
    view->performAction("viewZoomToFitPlan");
    // Whatever factor the fit gives, it is a fit: a fixed item that happens to match is no match.
    view->setZoomByVal(2.0f);
    // The mode is set after the factor, so the context holds exactly 2.0 together with a fit. The
    // 200% item would match by number alone, which shows that the mode decides before the factor
    // does.
    context().setZoomMode(CViewContext::EZM_Fit);
    view->validateMenuItem(at200);
    view->validateMenuItem(fitPlan);
    EXPECT_FALSE(at200->isChecked());
    EXPECT_TRUE(fitPlan->isChecked());
}

TEST_F(PlanHost, separatorsShowOnlyBetweenVisibleItemsOnce) {
    // Menus as text: a letter an item (lower case hidden), "|" a separator; the answer lists
    // what stays visible.
    struct Case {
        const char* items;
        const char* visible;
    };
    // In A|b|C the hidden b leaves two separators side by side, and only one may stay. In a|b|
    // nothing is visible, so no separator has anything to divide and all of them go, as do those
    // at either end of a menu.
    const Case cases[] = {
        {"A|||B", "A|B"}, {"|A|B|", "A|B"}, {"A|b|C", "A|C"}, {"a|b|", ""}, {"A||", "A"}, {"|||", ""},
    };
    for (const Case& c : cases) {
        QMenu tidy;
        for (const char* p = c.items; *p; ++p) {
            if (*p == '|') {
                tidy.addSeparator();
            } else {
                QAction* action = tidy.addAction(QString(QChar(*p)));
                action->setVisible(QChar(*p).isUpper());
            }
        }
        quillo::ValidateMenuSeparators(&tidy);
        QString shown;
        for (QAction* action : tidy.actions())
            if (action->isVisible())
                shown += action->isSeparator() ? QStringLiteral("|") : action->text();
        EXPECT_EQ(shown.toStdString(), c.visible) << c.items;
        // QMenu collapses neighbouring separators by itself unless told not to. The tidying has to
        // switch that off, leaving the visibility flags as the one thing that decides what shows.
        EXPECT_FALSE(tidy.separatorsCollapsible());
    }
}

TEST_F(PlanHost, theContextMenuHidesEditingInViewingModeAndWhatTheWindowRefuses) {
    for (const char* action : {"cut", "group", "makeArcWall"})
        menu.addAction(item(action));
    menu.addSeparator();
    menu.addAction(item("lockObjects"));
    // The window accepts Group alone. The cut item stays visible all the same, while lockObjects
    // goes and takes the separator before it along.
    host.commands = {"Group"};
    ASSERT_EQ(view->CustomizeCustomMenu(&menu, true), &menu);
    EXPECT_TRUE(menu.actions()[0]->isVisible());
    EXPECT_TRUE(menu.actions()[1]->isVisible());
    EXPECT_FALSE(menu.actions()[2]->isVisible()) << "the plan cannot make an arc wall of nothing";
    EXPECT_FALSE(menu.actions()[3]->isVisible()) << "no visible item follows the separator";
    host.viewing = true;
    view->CustomizeCustomMenu(&menu, true);
    EXPECT_FALSE(menu.actions()[0]->isVisible());
    // Without a window controller there is nobody to ask about commands, so no menu comes back,
    // not even the one passed in.
    view->setWindowController(nullptr);
    EXPECT_EQ(view->CustomizeCustomMenu(&menu, true), nullptr);
}

TEST_F(PlanHost, thePlansContextMenuEnablesOnlyWhatTheWindowCanExecute) {
    QMenu* shown = view->menuForEvent(QPointF(200, 150));
    // The view hands out its own menu, not a fresh one. The second half relies on this: it asks
    // for the menu again, ignores the result and reads the updated entries through the same
    // pointer.
    ASSERT_EQ(shown, view->viewMenu());
    // A guide can be put where the menu was asked for whatever is selected.
    const auto isGuideHere = [](const std::string& name) {
        return name == "createHorizontalGuideHere" || name == "createVerticalGuideHere";
    };
    for (QAction* entry : shown->actions())
        if (!entry->isSeparator()) {
            const std::string name = entry->objectName().toStdString();
            EXPECT_EQ(entry->isEnabled(), isGuideHere(name)) << name << " with nothing selected";
        }
    // Command names start with a capital and the entries' object names do not, so Copy here
    // answers for the entry named copy.
    host.commands = {"Copy", "Delete"};
    view->menuForEvent(QPointF(200, 150));
    for (QAction* entry : shown->actions()) {
        const std::string name = entry->objectName().toStdString();
        if (!entry->isSeparator()) {
            EXPECT_EQ(entry->isEnabled(), name == "copy" || name == "delete" || isGuideHere(name)) << name;
        }
    }
}

// The toolkit turns the wheel that Alt holds into a horizontal one; either way a notch is one
// sixteenth power of two.
TEST_F(PlanHost, altWheelZoomsByTheNotchStepWhicheverWayTheDeltaWasTurned) {
    // A wheel notch is 120 in Qt's units. The first two deltas are the same forward notch along
    // different axes and must both give 2 to the power 1/16, about 1.044; the negative one gives
    // about 0.958.
    for (const QPoint notch : {QPoint(120, 0), QPoint(0, 120), QPoint(-120, 0)}) {
        // Each round starts from 1 again, since the steps multiply and would otherwise pile up.
        view->setZoomByVal(1.0f);
        QWheelEvent wheel(QPointF(200, 150), view->mapToGlobal(QPointF(200, 150)), QPoint(), notch, Qt::NoButton,
                          Qt::AltModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &wheel);
        const double steps = notch.x() + notch.y() > 0 ? 1.0 : -1.0;
        EXPECT_NEAR(view->getZoom(), std::pow(2.0, steps / 16), 1e-5) << notch.x() << " " << notch.y();
    }
    view->setZoomByVal(1.0f);
    QWheelEvent plain(QPointF(200, 150), view->mapToGlobal(QPointF(200, 150)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &plain);
    EXPECT_FLOAT_EQ(view->getZoom(), 1.0f) << "without Alt the wheel scrolls";
}

// The plan as its widget shows it once the content in the making has come.
QImage shownPlan(I2DView& view) {
    CView2DBaseResourcer* controller = view.getViewResourcer();
    // Drawing content is made apart from the paint, so grabbing at once could catch an empty or
    // older plan. The check is an EXPECT because gtest's ASSERT macros cannot stand in a function
    // that returns a value; after a time-out the grab still goes ahead and the failure is on
    // record.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !controller->getComingDrawingLayer(); }, 10000));
    QApplication::processEvents();
    return view.grab().toImage();
}

// Whether a pixel within `reach` of the point is darker than `grey`.
bool inkNear(const QImage& image, QPointF point, int reach = 2, int grey = 100) {
    // With the default reach this searches a square of 5 by 5 pixels, which forgives rounding and
    // a line that falls between two pixels. Pixels outside the image are skipped, so a point that
    // is off the view counts as having no ink.
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const QPoint p(int(point.x()) + dx, int(point.y()) + dy);
            if (image.rect().contains(p) && qGray(image.pixel(p)) < grey)
                return true;
        }
    return false;
}

TEST_F(PlanHost, aDimensionDrawsItsLineAndExtensionLinesBesideItsValue) {
    CBuildingStorey* storey = project->getCurrentBuildingStorey();
    ASSERT_NE(storey, nullptr);
    // The measured points lie at x = -2.5 and x = 2.5 on y = 0, and the line is then set one metre
    // off at y = 1. The sample points below follow from these numbers: y = 1 hits the line, and y
    // = 0.6 hits only the extension lines.
    CObjPointer<CMeasurement> dimension =
        CMeasurement::createEmptyMeasurement(storey, CXPoint(-2.5f, 0), 0.01f, PLAN_VIEW);
    dimension->moveXYControlTo(CMeasurement::EH_SecondEnd, Ogre::Vector3(2.5f, 0, 0));
    dimension->setDistToLine(1.0f);
    storey->insertProduct(dimension.get(), view->getViewResourcer());
    dimension->updateText(view->getViewResourcer());
    for (const float zoom : {1.0f, 0.5f}) {
        // Centring on the origin at both zooms keeps the sample points in view. Without it a
        // missing line and a point outside the image would look the same to inkNear.
        view->getViewResourcer()->setZoomAndCenter(0, zoom, CXPoint(0, 0));
        project->update(false, false, {view->getViewResourcer()});
        const QImage plan = shownPlan(*view);
        // The dimension line one metre off the measured points, away from its label in the middle.
        for (const float x : {-2.2f, -1.8f, 1.8f, 2.2f})
            EXPECT_TRUE(inkNear(plan, view->widgetPointOf(CXPoint(x, 1.0f)))) << "line at " << x << ", zoom " << zoom;
        // The extension lines at both ends, between the points and the line.
        for (const float x : {-2.5f, 2.5f})
            EXPECT_TRUE(inkNear(plan, view->widgetPointOf(CXPoint(x, 0.6f)))) << "extension at " << x << ", zoom " << zoom;
        // The mirrored side has to be blank; a dark background would otherwise satisfy all the
        // checks for ink.
        EXPECT_FALSE(inkNear(plan, view->widgetPointOf(CXPoint(0.0f, -1.5f)))) << "nothing below the points";
        // Six points up with a reach of 5 covers the rows from 11 to 1 above the line, so the line
        // itself cannot pass for the value. The limit of 180 also admits strokes paler than the
        // default of 100 would.
        EXPECT_TRUE(inkNear(plan, view->widgetPointOf(CXPoint(0.0f, 1.0f)) - QPointF(0, 6), 5, 180)) << "its value";
    }
}

TEST_F(PlanHost, zoomToFitShowsBothEndsOfAProjectWiderThanTheSmallestStep) {
    CBuildingStorey* storey = project->getCurrentBuildingStorey();
    ASSERT_NE(storey, nullptr);
    CObjPointer<CMeasurement> dimension =
        CMeasurement::createEmptyMeasurement(storey, CXPoint(-76, 0), 0.01f, PLAN_VIEW);
    dimension->moveXYControlTo(CMeasurement::EH_SecondEnd, Ogre::Vector3(76, 0, 0));
    dimension->setDistToLine(1.0f);
    storey->insertProduct(dimension.get(), view->getViewResourcer());
    project->update(false, false, {view->getViewResourcer()});
    view->performAction("viewZoomToFitPlan");
    // A fit may go below the 0.1 at which a typed zoom stops. Held at that floor, the two ends at
    // -76 and 76 would be cut off, which the visible rectangle and the pixels are checked for
    // next.
    EXPECT_LT(view->getZoom(), 0.1f) << "152 m do not fit 400 points at 10 %";
    const CXRect visible = view->getViewResourcer()->getVisibleRect();
    EXPECT_LE(visible.origin.x, -76.0f);
    EXPECT_GE(visible.getMaxX(), 76.0f);
    const QImage plan = shownPlan(*view);
    for (const float x : {-76.0f, 76.0f})
        EXPECT_TRUE(inkNear(plan, view->widgetPointOf(CXPoint(x, 0.5f)))) << "the end at " << x << " shows";
    // A typed zoom keeps its lower bound.
    view->setZoomByVal(0.05f);
    EXPECT_FLOAT_EQ(view->getZoom(), 0.1f);
}

// A gesture sends many small events. Taking the first gives an immediate response, and skipping
// two after each one used gives the indexes 0, 3, 6 and 9 out of ten.
TEST_F(PlanHost, aMagnifyGestureZoomsOnItsFirstEventAndThenEveryThirdOne) {
    view->setZoomByVal(1.0f);
    host.status = 1;
    std::vector<int> zoomed;
    for (int i = 0; i < 10; ++i) {
        const float before = view->getZoom();
        QNativeGestureEvent magnify(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2,
                                    QPointF(200, 150), QPointF(200, 150), view->mapToGlobal(QPointF(200, 150)), 0.05,
                                    QPointF());
        QApplication::sendEvent(view, &magnify);
        // The exact comparison is deliberate: an event that is passed over must leave the zoom
        // untouched, not merely close to its old value.
        if (view->getZoom() != before)
            zoomed.push_back(i);
    }
    EXPECT_EQ(zoomed, (std::vector<int>{0, 3, 6, 9}));
    EXPECT_EQ(host.status, 2);
    // Once the host no longer allows magnifying, even a large step given directly to the handler
    // has to leave the zoom as it is.
    host.magnifyActive = false;
    const float before = view->getZoom();
    view->magnifyWithEvent(0.5, QPointF(10, 10));
    EXPECT_EQ(view->getZoom(), before);
}

TEST_F(PlanHost, theRulersFollowScrollingAndZoomAndRedrawWidened) {
    IRulerView* horizontal = scroll->horizontalRuler();
    IRulerView* vertical = scroll->verticalRuler();
    view->setZoomByVal(1.0f);
    QApplication::processEvents();
    const double upp = view->getUnitsPerPoint();
    EXPECT_DOUBLE_EQ(horizontal->unitsPerPoint(), upp);
    const double startX = horizontal->modelStart(), startY = vertical->modelStart();
    QScrollBar* bar = scroll->horizontalScrollBar();
    // A scroll bar clamps its value to its range, so with less than 20 points left the shift would
    // be smaller than the one expected below. The vertical bar is guarded in the same way.
    ASSERT_GT(bar->maximum() - bar->value(), 20);
    bar->setValue(bar->value() + 20);
    // Twenty points of scrolling move the ruler's start by 20 times the units per point.
    // Vertically the sign turns round, because widget y grows downwards and model y upwards.
    EXPECT_NEAR(horizontal->modelStart() - startX, 20 * upp, 1e-3);
    QScrollBar* down = scroll->verticalScrollBar();
    ASSERT_GT(down->maximum() - down->value(), 10);
    down->setValue(down->value() + 10);
    EXPECT_NEAR(startY - vertical->modelStart(), 10 * upp, 1e-3) << "scrolling down shows lower model y";

    view->setZoomByVal(2.0f);
    QApplication::processEvents();
    // Doubling the zoom makes each point cover half as many model units, and both rulers have to
    // pick that up without being told directly.
    EXPECT_NEAR(horizontal->unitsPerPoint(), upp / 2, 1e-9);
    EXPECT_NEAR(vertical->unitsPerPoint(), upp / 2, 1e-9);

    // The range is widened by 256 on both sides: 100 - 256 = -156 and 120 + 256 = 376. A label
    // reaches beyond the tick it belongs to, so redrawing the bare range could leave parts of it
    // stale.
    horizontal->setNeedsDisplayInRange(100, 120);
    EXPECT_EQ(horizontal->lastRedrawnRange(), std::make_pair(-156.0, 376.0));
    // The unit is the project's, from the settings.
    const std::string unit = view->getRulerUnits();
    EXPECT_EQ(horizontal->unitName(), unit);
    // Rows of the metric table may lack a name and are passed over. The button shows the
    // abbreviation from the row whose full name the rulers use.
    for (const CMetrics::MetricDescription& row : CMetrics::m_sArrMetric)
        if (row.name && unit == row.name) {
            EXPECT_EQ(scroll->unitButton()->text().toStdString(), row.abbreviation);
        }
}

TEST_F(PlanHost, tilingPlacesTheUnitButtonInTheCornerAndTheZoomBoxBesideTheScrollBar) {
    const QRect viewport = view->geometry();
    EXPECT_TRUE(scroll->unitButton()->isVisible());
    // QRect's right() is the last column inside the rectangle, so the neighbour that touches it
    // starts one further on.
    EXPECT_EQ(scroll->horizontalRuler()->geometry().left(), scroll->unitButton()->geometry().right() + 1);
    EXPECT_EQ(scroll->horizontalRuler()->geometry().left(), viewport.left());
    EXPECT_EQ(scroll->verticalRuler()->geometry().top(), viewport.top());
    // Zoom box and scroll bar may sit in different parents, so both are mapped to the scroll view
    // before their edges are compared.
    const QRect zoomBox(scroll->zoomView()->mapTo(scroll.get(), QPoint()), scroll->zoomView()->size());
    const QRect bar(scroll->horizontalScrollBar()->mapTo(scroll.get(), QPoint()),
                    scroll->horizontalScrollBar()->size());
    EXPECT_TRUE(scroll->zoomView()->isVisible());
    EXPECT_GE(zoomBox.left(), bar.right()) << "the zoom box ends the horizontal scroll bar";

    scroll->setRulersVisible(false);
    QApplication::processEvents();
    EXPECT_FALSE(scroll->unitButton()->isVisible());
    EXPECT_FALSE(scroll->horizontalRuler()->isVisible());
    // With the rulers gone the plan takes over their strips and starts in the corner of the
    // contents.
    EXPECT_EQ(view->geometry().topLeft(), scroll->contentsRect().topLeft());
    QAction* rulerText = item("toggleRulerText");
    EXPECT_FALSE(view->validateMenuItem(rulerText)) << "no ruler text without rulers";
    // A text set while the rulers are hidden must not reach the host; the list checked below holds
    // only the value set after they came back.
    view->setRulerText("hidden");
    scroll->setRulersVisible(true);
    view->setRulerText("shown");
    EXPECT_EQ(host.rulerTexts, std::vector<std::string>{"shown"});
    EXPECT_TRUE(view->validateMenuItem(rulerText));
    EXPECT_TRUE(rulerText->isChecked());
}

// The press on a bar starts one drag and its release ends it; what the drag scrolls is a live
// scroll, which the 2D views held in a clip widget follow.
TEST_F(PlanHost, holdingAScrollBarIsOneDragWhoseScrollsAreLiveAndClippedViewsFollowThem) {
    // At double zoom the plan is larger than the viewport, which gives the bar a range to drag
    // through.
    view->setZoomByVal(2.0f);
    QApplication::processEvents();
    quillo::IExtClipView clip;
    clip.resize(200, 150);
    I2DView* held = new I2DView(&clip, project.get());
    held->resize(200, 150);
    held->setWindowController(&host);
    CView2DBaseResourcer* heldController = held->getViewResourcer();
    ASSERT_TRUE(heldController && heldController->getViewContext());
    // A location far from anything shown serves as a marker: if the held view follows the scroll
    // it takes a new centre, and the marker is gone.
    const CXPoint away(1000, 1000);
    heldController->getViewContext()->setLocation(away);

    std::vector<std::string> heard;
    // Only the address of this variable matters. It identifies the observer, so one call can later
    // remove all three registrations.
    const char observer = 0;
    for (const char* name : {quillo::IScroller::kStartDraggingScrolling, quillo::IScroller::kEndDraggingScrolling,
                             quillo::IExtClipView::kDidLiveScroll})
        CXEventCenter::addObserver(&observer, [&heard, name] { heard.emplace_back(name); }, name);
    auto* bar = dynamic_cast<quillo::IScroller*>(scroll->horizontalScrollBar());
    ASSERT_TRUE(bar) << "the 2D scroll view's bars announce drags";
    ASSERT_GT(bar->maximum(), bar->minimum());
    // Qt keeps the function that fills this option protected, so the fields that place the knob
    // are copied by hand. The press has to land on the knob, since a press in the groove would
    // page the bar and not drag it.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    const QPoint knob = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar).center();
    const int before = bar->value();
    QTest::mousePress(bar, Qt::LeftButton, {}, knob);
    EXPECT_TRUE(bar->isHeld());
    for (int dx = 5; dx <= 30; dx += 5) {
        // The move names no button of its own but lists the left one as held, which is how Qt
        // reports a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(knob + QPoint(dx, 0)), bar->mapToGlobal(QPointF(knob + QPoint(dx, 0))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
    }
    QTest::mouseRelease(bar, Qt::LeftButton, {}, knob + QPoint(30, 0));
    CXEventCenter::removeObserver(&observer);
    EXPECT_NE(bar->value(), before) << "the drag scrolled";
    EXPECT_FALSE(bar->isHeld());
    // The shortest valid story is start, one live scroll, end. The order is pinned at both ends
    // and start and end may come once only, while the number of live scrolls depends on how the
    // moves are handled.
    ASSERT_GE(heard.size(), 3u);
    EXPECT_EQ(heard.front(), quillo::IScroller::kStartDraggingScrolling);
    EXPECT_EQ(heard.back(), quillo::IScroller::kEndDraggingScrolling);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), std::string(quillo::IScroller::kStartDraggingScrolling)), 1);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), std::string(quillo::IScroller::kEndDraggingScrolling)), 1);
    EXPECT_EQ(heard[1], quillo::IExtClipView::kDidLiveScroll);
    // The held view took the centre of what it shows again.
    const CXPoint now = heldController->getViewContext()->getLocation();
    EXPECT_FALSE(now.x == away.x && now.y == away.y);

    // A scroll the program makes is no live scroll.
    heard.clear();
    CXEventCenter::addObserver(&observer, [&heard] { heard.emplace_back("live"); }, quillo::IExtClipView::kDidLiveScroll);
    bar->setValue(bar->minimum());
    // The callback writes to a local vector, so it must be gone before the test returns.
    CXEventCenter::removeObserver(&observer);
    EXPECT_TRUE(heard.empty());
    // The clip widget is a local and the parent of this view, so the view is destroyed while its
    // parent still stands.
    held->destroy();
}

// A press on a ruler switches to the guide tool at once, but the guide itself waits for movement.
// Released without any, the ruler must restore the tool that was active, hence the wall tool set
// first.
TEST_F(PlanHost, aRulerClickWaitsForADragBeforeItMakesAGuide) {
    IRulerView* ruler = scroll->horizontalRuler();
    view->set2DToolState(E2DT_CreateWall);
    QTest::mousePress(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(50, 5));
    EXPECT_EQ(view->get2DToolState(), E2DT_CreateLayoutGuideHorizontal);
    EXPECT_TRUE(view->isWaitingForRulerDrag());
    QTest::mouseRelease(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(50, 5));
    EXPECT_EQ(view->get2DToolState(), E2DT_CreateWall) << "a click without a drag gives the tool back";

    std::vector<std::string> log;
    QTest::mousePress(scroll->verticalRuler(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 50));
    EXPECT_EQ(view->get2DToolState(), E2DT_CreateLayoutGuideVertical);
    auto* tool = new ScriptedTool(log);
    // A recording tool takes the place of the guide tool after the press and before the drag, so
    // its log holds only what the drag causes.
    view->getViewResourcer()->setInputHandler(tool);
    QMouseEvent drag(QEvent::MouseMove, QPointF(8, 60), scroll->verticalRuler()->mapToGlobal(QPointF(8, 60)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(scroll->verticalRuler(), &drag);
    EXPECT_FALSE(view->isWaitingForRulerDrag());
    ASSERT_FALSE(log.empty()) << "the drag starts the guide in the view";
    // The ruler received a move, yet the tool hears a press first: the view turns the start of the
    // drag into the press that a tool needs to begin.
    EXPECT_EQ(log.front(), "pressed");
    QTest::mouseRelease(scroll->verticalRuler(), Qt::LeftButton, Qt::NoModifier, QPoint(8, 60));
}

TEST_F(PlanHost, keyEquivalentsToggleTheColourPanelAndFitThePlan) {
    view->setFocus();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_NE(quillo::I2DViewBase::sharedColorPanel(), nullptr);
    EXPECT_TRUE(quillo::I2DViewBase::sharedColorPanel()->isVisible());
    EXPECT_EQ(quillo::I2DViewBase::colorPanelTarget(), view);
    EXPECT_FALSE(quillo::I2DViewBase::sharedColorPanel()->testOption(QColorDialog::ShowAlphaChannel));
    // A panel that has just opened may have taken activation and focus, so the view takes both
    // back before the shortcut is sent again.
    view->activateWindow();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(quillo::I2DViewBase::sharedColorPanel()->isVisible());

    QTest::keyClick(view, Qt::Key_T, Qt::ControlModifier);
    ASSERT_NE(quillo::I2DViewBase::sharedFontPanel(), nullptr);
    EXPECT_TRUE(quillo::I2DViewBase::sharedFontPanel()->isVisible());
    view->setFocus();
    QTest::keyClick(view, Qt::Key_T, Qt::ControlModifier);
    EXPECT_FALSE(quillo::I2DViewBase::sharedFontPanel()->isVisible());

    view->setZoomByVal(3.0f);
    QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(view->getZoomFitMode(), 1);
    view->destroy();
    EXPECT_EQ(quillo::I2DViewBase::colorPanelTarget(), nullptr) << "a destroyed view is no panel's target";
}

TEST_F(PlanHost, theFontPanelOpensOnTheSelectedTextsFontAndTellsWhenTheyDiffer) {
    CBuildingStorey* storey = project->getCurrentBuildingStorey();
    // Selecting adds to what is selected already, so each call enlarges the selection by one text
    // of the given size.
    const auto addText = [&](float size) {
        auto* text = new CText(storey, true);
        storey->addProduct(text);
        CXTextAttributes attributes;
        CXFontDescriptor font;
        font.m_size = size;
        attributes.setFont(font);
        text->getText()->setAttributedString(CXAttributedString("label", attributes));
        project->getSelection()->selectProduct(CObjPointer<CProduct>(text));
    };
    addText(12.0f);
    addText(12.0f);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(quillo::I2DViewBase::sharedFontPanel()->isVisible());
    EXPECT_FALSE(quillo::I2DViewBase::sharedFontPanelShowsMixedFonts());
    EXPECT_EQ(quillo::I2DViewBase::sharedFontPanel()->currentFont().pointSizeF(), 12.0);
    // The selection now holds sizes 12, 12 and 20. The panel is already open, so it has to be told
    // to look again before it can report mixed fonts.
    addText(20.0f);
    view->updateFontPanelIfRequired();
    EXPECT_TRUE(quillo::I2DViewBase::sharedFontPanelShowsMixedFonts());
    project->getSelection()->deselectAll();
}

TEST_F(PlanHost, aMovedObjectEchoesOnBothRulersWhileTheSettingIsOn) {
    CSettings* settings = CSettings::getSingleton();
    ASSERT_NE(settings, nullptr);
    // The setting belongs to the whole process. Its value is kept here and put back at the end;
    // only EXPECTs stand in between, so a failed check does not skip the restoring line.
    const bool wasOn = settings->APGetShowRulerlines();
    IRulerView* horizontal = scroll->horizontalRuler();
    IRulerView* vertical = scroll->verticalRuler();
    settings->APSetShowRulerlines(false);
    view->beginEchoingMoveToRulers(QRectF(10, 20, 30, 40));
    EXPECT_FALSE(view->isEchoingMoveToRulers()) << "nothing while the setting is off";
    settings->APSetShowRulerlines(true);

    // The rectangle runs from x = 10 to 40 and from y = 20 to 60. The rulers mark both edges moved
    // by half a point, which gives 10.5 and 40.5 across and 20.5 and 60.5 down.
    view->beginEchoingMoveToRulers(QRectF(10, 20, 30, 40));
    EXPECT_EQ(horizontal->rulerlines(), (std::vector<double>{10.5, 40.5}));
    EXPECT_EQ(vertical->rulerlines(), (std::vector<double>{20.5, 60.5}));
    view->continueEchoingMoveToRulers(QRectF(15, 20, 30, 40));
    EXPECT_EQ(horizontal->rulerlines(), (std::vector<double>{15.5, 45.5}));
    // A pause removes the lines but keeps the echo and its last rectangle, so resuming needs no
    // argument. Stopping ends the echo as well.
    view->pauseEchoingMoveToRulers();
    EXPECT_TRUE(horizontal->rulerlines().empty());
    EXPECT_TRUE(view->isEchoingMoveToRulers());
    view->resumeEchoingMoveToRulers();
    EXPECT_EQ(horizontal->rulerlines(), (std::vector<double>{15.5, 45.5})) << "the last rectangle again";
    view->stopEchoingMoveToRulers();
    EXPECT_TRUE(horizontal->rulerlines().empty());
    EXPECT_TRUE(vertical->rulerlines().empty());
    EXPECT_FALSE(view->isEchoingMoveToRulers());
    settings->APSetShowRulerlines(wasOn);
}

TEST_F(PlanHost, aToolChangeIsPostedWithTheWindowAsSender) {
    int posts = 0;
    // Registering with the host as sender filters out posts from anyone else, so a count of one
    // proves both the post and who sent it.
    CXEventCenter::addObserver(
        this, [&] { ++posts; }, "Tool 2D Changed", &host);
    view->set2DToolState(E2DT_CreateRoom);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(view->get2DToolState(), E2DT_CreateRoom);
    // The callback refers to the local counter and must not outlive it.
    CXEventCenter::removeObserver(this);
}

TEST_F(PlanHost, aThrowingToolInThePlanDoesNotEndTheProcess) {
    std::vector<std::string> log;
    auto* tool = new ScriptedTool(log);
    tool->throws = true;
    view->getViewResourcer()->setInputHandler(tool);
    // Qt does not support exceptions passing through its event handling, so the view has to stop
    // them itself. The log shows that the tool was reached, and tracking must be over or later
    // moves would go on to a tool whose press failed.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_FALSE(log.empty());
    EXPECT_FALSE(view->getViewResourcer()->isTracking());
}

} // namespace
} // namespace quillotest
