#pragma once
// Keeps links whose `download` attribute holds a line break downloading on
// GTK 4 (platform/glib/download_names_script.hpp says why). Main thread only.
#include <webkit/webkit.h>

namespace vorlix::platform::gtk4 {

// [main thread] Adds, to every frame of the views using `content`, the script
// that takes line breaks out of a clicked link's `download` attribute before
// the engine reads it, in a script world of its own.
void keep_download_names_usable(WebKitUserContentManager* content);

}  // namespace vorlix::platform::gtk4
