#pragma once

namespace quillo {

// One entry of a pull-down table of the toolbar. Kinds: 0 an item, 1 a hidden item, 2 a
// separator, 3 an item that opens a submenu holding the entries up to the next kind 4, 4 the end
// of that submenu, 5 the button's face (the first entry of every table). The action is the name
// of the window's action, empty for none; tag 502 marks an item launched from the toolbar.
struct IToolbarButtonPopUpInfo {
    int kind;
    const char* uid;
    const char* title;
    const char* imageName;
    const char* action;
    int tag;
};

} // namespace quillo
