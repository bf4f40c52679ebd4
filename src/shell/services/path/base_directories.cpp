/*
 * Turns a directory key into an absolute, normalised path, or into an error that says what was
 * missing. resolve_directory picks the rule for a key: an environment variable with a default, an
 * entry in user-dirs.dirs, or a folder nested below one of those results. Most rules end in the
 * home directory when nothing more specific is set, so a failed home lookup fails them too. The
 * process is read through the callbacks of DirectoryEnvironment, so a caller can supply its own. A
 * single table pairs the keys with their page-facing names.
 */
#include "shell/services/path/base_directories.hpp"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "shell/services/path/path_functions.hpp"

namespace vorlix::shell {
namespace {

struct DirectoryName {
  BaseDirectory dir;
  std::string_view name;
};

// The one list behind both name lookups and all_directories, which keeps this order. A new
// BaseDirectory value needs an entry here, or directory_from_name can't find it and directory_name
// gives an empty view; it needs a case in resolve_directory too.
constexpr std::array kNames{
    DirectoryName{BaseDirectory::home, "home"},
    DirectoryName{BaseDirectory::config, "config"},
    DirectoryName{BaseDirectory::data, "data"},
    DirectoryName{BaseDirectory::local_data, "localData"},
    DirectoryName{BaseDirectory::cache, "cache"},
    DirectoryName{BaseDirectory::runtime, "runtime"},
    DirectoryName{BaseDirectory::temp, "temp"},
    DirectoryName{BaseDirectory::executable, "executable"},
    DirectoryName{BaseDirectory::font, "font"},
    DirectoryName{BaseDirectory::log, "log"},
    DirectoryName{BaseDirectory::documents, "documents"},
    DirectoryName{BaseDirectory::downloads, "downloads"},
    DirectoryName{BaseDirectory::pictures, "pictures"},
    DirectoryName{BaseDirectory::desktop, "desktop"},
    DirectoryName{BaseDirectory::music, "music"},
    DirectoryName{BaseDirectory::videos, "videos"},
    DirectoryName{BaseDirectory::public_share, "public"},
    DirectoryName{BaseDirectory::templates, "templates"},
    DirectoryName{BaseDirectory::app_config, "appConfig"},
    DirectoryName{BaseDirectory::app_data, "appData"},
    DirectoryName{BaseDirectory::app_local_data, "appLocalData"},
    DirectoryName{BaseDirectory::app_cache, "appCache"},
    DirectoryName{BaseDirectory::app_log, "appLog"},
};

// Runs at compile time and takes its length from kNames, so the list of keys can't drift from the
// table.
constexpr auto make_all() {
  std::array<BaseDirectory, kNames.size()> all{};
  for (std::size_t i = 0; i < kNames.size(); ++i) all[i] = kNames[i].dir;
  return all;
}
constexpr auto kAll = make_all();

// An absolute, normalised form without a trailing separator.
std::string clean(std::string_view absolute) {
  // Callers pass a path already known to be absolute, so the "/" base doesn't come into play:
  // "/home/u//docs/" becomes "/home/u/docs".
  const std::string parts[] = {std::string(absolute)};
  return resolve_paths(parts, "/");
}

// Joins by resolving: "/home/u" and ".local/share" give "/home/u/.local/share". An empty name
// leaves the parent as it is, and an absolute one would replace it.
std::string child(std::string_view parent, std::string_view name) {
  const std::string parts[] = {std::string(parent), std::string(name)};
  return resolve_paths(parts, "/");
}

std::unexpected<Error> unavailable(BaseDirectory dir, std::string_view reason) {
  return fail(std::string(directory_name(dir)) +
              " directory is not available: " + std::string(reason));
}

// XDG rule: a base-directory variable that is unset, empty or relative is
// ignored and the default is used.
std::optional<std::string> absolute_env(const DirectoryEnvironment& env, const char* name) {
  auto value = env.getenv(name);
  // is_absolute_path is false for "", so this test covers the empty value as well as the relative
  // one.
  if (!value || !is_absolute_path(*value)) return std::nullopt;
  return clean(*value);
}

// Both sources are cleaned, which user_dir relies on when it compares a folder with home. An empty
// or relative HOME falls through to the password database rather than failing.
Result<std::string> home_dir(const DirectoryEnvironment& env) {
  if (auto home = absolute_env(env, "HOME")) return *home;
  if (auto home = env.passwd_home(); home && is_absolute_path(*home)) return clean(*home);
  return unavailable(BaseDirectory::home,
                     "HOME is not set and the user has no home directory in the password database");
}

// below_home is added to the home fallback only, not to the variable's value. Home isn't looked up
// when the variable is usable, so these directories can resolve without one. If home fails, the
// error names home and not the directory asked for.
Result<std::string> from_env_or_home(const DirectoryEnvironment& env, const char* name,
                                     std::string_view below_home) {
  if (auto value = absolute_env(env, name)) return *value;
  auto home = home_dir(env);
  if (!home) return home;
  return child(*home, below_home);
}

Result<std::string> config_dir(const DirectoryEnvironment& env) {
  return from_env_or_home(env, "XDG_CONFIG_HOME", ".config");
}
Result<std::string> data_dir(const DirectoryEnvironment& env) {
  return from_env_or_home(env, "XDG_DATA_HOME", ".local/share");
}
Result<std::string> cache_dir(const DirectoryEnvironment& env) {
  return from_env_or_home(env, "XDG_CACHE_HOME", ".cache");
}

// The user folders of xdg-user-dirs. A folder pointed at the home directory
// itself is how that tool disables it, so it counts as not configured.
Result<std::string> user_dir(BaseDirectory dir, std::string_view key,
                             const DirectoryEnvironment& env) {
  // Needed even when XDG_CONFIG_HOME is set: home replaces "$HOME" in the entry and is what the
  // folder is compared with below.
  auto home = VORLIX_TRY(home_dir(env));
  auto config = VORLIX_TRY(config_dir(env));
  const std::string file = child(config, "user-dirs.dirs");
  std::optional<std::string> value;
  // A file that can't be read leaves value empty, just as a file without the entry does, so both
  // end the same way.
  if (auto text = env.read_file(file)) value = user_dirs_entry(*text, key, home);
  // Cleaning before comparing makes "$HOME/" count as home as well: "/home/u/" becomes "/home/u"
  // and matches.
  if (value && clean(*value) != home) return clean(*value);
  // The one folder with a fallback, as desktops expect one to exist.
  if (dir == BaseDirectory::desktop && !value) return child(home, "Desktop");
  // A value still set here is one that pointed at home. That tells a disabled folder from a
  // missing one, and means a disabled desktop gets an error instead of the fallback.
  const std::string var = "XDG_" + std::string(key) + "_DIR";
  return unavailable(dir, value ? var + " points at the home directory in " + file
                                : var + " is not set in " + file);
}

}  // namespace

std::string_view directory_name(BaseDirectory dir) {
  for (const auto& entry : kNames) {
    if (entry.dir == dir) return entry.name;
  }
  return {};
}

// The match is exact, case included: "localData" is found, "localdata" gives nullopt.
std::optional<BaseDirectory> directory_from_name(std::string_view name) {
  for (const auto& entry : kNames) {
    if (entry.name == name) return entry.dir;
  }
  return std::nullopt;
}

// The span refers to a constant with static storage, so it stays valid after the call.
std::span<const BaseDirectory> all_directories() { return kAll; }

// The callbacks capture nothing and return owned strings, so the result can be copied and kept.
DirectoryEnvironment DirectoryEnvironment::process() {
  DirectoryEnvironment env;
  env.getenv = [](const char* name) -> std::optional<std::string> {
    // Nothing in this process changes its environment after start-up, so
    // reading it from any thread is safe.
    const char* value = std::getenv(name);  // NOLINT(concurrency-mt-unsafe)
    // An unset variable gives nullopt while an empty one gives "", which leaves it to the caller
    // to judge.
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
  env.passwd_home = []() -> std::optional<std::string> {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when the system states no limit, hence the fallback size. If the buffer
    // proves too small, getpwuid_r fails and the lookup gives nullopt without a retry.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd pw{};
    passwd* found = nullptr;
    // getpwuid_r returns 0 even when the user has no entry and reports that through a null found,
    // so both must be checked.
    if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        pw.pw_dir == nullptr) {
      return std::nullopt;
    }
    // pw_dir points into buffer, so the text has to be copied before buffer is destroyed.
    return std::string(pw.pw_dir);
  };
  env.read_file = [](const std::string& path) -> std::optional<std::string> {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  return env;
}

std::optional<std::string> user_dirs_entry(std::string_view file_text, std::string_view key,
                                           std::string_view home) {
  // The "=" belongs to the prefix, so a line with a space before it doesn't match, nor does one
  // that starts with "#".
  const std::string prefix = "XDG_" + std::string(key) + "_DIR=";
  std::optional<std::string> found;
  std::istringstream lines{std::string(file_text)};
  std::string line;
  while (std::getline(lines, line)) {
    std::string_view rest = line;
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    if (!rest.starts_with(prefix)) continue;
    rest.remove_prefix(prefix.size());
    if (rest.empty() || rest.front() != '"') continue;
    rest.remove_prefix(1);
    // The file is shell syntax: a backslash escapes the next character.
    std::string value;
    bool closed = false;
    for (std::size_t i = 0; i < rest.size(); ++i) {
      // A backslash in last place has nothing to escape and is kept, but the line then lacks its
      // closing quote and is dropped.
      if (rest[i] == '\\' && i + 1 < rest.size()) {
        value += rest[++i];
      } else if (rest[i] == '"') {
        closed = true;
        break;
      } else {
        value += rest[i];
      }
    }
    // A skipped line leaves an earlier find in place. Text after a closing quote is ignored.
    if (!closed) continue;
    if (value == "$HOME" || value.starts_with("$HOME/")) {
      // "$HOME" is 5 characters long, so with home "/home/u" the value "$HOME/Docs" becomes
      // "/home/u" + "/Docs". "$HOMES/x" fits neither form and is skipped.
      found = std::string(home) + value.substr(5);
    } else if (is_absolute_path(value)) {
      found = value;  // a later line wins, as when the shell sources the file
    }
  }
  return found;
}

Result<std::string> resolve_directory(BaseDirectory dir, std::string_view app_identifier,
                                      const DirectoryEnvironment& env) {
  // Hands an error on and otherwise appends, so calls can nest: with data at
  // "/home/u/.local/share" and the identifier "app", app_log gives
  // "/home/u/.local/share/app/logs".
  auto under = [&](Result<std::string> parent, std::string_view name) {
    if (!parent) return parent;
    return Result<std::string>(child(*parent, name));
  };
  const std::string id(app_identifier);
  switch (dir) {
    case BaseDirectory::home:
      return home_dir(env);
    case BaseDirectory::config:
      return config_dir(env);
    case BaseDirectory::data:
    case BaseDirectory::local_data:
      // XDG has one data directory; there is no roaming/local split on Linux.
      return data_dir(env);
    case BaseDirectory::cache:
      return cache_dir(env);
    // Unlike the other variables read here, this one has no default to fall back on.
    case BaseDirectory::runtime:
      if (auto value = absolute_env(env, "XDG_RUNTIME_DIR")) return *value;
      return unavailable(dir, "XDG_RUNTIME_DIR is not set");
    case BaseDirectory::temp:
      if (auto value = absolute_env(env, "TMPDIR")) return *value;
      return std::string("/tmp");
    case BaseDirectory::executable:
      return from_env_or_home(env, "XDG_BIN_HOME", ".local/bin");
    case BaseDirectory::font:
      return under(data_dir(env), "fonts");
    case BaseDirectory::log:
    case BaseDirectory::app_log:
      return under(under(data_dir(env), id), "logs");
    case BaseDirectory::documents:
      return user_dir(dir, "DOCUMENTS", env);
    case BaseDirectory::downloads:
      return user_dir(dir, "DOWNLOAD", env);
    case BaseDirectory::pictures:
      return user_dir(dir, "PICTURES", env);
    case BaseDirectory::desktop:
      return user_dir(dir, "DESKTOP", env);
    case BaseDirectory::music:
      return user_dir(dir, "MUSIC", env);
    case BaseDirectory::videos:
      return user_dir(dir, "VIDEOS", env);
    case BaseDirectory::public_share:
      return user_dir(dir, "PUBLICSHARE", env);
    case BaseDirectory::templates:
      return user_dir(dir, "TEMPLATES", env);
    case BaseDirectory::app_config:
      return under(config_dir(env), id);
    case BaseDirectory::app_data:
    case BaseDirectory::app_local_data:
      return under(data_dir(env), id);
    case BaseDirectory::app_cache:
      return under(cache_dir(env), id);
  }
  // Reached only by a value outside the enumerators, since each of them has a case that returns.
  return unavailable(dir, "unknown directory");
}

}  // namespace vorlix::shell
