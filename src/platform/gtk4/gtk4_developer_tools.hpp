#pragma once
// The developers' build: the web inspector (Ctrl+Shift+I) and the pages'
// console messages on standard error, in every web view. Never in a package.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace vorlix::platform::gtk4 {

// Called once at start-up, before the first web view.
void enable_developer_tools();
bool developer_tools_enabled();

// Gives `view` the tools when they are enabled; does nothing otherwise.
void add_developer_tools(WebKitWebView* view, WebKitSettings* settings);

}  // namespace vorlix::platform::gtk4
