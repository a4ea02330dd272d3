#pragma once

#include <cstdint>

namespace zelkcore {

// The cursors the core names; the platform layer maps each to a cursor of its own. Values without
// a name here are the application's cursor images (resize, zoom, creation and 3D navigation
// cursors, up to 50).
enum ECursorType : uint32_t {
    ECT_None = 0,
    ECT_Arrow = 1,
    ECT_Crosshair = 2,
    ECT_PointingHand = 3,
    ECT_OpenHand = 4,
    ECT_ClosedHand = 5,
    ECT_OperationNotAllowed = 6,
    ECT_DragCopy = 7,
    ECT_ResizeHorizontal = 8,
    ECT_ResizeVertical = 9,
    ECT_Resize13 = 10,
    ECT_Resize24 = 11,
    ECT_ResizeAny = 12,
    ECT_Rotate2D = 13,
    ECT_Last = 50,
};

} // namespace zelkcore
