#include "Core/Tools2D/CInputHandlerView2DEditArcWallBase.h"

#include "Core/Commands/CKeyEventArgs.h"
#include "Core/Commands/EVirtualKeyCodes.h"

namespace zelkcore {

bool CInputHandlerView2DEditArcWallBase::keyUp(const CKeyEventArgs& args) {
    if (isActive() && args.keyCode == EVK_Escape && (args.modifiers & 0x0F) == 0) {
        discardEditing();
        return true;
    }
    return isActive() && args.keyCode != EVK_Space;
}

} // namespace zelkcore
