#include "Tests/Support/XPointer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

namespace quillotest {
namespace {

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool titleContains(Display* display, Window window, const std::string& title) {
    XTextProperty property;
    if (!XGetWMName(display, window, &property) || !property.value)
        return false;
    const std::string name(reinterpret_cast<const char*>(property.value), property.nitems);
    XFree(property.value);
    return name.find(title) != std::string::npos;
}

Window findShown(Display* display, const std::string& title) {
    Window root = 0, parent = 0, found = 0;
    Window* children = nullptr;
    unsigned count = 0;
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

void moveTo(Display* display, int x, int y) {
    XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
    XSync(display, False);
    pause(15);
}

void button(Display* display, bool down) {
    XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime);
    XSync(display, False);
    pause(30);
}

} // namespace

bool findXWindow(const std::string& title, int timeoutMs, XWindowFrame& frame) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    Window window = 0;
    while (!(window = findShown(display, title)) && std::chrono::steady_clock::now() < deadline)
        pause(100);
    if (window) {
        // Above any other program's window, so that the pointer meets it.
        XRaiseWindow(display, window);
        XSync(display, False);
        XWindowAttributes attributes;
        Window child = 0;
        XGetWindowAttributes(display, window, &attributes);
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &frame.x, &frame.y, &child);
        frame.width = attributes.width;
        frame.height = attributes.height;
    }
    XCloseDisplay(display);
    return window != 0;
}

bool dragXPointer(int fromX, int fromY, int toX, int toY, int steps) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    moveTo(display, fromX, fromY);
    button(display, true);
    const int n = steps > 0 ? steps : 1;
    for (int i = 1; i <= n; ++i)
        moveTo(display, fromX + (toX - fromX) * i / n, fromY + (toY - fromY) * i / n);
    button(display, false);
    XCloseDisplay(display);
    return true;
}

bool clickXPointer(int x, int y) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    moveTo(display, x, y);
    button(display, true);
    button(display, false);
    XCloseDisplay(display);
    return true;
}

} // namespace quillotest
