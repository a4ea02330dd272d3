#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

struct xcb_connection_t;

namespace zelkcore {

// Hears the quit key (Control+Q) pressed in the application's windows, on an X connection of its
// own. The toolkit handles its events on the main thread between frames only, so a frame that
// takes seconds in a software driver would keep a user who quits waiting; the frame asks this
// watcher between its parts instead and stops. A thread of its own reads the connection as events
// come, so that the presses it hears while no frame is drawn do not pile up in the server.
class CQuitKeyWatcherX {
public:
    // Connects to the display the environment names; without one it hears nothing.
    CQuitKeyWatcherX();
    ~CQuitKeyWatcherX();
    CQuitKeyWatcherX(const CQuitKeyWatcherX&) = delete;
    CQuitKeyWatcherX& operator=(const CQuitKeyWatcherX&) = delete;

    // Hears the key presses of the window and its inferiors wherever another connection of the
    // application listens to them: a window nobody listened on would stop the presses the toolkit
    // hears on its ancestors. A window they stopped listening on is given up. Walks the
    // windows again when the window changes or a while after the last walk.
    void watch(uint32_t topLevel);
    // Whether a quit key came that the toolkit has not dispatched yet, nor for a few seconds;
    // reads what arrived on the connection, at most every few milliseconds.
    bool isQuitPending();
    // The toolkit dispatched a key press of that server time: the quit keys up to it are its own.
    void keyDispatched(uint32_t time);
    // The keycodes whose unshifted symbol is `keysym` in the server's keyboard map.
    static std::vector<uint8_t> keycodesOf(xcb_connection_t* connection, uint32_t keysym);

private:
    // Reads what came on the connection; the caller holds m_lock.
    void readEvents();
    void readUntilStopped();
    bool isQuitKey(uint8_t keycode, uint16_t state) const;

    struct Seen {
        uint32_t time = 0;
        std::chrono::steady_clock::time_point at;
    };

    xcb_connection_t* m_connection = nullptr;
    std::vector<uint8_t> m_quitKeycodes;
    // Guards what the reading thread and the callers share: the quit keys seen and dispatched.
    std::mutex m_lock;
    std::vector<Seen> m_seen;
    // The server time of the last key press the toolkit dispatched.
    std::optional<uint32_t> m_dispatched;
    // Written to end the reading thread.
    int m_stop = -1;
    std::thread m_reader;
    uint32_t m_topLevel = 0;
    // The windows this connection selected key presses on at the last walk.
    std::vector<uint32_t> m_selected;
    std::chrono::steady_clock::time_point m_lastWalk;
    std::chrono::steady_clock::time_point m_lastRead;
};

} // namespace zelkcore
