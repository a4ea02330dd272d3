// The sheet layout view under the pointer and the keys: clicks that cycle through stacked
// pictures, wheel zoom in notches, resizing by the handles, a picture held near the scroll view's
// edge scrolling the sheet, and a printing view that takes nothing.
#include "Tests/Shell/Printing/PrintingLayoutFixture.h"
#include "Tests/Shell/ShellFixture.h"

#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace quillotest {
namespace {

// Drives the layout view with synthetic mouse, key, wheel and drop events, then reads the outcome
// back from the view, the controller and its first sheet. Each test gets a fresh layout offering
// two sources, on A4 paper without margins until a test sets other paper. Test coordinates are
// points within the page margins, which the helpers turn into widget pixels at the current zoom,
// so a zoom has to be set before a position is worked out. Pictures mostly go straight onto the
// sheet through the controller; the last test uses real drops and adds a second, printing view
// over the same controller.
class PrintingViewInteraction : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        m_layout = std::make_unique<PrintingLayout>();
        m_layout->offer(1, solidPicture(200, 100));
        // Source 2 is offered as resizable and source 1 is not; the drop test relies on this when
        // it expects the dropped picture to be resizable.
        m_layout->offer(2, solidPicture(200, 100), true);
        m_layout->open();
        // A4 without margins: margin space and view space differ by whole points.
        zelkcore::CPrintInfo paper;
        paper.pageSize = {210.0f, 297.0f};
        m_layout->controller.printerController().initializeWithMetricController(
            &m_layout->controller.metricController(), paper);
        // The new paper goes to the printer controller, so the layout has to be updated before the
        // window is shown and any position is computed from it.
        m_layout->controller.update();
        m_layout->area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_layout->area));
    }
    void TearDown() override {
        // Released here because the member's own destructor would run after ShellTest::TearDown,
        // leaving the widgets alive past the base's cleanup.
        m_layout.reset();
        ShellTest::TearDown();
    }

    quillo::IPrintingView& view() { return *m_layout->view; }
    quillo::IPrintingSheet& sheet() { return *m_layout->controller.sheetAtIndex(0); }
    // Goes from margin space on the first page to view space and then to widget pixels. The result
    // is a whole pixel, so at zoom 3 a position can be off by a fraction of a point.
    QPoint at(const QPointF& margin) const { return m_layout->widgetPoint(m_layout->viewPoint(0, margin)); }
    // Bypasses drag and drop: `location` is the picture's top-left corner, and the source is
    // number 1 whatever the size. Later pictures lie on top of earlier ones, and their index is
    // the order of adding.
    void add(const QPointF& location, bool resizable = false, QSize size = QSize(200, 100)) {
        m_layout->controller.addToSheet(0, solidPicture(size.width(), size.height()), location, sourceGuid(1),
                                        resizable);
        // The picture was added behind the view's back, so the view is rebuilt before a test
        // clicks on it.
        view().updateViewWithForseRedraw(true);
    }
    // A test fills either the pixel delta or the angle delta and leaves the other null, to
    // exercise both kinds of wheel report. The event is sent synchronously, so the zoom can be
    // read as soon as this returns.
    void wheel(QPointF pixel, QPoint angle, Qt::KeyboardModifiers modifiers) {
        const QPointF position = at(QPointF(100, 100));
        QWheelEvent event(position, view().mapToGlobal(position), pixel.toPoint(), angle, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&view(), &event);
    }

    std::unique_ptr<PrintingLayout> m_layout;
};

TEST_F(PrintingViewInteraction, clicksWithoutDraggingCycleFromTheTopPictureDownAndRoundAgain) {
    add(QPointF(10, 10));
    add(QPointF(30, 20));
    add(QPointF(50, 30));
    // The point (100, 60) lies in all three pictures, which start at (10, 10), (30, 20) and (50,
    // 30) and measure 200 by 100. The fourth click wraps from the bottom picture, 0, back to the
    // top one, 2.
    const int64_t expected[] = {2, 1, 0, 2};
    for (int64_t index : expected) {
        QTest::mouseClick(&view(), Qt::LeftButton, {}, at(QPointF(100, 60)));
        EXPECT_EQ(view().selectedSheetDataIndex(), index);
    }
    QTest::mouseClick(&view(), Qt::LeftButton, {}, at(QPointF(400, 300)));
    EXPECT_EQ(view().selectedSheetDataIndex(), -1) << "a click beside the pictures selects none";

    // A drag moves the picture under the pointer, clamped at the sheet's left edge, and a further
    // click there does not cycle.
    QTest::mousePress(&view(), Qt::LeftButton, {}, at(QPointF(100, 60)));
    // The pointer goes 80 points left while the picture starts at x = 50, so unclamped it would
    // end at -30.
    QTest::mouseMove(&view(), at(QPointF(20, 80)));
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, at(QPointF(20, 80)));
    EXPECT_EQ(view().selectedSheetDataIndex(), 2);
    EXPECT_NEAR(sheet().data()[2].location().x(), 0.0, 1e-9);
    // Delete acts on the selection left by the drag, and the selection must not pass to another
    // picture once its own is gone.
    QTest::keyClick(&view(), Qt::Key_Delete);
    EXPECT_EQ(sheet().data().size(), 2u);
    EXPECT_EQ(view().selectedSheetDataIndex(), -1);
}

