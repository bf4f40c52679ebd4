#pragma once
// A page's notifications (the Notification API) shown on the desktop, and the
// user's answers to pages asking for them handed to the engine. The answers
// themselves are kept in platform/glib. Main thread only.
#include <webkit/webkit.h>

namespace vorlix::platform::gtk4 {

// The view's "show-notification" handler: the notice goes to the desktop's
// notification service; a click on it brings the window forward and fires
// the page's `click`, its closing fires `close`.
gboolean on_show_notification(WebKitWebView* view, WebKitNotification* notification, gpointer);

// Keeps the answer for `origin` and tells the engine, so that
// `Notification.permission` reads it in every later document of that origin.
void remember_notification_answer(WebKitSecurityOrigin* origin, bool allowed);

}  // namespace vorlix::platform::gtk4
