/*
 * Selects one backend at compile time, so the name and the factory come from the same branch and
 * always match; an undefined VORLIX_TOOLKIT_GTK4 counts as 0 and selects GTK 3.
 */
#include "startup/toolkit.hpp"

#if VORLIX_TOOLKIT_GTK4
#include "platform/gtk4/gtk4_platform.hpp"
#else
#include "platform/gtk/gtk_platform.hpp"
#endif

namespace vorlix::startup {

#if VORLIX_TOOLKIT_GTK4
const char* const kToolkit = "gtk4";

Result<std::unique_ptr<platform::Platform>> create_toolkit_platform(bool developer_tools) {
  return platform::gtk4::create_platform_with({.developer_tools = developer_tools});
}
#else
const char* const kToolkit = "gtk3";

// Same signature as the GTK 4 branch, so callers need no condition of their own.
Result<std::unique_ptr<platform::Platform>> create_toolkit_platform(bool developer_tools) {
  return platform::gtk::create_platform_with({.developer_tools = developer_tools});
}
#endif

}  // namespace vorlix::startup
