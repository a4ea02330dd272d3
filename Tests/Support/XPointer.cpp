#include "Tests/Support/XPointer.h"

#include "Tests/Support/XWindowSearch.h"

#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

namespace quillotest {
namespace {

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void moveTo(Display* display, int x, int y) {
    XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
    XSync(display, False);
    pause(15);
}

void button(Display* display, bool down, unsigned int which = 1) {
    XTestFakeButtonEvent(display, which, down ? True : False, CurrentTime);
    XSync(display, False);
    pause(30);
}

} // namespace

bool findXWindow(const std::string& title, int timeoutMs, XWindowFrame& frame) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const Window window = waitForShownXWindow(display, title, timeoutMs);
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

bool rightClickXPointer(int x, int y) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    moveTo(display, x, y);
    button(display, true, 3);
    button(display, false, 3);
    XCloseDisplay(display);
    return true;
}

bool glideXPointer(int fromX, int fromY, int toX, int toY, int steps) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    moveTo(display, fromX, fromY);
    const int n = steps > 0 ? steps : 1;
    for (int i = 1; i <= n; ++i)
        moveTo(display, fromX + (toX - fromX) * i / n, fromY + (toY - fromY) * i / n);
    XCloseDisplay(display);
    return true;
}

bool doubleClickXPointer(int x, int y) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    moveTo(display, x, y);
    for (int i = 0; i < 2; ++i) {
        button(display, true);
        button(display, false);
    }
    XCloseDisplay(display);
    return true;
}

bool holdXPointer(int x, int y, int ms) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    moveTo(display, x, y);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XSync(display, False);
    pause(ms);
    button(display, false);
    XCloseDisplay(display);
    return true;
}

bool pressXPointer(int x, int y) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    moveTo(display, x, y);
    button(display, true);
    XCloseDisplay(display);
    return true;
}

bool moveXPointer(int fromX, int fromY, int toX, int toY, int steps) { return glideXPointer(fromX, fromY, toX, toY, steps); }

bool releaseXPointer() {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    button(display, false);
    XCloseDisplay(display);
    return true;
}

bool wheelXPointer(int x, int y, int notches, const std::vector<std::string>& heldKeys) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    moveTo(display, x, y);
    std::vector<KeyCode> keys;
    for (const std::string& name : heldKeys)
        if (const KeySym symbol = XStringToKeysym(name.c_str()); symbol != NoSymbol)
            keys.push_back(XKeysymToKeycode(display, symbol));
    for (const KeyCode key : keys)
        XTestFakeKeyEvent(display, key, True, CurrentTime);
    XSync(display, False);
    pause(50);
    // Buttons 4 and 5 are the wheel turned away from and towards the user.
    const unsigned wheel = notches > 0 ? 4 : 5;
    for (int i = 0; i < (notches > 0 ? notches : -notches); ++i) {
        XTestFakeButtonEvent(display, wheel, True, CurrentTime);
        XTestFakeButtonEvent(display, wheel, False, CurrentTime);
        XSync(display, False);
        pause(60);
    }
    for (auto key = keys.rbegin(); key != keys.rend(); ++key)
        XTestFakeKeyEvent(display, *key, False, CurrentTime);
    XSync(display, False);
    pause(50);
    XCloseDisplay(display);
    return true;
}

std::vector<XWindowFrame> shownXPopups() {
    std::vector<XWindowFrame> popups;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return popups;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
                attributes.override_redirect)
                popups.push_back({attributes.x, attributes.y, attributes.width, attributes.height});
        }
        if (children)
            XFree(children);
    }
    XCloseDisplay(display);
    return popups;
}

} // namespace quillotest
