#include "platform/gtk/web_context.hpp"

#include <cstdio>
#include <set>
#include <string>

#include "platform/gtk/download_controller.hpp"
#include "platform/gtk/gtk_web_view.hpp"
#include "platform/gtk/quirks.hpp"
#include "platform/gtk/web_extension_dir.hpp"

namespace vorlix::platform::gtk {
namespace {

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

void setup_web_context(WebKitWebContext* context) {
  quirks::persist_cookies(context);
  watch_downloads(context);
  // Before any view exists: the engine reads the folder when it starts a
  // content process. Without the module no frame gets the posting function,
  // so the message transport refuses every call; it never falls back to the
  // engine's own handler, which cannot say which frame posted.
  if (auto dir = find_web_extension_dir())
    webkit_web_context_set_web_extensions_directory(context, dir->c_str());
  else
    std::fputs("vorlix: the web extension " VORLIX_WEB_EXTENSION_FILE
               " was not found next to the executable; the script-message transport is off\n",
               stderr);
}

void ensure_scheme_registered(WebKitWebContext* context, const char* scheme) {
  // Main-thread only, like every context call; never shrinks.
  static std::set<std::string> registered;
  if (!registered.insert(scheme).second) return;
  quirks::register_scheme_as_secure(context, scheme);
  webkit_web_context_register_uri_scheme(context, scheme, on_scheme_request, nullptr, nullptr);
}

}  // namespace vorlix::platform::gtk
