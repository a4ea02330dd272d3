#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace zelkcore {

// The process-wide notification centre. Callbacks run on the posting thread, outside any lock, so
// they may add and remove observers themselves. Observers must be removed before they die. Once
// the program has begun to exit, every call does nothing.
class CXEventCenter {
public:
    CXEventCenter() = delete;

    // Only posts from `sender` reach the callback when a sender is given.
    static void addObserver(const void* observer, std::function<void()> callback, const std::string& name,
                            const void* sender = nullptr);
    static void removeObserver(const void* observer);
    static void postNotification(const std::string& name);
    static void postNotification(const std::string& name, const void* sender);

    // Notifications that carry user information: text keys to text values.
    using UserInfo = std::map<std::string, std::string>;
    static void addUserInfoObserver(const void* observer, std::function<void(const UserInfo&)> callback,
                                    const std::string& name, const void* sender = nullptr);
    // Observers registered without user information are called too.
    static void postNotification(const std::string& name, const void* sender, const UserInfo& userInfo);
};

} // namespace zelkcore
