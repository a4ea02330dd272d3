/*
 * Gives the tests a main loop that moves only when a test turns it, through runUntil, which
 * repeats step. Each step runs the queued work, polls the watched sockets no longer than the
 * nearest timer allows, calls their callbacks and then runs the timers that are due. Nothing is
 * locked, so calls have to come from the thread that turns the loop.
 */
#pragma once

#include "Core/Foundation/System/CXSocketWatcher.h"

#include <chrono>
#include <deque>
#include <map>
#include <poll.h>
#include <vector>

namespace quillotest {

// A main loop of poll(2) for the network client: watched sockets, a timer per owner and queued work.
class PollSocketLoop : public CXSocketWatcher {
public:
    // A descriptor has one watch: a second call replaces its events and callback.
    void watchSocket(int fd, int events, SocketCallback callback) override {
        if (events == None)
            m_sockets.erase(fd);
        else
            m_sockets[fd] = {events, std::move(callback)};
    }
    // A new call for the same owner replaces its timer; a negative time or an empty callback
    // cancels it. Zero is valid and falls due in the next step.
    void startTimer(const void* owner, long milliseconds, std::function<void()> callback) override {
        if (milliseconds < 0 || !callback) {
            m_timers.erase(owner);
            return;
        }
        m_timers[owner] = {std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds),
                           std::move(callback)};
    }
    void post(std::function<void()> work) override { m_work.push_back(std::move(work)); }

    // Runs the loop until `done` holds or `limit` has passed; false on the time limit.
    template <class Done> bool runUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            // The short wait lets `done` be asked again even if no socket stirs, for instance when
            // it watches another thread.
            step(std::chrono::milliseconds(50));
        }
        return true;
    }

    void step(std::chrono::milliseconds most) {
        while (!m_work.empty()) {
            // Taken off the queue before the call, since the work may post more; that also runs
            // before the poll.
            auto work = std::move(m_work.front());
            m_work.pop_front();
            work();
        }
        long wait = long(most.count());
        const auto now = std::chrono::steady_clock::now();
        for (const auto& [owner, timer] : m_timers) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(timer.due - now).count();
            // A timer 20 ms away cuts a wait of 50 to 20. An overdue one gives a negative rest,
            // which becomes 0, because poll takes a negative timeout as no limit.
            wait = std::max(0L, std::min(wait, long(left)));
        }
        std::vector<pollfd> fds;
        for (const auto& [fd, watch] : m_sockets)
            fds.push_back({fd, short(((watch.events & Readable) ? POLLIN : 0) | ((watch.events & Writable) ? POLLOUT : 0)), 0});
        ::poll(fds.data(), fds.size(), int(wait));
        for (const pollfd& p : fds) {
            if (!p.revents)
                continue;
            // An earlier callback of this round may have removed the watch, so it is looked up
            // again.
            auto found = m_sockets.find(p.fd);
            if (found == m_sockets.end())
                continue;
            int ready = None;
            // A hang-up or an error counts as readable, so the owner is called and can find out.
            if (p.revents & (POLLIN | POLLHUP | POLLERR))
                ready |= Readable;
            if (p.revents & (POLLOUT | POLLERR))
                ready |= Writable;
            SocketCallback callback = found->second.callback; // the call may change the watches
            callback(p.fd, ready);
        }
        // A call may arm or disarm timers: the due ones are taken first.
        std::vector<std::function<void()>> due;
        const auto after = std::chrono::steady_clock::now();
        for (auto timer = m_timers.begin(); timer != m_timers.end();)
            if (after >= timer->second.due) {
                // Erased before it is called, so a timer fires once and its callback can arm the
                // same owner again.
                due.push_back(std::move(timer->second.callback));
                timer = m_timers.erase(timer);
            } else {
                ++timer;
            }
        for (auto& call : due)
            call();
    }

private:
    struct Watch {
        int events = None;
        SocketCallback callback;
    };
    std::map<int, Watch> m_sockets;
    struct Timer {
        std::chrono::steady_clock::time_point due;
        std::function<void()> callback;
    };
    std::map<const void*, Timer> m_timers;
    std::deque<std::function<void()>> m_work;
};

} // namespace quillotest
