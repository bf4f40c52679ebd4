#pragma once
// Engine and toolkit workarounds, each with the reason it exists, so the rest
// of the backend reads as plain GTK and WebKitGTK.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace vorlix::platform::gtk::quirks {

// Cookies are kept in memory only unless the cookie manager is given a
// persistent store; local storage persists without this.
void persist_cookies(WebKitWebContext* context);

// From an https page a custom scheme counts as mixed content (every fetch is
// blocked) unless it is registered as secure.
void register_scheme_as_secure(WebKitWebContext* context, const char* scheme);

// webkit_web_view_get_uri is "" shortly after web-process-terminated, so the
// URI is saved in the handler; reload falls back to loading it.
inline constexpr bool kUriLostAfterCrash = true;

}  // namespace vorlix::platform::gtk::quirks
