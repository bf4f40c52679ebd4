#pragma once
// Asks the user before a page may use the camera or microphone or show
// notifications. The engine has no prompt of its own and would deny silently.
#include <webkit/webkit.h>

namespace vorlix::platform::gtk4 {

// The view's "permission-request" handler: camera, microphone and
// notification requests get a question dialog naming the asking origin (a
// notification answer then stands for that origin until the program ends);
// every other kind keeps the engine's default (denied).
gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer);

}  // namespace vorlix::platform::gtk4
