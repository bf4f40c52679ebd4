#pragma once
// The web engine's process-wide state (WebKitGTK 6.0): one web context (URL
// schemes, the web-process extension) and one network session (cookies,
// storage, cache). Set up once, before the first web view.
#include <webkit/webkit.h>

#include "base/error.hpp"

namespace vorlix::platform::gtk4 {

// Makes the context and the session. The session's data and cache folders
// are the ones the GTK 3 backend's engine uses, $XDG_DATA_HOME/<prgname> and
// $XDG_CACHE_HOME/<prgname>, with cookies in cookies.sqlite there as well
// (what survives a switch between the builds: docs/platform-webkitgtk.md). The engine always
// runs web content in its sandbox in this API; a system where the sandbox
// cannot start fails here, saying what is missing. Main thread only.
Result<void> setup_web_session();

// Null before setup_web_session. Main thread only.
WebKitWebContext* web_context();
WebKitNetworkSession* network_session();

// URL schemes are registered on the context, not on a view: the first view
// that serves `scheme` registers it, and every request is routed to the view
// that made it. Main thread only.
void ensure_scheme_registered(const char* scheme);

}  // namespace vorlix::platform::gtk4
