/*
 * Gives a web context a cookie database on disk and registers a custom URL scheme with the
 * engine's security manager.
 */
#include "platform/gtk/quirks.hpp"

#include <glib/gstdio.h>

#include <string>

#include "platform/glib/gobject_ptr.hpp"

namespace vorlix::platform::gtk::quirks {

void persist_cookies(WebKitWebContext* context) {
  WebKitWebsiteDataManager* data = webkit_web_context_get_website_data_manager(context);
  const char* base = webkit_website_data_manager_get_base_data_directory(data);
  // Without a base directory of its own the data manager uses the engine's default, so the path is
  // built from the user data folder and the program name. That name must be set by now, and
  // lock_web_data builds its folder the same way, so the cookies lie under the lock.
  glib::GCharPtr dir(base ? g_strdup(base)
                          : g_build_filename(g_get_user_data_dir(), g_get_prgname(), nullptr));
  g_mkdir_with_parents(dir.get(), 0700);
  glib::GCharPtr file(g_build_filename(dir.get(), "cookies.sqlite", nullptr));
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
