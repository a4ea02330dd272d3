// The Lights tab's 12-hour clock: the day's fraction against the dial and the AM/PM half, angles
// in whole minutes, the hand passing 12 o'clock, and clicks on the label, the dial and outside it.
#include "Tests/Shell/ShellFixture.h"
#include "UI/Qt/Inspector/IClockController.h"

#include <QTest>

#include <cmath>
#include <numbers>

namespace quillotest {
namespace {

using quillo::IClockController;

// Drives a 96 by 96 clock in two ways, through its setters and through mouse events sent to points
// that at() works out, and compares angle, half and day fraction afterwards. The counter behind
// the clock's action runs beside these checks, so a test can tell a change made by code, which
// must leave it alone, from one made by the user.
class ClockTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        m_clock.setFixedSize(96, 96);
        m_clock.setAction([this] { ++m_actions; });
    }
    // The point of the dial at a fraction of a turn, clockwise from 12, at a share of the radius.
    QPoint at(double turns, double share = 0.9) const {
        // Sine gives x, and the cosine is subtracted for y because widget y grows downwards. The
        // centre and radius of 48 are half the fixed size and must change with it. at(0.25) gives
        // x = 48 + 43.2 = 91.2, so the point (91, 48).
        const double a = 2.0 * std::numbers::pi * turns;
        return QPoint(int(std::lround(48.0 + 48.0 * share * std::sin(a))),
                      int(std::lround(48.0 - 48.0 * share * std::cos(a))));
    }
    IClockController m_clock;
    int m_actions = 0;
};

TEST_F(ClockTest, theDaytimeIsTheDialHalfPlusTheAfternoon) {
    struct Case {
        double daytime;
        double angle;
        bool pm;
        double readBack;
    };
    // The day's fraction is half the angle, plus 0.5 in the afternoon: 0.5 / 2 + 0.5 = 0.75. For
    // 0.4999 the minutes are 719.86, which round to 720, noon.
    const Case cases[] = {
        {0.75, 0.5, true, 0.75},
        {0.5, 0.0, true, 0.5},
        {0.0, 0.0, false, 0.0},
        {0.25, 0.5, false, 0.25},
        // Rounded to the minute the hands stand at 12: the dial reads 12 noon, not 12 AM.
        {0.4999, 0.0, true, 0.5},
        {0.99999, 0.0, false, 0.0},
        {1.25, 0.5, false, 0.25},
    };
    // The last row leaves the clock at 0.25, the value the check after the loop expects to find
    // unchanged.
    for (const Case& c : cases) {
        m_clock.setDaytime(c.daytime);
        EXPECT_DOUBLE_EQ(m_clock.angle12(), c.angle) << c.daytime;
        EXPECT_EQ(m_clock.isPm(), c.pm) << c.daytime;
        EXPECT_DOUBLE_EQ(m_clock.getDaytime(), c.readBack) << c.daytime;
    }
    m_clock.setDaytime(std::nan(""));
    EXPECT_DOUBLE_EQ(m_clock.getDaytime(), 0.25) << "a value that is not a number changes nothing";
    EXPECT_EQ(m_actions, 0) << "setting the time from code is no user change";
}

TEST_F(ClockTest, anglesSnapToWholeMinutesAndPassingTwelveSwitchesTheHalfOnce) {
    m_clock.setAngle12(0.3337, false);
    EXPECT_DOUBLE_EQ(m_clock.angle12(), 240.0 / 720.0);

    m_clock.setDaytime(0.0);
    // The shorter way round decides: 0 to 710 is ten minutes back and passes 12, and 100 to 700
    // below is 120 minutes back, not 600 on.
    m_clock.setAngle12(710.0 / 720.0, true); // 11:50, reached backwards from 12 AM
    EXPECT_TRUE(m_clock.isPm()) << "going back past 12 leaves the first half";
    m_clock.setAngle12(10.0 / 720.0, true); // 12:10
    EXPECT_FALSE(m_clock.isPm());
    m_clock.setAngle12(100.0 / 720.0, true);
    EXPECT_FALSE(m_clock.isPm()) << "moving within the half switches nothing";
    m_clock.setAngle12(700.0 / 720.0, true);
    EXPECT_TRUE(m_clock.isPm());
}

TEST_F(ClockTest, aDragAcrossTwelveSwitchesOnceEachWayAndSendsOneActionOnRelease) {
    m_clock.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_clock));
    m_clock.setDaytime(11.0 / 24.0 + 50.0 / 1440.0); // 11:50 AM
    QTest::mousePress(&m_clock, Qt::LeftButton, Qt::NoModifier, at(0.97));
    for (double t : {0.98, 0.995, 0.005, 0.01, 0.015}) {
        // A move names no button of its own but reports the left one as held, which makes it a
        // drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(at(t)), m_clock.mapToGlobal(QPointF(at(t))), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&m_clock, &move);
    }
    EXPECT_TRUE(m_clock.isPm()) << "past 12 the morning becomes the afternoon";
    // One pixel at this radius is about 0.0037 of a turn, so the angle can't match exactly.
    EXPECT_NEAR(m_clock.angle12(), 0.015, 0.005);
    EXPECT_EQ(m_actions, 0) << "the time is sent when the hand is let go";
    for (double t : {0.005, 0.99, 0.97}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at(t)), m_clock.mapToGlobal(QPointF(at(t))), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&m_clock, &move);
    }
    QTest::mouseRelease(&m_clock, Qt::LeftButton, Qt::NoModifier, at(0.97));
    EXPECT_FALSE(m_clock.isPm()) << "back past 12 it is morning again";
    EXPECT_EQ(m_actions, 1);

    // Three o'clock with the afternoon set is 15:00.
    m_clock.setDaytime(0.5);
    QTest::mouseClick(&m_clock, Qt::LeftButton, Qt::NoModifier, at(0.25));
    EXPECT_DOUBLE_EQ(m_clock.getDaytime(), 15.0 / 24.0);
    EXPECT_EQ(m_actions, 2);
}

TEST_F(ClockTest, theLabelSwitchesTheHalfAndACornerOutsideTheDialDoesNothing) {
    m_clock.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_clock));
    m_clock.setDaytime(0.25);
    // This point lies about 65 pixels from the centre, beyond the radius of 48.
    QTest::mouseClick(&m_clock, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_DOUBLE_EQ(m_clock.getDaytime(), 0.25);
    EXPECT_EQ(m_actions, 0);

    const QRectF label = m_clock.pmRect();
    ASSERT_FALSE(label.isEmpty());
    QTest::mouseClick(&m_clock, Qt::LeftButton, Qt::NoModifier, label.center().toPoint());
    EXPECT_TRUE(m_clock.isPm());
    EXPECT_DOUBLE_EQ(m_clock.getDaytime(), 0.75) << "the label keeps the hands";
    EXPECT_EQ(m_actions, 1);
}

} // namespace
} // namespace quillotest
