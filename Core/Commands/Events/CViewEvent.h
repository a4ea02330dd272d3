#pragma once

#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Events/CPointerEventArgs.h"

#include <cstdint>

namespace zelkcore {

// One platform event of a view as the platform layer hands it to the view's controller: its kind
// and the core record made from it.
struct CViewEvent {
    enum EType : uint32_t {
        VE_Other = 0,
        // A button pressed or released, a drag or a move: the record's update kind and buttons tell.
        VE_Pointer,
        VE_PointerEntered,
        VE_PointerExited,
        VE_Wheel,
        // A key pressed, repeated or released, or a modifier change: the key record's kind tells.
        VE_Key,
        VE_Periodic,
    };

    EType type = VE_Other;
    CPointerEventArgs pointer;
    CKeyEventArgs key;
    // For a button event, the platform's count of quick clicks in place: 1 single, 2 double, ...
    uint32_t clickCount = 0;
};

} // namespace zelkcore
