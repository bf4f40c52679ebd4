#pragma once
// The web engine's shared context: one per process, set up once.
#include <webkit2/webkit2.h>

#include "base/error.hpp"

namespace vorlix::platform::gtk {

// Makes the process's context, before the first web view: web content in the
// engine's sandbox, a content process of its own for each site, persistent
// cookies, downloads that ask where to save, and the web-process extension
// that tells which frame posted a message. The data and cache folders are the
// engine's defaults, as with webkit_web_context_get_default. Fails, saying
// what is missing, when the sandbox cannot start: web content never runs
// outside it. Main thread only.
Result<void> setup_web_context();

// The context made by setup_web_context (null before). Main thread only.
WebKitWebContext* web_context();

// URL schemes are registered on the context, not on a view: the first view
// that serves `scheme` registers it, and every request is routed to the view
// that made it. Main thread only.
void ensure_scheme_registered(WebKitWebContext* context, const char* scheme);

}  // namespace vorlix::platform::gtk
