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
    QObject context; // queued calls die with the watcher
    std::map<int, Watch> watches;
    QTimer timer;
    std::function<void()> timerCallback;
};

CXSocketWatcherQt::CXSocketWatcherQt() : m_impl(std::make_unique<Impl>()) {
    m_impl->timer.setSingleShot(true);
    QObject::connect(&m_impl->timer, &QTimer::timeout, &m_impl->context, [impl = m_impl.get()]() {
        auto callback = std::move(impl->timerCallback);
        impl->timerCallback = nullptr;
        if (callback)
            callback();
    });
}

CXSocketWatcherQt::~CXSocketWatcherQt() = default;

void CXSocketWatcherQt::watchSocket(int fd, int events, SocketCallback callback) {
    // The old notifiers may be the ones whose signal is being delivered: they go later.
    auto found = m_impl->watches.find(fd);
    if (found != m_impl->watches.end()) {
        for (auto* notifier : {found->second.read.release(), found->second.write.release()})
            if (notifier) {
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

void CXSocketWatcherQt::startTimer(long milliseconds, std::function<void()> callback) {
    m_impl->timer.stop();
    m_impl->timerCallback = std::move(callback);
    if (milliseconds >= 0 && m_impl->timerCallback)
        m_impl->timer.start(int(std::min<long>(milliseconds, 1L << 30)));
}

void CXSocketWatcherQt::post(std::function<void()> work) {
    QTimer::singleShot(0, &m_impl->context, std::move(work));
}

} // namespace zelkcore
