#pragma once
// A page's notifications (the Notification API) shown on the desktop, and the
// user's answers to pages asking for them handed to the engine. The answers
// themselves are kept in platform/glib. Main thread only.
#include "platform/toolkit/toolkit_api.hpp"

namespace vorlix::platform::toolkit {

// What a view's "show-notification" handler does: the notice goes to the
// desktop's notification service under `icon_name` (the window's themed
// icon, or null); a click on it brings the window forward and fires the
// page's `click`, its closing fires `close`. Returns TRUE (handled).
gboolean show_page_notification(WebKitWebView* view, WebKitNotification* notification,
                                const char* icon_name);

// Keeps the answer for `origin` and tells `context` (the views' own), so that
// `Notification.permission` reads it in every later document of that origin.
void remember_notification_answer(WebKitWebContext* context, WebKitSecurityOrigin* origin,
                                  bool allowed);

}  // namespace vorlix::platform::toolkit
