#pragma once

#include <cstdint>

namespace zelkcore {

// The key codes the core compares, by the physical position of the key on a US keyboard, so that
// walking keys stay where they are whatever the layout. The platform layer maps its own keys to
// these; a key it cannot map has no code.
enum EVirtualKeyCodes : uint32_t {
    EVK_A = 0,
    EVK_S = 1,
    EVK_D = 2,
    EVK_F = 3,
    EVK_Z = 6,
    EVK_C = 8,
    EVK_Q = 12,
    EVK_W = 13,
    EVK_E = 14,
    EVK_T = 17,
    EVK_Return = 36,
    EVK_Space = 49,
    EVK_Escape = 53,
    EVK_RightCommand = 54,
    EVK_Command = 55,
    EVK_Shift = 56,
    EVK_Option = 58,
    EVK_Control = 59,
    EVK_RightShift = 60,
    EVK_RightOption = 61,
    EVK_RightControl = 62,
    EVK_KeypadMultiply = 67,
    EVK_KeypadPlus = 69,
    EVK_KeypadDivide = 75,
    EVK_KeypadMinus = 78,
    EVK_KeypadEquals = 81,
    EVK_PageUp = 116,
    EVK_PageDown = 121,
    EVK_LeftArrow = 123,
    EVK_RightArrow = 124,
    EVK_DownArrow = 125,
    EVK_UpArrow = 126,
    // What a key without a code of its own reports.
    EVK_None = 0xFFFFFFFF,
};

} // namespace zelkcore
