#pragma once
// One desktop notification through org.freedesktop.Notifications on the
// session bus. Fire and forget: everything runs asynchronously on the
// default main context, and with no bus or no notification service the
// notification is silently not shown; nothing ever waits for an answer.
#include <string>

namespace vorlix::platform::gtk {

// How long the service may take to answer before the call is dropped.
inline constexpr int kNotifyTimeoutMs = 5'000;

// Main thread. `icon` is an icon-theme name or empty.
void send_desktop_notification(const std::string& summary, const std::string& body,
                               const std::string& icon);

}  // namespace vorlix::platform::gtk
