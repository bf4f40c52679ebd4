#include "platform/gtk/content_sandbox.hpp"

#include <glib.h>

#include <string>
#include <string_view>

#include "platform/gtk/gobject_ptr.hpp"

namespace vorlix::platform::gtk {
namespace {

constexpr std::string_view kCannotStart = "the web content sandbox cannot start: ";

// bwrap's own complaint, on one line and short: it names the cause
// ("No permissions to create new namespace", "Operation not permitted"...).
std::string first_line(const char* text) {
  std::string_view s = text ? text : "";
  s = s.substr(0, s.find('\n'));
  if (s.size() > 200) s = s.substr(0, 200);
  return std::string(s);
}

}  // namespace

Result<void> probe_content_sandbox() {
  if (!g_file_test(kBwrapPath, G_FILE_TEST_IS_EXECUTABLE))
    return fail(std::string(kCannotStart) + kBwrapPath +
                " is missing (install the bubblewrap package)");
  if (!g_file_test(kDbusProxyPath, G_FILE_TEST_IS_EXECUTABLE))
    return fail(std::string(kCannotStart) + kDbusProxyPath +
                " is missing (install the xdg-dbus-proxy package)");
  // The same kinds of namespace the engine asks for a content process. As a
  // user without privileges bwrap needs a user namespace for them, which the
  // kernel may refuse; that is the failure this run is for.
  const char* argv[] = {kBwrapPath,
                        "--unshare-pid",
                        "--unshare-ipc",
                        "--unshare-uts",
                        "--unshare-net",
                        "--die-with-parent",
                        "--ro-bind",
                        "/",
                        "/",
                        "--",
                        "/bin/true",
                        nullptr};
  gchar* err = nullptr;
  gint status = 0;
  GError* error = nullptr;
  const gboolean spawned =
      g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr,
                   static_cast<GSpawnFlags>(G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_CLOEXEC_PIPES),
                   nullptr, nullptr, nullptr, &err, &status, &error);
  GCharPtr err_text(err);
  if (!spawned) {
    std::string message = std::string(kCannotStart) + kBwrapPath +
                          " could not be run: " + (error ? error->message : "unknown error");
    if (error) g_error_free(error);
    return fail(std::move(message));
  }
  if (!g_spawn_check_wait_status(status, nullptr)) {
    std::string said = first_line(err_text.get());
    return fail(std::string(kCannotStart) + kBwrapPath + " could not make its namespaces" +
                (said.empty() ? std::string() : " (" + said + ")") +
                "; the kernel must let this user create user namespaces "
                "(sysctl kernel.unprivileged_userns_clone=1, user.max_user_namespaces > 0)");
  }
  return {};
}

}  // namespace vorlix::platform::gtk
