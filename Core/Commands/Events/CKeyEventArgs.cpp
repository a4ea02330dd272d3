/*
 * Answers static keyboard queries from the current CXInputState, and treats EVK_None as never
 * pressed without asking it.
 */
#include "Core/Commands/Events/CKeyEventArgs.h"

#include "Core/Foundation/System/CXInputState.h"

namespace zelkcore {

bool CKeyEventArgs::isKeyPressed(EVirtualKeyCodes keyCode) {
    return keyCode != EVK_None && CXInputState::current().isKeyPressed(keyCode);
}

uint32_t CKeyEventArgs::getKeyModifiers() { return CXInputState::current().getKeyModifiers(); }

} // namespace zelkcore
