#pragma once

#include "Core/Commands/Events/CViewEvent.h"

#include <cstdint>
#include <vector>

class QEvent;
class QKeyEvent;
class QMouseEvent;
class QPointF;
class QTabletEvent;
class QTouchEvent;
class QWheelEvent;
class QWidget;

namespace zelkcore {

// Makes the core's records from Qt's input events for a view: positions in the view's points with
// y up, window positions likewise in its window, timestamps in microseconds, the buttons held and
// the modifiers (Ctrl 8, Alt 2, Meta 1, Shift 4). Click counts are the view's own and not set here.
class CViewEventQt {
public:
    static uint32_t modifiersOf(int qtModifiers);
    // Bit 0 left, 1 right, 2 middle, 3 and 4 the extra buttons.
    static uint32_t buttonsOf(int qtButtons);
    // The button's bit; 0 for a button without one.
    static uint32_t buttonBitOf(int qtButton);
    static CXPoint viewPoint(const QWidget& view, const QPointF& position);
    static CXPoint windowPoint(const QWidget& view, const QPointF& position);

    // False for an event that carries nothing for the core.
    static bool fromMouseEvent(const QWidget& view, const QMouseEvent& event, CViewEvent& out);
    static bool fromTabletEvent(const QWidget& view, const QTabletEvent& event, CViewEvent& out);
    static bool fromWheelEvent(const QWidget& view, const QWheelEvent& event, CViewEvent& out);
    // Entering (a QEnterEvent) or leaving the view.
    static bool fromCrossingEvent(const QWidget& view, const QEvent& event, CViewEvent& out);
    // False for a key without a code and for the releases of auto-repeat.
    static bool fromKeyEvent(const QKeyEvent& event, CViewEvent& out);
    // One pointer record for each touch point that was pressed, moved or released.
    static std::vector<CViewEvent> fromTouchEvent(const QWidget& view, const QTouchEvent& event);
};

} // namespace zelkcore
