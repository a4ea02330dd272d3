#pragma once

#include "Core/Commands/Events/EPointerDevice.h"
#include "Core/Foundation/Geometry/CXPoint.h"

#include <cstdint>

namespace zelkcore {

// A recognised tap: where it was and which kind.
struct CTappingEventArgs {
    enum ETapKind : uint32_t {
        TK_Tapped = 1,
        TK_DoubleTapped = 2,
        TK_RightTapped = 3,
        // A tap of a further pointer while others are held.
        TK_SecondaryTapped = 4,
    };

    EPointerDevice device = EPD_Touch;
    CXPoint position;
    uint32_t tapKind = TK_Tapped;
    bool gestureSource = false;
};

} // namespace zelkcore
