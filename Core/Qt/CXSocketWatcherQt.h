#pragma once

#include "Core/Foundation/System/CXSocketWatcher.h"

#include <memory>

namespace zelkcore {

// The network client's sockets and timer on the Qt event loop of the main thread: a socket
// notifier per watched readiness, a single-shot timer per owner, and queued calls.
class CXSocketWatcherQt : public CXSocketWatcher {
public:
    CXSocketWatcherQt();
    ~CXSocketWatcherQt() override;
    CXSocketWatcherQt(const CXSocketWatcherQt&) = delete;
    CXSocketWatcherQt& operator=(const CXSocketWatcherQt&) = delete;

    void watchSocket(int fd, int events, SocketCallback callback) override;
    void startTimer(const void* owner, long milliseconds, std::function<void()> callback) override;
    void post(std::function<void()> work) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace zelkcore
