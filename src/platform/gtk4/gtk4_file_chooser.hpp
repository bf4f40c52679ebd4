#pragma once
// The page's file chooser on GTK 4. The engine's own dialog opens files
// only, and only one of them however the input asks: a `webkitdirectory`
// input got a chooser in which no folder can be chosen, a `multiple` one
// handed over the first file chosen. The engine does not say which kind of
// input asked, so the focused input is read first, in a script world of our
// own where the page cannot change what its properties answer.
#include <webkit/webkit.h>

namespace vorlix::platform::gtk4 {

// [main thread] The view's "run-file-chooser" handler: a modal chooser for a
// folder when the focused input has `webkitdirectory` (every file under it
// is handed over), else for one file or several (as the input's `multiple`
// says), filtered by its `accept` types. Cancel hands back no file.
gboolean on_run_file_chooser(WebKitWebView* view, WebKitFileChooserRequest* request, gpointer);

}  // namespace vorlix::platform::gtk4
