#include "Core/Commands/UIController.h"

#include <array>

namespace zelkcore {

// Named commands reach the core through the command layer's selection edits, clipboard and
// roof operations, which the core does not offer yet: no name is available or runs.

bool UIController::canExecute(const std::string&) { return false; }

bool UIController::execute(const std::string&) { return false; }

bool UIController::canExecuteInReadOnlyMode(const std::string& command) {
    static const std::array<const char*, 5> names = {"Copy", "JumpToSelection", "AddToLibrary",
                                                     "ResetSelectionAndCurrentTool", "ResetCurrentTool"};
    for (const char* name : names)
        if (command == name)
            return true;
    return false;
}

bool UIController::isToggleTextFormatEffectAllowed() const { return false; }

bool UIController::toggleTextFormatEffect(CXTextAttributes::ETextFormatEffect) { return false; }

bool UIController::forwardPasteToPointerPoint() { return false; }

bool UIController::forwardPasteToCenter() { return false; }

} // namespace zelkcore
