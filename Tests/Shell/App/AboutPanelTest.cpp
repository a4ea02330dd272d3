/*
 * Drives the about panel through its controller: which input closes it, which text and colours it
 * shows, and how its credits scroll. The modal tests go through closesOn, which has to queue the
 * input before the panel opens because showPanel() returns only when the panel has closed. The
 * scrolling test shows the panel without that modal loop, steps it by hand through scrollOneUnit()
 * and afterwards leaves the stepping to the timer.
 */
#include "UI/Qt/App/IAboutController.h"

#include "Core/Foundation/System/CXSettings.h"
#include "Core/QuilloBuildInfo.h"
#include "UI/Qt/App/IAboutPanel.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace quillotest {
namespace {

using quillo::IAboutController;

// Runs the panel modally while `gesture` is sent to it; false when it did not close by itself.
bool closesOn(const std::function<void(IAboutController&)>& gesture) {
    IAboutController controller;
    bool closedByGesture = true;
    // The delay lets the panel open first. The lambdas can hold references to locals because
    // showPanel() below does not return before the panel is closed.
    QTimer::singleShot(200, controller.panel(), [&] { gesture(controller); });
    // A gesture that closes nothing would leave the test waiting for ever, so after 5 seconds the
    // panel is hidden from here and the result becomes false.
    QTimer::singleShot(5000, controller.panel(), [&] {
        closedByGesture = false;
        controller.hidePanel();
    });
    controller.showPanel();
    return closedByGesture && !controller.panel()->isVisible();
}

TEST(AboutPanel, anyKeyOrEitherButtonAnywhereInThePanelClosesIt) {
    EXPECT_TRUE(closesOn([](IAboutController& c) { QTest::keyClick(c.textView(), Qt::Key_A); }));
    EXPECT_TRUE(closesOn([](IAboutController& c) { QTest::keyClick(c.panel(), Qt::Key_Space); }));
    EXPECT_TRUE(closesOn([](IAboutController& c) { QTest::mouseClick(c.versionField(), Qt::LeftButton); }));
    // The viewport gets the click because in a scroll area it is the child widget that receives
    // mouse events.
    EXPECT_TRUE(
        closesOn([](IAboutController& c) { QTest::mouseClick(c.textView()->viewport(), Qt::RightButton); }));
}

TEST(AboutPanel, itShowsVersionBuildAndCreditsBlackOnWhiteInADarkPalette) {
    // The palette belongs to the whole application, so it is kept and put back for the tests that
    // follow.
    const QPalette saved = QApplication::palette();
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(20, 20, 20));
    dark.setColor(QPalette::Text, Qt::white);
    QApplication::setPalette(dark);
    {
        // The controller is created after the dark palette is set, so its colours must come from
        // the panel itself. The block destroys it before the old palette returns.
        IAboutController controller;
        const QPalette shown = controller.panel()->palette();
        EXPECT_EQ(shown.color(QPalette::Window), QColor(Qt::white));
        EXPECT_EQ(shown.color(QPalette::WindowText), QColor(Qt::black));
        EXPECT_EQ(controller.textView()->palette().color(QPalette::Base), QColor(Qt::white));
        EXPECT_EQ(controller.textView()->palette().color(QPalette::Text), QColor(Qt::black));
        EXPECT_EQ(controller.versionField()->palette().color(QPalette::WindowText), QColor(Qt::black));
        EXPECT_EQ(controller.versionField()->text(), QString("Version %1 (build %2)")
                                                         .arg(QUILLO_SHORT_VERSION)
                                                         .arg(zelkcore::CXSettings::getBuildNumber()));
        EXPECT_NE(controller.copyrightField()->text().indexOf("Quillo"), -1);
        EXPECT_NE(controller.textView()->toPlainText().indexOf("OGRE 1.12 (MIT)"), -1);
        EXPECT_EQ(controller.textView()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }
    QApplication::setPalette(saved);
}

TEST(AboutPanel, theCreditsScrollAPointATickAfterOneSilentTickAndGoBackToTheTopAtTheEnd) {
    IAboutController controller;
    controller.panel()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.panel()));
    QScrollBar* bar = controller.textView()->verticalScrollBar();
    // The steps below need room to reach 2 without touching the end. The range is known only once
    // the window has been laid out, hence the wait above.
    ASSERT_GT(bar->maximum(), 2) << "the credits are longer than their view";
    // Three ticks move the bar by two points: the first leaves it at 0, the next two add one each.
    controller.scrollOneUnit();
    EXPECT_EQ(bar->value(), 0);
    controller.scrollOneUnit();
    controller.scrollOneUnit();
    EXPECT_EQ(bar->value(), 2);
    // Jumps to the end instead of ticking all the way. The next tick goes back to 0 and leaves the
    // tick count at 1, not 0.
    controller.setScrollAmount(float(bar->maximum()));
    controller.scrollOneUnit();
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(controller.tickCount(), 1);

    // The timer does the same by itself, every 0.05 s, until it is stopped.
    controller.startScrollingAnimation();
    // Starting again while it runs must not add a second timer that outlives the single stop
    // below.
    controller.startScrollingAnimation();
    EXPECT_TRUE(controller.isScrolling());
    EXPECT_TRUE(QTest::qWaitFor([bar] { return bar->value() >= 2; }, 15000));
    controller.stopScrollingAnimation();
    EXPECT_FALSE(controller.isScrolling());
    EXPECT_EQ(controller.tickCount(), 0);
    const int stopped = bar->value();
    // 200 ms would be enough for four ticks of 0.05 s, so a timer still running would show in the
    // value.
    QTest::qWait(200);
    EXPECT_EQ(bar->value(), stopped);
    controller.panel()->hide();
}

} // namespace
} // namespace quillotest
