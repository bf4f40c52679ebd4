#include "platform/glib/web_extension_dir.hpp"

#include <glib.h>

#include "platform/glib/gobject_ptr.hpp"

namespace vorlix::platform::glib {

std::optional<std::string> find_web_extension_dir() {
  // The executable's own path, not argv[0] or the working folder: the
  // program reads neither, and a module folder chosen by the caller would let
  // the caller put code into every page.
  GCharPtr exe(g_file_read_link("/proc/self/exe", nullptr));
  if (!exe) return std::nullopt;
  GCharPtr exe_dir(g_path_get_dirname(exe.get()));
  for (const char* relative : {VORLIX_WEB_EXTENSION_INSTALLED_DIR, "web-extensions"}) {
    GCharPtr dir(g_build_filename(exe_dir.get(), relative, nullptr));
    GCharPtr module(g_build_filename(dir.get(), VORLIX_WEB_EXTENSION_FILE, nullptr));
    if (g_file_test(module.get(), G_FILE_TEST_IS_REGULAR)) {
      GCharPtr canonical(g_canonicalize_filename(dir.get(), nullptr));
      return std::string(canonical.get());
    }
  }
  return std::nullopt;
}

const char* web_extension_file() { return VORLIX_WEB_EXTENSION_FILE; }

}  // namespace vorlix::platform::glib
