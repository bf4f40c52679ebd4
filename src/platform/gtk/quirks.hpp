#pragma once
// Engine and toolkit workarounds, each with the reason it exists, so the rest
// of the backend reads as plain GTK and WebKitGTK.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace vorlix::platform::gtk::quirks {

// The web engine names its data and cache folders after the program name, and
// GTK fixes that name at init: it must be set first.
void set_program_name_before_init();

// The engine opens a remote inspector when WEBKIT_INSPECTOR_SERVER or
// WEBKIT_INSPECTOR_HTTP_SERVER is set, even with developer extras off, and
// an inspector sees the page and the invocation key. They are the only
// inspector variables libwebkit2gtk-4.1 reads; its helper processes inherit
// our environment, so clearing them here (never reading them) covers those.
// The engine's two variables that switch its web content sandbox off or
// loosen it are cleared with them.
void clear_inspector_environment();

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
