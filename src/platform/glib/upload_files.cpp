/*
 * Lists a folder's regular files by recursive descent, sorting each level before walking it into
 * one shared vector.
 */
#include "platform/glib/upload_files.hpp"

#include <glib.h>

#include <algorithm>

namespace vorlix::platform::glib {
namespace {

void add_files_under(const std::string& folder, std::vector<std::string>& out) {
  GDir* dir = g_dir_open(folder.c_str(), 0, nullptr);
  if (!dir) return;
  std::vector<std::string> names;
  while (const gchar* name = g_dir_read_name(dir)) names.emplace_back(name);
  // Closed before descending, so a deep tree holds no chain of open directories.
  g_dir_close(dir);
  std::sort(names.begin(), names.end());
  for (const auto& name : names) {
    const std::string path = folder + "/" + name;
    // Must come first: the two tests below follow links, which could lead out of the folder or
    // round in a loop.
    if (g_file_test(path.c_str(), G_FILE_TEST_IS_SYMLINK)) continue;
    if (g_file_test(path.c_str(), G_FILE_TEST_IS_DIR))
      add_files_under(path, out);
    else if (g_file_test(path.c_str(), G_FILE_TEST_IS_REGULAR))
      out.push_back(path);
  }
}

}  // namespace

std::vector<std::string> files_under(const std::string& folder) {
  std::vector<std::string> out;
  add_files_under(folder, out);
  return out;
}

}  // namespace vorlix::platform::glib
