#include "platform/glib/process_setup.hpp"

#include <glib.h>

namespace vorlix::platform::glib {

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

}  // namespace vorlix::platform::glib
