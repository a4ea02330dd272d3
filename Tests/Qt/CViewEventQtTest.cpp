/*
 * Checks how Qt wheel, touch, tablet and mouse events are turned into the engine's view events.
 * The events are built by hand and passed straight to the static converters, so no window is shown
 * and no event loop runs. The view matters only for its height of 50, which turns Qt's downward y
 * into the engine's upward one.
 */
#include "Core/Qt/CViewEventQt.h"

#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace quillotest {
namespace {

using namespace zelkcore;

// Sends a wheel event at the fixed point (10, 10) with a timestamp of 77 ms, so only the two
// deltas vary between calls.
bool fromWheel(const QWidget& view, QPoint pixels, QPoint angle, CViewEvent& out) {
    QWheelEvent event(QPointF(10, 10), QPointF(10, 10), pixels, angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    event.setTimestamp(77);
    return CViewEventQt::fromWheelEvent(view, event, out);
}

TEST(CViewEventQtTest, wheelDeltasArePixelsElseNotches) {
    QWidget view;
    view.resize(100, 50);
    CViewEvent event;
    // Both deltas are given and the pixels win: the angle of 120 would have been one notch. The
    // position becomes 50 - 10 = 40, and 77 ms becomes 77000 microseconds.
    ASSERT_TRUE(fromWheel(view, QPoint(3, -4), QPoint(0, 120), event));
    EXPECT_EQ(event.type, CViewEvent::VE_Wheel);
    EXPECT_FLOAT_EQ(event.pointer.wheelDelta.x, 3.0f);
    EXPECT_FLOAT_EQ(event.pointer.wheelDelta.y, -4.0f);
    EXPECT_FLOAT_EQ(event.pointer.position.y, 40.0f);
    EXPECT_EQ(event.pointer.timestamp, 77000u);
    // With no pixel delta the angle counts, at 120 units a notch: 60 gives 0.5 and -240 gives -2.
    ASSERT_TRUE(fromWheel(view, QPoint(), QPoint(60, -240), event));
    EXPECT_FLOAT_EQ(event.pointer.wheelDelta.x, 0.5f);
    EXPECT_FLOAT_EQ(event.pointer.wheelDelta.y, -2.0f);
}

TEST(CViewEventQtTest, touchPointsBecomeTouchPointersThatHoldWhileTouching) {
    QWidget view;
    view.resize(100, 50);
    QPointingDevice screen("touch", 42, QInputDevice::DeviceType::TouchScreen, QPointingDevice::PointerType::Finger,
                           QInputDevice::Capability::Position, 10, 0);
    QEventPoint pressed(3, QEventPoint::Pressed, QPointF(10, 10), QPointF(10, 10));
    QEventPoint held(4, QEventPoint::Stationary, QPointF(20, 10), QPointF(20, 10));
    QEventPoint lifted(5, QEventPoint::Released, QPointF(30, 10), QPointF(30, 10));
    const QTouchEvent touch(QEvent::TouchUpdate, &screen, Qt::NoModifier, {pressed, held, lifted});
    const std::vector<CViewEvent> events = CViewEventQt::fromTouchEvent(view, touch);
    // Three points go in and two events come out, as the stationary one has nothing to report. The
    // order of the points is kept.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].pointer.device, EPD_Touch);
    EXPECT_EQ(events[0].pointer.updateKind, uint32_t(CPointerEventArgs::UK_LeftPressed));
    EXPECT_EQ(events[0].pointer.buttons, 1u);
    EXPECT_FLOAT_EQ(events[0].pointer.position.y, 40.0f);
    EXPECT_EQ(events[1].pointer.updateKind, uint32_t(CPointerEventArgs::UK_LeftReleased));
    EXPECT_EQ(events[1].pointer.buttons, 0u);
    // Each touch point has an id of its own, and none may be 1, the id that the mouse uses.
    EXPECT_NE(events[0].pointer.pointerId, events[1].pointer.pointerId);
    EXPECT_NE(events[0].pointer.pointerId, 1u);
}

TEST(CViewEventQtTest, aPenIsAPenThatIsNoGestureSource) {
    QWidget view;
    view.resize(100, 50);
    QPointingDevice pen("pen", 9, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
                        QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3);
    QTabletEvent press(QEvent::TabletPress, &pen, QPointF(10, 20), QPointF(10, 20), 0.5, 0, 0, 0, 0, 0,
                       Qt::NoModifier, Qt::LeftButton, Qt::LeftButton);
    CViewEvent event;
    ASSERT_TRUE(CViewEventQt::fromTabletEvent(view, press, event));
    EXPECT_EQ(event.pointer.device, EPD_Pen);
    // The id is the one the pointing device was created with. The y position becomes 50 - 20 = 30.
    EXPECT_EQ(event.pointer.pointerId, 9u);
    EXPECT_FALSE(event.pointer.gestureSource);
    EXPECT_EQ(event.pointer.updateKind, uint32_t(CPointerEventArgs::UK_LeftPressed));
    EXPECT_FLOAT_EQ(event.pointer.position.y, 30.0f);
    // The same press come again as a mouse event, since no one took it as a tablet event.
    const QMouseEvent mouse(QEvent::MouseButtonPress, QPointF(10, 20), QPointF(10, 20), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier, &pen);
    // The pen is recognised by the event's pointing device, not by its class, so both forms of the
    // press belong to the same pointer.
    ASSERT_TRUE(CViewEventQt::fromMouseEvent(view, mouse, event));
    EXPECT_EQ(event.pointer.device, EPD_Pen);
    EXPECT_EQ(event.pointer.pointerId, 9u);
}

TEST(CViewEventQtTest, buttonsMapToTheirBits) {
    // Left is bit 0x01 and middle 0x04, which makes 0x05. Right, back and forward add 0x02, 0x08
    // and 0x10, which makes 0x1A. A button without a bit gives 0.
    EXPECT_EQ(CViewEventQt::buttonsOf(int(Qt::LeftButton | Qt::MiddleButton)), 0x05u);
    EXPECT_EQ(CViewEventQt::buttonsOf(int(Qt::RightButton | Qt::BackButton | Qt::ForwardButton)), 0x1Au);
    EXPECT_EQ(CViewEventQt::buttonBitOf(int(Qt::TaskButton)), 0u);
}

} // namespace
} // namespace quillotest
