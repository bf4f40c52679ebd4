#pragma once
// Notifications on the desktop through its notification service
// (org.freedesktop.Notifications on the session bus), with the service's
// answers: a click on the notification and its closing. Main thread only.
#include <cstdint>
#include <functional>
#include <string>

namespace vorlix::platform::gtk {

struct DesktopNotice {
  std::string title;
  std::string body;
  std::string icon_name;  // an icon-theme name, the application's own
  // The desktop file the service may use for the sender's name and icon.
  std::string desktop_entry;
};

struct DesktopNoticeEvents {
  std::function<void()> on_clicked;  // the user activated it
  std::function<void()> on_closed;   // the service closed it (expired, dismissed)
};

// How long the service may take to take a notification. Nothing waits for
// it: the call is asynchronous; past this it is dropped.
inline constexpr int kNotifyTimeoutMs = 5'000;

// A notice sent (or on its way); 0 is never one.
using NoticeId = std::uint64_t;

// Sends `notice`. Returns at once; with no bus or no service the notice is
// dropped without a word and no event ever comes.
NoticeId show_desktop_notice(DesktopNotice notice, DesktopNoticeEvents events);
// Takes a notice back from the desktop; its events no longer run.
void withdraw_desktop_notice(NoticeId id);

}  // namespace vorlix::platform::gtk
