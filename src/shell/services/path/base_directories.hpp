#pragma once
// Where the user's and the application's directories are on this machine:
// the XDG base directories, the user folders of user-dirs.dirs and the
// application's own folders under its identifier.
//
// Everything is looked up when asked, from the environment of the running
// process, so a directory the user moves between calls is reported where it
// is now. Nothing is created.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace vorlix::shell {

// The page names a directory by one of these names (documented in
// docs/page-api.md, `plugin:path|resolve_directory`).
enum class BaseDirectory {
  home,
  config,
  data,
  local_data,
  cache,
  runtime,
  temp,
  executable,
  font,
  log,
  documents,
  downloads,
  pictures,
  desktop,
  music,
  videos,
  public_share,
  templates,
  app_config,
  app_data,
  app_local_data,
  app_cache,
  app_log,
};

// The page-facing name: "home", "localData", "appConfig", "public", ...
std::string_view directory_name(BaseDirectory dir);
std::optional<BaseDirectory> directory_from_name(std::string_view name);
std::span<const BaseDirectory> all_directories();

// What a lookup may read. The default reads the real process: getenv, the
// password database for a missing $HOME, and files on disk.
struct DirectoryEnvironment {
  std::function<std::optional<std::string>(const char* name)> getenv;
  std::function<std::optional<std::string>()> passwd_home;
  std::function<std::optional<std::string>(const std::string& path)> read_file;

  static DirectoryEnvironment process();
};

// The directory's absolute path, or an error naming why it is unavailable
// (for example "runtime directory is not available: XDG_RUNTIME_DIR is not
// set"). `app_identifier` names the application's folders.
Result<std::string> resolve_directory(BaseDirectory dir, std::string_view app_identifier,
                                      const DirectoryEnvironment& env);

// Reads the value of `XDG_<key>_DIR` from the text of a user-dirs.dirs file,
// with "$HOME" expanded: the line form is XDG_<key>_DIR="$HOME/<rel>" or
// XDG_<key>_DIR="/<abs>". A value that is not one of those forms is ignored.
std::optional<std::string> user_dirs_entry(std::string_view file_text, std::string_view key,
                                           std::string_view home);

}  // namespace vorlix::shell
