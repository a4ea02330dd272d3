/*
 * Drives the plan widget and its view controller through Qt's real event loop and checks the
 * outcome in pixels, in view rectangles and in the number of content recordings. Content is
 * recorded when it is needed, rendered into a coming layer, and swapped in as the drawing layer
 * once the loop runs. Tests therefore pump events until no coming layer is left before they look
 * at the picture. Checks made before that pumping see the pending state on purpose. The tests also
 * cover a view set up off screen and one closed in the middle of a render.
 */
#include "Core/Qt/CPlanWidgetQt.h"
#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Events/EVirtualKeyCodes.h"
#include "Core/Foundation/Text/CXAttributedString.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/Foundation/Text/CXTextAttributes.h"
#include "Core/Tools2D/CInputHandlerView2DCreateWall.h"
#include "Tests/View2D/PlanViewFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

namespace {

using namespace zelkcore;
using namespace quillotest;

// Adds up the three 8-bit channels and ignores alpha. A grey of 99 gives 297 and counts as dark, a
// grey of 100 gives 300 and does not.
bool isDark(QRgb pixel) {
    return qRed(pixel) + qGreen(pixel) + qBlue(pixel) < 300;
}

// A storey of two walls in the plan widget, 300 x 200 points, shown on the display.
struct PlanWidget : WallStorey {
    PlanWidget() : context(planContext(1.0f)) {
        add(CXPoint(0, 0), CXPoint(5, 0));
        add(CXPoint(0, 0), CXPoint(0, 3));
        for (const CObjPointer<CWall>& wall : walls()) {
            wall->createRepresentation(PLAN_VIEW, 0.01f);
            wall->updatePlanViewRepresentation();
        }
        context->setInspectedProduct(storey);
        // The widget gets its size and is shown before the view is attached, because a view that
        // is off screen records nothing and there would be no layer to wait for.
        widget.resize(300, 200);
        widget.show();
        view = std::make_shared<TestViewResourcer>(&widget, &project, nullptr);
        widget.setController(view);
        view->setupViewContextAndProject(context.get(), &project);
        project.update(false, false, {view.get()});
        settle();
    }
    // Lets a render still under way come to its end while the view, the widget and the project all
    // exist.
    ~PlanWidget() { settle(); }

    // Until the content is rendered and swapped in, and the widget painted.
    bool settle() {
        // The coming layer is cleared by the swap, which needs the loop. The further round of
        // events afterwards gives the widget the chance to paint what was swapped in.
        const bool done = runMainLoopUntil([this] {
            QCoreApplication::processEvents();
            return !view->getComingDrawingLayer();
        });
        QCoreApplication::processEvents();
        return done;
    }
    // A grab has device pixels, which outnumber the widget's points on a high-density display.
    // Scaled back, one image pixel is one point, as at() expects.
    QImage shot() { return widget.grab().toImage().scaled(widget.size()); }
    QRgb at(const QImage& image, const CXPoint& model) {
        // Goes from model to widget coordinates and cuts the fraction off, so the model point has
        // to lie within the visible part of the widget.
        const QPointF p = widget.widgetPointOf(model);
        return image.pixel(int(p.x()), int(p.y()));
    }

