/*
 * Answers, from the keys and modifiers held at the moment of the call, which way walking should
 * move or tilt the view. Nothing is kept between calls, so the queries are independent and
 * opposite ones can both be true, as when W and S are held together.
 */
#include "Core/View3D/CView3DKeyboardHandler.h"

#include "Core/Commands/Events/CKeyEventArgs.h"

namespace zelkcore {

namespace {

bool held(EVirtualKeyCodes key) { return CKeyEventArgs::isKeyPressed(key); }
bool option() { return (CKeyEventArgs::getKeyModifiers() & EKM_Option) != 0; }
bool command() { return (CKeyEventArgs::getKeyModifiers() & EKM_Command) != 0; }
// A letter key counts only without Command, which makes it a menu shortcut.
bool letter(EVirtualKeyCodes key) { return held(key) && !command(); }

} // namespace

bool CView3DKeyboardHandler::isMovingForward() {
    return letter(EVK_W) || (held(EVK_UpArrow) && !option() && !command());
}

bool CView3DKeyboardHandler::isMovingBackward() {
    return letter(EVK_S) || (held(EVK_DownArrow) && !option() && !command());
}

// Option decides what the left arrow means: with it the arrow sidesteps here, without it
// isTurningLeft takes the key, so one press never does both.
bool CView3DKeyboardHandler::isMovingLeft() { return letter(EVK_A) || (held(EVK_LeftArrow) && option() && !command()); }

bool CView3DKeyboardHandler::isMovingRight() {
    return letter(EVK_D) || (held(EVK_RightArrow) && option() && !command());
}

bool CView3DKeyboardHandler::isMovingUp() { return letter(EVK_E) || (held(EVK_UpArrow) && option() && !command()); }

bool CView3DKeyboardHandler::isMovingDown() { return letter(EVK_C) || (held(EVK_DownArrow) && option() && !command()); }

bool CView3DKeyboardHandler::isTurningUp() { return letter(EVK_Q) || (held(EVK_UpArrow) && command() && !option()); }

bool CView3DKeyboardHandler::isTurningDown() {
    return letter(EVK_Z) || (held(EVK_DownArrow) && command() && !option());
}

bool CView3DKeyboardHandler::isTurningLeft() { return held(EVK_LeftArrow) && !option(); }

bool CView3DKeyboardHandler::isTurningRight() { return held(EVK_RightArrow) && !option(); }

// A true answer does not promise a movement: Command with S answers true here, while
// isMovingBackward answers false.
bool CView3DKeyboardHandler::isAnyActionKeyPressed() {
    for (EVirtualKeyCodes key : {EVK_W, EVK_S, EVK_A, EVK_D, EVK_E, EVK_C, EVK_Q, EVK_Z, EVK_UpArrow, EVK_DownArrow,
                                 EVK_LeftArrow, EVK_RightArrow})
        if (held(key))
            return true;
    return false;
}

} // namespace zelkcore
