#pragma once

// A key press sent to an X window as the server would hand it out, for tests of what listens
// there.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

namespace quillotest {

// Back once the server has handed the press out, and a little later: a watcher that reads its
// connection at most every few milliseconds then has it on its next question.
inline void sendKeyPress(xcb_connection_t* connection, xcb_window_t window, uint8_t keycode, uint16_t state,
                         uint32_t time) {
    xcb_key_press_event_t event{};
    event.response_type = XCB_KEY_PRESS;
    event.detail = keycode;
    event.time = time;
    event.event = window;
    event.state = state;
    event.same_screen = 1;
    xcb_send_event(connection, false, window, XCB_EVENT_MASK_KEY_PRESS, reinterpret_cast<const char*>(&event));
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

} // namespace quillotest
