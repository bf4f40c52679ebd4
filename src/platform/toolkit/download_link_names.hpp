#pragma once
// Keeps links whose `download` attribute holds a line break downloading.
// The engine turns the attribute into a Content-Disposition header before it
// starts the download; a CR or LF in it makes the header invalid and the click
// then does nothing at all: no download, no dialog, no word
// (platform/glib/download_names_script.hpp holds the script). Main thread only.
#include "platform/toolkit/toolkit_api.hpp"

namespace vorlix::platform::toolkit {

// [main thread] Adds, to every frame of the views using `content`, a script
// that takes line breaks out of a clicked link's `download` attribute before
// the engine reads it. It runs in a script world of its own: the page's
// globals and prototypes are untouched. The name is cleaned fully later, when
// the download asks.
void keep_download_names_usable(WebKitUserContentManager* content);

}  // namespace vorlix::platform::toolkit
