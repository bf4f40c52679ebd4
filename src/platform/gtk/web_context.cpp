#include "platform/gtk/web_context.hpp"

#include <cstdio>
#include <set>
#include <string>

#include "platform/glib/content_sandbox.hpp"
#include "platform/glib/web_extension_dir.hpp"
#include "platform/gtk/download_controller.hpp"
#include "platform/gtk/gtk_web_view.hpp"
#include "platform/gtk/quirks.hpp"

namespace vorlix::platform::gtk {
namespace {

// The process's one context. Written once, on the main thread, before any
// web view exists, and only read (on the main thread) after; like the
// engine's own default context it lives as long as the process.
WebKitWebContext* g_context = nullptr;

void on_scheme_request(WebKitURISchemeRequest* request, gpointer) {
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  if (GtkWebView* owner = view ? GtkWebView::from_widget(view) : nullptr) {
    owner->handle_scheme_request(request);
    return;
  }
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no handler for this view");
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

}  // namespace

Result<void> setup_web_context() {
  if (g_context) return {};
  VORLIX_TRY(glib::probe_content_sandbox());
  // Made as webkit_web_context_get_default makes its own (no data manager
  // given, so the engine's default data and cache folders under the program
  // name, the same cookies and storage as before), plus a process per site:
  // that switch is a construct-only property, out of reach of the default
  // context.
  auto* context = WEBKIT_WEB_CONTEXT(g_object_new(
      WEBKIT_TYPE_WEB_CONTEXT, "process-swap-on-cross-site-navigation-enabled", TRUE, nullptr));
  if (!context) return fail("unable to create the web engine's context");
  // Before the first content process starts; the engine refuses to change it
  // later.
  webkit_web_context_set_sandbox_enabled(context, TRUE);
  quirks::persist_cookies(context);
  watch_downloads(context);
  // Before any view exists: the engine reads the folder when it starts a
  // content process. Without the module no frame gets the posting function,
  // so the message transport refuses every call; it never falls back to the
  // engine's own handler, which cannot say which frame posted.
  if (auto dir = glib::find_web_extension_dir()) {
    webkit_web_context_set_web_extensions_directory(context, dir->c_str());
  } else {
    std::fprintf(stderr,
                 "vorlix: the web extension %s was not found next to the executable; the "
                 "script-message transport is off\n",
                 glib::web_extension_file());
  }
  g_context = context;
  return {};
}

WebKitWebContext* web_context() { return g_context; }

void ensure_scheme_registered(WebKitWebContext* context, const char* scheme) {
  // Main-thread only, like every context call; never shrinks.
  static std::set<std::string> registered;
  if (!registered.insert(scheme).second) return;
  quirks::register_scheme_as_secure(context, scheme);
  webkit_web_context_register_uri_scheme(context, scheme, on_scheme_request, nullptr, nullptr);
}

}  // namespace vorlix::platform::gtk
