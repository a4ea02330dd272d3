#include "Tests/Shell/XKeyboard.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <thread>

namespace quillotest {
namespace {

bool titleContains(Display* display, Window window, const std::string& title) {
    XTextProperty property;
    if (!XGetWMName(display, window, &property) || !property.value)
        return false;
    const std::string name(reinterpret_cast<const char*>(property.value), property.nitems);
    XFree(property.value);
    return name.find(title) != std::string::npos;
}

Window findShownWindow(Display* display, const std::string& title) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            titleContains(display, children[i], title))
            found = children[i];
    }
    if (children)
        XFree(children);
    return found;
}

void press(Display* display, KeySym symbol, bool down) {
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, symbol), down ? True : False, CurrentTime);
}

} // namespace

bool pressCtrlKeyInWindow(const std::string& title, char character, int timeoutMs) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    Window window = 0;
    while (!(window = findShownWindow(display, title)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (window) {
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        XSync(display, False);
        // The program takes the focus change before the keys.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        press(display, XK_Control_L, true);
        press(display, XStringToKeysym(std::string(1, character).c_str()), true);
        press(display, XStringToKeysym(std::string(1, character).c_str()), false);
        press(display, XK_Control_L, false);
        XSync(display, False);
    }
    XCloseDisplay(display);
    return window != 0;
}

} // namespace quillotest
