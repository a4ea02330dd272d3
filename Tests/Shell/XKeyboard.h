#pragma once

// Typing into another program's window on the test's X display, as a user would: the window is
// found by its title, given the focus, and the keys go through the server (XTest). The X headers
// stay in XKeyboard.cpp; their macros clash with the toolkit's and the test framework's names.
#include <string>
#include <vector>

namespace quillotest {

// Waits up to `timeoutMs` for a shown top-level window whose title contains `title`, focuses it
// and presses Ctrl with the key of `character` (a lower-case letter). False when no such window
// appeared or the display cannot be opened.
bool pressCtrlKeyInWindow(const std::string& title, char character, int timeoutMs);

// One step of a user's input: a key (by its X keysym name, "w", "Left", "Alt_L") going down or
// up; for an empty key, a press and release of the left button at a fraction of the window's
// width and height ("@rightclick": of the right button there); "@popup" and "@nopopup" wait (up to 20 s) until a popup such as an open menu
// is shown or gone. Then a pause of `waitMs`.
struct InputStep {
    std::string key;
    bool down = true;
    int waitMs = 0;
    float x = 0.5f;
    float y = 0.5f;
};

// Waits for the window as `pressCtrlKeyInWindow` does, focuses it and plays the steps through the
// server. False when no such window appeared.
bool playInWindow(const std::string& title, const std::vector<InputStep>& steps, int timeoutMs);

// The size of an X window as the server has it, such as a render window the toolkit does not know.
// False when the display cannot be opened or the window does not exist.
bool xWindowSize(unsigned long window, unsigned& width, unsigned& height);

// Switches the server's key repeat for every key on or off: a held key then repeats, or stays one
// press until it comes up. False when the display cannot be opened.
bool setXKeyRepeat(bool on);

} // namespace quillotest
