/*
 * Translates Qt's mouse, pen, wheel, crossing, key and touch events into CViewEvent records. The
 * single-event converters reset `out` first, so fields they do not set keep their defaults, and a
 * false answer leaves `out` reset, not as the caller had it. Those with an input event at a
 * position share fillCommon for position, time and modifiers, then add buttons and the kind of
 * change. Positions go from Qt's downward y axis to an upward one, measured from the bottom of the
 * view and of its window. No state is kept between calls.
 */
#include "Core/Qt/CViewEventQt.h"

#include "Core/Commands/Events/EKeyModifiers.h"
#include "Core/Qt/CVirtualKeyCodesQt.h"

#include <QCursor>
#include <QEnterEvent>
#include <QEvent>
#include <QInputDevice>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QWidget>

namespace zelkcore {

namespace {

// The number of a button bit: 0 left, 1 right, 2 middle, ...
uint32_t buttonNumber(uint32_t bit) {
    uint32_t number = 0;
    // Expects a single bit: 0x04 is shifted twice and gives 2. Both 0 and 1 give 0, so
    // updateKindOf has to sort out 0 beforehand.
    while (bit > 1) {
        bit >>= 1;
        ++number;
    }
    return number;
}

// Numbers a change by button: press is 2n + 1 and release 2n + 2. The right button, bit 0x02, has
// n = 1 and gives 3 and 4. A double click counts as a press, since Qt sends it in place of the
// second press. Moves have no button and give UK_None.
uint32_t updateKindOf(QEvent::Type type, uint32_t bit) {
    if (bit == 0)
        return CPointerEventArgs::UK_None;
    const uint32_t n = buttonNumber(bit);
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TabletPress:
        return 2 * n + 1;
    case QEvent::MouseButtonRelease:
    case QEvent::TabletRelease:
        return 2 * n + 2;
    default:
        return CPointerEventArgs::UK_None;
    }
}

void fillCommon(CPointerEventArgs& record, const QWidget& view, const QPointF& position, const QInputEvent& event) {
    record.primary = true;
    record.gestureSource = false;
    record.position = CViewEventQt::viewPoint(view, position);
    record.windowPosition = CViewEventQt::windowPoint(view, position);
    // Qt counts milliseconds, the record microseconds: 1500 becomes 1500000.
    record.timestamp = uint64_t(event.timestamp()) * 1000u;
    record.modifiers = CViewEventQt::modifiersOf(int(event.modifiers()));
}

} // namespace

// The Ctrl key becomes EKM_Command and the Meta key EKM_Control, so the names do not line up. Qt
// modifiers outside these four, such as the keypad flag, are dropped.
uint32_t CViewEventQt::modifiersOf(int qtModifiers) {
    uint32_t modifiers = EKM_None;
    if (qtModifiers & Qt::ControlModifier)
        modifiers |= EKM_Command;
    if (qtModifiers & Qt::AltModifier)
        modifiers |= EKM_Option;
    if (qtModifiers & Qt::MetaModifier)
        modifiers |= EKM_Control;
    if (qtModifiers & Qt::ShiftModifier)
        modifiers |= EKM_Shift;
    return modifiers;
}

uint32_t CViewEventQt::buttonBitOf(int qtButton) {
    switch (qtButton) {
    case Qt::LeftButton: return 0x01;
    case Qt::RightButton: return 0x02;
    case Qt::MiddleButton: return 0x04;
    case Qt::BackButton: return 0x08;
    case Qt::ForwardButton: return 0x10;
    // No button, or one beyond these five, gives 0, which updateKindOf reports as no change.
    default: return 0;
    }
}

uint32_t CViewEventQt::buttonsOf(int qtButtons) {
    uint32_t buttons = 0;
    // buttonBitOf takes one button at a time, so the mask is tested button by button: left and
    // middle held together give 0x01 | 0x04 = 0x05.
    for (const int button : {int(Qt::LeftButton), int(Qt::RightButton), int(Qt::MiddleButton), int(Qt::BackButton),
                             int(Qt::ForwardButton)})
        if (qtButtons & button)
            buttons |= buttonBitOf(button);
    return buttons;
}

