#pragma once

// Typing into another program's window on the test's X display, as a user would: the window is
// found by its title, given the focus, and the keys go through the server (XTest). The X headers
// stay in XKeyboard.cpp; their macros clash with the toolkit's and the test framework's names.
#include <string>

namespace quillotest {

// Waits up to `timeoutMs` for a shown top-level window whose title contains `title`, focuses it
// and presses Ctrl with the key of `character` (a lower-case letter). False when no such window
// appeared or the display cannot be opened.
bool pressCtrlKeyInWindow(const std::string& title, char character, int timeoutMs);

} // namespace quillotest
