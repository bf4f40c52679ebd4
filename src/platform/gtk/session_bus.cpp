#include "platform/gtk/session_bus.hpp"

#include <glib.h>

#include "platform/gtk/gobject_ptr.hpp"

namespace vorlix::platform::gtk {

bool session_bus_named() {
  const char* address = g_getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return true;
  // Where GLib itself looks when no address is given.
  const char* runtime = g_getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return false;
  const GCharPtr socket(g_build_filename(runtime, "bus", nullptr));
  return g_file_test(socket.get(), G_FILE_TEST_EXISTS);
}

}  // namespace vorlix::platform::gtk
