#include "Core/Foundation/System/CXEventCenter.h"

#include "Core/Foundation/System/event_center.h"

#include <atomic>

namespace zelkcore {

namespace {

// Constant-initialised and trivially destroyed, so it can still be read by destructors of other
// static objects that run after the centre itself is gone.
std::atomic<bool> g_centerAlive{false};

class ProcessCenter {
public:
    ProcessCenter() { g_centerAlive.store(true); }
    ~ProcessCenter() {
        m_center.clear();
        g_centerAlive.store(false);
    }
    CX::event_center& center() { return m_center; }

private:
    CX::event_center m_center;
};

// Made on first use, so that observers registered while other static objects are built find it.
CX::event_center* processCenter() {
    static ProcessCenter instance;
    return g_centerAlive.load() ? &instance.center() : nullptr;
}

} // namespace

void CXEventCenter::addObserver(const void* observer, std::function<void()> callback, const std::string& name,
                                const void* sender) {
    if (!callback)
        return;
    if (CX::event_center* center = processCenter()) {
        center->addObserver(
            observer, [callback = std::move(callback)](const std::string&, const void*, std::shared_ptr<void>) { callback(); },
            name, sender);
    }
}

void CXEventCenter::removeObserver(const void* observer) {
    if (CX::event_center* center = processCenter())
        center->removeObserver(observer);
}

void CXEventCenter::postNotification(const std::string& name) { postNotification(name, nullptr); }

void CXEventCenter::postNotification(const std::string& name, const void* sender) {
    if (CX::event_center* center = processCenter())
        center->postNotification(name, sender, nullptr);
}

void CXEventCenter::addUserInfoObserver(const void* observer, std::function<void(const UserInfo&)> callback,
                                        const std::string& name, const void* sender) {
    if (!callback)
        return;
    if (CX::event_center* center = processCenter()) {
        center->addObserver(
            observer,
            [callback = std::move(callback)](const std::string&, const void*, std::shared_ptr<void> data) {
                static const UserInfo empty;
                callback(data ? *static_cast<const UserInfo*>(data.get()) : empty);
            },
            name, sender);
    }
}

void CXEventCenter::postNotification(const std::string& name, const void* sender, const UserInfo& userInfo) {
    if (CX::event_center* center = processCenter())
        center->postNotification(name, sender, std::make_shared<UserInfo>(userInfo));
}

} // namespace zelkcore
