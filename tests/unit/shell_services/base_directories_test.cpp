/*
 * Checks how a directory kind is turned into a path from environment variables, the password
 * database and the user-dirs.dirs file. Most tests fill in a FakeMachine and compare the text from
 * its resolve, which is either the path or the error's message with a prefix. One test uses the
 * real process environment instead, and the last one checks the names of the directories.
 */
#include "shell/services/path/base_directories.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace vorlix::shell {
namespace {

constexpr std::string_view kId = "com.vorlix.webapp";

// A process environment made of a variable map and a file map.
struct FakeMachine {
  std::map<std::string, std::string> vars;
  std::map<std::string, std::string> files;
  // The home directory used when HOME gives no usable one. Resetting it makes a user without any
  // home.
  std::optional<std::string> passwd = "/home/from-passwd";

  // The lambdas keep a pointer to this machine and look things up when called, so the environment
  // must not outlive the machine, and changes to the maps are seen by the next lookup.
  DirectoryEnvironment env() const {
    DirectoryEnvironment e;
    e.getenv = [this](const char* name) -> std::optional<std::string> {
      auto it = vars.find(name);
      return it == vars.end() ? std::nullopt : std::optional(it->second);
    };
    e.passwd_home = [this] { return passwd; };
    e.read_file = [this](const std::string& path) -> std::optional<std::string> {
      auto it = files.find(path);
      return it == files.end() ? std::nullopt : std::optional(it->second);
    };
    return e;
  }
  std::string resolve(BaseDirectory dir) const {
    // Builds a new environment for each query, so a test can change vars, files or passwd between
    // two calls.
    auto r = resolve_directory(dir, kId, env());
    return r ? *r : "error: " + r.error().message;
  }
};

TEST(BaseDirectories, XdgDefaultsUnderHome) {
  FakeMachine m;
  // The trailing slash is deliberate: it is dropped from the home path and does not turn up
  // doubled in the paths built on it.
  m.vars["HOME"] = "/home/ann/";
  EXPECT_EQ(m.resolve(BaseDirectory::home), "/home/ann");
  EXPECT_EQ(m.resolve(BaseDirectory::config), "/home/ann/.config");
  EXPECT_EQ(m.resolve(BaseDirectory::data), "/home/ann/.local/share");
  EXPECT_EQ(m.resolve(BaseDirectory::local_data), "/home/ann/.local/share");
  EXPECT_EQ(m.resolve(BaseDirectory::cache), "/home/ann/.cache");
  EXPECT_EQ(m.resolve(BaseDirectory::executable), "/home/ann/.local/bin");
  EXPECT_EQ(m.resolve(BaseDirectory::font), "/home/ann/.local/share/fonts");
  EXPECT_EQ(m.resolve(BaseDirectory::temp), "/tmp");
  EXPECT_EQ(m.resolve(BaseDirectory::app_config), "/home/ann/.config/com.vorlix.webapp");
  EXPECT_EQ(m.resolve(BaseDirectory::app_data), "/home/ann/.local/share/com.vorlix.webapp");
  EXPECT_EQ(m.resolve(BaseDirectory::app_local_data), "/home/ann/.local/share/com.vorlix.webapp");
  EXPECT_EQ(m.resolve(BaseDirectory::app_cache), "/home/ann/.cache/com.vorlix.webapp");
  EXPECT_EQ(m.resolve(BaseDirectory::log), "/home/ann/.local/share/com.vorlix.webapp/logs");
  EXPECT_EQ(m.resolve(BaseDirectory::app_log), "/home/ann/.local/share/com.vorlix.webapp/logs");
  // The runtime directory has no default under home, so without its variable it is an error.
  EXPECT_EQ(m.resolve(BaseDirectory::runtime),
            "error: runtime directory is not available: XDG_RUNTIME_DIR is not set");
}

TEST(BaseDirectories, AbsoluteXdgVariablesWinAndRelativeOnesAreIgnored) {
  FakeMachine m;
  // A variable counts only if it holds an absolute path. The relative data path and the empty
  // cache path fall back to the defaults under home, and accepted values are normalised: "/cfg/"
  // becomes "/cfg" and "/var/tmp/x/.." becomes "/var/tmp".
  m.vars = {{"HOME", "/home/ann"},
            {"XDG_CONFIG_HOME", "/cfg/"},
            {"XDG_DATA_HOME", "relative/data"},
            {"XDG_CACHE_HOME", ""},
            {"XDG_RUNTIME_DIR", "/run/user/1000"},
            {"XDG_BIN_HOME", "/opt/bin"},
            {"TMPDIR", "/var/tmp/x/.."}};
  EXPECT_EQ(m.resolve(BaseDirectory::config), "/cfg");
  EXPECT_EQ(m.resolve(BaseDirectory::app_config), "/cfg/com.vorlix.webapp");
  EXPECT_EQ(m.resolve(BaseDirectory::data), "/home/ann/.local/share");
  EXPECT_EQ(m.resolve(BaseDirectory::cache), "/home/ann/.cache");
  EXPECT_EQ(m.resolve(BaseDirectory::runtime), "/run/user/1000");
  EXPECT_EQ(m.resolve(BaseDirectory::executable), "/opt/bin");
  EXPECT_EQ(m.resolve(BaseDirectory::temp), "/var/tmp");
}

TEST(BaseDirectories, HomeFallsBackToThePasswordDatabaseThenFails) {
  FakeMachine m;
  // A relative HOME is treated as if it were not set, so the password database is asked next.
  m.vars["HOME"] = "not/absolute";
  EXPECT_EQ(m.resolve(BaseDirectory::home), "/home/from-passwd");
  EXPECT_EQ(m.resolve(BaseDirectory::cache), "/home/from-passwd/.cache");
  m.passwd.reset();
  // Without any home, directories that default to a place below it fail too, and the error names
  // home as the cause, not config.
  EXPECT_EQ(m.resolve(BaseDirectory::config),
            "error: home directory is not available: HOME is not set and the user has no home "
            "directory in the password database");
}

TEST(BaseDirectories, UserFoldersComeFromUserDirsDotDirs) {
  FakeMachine m;
  // The file is looked up in the config directory, so XDG_CONFIG_HOME also decides which
  // user-dirs.dirs is read.
  m.vars = {{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "/cfg"}};
  // Each line tries one rule: $HOME is expanded, spaces inside quotes are kept, leading blanks are
  // skipped, a backslash escapes a quote, and the later of two entries for one folder wins.
  m.files["/cfg/user-dirs.dirs"] =
      "# written by xdg-user-dirs-update\n"
      "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
      "XDG_DOWNLOAD_DIR=\"$HOME/Down loads/\"\n"
      "XDG_DOCUMENTS_DIR=\"/data/docs\"\n"
      "XDG_MUSIC_DIR=\"$HOME/\"\n"
      "XDG_PICTURES_DIR=relative-is-ignored\n"
      "  XDG_VIDEOS_DIR=\"$HOME/Vid\\\"eos\"\n"
      "XDG_TEMPLATES_DIR=\"$HOME/Old\"\n"
      "XDG_TEMPLATES_DIR=\"$HOME/New\"\n";
  EXPECT_EQ(m.resolve(BaseDirectory::desktop), "/home/ann/Schreibtisch");
  EXPECT_EQ(m.resolve(BaseDirectory::downloads), "/home/ann/Down loads");
  EXPECT_EQ(m.resolve(BaseDirectory::documents), "/data/docs");
  EXPECT_EQ(m.resolve(BaseDirectory::videos), "/home/ann/Vid\"eos");
  EXPECT_EQ(m.resolve(BaseDirectory::templates), "/home/ann/New");
  // Pointing a folder at the home directory is how the user disables it.
  EXPECT_EQ(m.resolve(BaseDirectory::music),
            "error: music directory is not available: XDG_MUSIC_DIR points at the home directory "
            "in /cfg/user-dirs.dirs");
  // The file does have a line for this folder, but its value is neither absolute nor based on
  // $HOME, so it is reported as not set, just like the public folder, which has no line.
  EXPECT_EQ(m.resolve(BaseDirectory::pictures),
            "error: pictures directory is not available: XDG_PICTURES_DIR is not set in "
            "/cfg/user-dirs.dirs");
  EXPECT_EQ(m.resolve(BaseDirectory::public_share),
            "error: public directory is not available: XDG_PUBLICSHARE_DIR is not set in "
            "/cfg/user-dirs.dirs");
}

TEST(BaseDirectories, WithoutUserDirsFileOnlyDesktopHasADefault) {
  FakeMachine m;
  m.vars["HOME"] = "/home/ann";
  // Desktop falls back to a folder under home, while the others fail and name the file that would
  // have to set them.
  EXPECT_EQ(m.resolve(BaseDirectory::desktop), "/home/ann/Desktop");
  EXPECT_EQ(m.resolve(BaseDirectory::documents),
            "error: documents directory is not available: XDG_DOCUMENTS_DIR is not set in "
            "/home/ann/.config/user-dirs.dirs");
}

TEST(BaseDirectories, ReadsTheRealProcessEnvironmentAtCallTime) {
  const char* old = std::getenv("XDG_CACHE_HOME");
  // Copied into a string because the pointer from getenv may no longer be valid after setenv. The
  // optional also keeps an unset variable apart from an empty one, so the end of the test can
  // restore either.
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  ::setenv("XDG_CACHE_HOME", "/first/cache", 1);
  const auto env = DirectoryEnvironment::process();
  EXPECT_EQ(resolve_directory(BaseDirectory::cache, kId, env).value_or("?"), "/first/cache");
  ::setenv("XDG_CACHE_HOME", "/second/cache", 1);
  // The same env object gives the new value, so the variable is read on each lookup and not stored
  // when env is made.
  EXPECT_EQ(resolve_directory(BaseDirectory::cache, kId, env).value_or("?"), "/second/cache");
  if (saved) {
    ::setenv("XDG_CACHE_HOME", saved->c_str(), 1);
  } else {
    ::unsetenv("XDG_CACHE_HOME");
  }
}

TEST(BaseDirectories, NamesRoundTripAndAreUnique) {
  std::set<std::string_view> names;
  for (BaseDirectory dir : all_directories()) {
    const std::string_view name = directory_name(dir);
    ASSERT_FALSE(name.empty());
    // insert reports false for a name already in the set, which catches two directories sharing
    // one name.
    EXPECT_TRUE(names.insert(name).second) << name;
    EXPECT_EQ(directory_from_name(name), dir) << name;
  }
  // Has to be changed together with the list whenever a directory is added or removed.
  EXPECT_EQ(names.size(), 23u);
  // The lookup is exact: a capital letter or the spelling of the enumerator does not match.
  EXPECT_EQ(directory_from_name("Home"), std::nullopt);
  EXPECT_EQ(directory_from_name("app_config"), std::nullopt);
  EXPECT_EQ(directory_from_name(""), std::nullopt);
}

}  // namespace
}  // namespace vorlix::shell