TEST_F(PrintingViewInteraction, theWheelZoomsInNotchesWithAltOrCtrlAndStopsAtTheLimits) {
    view().setZoom(1.0);
    wheel(QPointF(0, 100), QPoint(), Qt::ControlModifier);
    // A notch is a factor of 2^(1/16), so 8 notches give 2^(8/16), the square root of 2.
    EXPECT_NEAR(view().zoom(), std::sqrt(2.0), 1e-9) << "a delta of 100 moves 8 notches";
    view().setZoom(1.0);
    // With Alt the toolkit reports the wheel as horizontal.
    wheel(QPointF(), QPoint(240, 0), Qt::AltModifier);
    EXPECT_NEAR(view().zoom(), std::pow(2.0, 1.0 / 16.0), 1e-9);
    // 1.03 lies about 0.68 of a notch above 1, so the nearest notch is the first, 2^(1/16) or
    // about 1.044.
    view().setZoom(1.03);
    wheel(QPointF(), QPoint(0, 36), Qt::ControlModifier);
    EXPECT_NEAR(view().zoom(), std::pow(2.0, 1.0 / 16.0), 1e-9) << "a tiny delta only snaps to a notch";
    view().setZoom(4.9);
    // Eight notches up from 4.9 would be near 7, well past the limit.
    wheel(QPointF(0, 100), QPoint(), Qt::ControlModifier);
    EXPECT_EQ(view().zoom(), 4.9) << "a wheel zoom beyond 5 is ignored, not clamped";
    wheel(QPointF(0, 100), QPoint(), Qt::NoModifier);
    EXPECT_EQ(view().zoom(), 4.9) << "a plain wheel scrolls";

    view().setZoom(5.0);
    QTest::keyClick(&view(), Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(view().zoom(), 5.0);
    // The first menu action zooms in and is disabled at the limit; the second zooms out and stays
    // enabled.
    EXPECT_FALSE(view().zoomMenu()->actions()[0]->isEnabled());
    EXPECT_TRUE(view().zoomMenu()->actions()[1]->isEnabled());
    QTest::keyClick(&view(), Qt::Key_Minus, Qt::ControlModifier);
    // The keys step by 0.1, unlike the wheel's notches.
    EXPECT_NEAR(view().zoom(), 4.9, 1e-9);
}

TEST_F(PrintingViewInteraction, aDragWithSpaceHeldPansAndMovesNoPicture) {
    add(QPointF(10, 10));
    view().setZoom(3.0);
    QScrollBar* across = m_layout->area.horizontalScrollBar();
    QScrollBar* down = m_layout->area.verticalScrollBar();
    // Both bars start away from zero, so the pan has room and its result cannot be mistaken for a
    // clamped value.
    across->setValue(100);
    down->setValue(100);
    const QPoint start = at(QPointF(50, 40));
    QTest::keyPress(&view(), Qt::Key_Space);
    QTest::mousePress(&view(), Qt::LeftButton, {}, start);
    QTest::mouseMove(&view(), start - QPoint(60, 30));
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, start - QPoint(60, 30));
    QTest::keyRelease(&view(), Qt::Key_Space);
    // The sheet follows the hand: dragging 60 left and 30 up raises the bars from 100 to 160 and
    // 130.
    EXPECT_EQ(across->value(), 160);
    EXPECT_EQ(down->value(), 130);
    EXPECT_EQ(sheet().data()[0].location(), QPointF(10, 10));
    EXPECT_EQ(view().selectedSheetDataIndex(), -1);

    // Without Space the same press selects and moves.
    QTest::mousePress(&view(), Qt::LeftButton, {}, at(QPointF(50, 40)));
    QTest::mouseMove(&view(), at(QPointF(70, 40)));
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, at(QPointF(70, 40)));
    // The drag is 20 points, from 10 to 30; the tolerance covers the rounding to whole pixels at
    // zoom 3.
    EXPECT_NEAR(sheet().data()[0].location().x(), 30.0, 0.5);
}

