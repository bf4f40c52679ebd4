#pragma once
// Every download of the network session, from any page or frame, on GTK 4:
// the save dialog that asks where it goes, its row in the strip of its
// window, its end (done, failed, cancelled), and quitting while one runs.
// Main thread only.
#include <webkit/webkit.h>

#include <cstddef>
#include <functional>

namespace vorlix::platform::gtk4 {

// [main thread] Takes over the session's downloads (WebKitGTK 6.0 starts
// them on the network session, not the context). Called once, before any
// view exists.
void watch_downloads(WebKitNetworkSession* session);

// [main thread] Downloads waiting for their save dialog or transferring.
std::size_t running_downloads();

// [main thread] Nothing running: returns false and the caller quits now. Otherwise asks
// "A download is still running: quit anyway?" and returns true; `quit` runs
// later, only on a yes, once the downloads are cancelled and their partial
// files removed. Asking again while the question shows brings it forward.
bool hold_quit_for_downloads(std::function<void()> quit);

// [main thread] Cancels every running download and removes what it wrote so far; for the
// way out of the program, where nothing should be left half written.
void cancel_running_downloads();

}  // namespace vorlix::platform::gtk4
