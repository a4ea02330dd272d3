#pragma once

namespace zelkcore {

// What the interface's font panel is doing when it hands a changed text back: the panel's own
// controls set the action while they apply it, so text edits can be titled by it. Main thread
// only.
class CXFontPanel {
public:
    enum EAction : int {
        FA_Other = 0,
        FA_AddTrait,
        FA_RemoveTrait,
        FA_Heavier,
        FA_Lighter,
        FA_SizeUp,
        FA_SizeDown,
    };

    CXFontPanel() = delete;

    // FA_Other until the interface sets an action.
    static EAction getCurrentAction() { return ms_action; }
    static void setCurrentAction(EAction action) { ms_action = action; }

private:
    static EAction ms_action;
};

} // namespace zelkcore