// A picture carried near the bottom of the scroll view and held there still scrolls the sheet down
// 5 points a step, the picture going on with it; the release ends the scrolling.
TEST_F(PrintingViewInteraction, aPictureHeldNearTheScrollViewsEdgeScrollsTheSheetAndFollowsIt) {
    add(QPointF(10, 10));
    view().setZoom(3.0);
    QScrollBar* down = m_layout->area.verticalScrollBar();
    // There must be enough travel left that the scrolling does not run into the end during the
    // wait.
    ASSERT_GT(down->maximum(), 200) << "the sheet does not scroll";
    ASSERT_EQ(down->value(), 0);
    QWidget* viewport = m_layout->area.viewport();
    const QPoint grip = at(QPointF(50, 40));
    QTest::mousePress(&view(), Qt::LeftButton, {}, grip);
    // The view is the scrolled widget, so a spot 10 pixels above the viewport's bottom has to be
    // mapped into the view's own coordinates.
    const QPoint nearBottom = view().mapFrom(viewport, QPoint(grip.x(), viewport->height() - 10));
    QTest::mouseMove(&view(), nearBottom);
    const double carried = sheet().data()[0].location().y();
    // No mouse event is sent while waiting, so any scrolling now comes from the view itself and
    // not from pointer movement.
    QTest::qWait(400);
    const int scrolled = down->value();
    EXPECT_GE(scrolled, 20) << "held still near the edge, the sheet scrolls on";
    EXPECT_EQ(scrolled % 5, 0) << "in steps of 5 points";
    // The bar counts widget pixels and the location sheet points: 20 pixels at zoom 3 are about
    // 6.7 points, hence the smaller bound.
    EXPECT_GT(sheet().data()[0].location().y(), carried + 5) << "the picture goes on with the sheet";
    // Mapped afresh, since the view has moved under the viewport; the earlier point would now lie
    // elsewhere on the screen.
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, view().mapFrom(viewport, QPoint(grip.x(), viewport->height() - 10)));
    const int released = down->value();
    QTest::qWait(200);
    EXPECT_EQ(down->value(), released) << "the release ends the scrolling";
}

TEST_F(PrintingViewInteraction, fitToPageFitsThePictureClickedOn) {
    view().setZoom(1.0);
    add(QPointF(0, 0));
    // At 1600 points this picture is nearly twice the height of an A4 page, about 842 points, so
    // it spans several pages until it is fitted.
    add(QPointF(300, 100), false, QSize(100, 1600));
    QTest::mouseClick(&view(), Qt::LeftButton, {}, at(QPointF(350, 500)));
    ASSERT_EQ(view().selectedSheetDataIndex(), 1);
    ASSERT_TRUE(m_layout->controller.fitToPage());
    const QSizeF page = m_layout->controller.printablePageSize();
    const quillo::ISheetData& tall = sheet().data()[1];
    EXPECT_NEAR(tall.size().height(), page.height(), 0.02 * page.height()) << "as tall as the page, or nearly";
    // The height may fall up to 2% short of the page but must not exceed it, as an overhang would
    // touch a second page.
    EXPECT_LE(tall.size().height(), page.height() + 1e-3);
    EXPECT_NEAR(tall.location().y(), (page.height() - tall.size().height()) / 2, 1e-3);
    EXPECT_NEAR(tall.location().x(), (page.width() - tall.size().width()) / 2, 1e-3);
    EXPECT_EQ(m_layout->controller.printingPages().size(), 1u) << "the other picture shrank along";
}

TEST_F(PrintingViewInteraction, resizingKeepsTheAspectAndStopsAt30PointsAndAtTheSheetsEdge) {
    view().setZoom(1.0);
    add(QPointF(100, 100), true);
    // Selects the picture first; the drag on its corner is then a resize and not a move.
    QTest::mouseClick(&view(), Qt::LeftButton, {}, at(QPointF(200, 150)));
    ASSERT_EQ(view().selectedSheetDataIndex(), 0);
    // By the bottom-right handle, up past the top.
    QTest::mouseMove(&view(), at(QPointF(300, 200)));
    QTest::mousePress(&view(), Qt::LeftButton, {}, at(QPointF(300, 200)));
    QTest::mouseMove(&view(), at(QPointF(300, 50)));
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, at(QPointF(300, 50)));
    // The pointer ends 50 points above the picture's top, so the height stops at 30 and the 2:1
    // aspect makes the width 60. The top-left corner stays fixed.
    EXPECT_EQ(sheet().data()[0].size(), QSizeF(60, 30));
    EXPECT_EQ(sheet().data()[0].location(), QPointF(100, 100));

    // By the top-left handle of a picture at x = 0: it shrinks, then grows back only to its right edge.
    add(QPointF(0, 300), true, QSize(100, 50));
    QTest::mouseClick(&view(), Qt::LeftButton, {}, at(QPointF(50, 325)));
    ASSERT_EQ(view().selectedSheetDataIndex(), 1);
    QTest::mouseMove(&view(), at(QPointF(1, 301)));
    QTest::mousePress(&view(), Qt::LeftButton, {}, at(QPointF(1, 301)));
    QTest::mouseMove(&view(), at(QPointF(1, 320)));
    EXPECT_EQ(sheet().data()[1].size(), QSizeF(60, 30));
    // The bottom-right corner stays at (100, 350): a top at 320 leaves a height of 30, the width
    // follows as 60, and the left edge is 100 - 60 = 40.
    EXPECT_EQ(sheet().data()[1].location(), QPointF(40, 320));
    QTest::mouseMove(&view(), at(QPointF(1, 1)));
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, at(QPointF(1, 1)));
    // Following the pointer to y = 1 would need a height of 349 and a width of 698, but only 100
    // points lie between the sheet's left edge and the fixed right edge, so the size stops at 100
    // by 50.
    EXPECT_EQ(sheet().data()[1].size(), QSizeF(100, 50));
    EXPECT_EQ(sheet().data()[1].location(), QPointF(0, 300));
    EXPECT_EQ(sheet().data()[1].realSize(), QSizeF(100, 50)) << "the size given is the one stored";
}

