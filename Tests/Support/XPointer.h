#pragma once

// The pointer of the test's X display moved and pressed as a user would, through the server
// (XTest), over another program's window found by its title. The X headers stay in XPointer.cpp;
// their macros clash with the toolkit's and the test framework's names.
#include <string>
#include <vector>

namespace quillotest {

// A shown top-level window's position on the screen and its size, in pixels.
struct XWindowFrame {
    int x = 0, y = 0, width = 0, height = 0;
};

// Waits up to `timeoutMs` for a shown top-level window whose title contains `title` and raises
// it; false when none appeared or the display cannot be opened.
bool findXWindow(const std::string& title, int timeoutMs, XWindowFrame& frame);

// Moves the pointer to the screen point, presses the left button, moves it to the second point in
// `steps` even steps a few milliseconds apart and releases it there. False without a display.
bool dragXPointer(int fromX, int fromY, int toX, int toY, int steps);

// Moves the pointer to the screen point and clicks the left button there.
bool clickXPointer(int x, int y);
// The same with the right button, which opens a context menu.
bool rightClickXPointer(int x, int y);

// Moves the pointer from the first screen point to the second in `steps` even steps a few
// milliseconds apart, no button held, as a hand that carries it.
bool glideXPointer(int fromX, int fromY, int toX, int toY, int steps);

// Moves the pointer to the screen point and clicks the left button twice there, quickly enough
// for a double click.
bool doubleClickXPointer(int x, int y);

// Moves the pointer to the screen point, presses the left button, holds it for `ms` milliseconds
// without moving and releases it.
bool holdXPointer(int x, int y, int ms);

// The three parts of a press held across the event loop (a test waits between them): the pointer
// moves to the point and the left button goes down; the pointer moves in `steps` even steps, the
// button still down; the button comes up where the pointer is.
bool pressXPointer(int x, int y);
bool moveXPointer(int fromX, int fromY, int toX, int toY, int steps);
bool releaseXPointer();

// Moves the pointer to the screen point and turns the wheel `notches` steps (positive away from
// the user, negative towards), one a few milliseconds after the other, while the keys named by
// their X keysyms ("Alt_L", "Shift_L") are held.
bool wheelXPointer(int x, int y, int notches, const std::vector<std::string>& heldKeys);

// The shown popups (windows the window manager does not manage, such as open menus), in the
// server's stacking order, bottom first; empty without a display.
std::vector<XWindowFrame> shownXPopups();

} // namespace quillotest
