#pragma once

#include <cstdint>

class QKeyEvent;

namespace zelkcore {

// Maps the keys of Qt's key events to the core's virtual key codes: by the key's physical position
// from its X11 scan code, or by its Qt key where the event carries no scan code (synthetic events).
class CVirtualKeyCodesQt {
public:
    // The code of the key at that X11 key code (evdev code + 8); EVK_None for a key without one.
    static uint32_t fromScanCode(uint32_t scanCode);
    // The code of a Qt key (`Qt::Key`), keypad keys told apart by `keypad`; EVK_None when unknown.
    static uint32_t fromQtKey(int key, bool keypad);
    static uint32_t fromEvent(const QKeyEvent& event);
    // Shift, Control, Alt and Super: their presses and releases are modifier changes.
    static bool isModifierKey(uint32_t code);
};

} // namespace zelkcore
