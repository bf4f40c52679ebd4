#include "platform/glib/dropped_files.hpp"

#include <glib.h>

#include <string_view>

#include "platform/glib/gobject_ptr.hpp"

namespace vorlix::platform::glib {
namespace {

// A file URI names a file of this machine when it has no host, "localhost"
// or this machine's name (some X programs write that). A file of another
// machine that happens to share a path with one here is not the same file.
bool names_this_machine(const char* host) {
  if (!host || !*host) return true;
  const std::string_view h(host);
  return h == "localhost" || h == g_get_host_name();
}

}  // namespace

std::vector<std::string> existing_local_paths(const std::vector<std::string>& uris) {
  std::vector<std::string> paths;
  for (const auto& uri : uris) {
    char* host = nullptr;
    GCharPtr path{g_filename_from_uri(uri.c_str(), &host, nullptr)};
    GCharPtr owned_host{host};
    if (path && names_this_machine(host) && g_file_test(path.get(), G_FILE_TEST_EXISTS))
      paths.emplace_back(path.get());
  }
  return paths;
}

}  // namespace vorlix::platform::glib
