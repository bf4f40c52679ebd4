#include "platform/gtk4/web_session.hpp"

#include <glib/gstdio.h>

#include <cstdio>
#include <set>
#include <string>

#include "platform/glib/content_sandbox.hpp"
#include "platform/glib/gobject_ptr.hpp"
#include "platform/glib/web_extension_dir.hpp"
#include "platform/gtk4/gtk4_download_controller.hpp"
#include "platform/gtk4/gtk4_web_view.hpp"

namespace vorlix::platform::gtk4 {
namespace {

using glib::GCharPtr;

// Written once, on the main thread, before any web view exists, and only read
// (on the main thread) after; they live as long as the process, as the
// engine's own defaults would.
WebKitWebContext* g_context = nullptr;
WebKitNetworkSession* g_session = nullptr;

void on_scheme_request(WebKitURISchemeRequest* request, gpointer) {
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  if (Gtk4WebView* owner = view ? Gtk4WebView::from_widget(view) : nullptr) {
    owner->handle_scheme_request(request);
    return;
  }
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no handler for this view");
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

}  // namespace

Result<void> setup_web_session() {
  if (g_context) return {};
  // The engine starts every content process in bwrap; without it the first
  // page would fail to load with nothing said.
  VORLIX_TRY(glib::probe_content_sandbox());

  GCharPtr data(g_build_filename(g_get_user_data_dir(), g_get_prgname(), nullptr));
  GCharPtr cache(g_build_filename(g_get_user_cache_dir(), g_get_prgname(), nullptr));
  WebKitNetworkSession* session = webkit_network_session_new(data.get(), cache.get());
  if (!session) return fail("unable to create the web engine's network session");
  // Cookies stay in memory unless given a store; the GTK 3 backend keeps them
  // in the same file.
  g_mkdir_with_parents(data.get(), 0700);
  GCharPtr cookies(g_build_filename(data.get(), "cookies.sqlite", nullptr));
  webkit_cookie_manager_set_persistent_storage(webkit_network_session_get_cookie_manager(session),
                                               cookies.get(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);

  WebKitWebContext* context = webkit_web_context_new();
  if (!context) return fail("unable to create the web engine's context");
  // Before any view exists: the engine reads the folder when it starts a
  // content process. Without the module no frame gets the posting function,
  // so the message transport refuses every call.
  if (auto dir = glib::find_web_extension_dir()) {
    webkit_web_context_set_web_process_extensions_directory(context, dir->c_str());
  } else {
    std::fprintf(stderr,
                 "vorlix: the web extension %s was not found next to the executable; the "
                 "script-message transport is off\n",
                 glib::web_extension_file());
  }
  watch_downloads(session);
  g_context = context;
  g_session = session;
  return {};
}

WebKitWebContext* web_context() { return g_context; }
WebKitNetworkSession* network_session() { return g_session; }

void ensure_scheme_registered(const char* scheme) {
  // Main-thread only, like every context call; never shrinks.
  static std::set<std::string> registered;
  if (!g_context || !registered.insert(scheme).second) return;
  // From an https page a custom scheme counts as mixed content (every fetch
  // is blocked) unless it is registered as secure.
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(g_context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
  webkit_web_context_register_uri_scheme(g_context, scheme, on_scheme_request, nullptr, nullptr);
}

}  // namespace vorlix::platform::gtk4
