#pragma once
// The web engine's shared context: one per process, set up once.
#include <webkit2/webkit2.h>

namespace vorlix::platform::gtk {

// Persistent cookies, downloads that ask where to save, and the web-process
// extension that tells which frame posted a message, and no other
// process-wide change.
void setup_web_context(WebKitWebContext* context);

// URL schemes are registered on the context, not on a view: the first view
// that serves `scheme` registers it, and every request is routed to the view
// that made it. Main thread only.
void ensure_scheme_registered(WebKitWebContext* context, const char* scheme);

}  // namespace vorlix::platform::gtk
