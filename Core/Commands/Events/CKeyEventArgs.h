#pragma once

#include "Core/Commands/Events/EKeyModifiers.h"
#include "Core/Commands/Events/EVirtualKeyCodes.h"

#include <cstdint>

namespace zelkcore {

// One key or modifier event as the core sees it.
struct CKeyEventArgs {
    enum EKind : uint32_t {
        // Only the modifier keys changed.
        K_ModifiersChanged = 0,
        K_Down = 1,
        // A key held down, repeated by the keyboard.
        K_Repeat = 2,
        K_Up = 3,
    };

    uint32_t keyCode = EVK_None;
    uint32_t kind = K_ModifiersChanged;
    uint32_t modifiers = EKM_None;

    // The live state of the keyboard, outside the event stream.
    static bool isKeyPressed(EVirtualKeyCodes keyCode);
    static uint32_t getKeyModifiers();
};

} // namespace zelkcore
