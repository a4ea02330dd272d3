/*
 * Turns a key event into a virtual key code by one of two routes. fromEvent picks the route: a
 * nonzero native scan code is looked up by position in kScanCodes, and otherwise the Qt key goes
 * through the letter and digit arrays and a switch. A key remapped on one route needs the same
 * change on the other, or events with and without a scan code would give different codes for it.
 */
#include "Core/Qt/CVirtualKeyCodesQt.h"

#include "Core/Commands/Events/EVirtualKeyCodes.h"

#include <QKeyEvent>

#include <array>
#include <utility>

namespace zelkcore {

namespace {

// X11 key codes of a US keyboard and the virtual key code of the key in that place. Ctrl is the
// command key, Alt the option key and Super the control key.
constexpr std::pair<uint32_t, uint32_t> kScanCodes[] = {
    {9, EVK_Escape},      {10, 18},  {11, 19}, {12, 20}, {13, 21}, {14, 23}, {15, 22}, {16, 26}, {17, 28},
    {18, 25},             {19, 29},  {20, 27}, {21, 24}, {22, 51}, {23, 48},
    {24, EVK_Q},          {25, EVK_W}, {26, EVK_E}, {27, 15}, {28, EVK_T}, {29, 16}, {30, 32}, {31, 34},
    {32, 31},             {33, 35},  {34, 33}, {35, 30}, {36, EVK_Return}, {37, EVK_Command},
    {38, EVK_A},          {39, EVK_S}, {40, EVK_D}, {41, EVK_F}, {42, 5}, {43, 4}, {44, 38}, {45, 40},
    {46, 37},             {47, 41},  {48, 39}, {49, 50}, {50, EVK_Shift}, {51, 42},
    {52, EVK_Z},          {53, 7},   {54, EVK_C}, {55, 9}, {56, 11}, {57, 45}, {58, 46}, {59, 43}, {60, 47},
    {61, 44},             {62, EVK_RightShift}, {63, EVK_KeypadMultiply}, {64, EVK_Option}, {65, EVK_Space},
    {82, EVK_KeypadMinus}, {86, EVK_KeypadPlus}, {105, EVK_RightCommand}, {106, EVK_KeypadDivide},
    {108, EVK_RightOption}, {110, 115}, {111, EVK_UpArrow}, {112, EVK_PageUp}, {113, EVK_LeftArrow},
    {114, EVK_RightArrow}, {115, 119}, {116, EVK_DownArrow}, {117, EVK_PageDown}, {119, 117},
    {125, EVK_KeypadEquals}, {133, EVK_Control}, {134, EVK_RightControl},
};

// Letters A to Z.
constexpr std::array<uint32_t, 26> kLetters = {EVK_A, 11, EVK_C, EVK_D, EVK_E, EVK_F, 5,  4,     34, 38, 40, 37, 46,
                                               45,    31, 35,    EVK_Q, 15,    EVK_S, EVK_T, 32, 9, EVK_W, 7, 16, EVK_Z};
// Digits 0 to 9.
constexpr std::array<uint32_t, 10> kDigits = {29, 18, 19, 20, 21, 23, 22, 26, 28, 25};

} // namespace

uint32_t CVirtualKeyCodesQt::fromScanCode(uint32_t scanCode) {
    // An X11 code occurs at most once in the table, so the order of its entries does not matter.
    for (const auto& [scan, code] : kScanCodes)
        if (scan == scanCode)
            return code;
    return EVK_None;
}

uint32_t CVirtualKeyCodesQt::fromQtKey(int key, bool keypad) {
    // Qt numbers A to Z without gaps, so the difference is the array index: Key_B gives index 1
    // and code 11, as scan code 56 does.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return kLetters[size_t(key - Qt::Key_A)];
    // Keypad digits skip this array, match no case below and end as EVK_None.
    if (key >= Qt::Key_0 && key <= Qt::Key_9 && !keypad)
        return kDigits[size_t(key - Qt::Key_0)];
    switch (key) {
    case Qt::Key_Escape: return EVK_Escape;
    case Qt::Key_Space: return EVK_Space;
    case Qt::Key_Return:
    case Qt::Key_Enter: return EVK_Return;
    case Qt::Key_Tab: return 48;
    case Qt::Key_Backspace: return 51;
    case Qt::Key_Delete: return 117;
    case Qt::Key_Home: return 115;
    case Qt::Key_End: return 119;
    case Qt::Key_PageUp: return EVK_PageUp;
    case Qt::Key_PageDown: return EVK_PageDown;
    case Qt::Key_Left: return EVK_LeftArrow;
    case Qt::Key_Right: return EVK_RightArrow;
    case Qt::Key_Down: return EVK_DownArrow;
    case Qt::Key_Up: return EVK_UpArrow;
    case Qt::Key_Control: return EVK_Command;
    case Qt::Key_Alt: return EVK_Option;
    case Qt::Key_AltGr: return EVK_RightOption;
    case Qt::Key_Meta: return EVK_Control;
    // The Qt key does not tell left from right, so either Shift gives EVK_Shift here, while scan
    // code 62 gives EVK_RightShift.
    case Qt::Key_Shift: return EVK_Shift;
    case Qt::Key_Asterisk: return keypad ? uint32_t(EVK_KeypadMultiply) : uint32_t(EVK_None);
    case Qt::Key_Plus: return keypad ? uint32_t(EVK_KeypadPlus) : uint32_t(EVK_None);
    // Off the keypad, slash, minus and equals get the same codes as scan codes 61, 20 and 21.
    case Qt::Key_Slash: return keypad ? uint32_t(EVK_KeypadDivide) : 44u;
    case Qt::Key_Minus: return keypad ? uint32_t(EVK_KeypadMinus) : 27u;
    case Qt::Key_Equal: return keypad ? uint32_t(EVK_KeypadEquals) : 24u;
    default: return EVK_None;
    }
}

uint32_t CVirtualKeyCodesQt::fromEvent(const QKeyEvent& event) {
    // A scan code missing from the table gives EVK_None, with no second try by Qt key. With a
    // layout that types A at scan code 24, the result is still EVK_Q.
    if (event.nativeScanCode() != 0)
        return fromScanCode(event.nativeScanCode());
    return fromQtKey(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
}

bool CVirtualKeyCodesQt::isModifierKey(uint32_t code) {
    return code == EVK_Command || code == EVK_RightCommand || code == EVK_Shift || code == EVK_RightShift ||
           code == EVK_Option || code == EVK_RightOption || code == EVK_Control || code == EVK_RightControl;
}

} // namespace zelkcore
