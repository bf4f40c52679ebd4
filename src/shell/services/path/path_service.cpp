/*
 * Answers the page's path commands from a table whose rows pair a reader with a handler. The
 * reader turns the call's arguments into a small struct or an error; the handler takes that struct
 * and returns JSON. Only resolve_directory and resolve use the shared state: the application
 * identifier, the environment and the current-directory callback. commands() and handle() work
 * from the same table, so the names listed are the names served.
 */
#include "shell/services/path/path_service.hpp"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "js/shell_scripts.hpp"
#include "shell/services/command_names.hpp"
#include "shell/services/path/path_functions.hpp"

namespace vorlix::shell {

namespace {

using Json = nlohmann::json;
using S = PathServiceState;

// getcwd reports ERANGE when the path does not fit, so the buffer doubles, 4096 to 8192 to 16384,
// until it does. Another error, such as ENOENT for a deleted directory, is not cured by more room
// and ends the loop.
Result<std::string> process_cwd() {
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) {
      return fail(std::string("the current directory is not available: ") +
                  std::strerror(errno));  // NOLINT(concurrency-mt-unsafe)
    }
    buffer.resize(buffer.size() * 2);
  }
  return std::string(buffer.data());
}

std::string directory_names() {
  std::string names;
  for (BaseDirectory dir : all_directories()) {
    if (!names.empty()) names += ", ";
    names += '`';
    names += directory_name(dir);
    names += '`';
  }
  return names;
}

struct DirectoryArgs {
  BaseDirectory directory;
  std::optional<std::string> path;
};
// Checks `directory` before `path`, so when both are wrong the error is about `directory`.
Result<DirectoryArgs> read_directory(S&, const CommandCall& call) {
  const bridge::Args& args = call.args;
  const auto value = VORLIX_TRY(args.value("directory"));
  if (!value.is_string())
    return std::unexpected(
        args.error("directory", bridge::invalid_type(value, "a directory name")));
  auto dir = directory_from_name(value.get_string());
  if (!dir) {
    return std::unexpected(args.error("directory", "unknown directory `" +
                                                       std::string(value.get_string()) +
                                                       "`, expected one of " + directory_names()));
  }
  auto sub = VORLIX_TRY(args.optional_string("path"));
  return DirectoryArgs{*dir, std::move(sub)};
}
// Without a sub-path the base is returned as it came; otherwise join_paths normalises the two
// together. An absolute sub-path is appended, not taken as a new start: "/data" and "/x" give
// "/data/x".
Result<Json> resolve_directory(S& s, const CommandCall&, DirectoryArgs args) {
  // The qualifier selects the namespace's function, not this handler of the same name.
  const std::string base =
      VORLIX_TRY(shell::resolve_directory(args.directory, s.app_identifier, s.env));
  if (!args.path || args.path->empty()) return base;
  const std::string parts[] = {base, *args.path};
  return join_paths(parts);
}

struct PathArgs {
  std::string path;
};
Result<PathArgs> read_path(S&, const CommandCall& call) {
  auto path = VORLIX_TRY(call.args.string("path"));
  return PathArgs{std::move(path)};
}

struct PathsArgs {
  std::vector<std::string> paths;
};
Result<PathsArgs> read_paths(S&, const CommandCall& call) {
  auto paths = VORLIX_TRY(call.args.strings("paths"));
  return PathsArgs{std::move(paths)};
}

struct BasenameArgs {
  std::string path;
  std::optional<std::string> ext;
};
Result<BasenameArgs> read_basename(S&, const CommandCall& call) {
  auto path = VORLIX_TRY(call.args.string("path"));
  auto ext = VORLIX_TRY(call.args.optional_string("ext"));
  return BasenameArgs{std::move(path), std::move(ext)};
}

// One absolute path anywhere is enough, since resolving from the right stops there: {"a", "/b",
// "c"} gives "/b/c", and the "/" passed as cwd has no effect. An empty list leaves needs_cwd true
// and gives the current directory itself.
Result<Json> resolve(S& s, const CommandCall&, PathsArgs args) {
  // The current directory is read only when a relative path needs it.
  bool needs_cwd = true;
  for (const auto& p : args.paths) needs_cwd = needs_cwd && !is_absolute_path(p);
  if (!needs_cwd) return resolve_paths(args.paths, "/");
  const std::string cwd = VORLIX_TRY(s.cwd());
  return resolve_paths(args.paths, cwd);
}
Result<Json> normalize(S&, const CommandCall&, PathArgs args) { return normalize_path(args.path); }
Result<Json> join(S&, const CommandCall&, PathsArgs args) { return join_paths(args.paths); }
Result<Json> dirname(S&, const CommandCall&, PathArgs args) { return dirname_of(args.path); }
Result<Json> extname(S&, const CommandCall&, PathArgs args) { return extname_of(args.path); }
// The suffix view points into args.ext, which the by-value parameter keeps alive for the call.
Result<Json> basename(S&, const CommandCall&, BasenameArgs args) {
  return basename_of(args.path,
                     args.ext ? std::optional<std::string_view>(*args.ext) : std::nullopt);
}
Result<Json> is_absolute(S&, const CommandCall&, PathArgs args) {
  return is_absolute_path(args.path);
}

// In each row the reader must return the struct that the handler takes as its last parameter.
constexpr auto kCommands = std::to_array<Command<S>>({
    command<S, read_directory, resolve_directory>("resolve_directory"),
    command<S, read_paths, resolve>("resolve"),
    command<S, read_path, normalize>("normalize"),
    command<S, read_paths, join>("join"),
    command<S, read_path, dirname>("dirname"),
    command<S, read_path, extname>("extname"),
    command<S, read_basename, basename>("basename"),
    command<S, read_path, is_absolute>("is_absolute"),
});

}  // namespace

// An empty `cwd` falls back to process_cwd. The braces fill PathServiceState by position, so their
// order must follow its members.
PathService::PathService(std::string app_identifier, DirectoryEnvironment env,
                         std::function<Result<std::string>()> cwd)
    : state_{std::move(app_identifier), std::move(env), cwd ? std::move(cwd) : process_cwd} {}

std::optional<std::string> PathService::page_script() const { return std::string(js::shell_path); }

std::vector<std::string_view> PathService::commands() const {
  return bridge::command_names(std::span<const Command<S>>(kCommands));
}

bool PathService::handle(bridge::CommandRequest& request, bridge::ReplyChannel& reply) {
  return run_command(std::span<const Command<S>>(kCommands), state_, request, reply);
}

}  // namespace vorlix::shell
