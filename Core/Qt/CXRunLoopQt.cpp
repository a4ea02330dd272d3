/*
 * Runs posted blocks and idle observers through a private QObject, m_context, whose thread's event
 * loop drives both. Observers are called when that loop is about to block and once more as the
 * application quits. m_mutex guards their table but is not held while a handler runs.
 */
#include "Core/Qt/CXRunLoopQt.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <vector>

namespace zelkcore {

CXRunLoopQt::CXRunLoopQt() : m_context(std::make_unique<QObject>()) {
    // Both connections have m_context as receiver, so destroying it ends them and the captured
    // this is not used afterwards.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(m_context->thread()))
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, m_context.get(),
                         [this] { notifyIdleObservers(); });
    if (QCoreApplication* application = QCoreApplication::instance())
        QObject::connect(application, &QCoreApplication::aboutToQuit, m_context.get(),
                         [this] { notifyIdleObservers(); });
}

CXRunLoopQt::~CXRunLoopQt() = default;

void CXRunLoopQt::performBlock(Block block) {
    if (!block)
        return;
    // Queued calls to one object run in the order they were posted.
    QMetaObject::invokeMethod(m_context.get(), std::move(block), Qt::QueuedConnection);
}

CXRunLoop::ObserverId CXRunLoopQt::addIdleObserver(Block handler) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const ObserverId id = m_nextObserverId++;
    m_observers.emplace(id, std::make_shared<Block>(std::move(handler)));
    return id;
}

void CXRunLoopQt::removeIdleObserver(ObserverId id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_observers.erase(id);
}

void CXRunLoopQt::wakeUp() {
    // Ends a wait in progress; the observers run again before the next one.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(m_context->thread()))
        dispatcher->wakeUp();
}

size_t CXRunLoopQt::idleObserverCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_observers.size();
}

void CXRunLoopQt::notifyIdleObservers() {
    // The copy lets a handler add or remove observers without locking m_mutex twice, and its
    // shared_ptr keeps alive a handler that removes itself. One added during the pass waits for
    // the next.
    std::vector<std::pair<ObserverId, std::shared_ptr<Block>>> observers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        observers.assign(m_observers.begin(), m_observers.end());
    }
    for (const auto& [id, handler] : observers) {
        bool stillObserving = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            stillObserving = m_observers.count(id) != 0;
        }
        // A handler removed by an earlier one of this pass is not called.
        if (stillObserving && *handler)
            (*handler)();
    }
}

} // namespace zelkcore
