#pragma once
// The page's file chooser. The engine's own dialog can only open files: a
// `webkitdirectory` input, which asks for a folder, got a file chooser in
// which no folder can be chosen. The engine does not say which kind of input
// asked, so the focused input is read first, in a script world of our own
// where the page cannot change what its properties answer.
#include <webkit2/webkit2.h>

namespace vorlix::platform::gtk {

// The view's "run-file-chooser" handler: a modal chooser for a folder when
// the focused input has `webkitdirectory`, else for one file or several (as
// the input's `multiple` says), filtered by its `accept` types. Cancel hands
// back no file.
gboolean on_run_file_chooser(WebKitWebView* view, WebKitFileChooserRequest* request, gpointer);

}  // namespace vorlix::platform::gtk