TEST_F(PrintingViewInteraction, dropsAreTakenOnPrintableAreasOnlyAndAPrintingViewTakesNothing) {
    // Takes a point in view space and scales it by the target's zoom, so the same helper serves
    // both the layout view and the printing view.
    const auto drop = [&](quillo::IPrintingView& target, const QString& text, const QPointF& viewPoint) {
        QMimeData mime;
        mime.setText(text);
        const QPointF position = viewPoint * target.zoom();
        QDragEnterEvent enter(position.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&target, &enter);
        QDropEvent event(position, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&target, &event);
        return event.isAccepted();
    };
    // Quarter-inch margins.
    zelkcore::CPrintInfo paper;
    // In points this is 540 by 468, which leaves 504 by 432 printable inside the margins of 18.
    paper.pageSize = {190.5f, 165.1f};
    paper.margins = {18.0f, 18.0f, 18.0f, 18.0f};
    m_layout->controller.printerController().initializeWithMetricController(&m_layout->controller.metricController(),
                                                                            paper);
    m_layout->controller.update();
    const QRectF page = view().sheetRectByIndex(0);
    // Five points in from the page's corner is still within the 18-point margin.
    EXPECT_FALSE(drop(view(), sourceText(1), page.topLeft() + QPointF(5, 5))) << "in the margin";
    EXPECT_FALSE(drop(view(), sourceText(7), m_layout->viewPoint(0, QPointF(100, 100)))) << "an unknown source";
    EXPECT_FALSE(drop(view(), "not an id", m_layout->viewPoint(0, QPointF(100, 100))));
    EXPECT_TRUE(sheet().data().empty());
    EXPECT_TRUE(drop(view(), sourceText(2), m_layout->viewPoint(0, QPointF(150, 100))));
    ASSERT_EQ(sheet().data().size(), 1u);
    // The source measures 200 by 100, so centring it on (150, 100) puts its corner at (50, 50).
    EXPECT_EQ(sheet().data()[0].location(), QPointF(50, 50)) << "centred on the pointer";
    EXPECT_TRUE(sheet().data()[0].isResizable());

    quillo::IPrintingView printing;
    printing.initialize(true);
    printing.setDataSource(&m_layout->controller);
    printing.updateViewWithForseRedraw(true);
    // Taken after the one accepted drop; comparing with it at the end shows at once that no click,
    // drag, key or drop on the printing view changed the layout.
    const zelkcore::CPrintInfo before = m_layout->saved();
    // The point (60, 60) lies on the dropped picture, so the events below would select, move or
    // delete it in an ordinary view. It needs no scaling, as this view's zoom is 1.
    const QPoint onPicture = (printing.marginPointToView(printing.sheetRectByIndex(0), QPointF(60, 60),
                                                         quillo::NSMakePageLocation(0, 0)))
                                 .toPoint();
    QTest::mouseClick(&printing, Qt::LeftButton, {}, onPicture);
    QTest::mousePress(&printing, Qt::LeftButton, {}, onPicture);
    QTest::mouseMove(&printing, onPicture + QPoint(80, 80));
    QTest::mouseRelease(&printing, Qt::LeftButton, {}, onPicture + QPoint(80, 80));
    EXPECT_EQ(printing.selectedSheetDataIndex(), -1);
    QTest::keyClick(&printing, Qt::Key_Delete);
    QTest::keyClick(&printing, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_FALSE(drop(printing, sourceText(2), QPointF(100, 100)));
    EXPECT_TRUE(m_layout->saved() == before);
    EXPECT_EQ(printing.zoom(), 1.0);
}

} // namespace
} // namespace quillotest
