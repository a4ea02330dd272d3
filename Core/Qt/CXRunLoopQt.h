#pragma once

#include "Core/Foundation/System/CXRunLoop.h"

#include <map>
#include <memory>
#include <mutex>

class QObject;

namespace zelkcore {

// The toolkit's main loop as the core's run loop: blocks are queued to the loop's thread, and the
// idle observers run whenever the loop is about to wait for events, and once more when the
// application quits. Made on the main thread once the application object exists; installed with
// `CXRunLoop::setMain` by the application and the Qt tests.
class CXRunLoopQt : public CXRunLoop {
public:
    CXRunLoopQt();
    CXRunLoopQt(const CXRunLoopQt&) = delete;
    CXRunLoopQt& operator=(const CXRunLoopQt&) = delete;
    ~CXRunLoopQt() override;

    void performBlock(Block block) override;
    ObserverId addIdleObserver(Block handler) override;
    void removeIdleObserver(ObserverId id) override;
    void wakeUp() override;

    size_t idleObserverCount() const;

private:
    void notifyIdleObservers();

    // Lives on the loop's thread: queued blocks are delivered to it, and die with it.
    std::unique_ptr<QObject> m_context;
    mutable std::mutex m_mutex;
    // Shared so that a handler stays alive while it runs, even when it removes itself.
    std::map<ObserverId, std::shared_ptr<Block>> m_observers;
    ObserverId m_nextObserverId = 1;
};

} // namespace zelkcore
