#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

// The client side of the system log: one datagram socket to the log daemon's socket, entries in
// the daemon's usual format (priority, time stamp, program name and process id). Where there is
// no daemon, as on build machines and in containers, a connection is tried once and then not again
// before the retry interval has passed, so that logging costs nothing more than the message.
class CXSystemLog {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit CXSystemLog(std::string socketPath, std::chrono::steady_clock::duration retryInterval = std::chrono::minutes(1),
                         Clock clock = &std::chrono::steady_clock::now);
    ~CXSystemLog();
    CXSystemLog(const CXSystemLog&) = delete;
    CXSystemLog& operator=(const CXSystemLog&) = delete;

    // Sends one entry of the user facility at notice level; false when it could not be delivered.
    bool write(std::string_view message);
    // How often a connection to the socket was tried.
    int connectionAttempts() const;

    // The process's log, at the daemon's socket.
    static CXSystemLog& shared();

private:
    bool connectLocked();
    void closeLocked();

    const std::string m_socketPath;
    const std::chrono::steady_clock::duration m_retryInterval;
    const Clock m_clock;
    mutable std::mutex m_mutex;
    int m_socket = -1;
    int m_attempts = 0;
    bool m_failedBefore = false;
    std::chrono::steady_clock::time_point m_lastFailure{};
};
