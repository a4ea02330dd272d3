#pragma once

#include <string>

namespace quillo {

// Posts a notification through the desktop's notification service ("org.freedesktop.Notifications",
// Notify); nothing without a session bus or that service.
void postDesktopNotification(const std::string& title, const std::string& body);

} // namespace quillo
