/*
 * Resolves paths for the file manager and opens their parent folders as the fallback.
 * canonicalize_all gives up at the first failure, while open_parent_folders carries on and joins
 * its failures into one error. It finds parents by text alone, so it relies on canonical input: a
 * trailing slash would make it open the item itself.
 */
#include "opener/reveal.hpp"

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace vorlix::opener {

Result<std::vector<std::string>> canonicalize_all(const std::vector<std::string>& paths) {
  std::vector<std::string> out;
  out.reserve(paths.size());
  for (const std::string& path : paths) {
    // realpath reads a C string and would resolve only the part before the NUL, which is a
    // different path.
    if (path.find('\0') != std::string::npos) return fail(path + ": " + std::strerror(EINVAL));
    std::unique_ptr<char, decltype(&free)> resolved(realpath(path.c_str(), nullptr), &free);
    if (!resolved) return fail(path + ": " + std::strerror(errno));
    out.emplace_back(resolved.get());
  }
  return out;
}

Result<void> open_parent_folders(platform::Launcher& launcher,
                                 const std::vector<std::string>& paths) {
  // Opening the folders still shows the user where the items are, only
  // without the selection. Each distinct folder opens once, in the order of
  // the paths.
  std::vector<std::string> folders;
  std::string failures;
  auto note = [&failures](const std::string& text) {
    failures += failures.empty() ? text : "; " + text;
  };
  for (const std::string& path : paths) {
    const auto slash = path.rfind('/');
    if (path == "/" || slash == std::string::npos) {
      note("Path doesn't have a parent: " + path);
      continue;
    }
    // "/home/a.txt" gives "/home"; in "/a.txt" the only slash is at 0, where substr would give an
    // empty text.
    std::string parent = slash == 0 ? "/" : path.substr(0, slash);
    if (std::ranges::find(folders, parent) != folders.end()) continue;
    folders.push_back(parent);
    if (auto opened = launcher.open_default(parent); !opened)
      note("could not open " + parent + ": " + opened.error().message);
  }
  if (!failures.empty()) return fail(failures);
  return {};
}

}  // namespace vorlix::opener
