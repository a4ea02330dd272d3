#pragma once

// Finding another program's top-level window on the test's X display by its title. Only for the
// sources that speak to the X server themselves: the X headers' macros clash with the toolkit's
// and the test framework's names, so no other test includes this.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <string>
#include <thread>

namespace quillotest {

inline bool xWindowTitleContains(Display* display, Window window, const std::string& title) {
    XTextProperty property;
    if (!XGetWMName(display, window, &property) || !property.value)
        return false;
    const std::string name(reinterpret_cast<const char*>(property.value), property.nitems);
    XFree(property.value);
    return name.find(title) != std::string::npos;
}

// A shown top-level window whose title contains `title`, or 0.
inline Window findShownXWindow(Display* display, const std::string& title) {
    Window root = 0, parent = 0, found = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            xWindowTitleContains(display, children[i], title))
            found = children[i];
    }
    if (children)
        XFree(children);
    return found;
}

// Waits up to `timeoutMs` for such a window; 0 when none appeared.
inline Window waitForShownXWindow(Display* display, const std::string& title, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    Window window = 0;
    while (!(window = findShownXWindow(display, title)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return window;
}

} // namespace quillotest