// Flips y against the view's height: in a view 200 high, y = 30 becomes 170. The height is the
// current one, so convert an event while it is being handled.
CXPoint CViewEventQt::viewPoint(const QWidget& view, const QPointF& position) {
    return CXPoint(float(position.x()), float(view.height() - position.y()));
}

CXPoint CViewEventQt::windowPoint(const QWidget& view, const QPointF& position) {
    const QWidget* window = view.window();
    // Just the view's origin is mapped as whole pixels; adding the position afterwards keeps its
    // fraction. For a view at (10, 40) in a window 300 high, (5, 30) becomes (15, 70) and then
    // (15, 230).
    const QPointF inWindow = window ? QPointF(view.mapTo(window, QPoint(0, 0))) + position : position;
    const int height = window ? window->height() : view.height();
    return CXPoint(float(inWindow.x()), float(height - inWindow.y()));
}

bool CViewEventQt::fromMouseEvent(const QWidget& view, const QMouseEvent& event, CViewEvent& out) {
    out = CViewEvent();
    out.type = CViewEvent::VE_Pointer;
    CPointerEventArgs& record = out.pointer;
    record.device = EPD_Mouse;
    record.pointerId = 1;
    // A pen's events that no one took as tablet events come again as mouse events: still the pen.
    const QPointingDevice* device = event.pointingDevice();
    if (device && (device->type() == QInputDevice::DeviceType::Stylus ||
                   device->type() == QInputDevice::DeviceType::Airbrush)) {
        // The id is formed as in fromTabletEvent, so one pen keeps one pointer id whichever way
        // its events arrive.
        record.device = EPD_Pen;
        record.pointerId = uint64_t(device->systemId());
    }
    fillCommon(record, view, event.position(), event);
    record.buttons = buttonsOf(int(event.buttons()));
    record.updateKind = updateKindOf(event.type(), buttonBitOf(int(event.button())));
    return true;
}

bool CViewEventQt::fromTabletEvent(const QWidget& view, const QTabletEvent& event, CViewEvent& out) {
    out = CViewEvent();
    out.type = CViewEvent::VE_Pointer;
    CPointerEventArgs& record = out.pointer;
    record.device = EPD_Pen;
    const QPointingDevice* device = event.pointingDevice();
    // 0 stands for a pen event without a device; the mouse has 1.
    record.pointerId = device ? uint64_t(device->systemId()) : 0;
    fillCommon(record, view, event.position(), event);
    record.buttons = buttonsOf(int(event.buttons()));
    record.updateKind = updateKindOf(event.type(), buttonBitOf(int(event.button())));
    return true;
}

bool CViewEventQt::fromWheelEvent(const QWidget& view, const QWheelEvent& event, CViewEvent& out) {
    out = CViewEvent();
    out.type = CViewEvent::VE_Wheel;
    CPointerEventArgs& record = out.pointer;
    record.device = EPD_Mouse;
    record.pointerId = 1;
    fillCommon(record, view, event.position(), event);
    record.buttons = buttonsOf(int(event.buttons()));
    // Pixel deltas win when present. Otherwise the angle, in eighths of a degree, is divided by
    // 120 to count the steps of a common wheel: -240 gives -2. The two cases thus have different
    // units, and the record does not say which applies.
    if (!event.pixelDelta().isNull())
        record.wheelDelta = CXPoint(float(event.pixelDelta().x()), float(event.pixelDelta().y()));
    else
        record.wheelDelta = CXPoint(float(event.angleDelta().x()) / 120.0f, float(event.angleDelta().y()) / 120.0f);
    return true;
}