    // Members are destroyed in reverse order: the view goes first, then the widget it was given,
    // then the context. The storey and its project, in the base class, go last.
    CObjPointer<CViewContext> context;
    CPlanWidgetQt widget;
    std::shared_ptr<TestViewResourcer> view;
};

TEST(CPlanWidgetQt, showsTheStoreyFitsZoomsScrollsPicksAndSwitchesTools) {
    PlanWidget plan;
    ASSERT_TRUE(plan.view->getDrawingLayer());
    // Fitted: the content fills the widget in one direction.
    EXPECT_EQ(plan.context->getZoomMode(), CViewContext::EZM_Fit);
    const CXRect content = plan.view->getContentRect(false);
    const CXRect visible = plan.view->getVisibleRect();
    // The larger of the two ratios has to be 1. The walls span about 5 by 3, which is wider in
    // shape than the widget's 300 by 200, so here the width should be the side that fills.
    EXPECT_NEAR(std::max(content.size.width / visible.size.width, content.size.height / visible.size.height), 1.0f,
                1e-3f);

    QImage image = plan.shot();
    // Samples a vertical line through the middle of the wall along y = 0, in steps of 0.01 from
    // 0.2 below to 0.2 above. One dark sample is enough, since the wall may be drawn with thin
    // outlines.
    int dark = 0;
    for (float y = -0.2f; y < 0.2f; y += 0.01f)
        dark += isDark(plan.at(image, CXPoint(2.5f, y)));
    EXPECT_GE(dark, 1);
    // A point between the two walls, away from both, has to show the plain background.
    EXPECT_EQ(plan.at(image, CXPoint(2.5f, 1.5f)), qRgb(255, 255, 255));
    EXPECT_EQ(plan.widget.getRulerUnits(), "Meters");

    // Selected, a wall shows in the overlay in the selection colour.
    plan.project.getSelection()->selectProduct(plan.walls()[0]);
    plan.view->invalidateView();
    plan.settle();
    const QImage selected = plan.shot();
    int changed = 0;
    // Both shots were scaled to the same widget size, so they can be compared pixel by pixel.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            changed += selected.pixel(x, y) != image.pixel(x, y);
    EXPECT_GT(changed, 10);

    // Zoom from the keypad.
    const float fitted = plan.context->getZoom();
    CKeyEventArgs plus;
    plus.keyCode = EVK_KeypadPlus;
    plus.kind = CKeyEventArgs::K_Down;
    EXPECT_TRUE(plan.view->keyDown(plus));
    // One key press multiplies the zoom by about the square root of two, so two presses would
    // double it.
    EXPECT_NEAR(plan.context->getZoom(), fitted * 1.414213f, 1e-4f);
    plan.settle();

    // Scrolling moves the visible rectangle with the widget.
    const CXRect before = plan.view->getVisibleRect();
    plan.widget.scrollBy(20, 10);
    const CXRect after = plan.view->getVisibleRect();
    // The scroll is given in points and the rectangle in model units, so 20 points become 20 times
    // the units per point.
    EXPECT_NEAR(after.origin.x - before.origin.x, 20 * plan.view->getUnitsPerPoint(), 1e-4);
    // The context's location is the centre of the view. It has to move by the same distance,
    // measured from the old origin plus half the old width.
    EXPECT_NEAR(plan.context->getLocation().x - (before.origin.x + before.size.width / 2),
                20 * plan.view->getUnitsPerPoint(), 1e-4);

    // Picking and tools.
    CObjPointer<CProduct> product;
    int handle = -1;
    // The point (0, 2) lies on the second wall, which runs from (0, 0) to (0, 3).
    plan.view->pickXYProductAndHandleInCurrentSpatialStructure(
        CXPoint(0, 2), CInputHandlerView2DBase::getPickPrecision(plan.view.get(), EPD_Mouse), product, handle);
    EXPECT_TRUE(product && product->isKindOf(ECI_Wall));
    plan.view->setCurrent2DTool(E2DT_CreateWall, true);
    EXPECT_TRUE(dynamic_cast<CInputHandlerView2DCreateWall*>(plan.view->getInputHandler()));
    // The key press above left the fitted zoom; asking for it by call has to bring the fit mode
    // back.
    plan.view->setZoomToFit(1);
    plan.settle();
    EXPECT_EQ(plan.context->getZoomMode(), CViewContext::EZM_Fit);
}

// Re-recording off the main thread under Qt's loop: the swap waits for the loop, so what is asked
// before it runs finds the rendering still pending.
TEST(CPlanWidgetQt, reRecordsOffTheMainThreadOnlyWhenTheViewLeavesItsLayer) {
    PlanWidget plan;
    plan.view->setZoomAndCenter(0, 1.0f, CXPoint(2.5f, 1.5f));
    ASSERT_TRUE(plan.settle());
    const unsigned recorded = plan.view->getContentRecordingCount();

    // A tenth of the view: inside the margin the layer has beyond it.
    plan.widget.scrollBy(30, 20);
    EXPECT_EQ(plan.view->getContentRecordingCount(), recorded);
    EXPECT_FALSE(plan.view->getComingDrawingLayer());
    ASSERT_TRUE(plan.settle());
    EXPECT_EQ(plan.view->getContentRecordingCount(), recorded) << "scrolls inside the layer record nothing";

    // Beyond the layer: one recording, and none while it renders.
    plan.widget.scrollBy(400, 0);
    EXPECT_EQ(plan.view->getContentRecordingCount(), recorded + 1);
    ASSERT_TRUE(plan.view->getComingDrawingLayer());
    // Two more scrolls while the first render is pending. They are not recorded one by one but
    // share the single follow-up counted after the swap.
    plan.widget.scrollBy(400, 0);
    plan.widget.scrollBy(0, 300);
    EXPECT_EQ(plan.view->getContentRecordingCount(), recorded + 1) << "none during the background render";
    ASSERT_TRUE(plan.settle());
    EXPECT_EQ(plan.view->getContentRecordingCount(), recorded + 2) << "one follow-up after the swap";
    // Settling again shows that the follow-up does not set off another recording in turn.
    ASSERT_TRUE(plan.settle());
    EXPECT_EQ(plan.view->getContentRecordingCount(), recorded + 2);

    // Beyond it once more with nothing invalidated meanwhile: no follow-up.
    plan.widget.scrollBy(-800, -300);
    EXPECT_EQ(plan.view->getContentRecordingCount(), recorded + 3);
    ASSERT_TRUE(plan.settle());
    EXPECT_EQ(plan.view->getContentRecordingCount(), recorded + 3);
    // The swapped-in layer covers what the widget shows, and shows the wall at y = 0.
    const CXRect visible = plan.view->getVisibleRect();
    const CXRect& bounds = plan.view->getDrawingLayer()->getBounds();
    EXPECT_LE(bounds.origin.x, visible.origin.x);
    EXPECT_GE(bounds.getMaxX(), visible.getMaxX());
    const QImage image = plan.shot();
    int dark = 0;
    for (float y = -0.2f; y < 0.2f; y += 0.01f)
        dark += isDark(plan.at(image, CXPoint(2.5f, y)));
    EXPECT_GE(dark, 1);
}

// A view set up before it is on screen renders its content once, for the size it is shown at; so
// does one set up while hidden after it was shown once.
TEST(CPlanWidgetQt, aViewNotYetShownRendersItsContentOnceWhenShown) {
    WallStorey storey;
    storey.add(CXPoint(0, 0), CXPoint(5, 0));
    storey.walls()[0]->createRepresentation(PLAN_VIEW, 0.01f);
    storey.walls()[0]->updatePlanViewRepresentation();
    CObjPointer<CViewContext> context = planContext(1.0f);
    context->setInspectedProduct(storey.storey);
    for (bool shownBefore : {false, true}) {
        SCOPED_TRACE(shownBefore ? "shown and hidden before" : "never shown before");
        QWidget window;
        window.resize(400, 300);
        // Owned by the window as its child and deleted with it at the end of each pass.
        auto* widget = new CPlanWidgetQt(&window);
        widget->setGeometry(0, 0, 320, 240);
        if (shownBefore) {
            window.show();
            QCoreApplication::processEvents();
            widget->hide();
        }
        auto view = std::make_shared<TestViewResourcer>(widget, &storey.project, nullptr);
        widget->setController(view);
        view->setupViewContextAndProject(context.get(), &storey.project);
        EXPECT_EQ(view->getContentRecordingCount(), 0u) << "nothing for a view off screen";
        EXPECT_FALSE(view->getComingDrawingLayer());
        // Resized while off screen, so the content has to be recorded for 360 by 260 and not for
        // the size at setup.
        if (!shownBefore)
            widget->resize(360, 260);
        window.show();
        // A child hidden explicitly stays hidden when its window is shown, so it needs a show of
        // its own in the second pass.
        widget->show();
        // Checked before any events are processed: showing the widget starts the recording itself.
        EXPECT_EQ(view->getContentRecordingCount(), 1u);
        runMainLoopUntil([&] {
            QCoreApplication::processEvents();
            return !view->getComingDrawingLayer();
        });
        ASSERT_TRUE(view->getDrawingLayer());
        EXPECT_EQ(view->getContentRecordingCount(), 1u);
        const CXRect visible = view->getVisibleRect();
        const CXRect& bounds = view->getDrawingLayer()->getBounds();
        EXPECT_LE(bounds.origin.x, visible.origin.x);
        EXPECT_GE(bounds.getMaxX(), visible.getMaxX());
        EXPECT_LE(bounds.origin.y, visible.origin.y);
        EXPECT_GE(bounds.getMaxY(), visible.getMaxY());
        // The view goes while the widget it refers to still exists; the window takes the widget
        // down right after.
        view.reset();
    }
}

// Drops the controller while a render is under way, once together with its widget and once with
// the widget left in place, then lets the loop run on so that late results can arrive.
TEST(CPlanWidgetQt, closingTheViewWhileItRendersTouchesNothingFreed) {
    WallStorey storey;
    storey.add(CXPoint(0, 0), CXPoint(5, 0));
    storey.walls()[0]->createRepresentation(PLAN_VIEW, 0.01f);
    storey.walls()[0]->updatePlanViewRepresentation();
    CObjPointer<CViewContext> context = planContext(1.0f);
    context->setInspectedProduct(storey.storey);
    for (bool widgetStays : {false, true}) {
        SCOPED_TRACE(widgetStays ? "the widget stays" : "the widget goes too");
        auto widget = std::make_unique<CPlanWidgetQt>();
        widget->resize(200, 150);
        widget->show();
        auto view = std::make_shared<TestViewResourcer>(widget.get(), &storey.project, nullptr);
        widget->setController(view);
        view->setupViewContextAndProject(context.get(), &storey.project);
        runMainLoopUntil([&] {
            QCoreApplication::processEvents();
            return !view->getComingDrawingLayer();
        });
        view->setZoomAndCenter(0, widgetStays ? 2.0f : 3.0f, CXPoint(1, 0));
        // Without a pending render the rest of the pass would prove nothing, so the test stops
        // here if none has started.
        ASSERT_TRUE(view->getComingDrawingLayer());
        std::weak_ptr<TestViewResourcer> weak = view;
        // The controller goes before its host view, as a closing window takes them down.
        view.reset();
        // Neither the widget nor the running render keeps the controller alive; the local pointer
        // was its only owner.
        EXPECT_TRUE(weak.expired());
        if (!widgetStays)
            widget.reset();
        QElapsedTimer timer;
        timer.start();
        // Keeps the loop running for 300 ms, so that the render can finish and deliver its result
        // after its view is gone.
        while (timer.elapsed() < 300)
            QCoreApplication::processEvents();
        if (widget) {
            EXPECT_FALSE(widget->grab().isNull()) << "the widget still paints what it holds";
        }
    }
}

} // namespace
