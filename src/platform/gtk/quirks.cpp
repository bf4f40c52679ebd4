#include "platform/gtk/quirks.hpp"

#include <glib/gstdio.h>

#include <string>

#include "platform/gtk/gobject_ptr.hpp"

namespace vorlix::platform::gtk::quirks {

void set_program_name_before_init() { g_set_prgname("vorlix"); }

void clear_inspector_environment() {
  // Before GTK and the engine start, while no other thread can read the
  // environment (unsetenv is not safe beside a concurrent getenv).
  g_unsetenv("WEBKIT_INSPECTOR_SERVER");
  g_unsetenv("WEBKIT_INSPECTOR_HTTP_SERVER");
  // The engine runs web content outside its sandbox when this one is set, and
  // loosens the sandbox with the other; web content only ever runs inside it.
  g_unsetenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS");
  g_unsetenv("WEBKIT_ENABLE_DEBUG_PERMISSIONS_IN_SANDBOX");
}

void persist_cookies(WebKitWebContext* context) {
  WebKitWebsiteDataManager* data = webkit_web_context_get_website_data_manager(context);
  const char* base = webkit_website_data_manager_get_base_data_directory(data);
  GCharPtr dir(base ? g_strdup(base)
                    : g_build_filename(g_get_user_data_dir(), g_get_prgname(), nullptr));
  g_mkdir_with_parents(dir.get(), 0700);
  GCharPtr file(g_build_filename(dir.get(), "cookies.sqlite", nullptr));
  webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(data),
                                               file.get(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
}

void register_scheme_as_secure(WebKitWebContext* context, const char* scheme) {
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
  // Had no observable effect in our tests, but states the intent: replies to
  // the scheme are read cross-origin by the page.
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
}

}  // namespace vorlix::platform::gtk::quirks
