#pragma once

#include "Core/Commands/Events/EKeyModifiers.h"
#include "Core/Commands/Events/EPointerDevice.h"
#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Foundation/Geometry/CXSize.h"

#include <cstdint>

namespace zelkcore {

// One pointer event as the core sees it: a mouse, pen or wheel event of a view, without any
// window-system type. Every field is zero in a default record.
struct CPointerEventArgs {
    // Button changes of `updateKind`: button n pressed is 2n + 1, released 2n + 2.
    enum EUpdateKind : uint32_t {
        UK_None = 0,
        UK_LeftPressed = 1,
        UK_LeftReleased = 2,
        UK_RightPressed = 3,
        UK_RightReleased = 4,
        UK_MiddlePressed = 5,
        UK_MiddleReleased = 6,
    };

    EPointerDevice device = EPD_Touch;
    // The tablet's device id for pens, 1 for the mouse.
    uint64_t pointerId = 0;
    // The sequence number the view controller gives each record, wrapping at 16 bits.
    uint16_t frame = 0;
    // Set on every record made from a platform event; tools pass over the others.
    bool primary = false;
    // A pen record that goes to the gesture recogniser instead of becoming taps from the click
    // count; copied into the tap and manipulation records.
    bool gestureSource = false;
    // In the view's own coordinates, after the view controller's input transform.
    CXPoint position;
    CXPoint windowPosition;
    // Microseconds.
    uint64_t timestamp = 0;
    // The mouse buttons held when the record was made: bit 0 left, bit 1 right, bits 2-4 the others.
    uint32_t buttons = 0;
    uint32_t updateKind = UK_None;
    // The scroll of a wheel event, zero otherwise.
    CXPoint wheelDelta;
    uint32_t modifiers = EKM_None;

    // The user's double-click interval in seconds.
    static float doubleClickInterval();
    // Two thirds of the double-click interval: a press held longer is no tap but a right tap.
    static float clickInterval();
    // How far a pointer may move and still tap, for a view whose logical size is `size` (72 points
    // times the screen's scale factor): 15 % of the width for touch, 10 % for a pen, 5 % for the
    // mouse, rounded to whole points.
    static float movementTapDelta(EPointerDevice device, const CXSize& size);
};

} // namespace zelkcore
