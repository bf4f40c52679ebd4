#pragma once
// The developers' build: the web inspector ("Inspect Element" in the page's
// context menu, Ctrl+Shift+I) and the page's console messages on standard
// error. Never in the shipped build, which does not turn it on.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace vorlix::platform::gtk {

// Turns the tools on for every web view created after it. Called once, at
// start, before any view exists and before other threads run.
void enable_developer_tools();
bool developer_tools_enabled();

// Puts the tools into a new view's settings, and its shortcut on `toplevel`
// (the window the view goes into). Does nothing unless enabled.
void add_developer_tools(WebKitWebView* view, WebKitSettings* settings, GtkWidget* toplevel);

}  // namespace vorlix::platform::gtk
