/*
 * Puts descriptor readiness, per-owner timeouts and deferred calls on Qt's event loop. Everything
 * is delivered with one context object inside the Impl as receiver, so destroying the watcher cuts
 * off whatever is still queued. The two notifiers of a descriptor share one callback and reach it
 * weakly; replacing a watch therefore silences notifiers that still wait for their deletion.
 * Timers are handled the other way round: each owner gets one, which is stopped and armed again
 * rather than replaced.
 */
#include "Core/Qt/CXSocketWatcherQt.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <map>

namespace zelkcore {

struct CXSocketWatcherQt::Impl {
    struct Watch {
        std::unique_ptr<QSocketNotifier> read;
        std::unique_ptr<QSocketNotifier> write;
        std::shared_ptr<SocketCallback> callback;
    };
    struct Timer {
        QTimer timer;
        std::function<void()> callback;
    };
    QObject context; // queued calls die with the watcher
    std::map<int, Watch> watches;
    // Kept once made: a timer may be the one whose signal is being delivered.
    std::map<const void*, std::unique_ptr<Timer>> timers;
};

CXSocketWatcherQt::CXSocketWatcherQt() : m_impl(std::make_unique<Impl>()) {}

CXSocketWatcherQt::~CXSocketWatcherQt() = default;

void CXSocketWatcherQt::watchSocket(int fd, int events, SocketCallback callback) {
    // The old notifiers may be the ones whose signal is being delivered: they go later.
    auto found = m_impl->watches.find(fd);
    if (found != m_impl->watches.end()) {
        for (auto* notifier : {found->second.read.release(), found->second.write.release()})
            if (notifier) {
                // Deletion waits for the event loop, so without this the old notifier could still
                // fire for a descriptor its owner has closed.
                notifier->setEnabled(false);
                notifier->deleteLater();
            }
        m_impl->watches.erase(found);
    }
    if (events == None)
        return;
    Impl::Watch& watch = m_impl->watches[fd];
    watch.callback = std::make_shared<SocketCallback>(std::move(callback));
    auto make = [&](QSocketNotifier::Type type, int ready) {
        auto notifier = std::make_unique<QSocketNotifier>(fd, type);
        std::weak_ptr<SocketCallback> weak = watch.callback;
        QObject::connect(notifier.get(), &QSocketNotifier::activated, &m_impl->context, [weak, fd, ready]() {
            // The locked pointer keeps the callback alive while it runs, even when it calls
            // watchSocket for its own descriptor and so erases the watch.
            if (auto callback = weak.lock())
                (*callback)(fd, ready);
        });
        return notifier;
    };
    if (events & Readable)
        watch.read = make(QSocketNotifier::Read, Readable);
    if (events & Writable)
        watch.write = make(QSocketNotifier::Write, Writable);
}

void CXSocketWatcherQt::startTimer(const void* owner, long milliseconds, std::function<void()> callback) {
    auto found = m_impl->timers.find(owner);
    if (found == m_impl->timers.end()) {
        if (milliseconds < 0 || !callback)
            return;
        auto made = std::make_unique<Impl::Timer>();
        made->timer.setSingleShot(true);
        QObject::connect(&made->timer, &QTimer::timeout, &m_impl->context, [timer = made.get()]() {
            // Moved out before the call, so that the callback may arm the same owner's timer again
            // without overwriting the function that is running.
            auto call = std::move(timer->callback);
            timer->callback = nullptr;
            if (call)
                call();
        });
        found = m_impl->timers.emplace(owner, std::move(made)).first;
    }
    Impl::Timer& timer = *found->second;
    timer.timer.stop();
    timer.callback = std::move(callback);
    // A negative time or an empty callback leaves the timer stopped, which is how a timeout is
    // cancelled. The cap keeps the value within int: 3,000,000,000 ms becomes 1,073,741,824, about
    // 12 days.
    if (milliseconds >= 0 && timer.callback)
        timer.timer.start(int(std::min<long>(milliseconds, 1L << 30)));
}

void CXSocketWatcherQt::post(std::function<void()> work) {
    QTimer::singleShot(0, &m_impl->context, std::move(work));
}

} // namespace zelkcore
