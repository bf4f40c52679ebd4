#pragma once
// Asks the user before a page may use the camera or microphone or show
// notifications. The engine has no prompt of its own and would deny silently.
#include <string>

#include "platform/toolkit/toolkit_api.hpp"

namespace vorlix::platform::toolkit {

// What a view's "permission-request" handler does: camera, microphone and
// notification requests get a question dialog naming the asking origin, the
// one of `committed_url` (the view's last committed document: the engine's
// request names no origin, and frames of another origin may ask only when
// the top document delegates the permission; the view's URI already names a
// page still loading). A notification answer then stands for that origin
// until the program ends, kept through `context`. Every other kind keeps the
// engine's default (denied): returns FALSE for those. Main thread only.
gboolean ask_permission(WebKitWebView* view, WebKitPermissionRequest* request,
                        const std::string& committed_url, WebKitWebContext* context);

}  // namespace vorlix::platform::toolkit
