#include "Tests/Shell/XKeyboard.h"

#include "Tests/Support/XWindowSearch.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <thread>

namespace quillotest {
namespace {

// Whether a popup (a shown window the window manager does not manage, such as an open menu) is on
// the screen.
bool popupShown(Display* display) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    bool shown = false;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return false;
    for (unsigned i = 0; i < count && !shown; ++i) {
        XWindowAttributes attributes;
        shown = XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
                attributes.override_redirect;
    }
    if (children)
        XFree(children);
    return shown;
}

// Gives the window the keyboard's focus. A window that had it already has taken its focus event
// long ago; one that gets it now is given a moment to take the change before the keys come.
void focus(Display* display, Window window) {
    Window focused = 0;
    int revert = 0;
    XGetInputFocus(display, &focused, &revert);
    if (focused == window)
        return;
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
}

void press(Display* display, KeySym symbol, bool down) {
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, symbol), down ? True : False, CurrentTime);
}

} // namespace

bool pressCtrlKeyInWindow(const std::string& title, char character, int timeoutMs) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const Window window = waitForShownXWindow(display, title, timeoutMs);
    if (window) {
        focus(display, window);
        press(display, XK_Control_L, true);
        press(display, XStringToKeysym(std::string(1, character).c_str()), true);
        press(display, XStringToKeysym(std::string(1, character).c_str()), false);
        press(display, XK_Control_L, false);
        XSync(display, False);
    }
    XCloseDisplay(display);
    return window != 0;
}

bool playInWindow(const std::string& title, const std::vector<InputStep>& steps, int timeoutMs) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const Window window = waitForShownXWindow(display, title, timeoutMs);
    if (window) {
        focus(display, window);
        for (const InputStep& step : steps) {
            if (step.key == "@popup" || step.key == "@nopopup") {
                const bool wanted = step.key == "@popup";
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (popupShown(display) != wanted && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
            } else if (step.key.empty() || step.key == "@rightclick") {
                XWindowAttributes attributes;
                XGetWindowAttributes(display, window, &attributes);
                int x = 0, y = 0;
                Window child = 0;
                XTranslateCoordinates(display, window, DefaultRootWindow(display), int(attributes.width * step.x),
                                      int(attributes.height * step.y), &x, &y, &child);
                XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
                const unsigned button = step.key.empty() ? 1 : 3;
                XTestFakeButtonEvent(display, button, True, CurrentTime);
                XTestFakeButtonEvent(display, button, False, CurrentTime);
            } else {
                press(display, XStringToKeysym(step.key.c_str()), step.down);
            }
            XSync(display, False);
            if (step.waitMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(step.waitMs));
        }
    }
    XCloseDisplay(display);
    return window != 0;
}

bool xWindowSize(unsigned long window, unsigned& width, unsigned& height) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XWindowAttributes attributes{};
    const bool found = XGetWindowAttributes(display, Window(window), &attributes) != 0;
    XCloseDisplay(display);
    width = found ? unsigned(attributes.width) : 0;
    height = found ? unsigned(attributes.height) : 0;
    return found;
}

bool setXKeyRepeat(bool on) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    if (on)
        XAutoRepeatOn(display);
    else
        XAutoRepeatOff(display);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

} // namespace quillotest
