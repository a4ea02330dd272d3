#pragma once

#include <functional>

// The main loop's sockets and timers as a network client needs them: tell which descriptors to
// watch for which readiness, arm a timer for each client, and queue work to run on the loop after
// the current call returns. The application gives a Qt loop; tests give a poll loop.
class CXSocketWatcher {
public:
    enum Events { None = 0, Readable = 1, Writable = 2 };
    using SocketCallback = std::function<void(int fd, int events)>;

    virtual ~CXSocketWatcher() = default;
    // Watches `fd` for `events` (replacing an earlier watch of it); None stops watching it.
    virtual void watchSocket(int fd, int events, SocketCallback callback) = 0;
    // Calls `callback` once after `milliseconds`, replacing the timer `owner` armed before; a
    // negative time disarms it. Each owner (a client's own address) has a timer of its own, so
    // clients that run at once never replace each other's.
    virtual void startTimer(const void* owner, long milliseconds, std::function<void()> callback) = 0;
    // Runs `work` on the loop later, never inside the caller.
    virtual void post(std::function<void()> work) = 0;

    // The watcher of the main loop, set once by the application (or a test) before any request.
    static CXSocketWatcher*& main() {
        static CXSocketWatcher* watcher = nullptr;
        return watcher;
    }
};