bool CViewEventQt::fromCrossingEvent(const QWidget& view, const QEvent& event, CViewEvent& out) {
    out = CViewEvent();
    CPointerEventArgs& record = out.pointer;
    record.device = EPD_Mouse;
    record.pointerId = 1;
    // Set here because the leave path does not go through fillCommon: a plain QEvent has no
    // timestamp or modifiers to read, so those keep their defaults.
    record.primary = true;
    if (event.type() == QEvent::Enter) {
        // Qt delivers QEvent::Enter as a QEnterEvent, which makes the cast valid once the type is
        // checked.
        const auto& enter = static_cast<const QEnterEvent&>(event);
        out.type = CViewEvent::VE_PointerEntered;
        fillCommon(record, view, enter.position(), enter);
        record.buttons = buttonsOf(int(enter.buttons()));
        return true;
    }
    if (event.type() == QEvent::Leave) {
        // Leaving carries no position: the pointer is where it is now.
        out.type = CViewEvent::VE_PointerExited;
        const QPointF position = view.mapFromGlobal(QCursor::pos());
        record.position = viewPoint(view, position);
        record.windowPosition = windowPoint(view, position);
        return true;
    }
    return false;
}

bool CViewEventQt::fromKeyEvent(const QKeyEvent& event, CViewEvent& out) {
    out = CViewEvent();
    const uint32_t code = CVirtualKeyCodesQt::fromEvent(event);
    // Keys without a virtual code are refused here, before the event type is looked at.
    if (code == EVK_None)
        return false;
    const bool press = event.type() == QEvent::KeyPress;
    if (!press && event.type() != QEvent::KeyRelease)
        return false;
    // Auto-repeat sends a release before each repeated press: the key is still held.
    if (!press && event.isAutoRepeat())
        return false;
    out.type = CViewEvent::VE_Key;
    out.key.keyCode = code;
    out.key.modifiers = modifiersOf(int(event.modifiers()));
    // Tested before press and release: both pressing and letting go of Shift give
    // K_ModifiersChanged, not K_Down or K_Up.
    if (CVirtualKeyCodesQt::isModifierKey(code))
        out.key.kind = CKeyEventArgs::K_ModifiersChanged;
    else if (press)
        out.key.kind = event.isAutoRepeat() ? CKeyEventArgs::K_Repeat : CKeyEventArgs::K_Down;
    else
        out.key.kind = CKeyEventArgs::K_Up;
    return true;
}

// Gives one record per point that changed, in Qt's order; the result is empty when no finger
// moved, landed or lifted.
std::vector<CViewEvent> CViewEventQt::fromTouchEvent(const QWidget& view, const QTouchEvent& event) {
    std::vector<CViewEvent> events;
    for (const QEventPoint& point : event.points()) {
        const QEventPoint::State state = point.state();
        if (state == QEventPoint::Stationary || state == QEventPoint::Unknown)
            continue;
        CViewEvent out;
        out.type = CViewEvent::VE_Pointer;
        CPointerEventArgs& record = out.pointer;
        record.device = EPD_Touch;
        // Kept apart from the mouse's pointer id 1.
        record.pointerId = uint64_t(point.id()) + 2;
        // A point's own local position is only set while the event is delivered.
        fillCommon(record, view, view.mapFromGlobal(point.globalPosition()), event);
        // A cancelled touch ends with no button held, like a lifted finger, so the receiver is not
        // left in the middle of a drag.
        const bool released = state == QEventPoint::Released || event.type() == QEvent::TouchCancel;
        // A touching point holds the first button.
        record.buttons = released ? 0 : 1;
        // A moving finger keeps button 1 with UK_None, the same shape as a mouse drag with the
        // left button.
        record.updateKind = state == QEventPoint::Pressed ? CPointerEventArgs::UK_LeftPressed
                            : released                   ? CPointerEventArgs::UK_LeftReleased
                                                         : CPointerEventArgs::UK_None;
        events.push_back(out);
    }
    return events;
}

} // namespace zelkcore
