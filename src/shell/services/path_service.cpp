/*
 * Serves the path commands through one if-chain on the command name. In handle(), two helper
 * lambdas fetch `path` or `paths` and call the path function only when the argument is good;
 * resolve_directory reads other arguments and has a function of its own. The branches leave a
 * value or an error in one result, which send_result turns into a single reply.
 */
#include "shell/services/path_service.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "shell/services/path_functions.hpp"
#include "shell/services/service_reply.hpp"

namespace vorlix::shell {
namespace {

// Kept here rather than under js/: the build embeds page scripts only from
// src/<module>/js, and this one is three lines.
constexpr std::string_view kPathPageScript = R"js(
  const plugins = window.__VORLIX_BRIDGE__ && window.__VORLIX_BRIDGE__.plugins;
  if (plugins && !Object.prototype.hasOwnProperty.call(plugins, 'path')) {
    Object.defineProperty(plugins, 'path', {
      value: Object.freeze({ sep: '/', delimiter: ':' }),
      enumerable: true
    });
  }
)js";

// A path of 5000 bytes fails at 4096 with ERANGE and fits after one doubling to 8192. Other errors
// are returned with the system's text.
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
    // The comma goes in before an entry once something is there, so the list neither starts nor
    // ends with one.
    if (!names.empty()) names += ", ";
    names += '`';
    names += directory_name(dir);
    names += '`';
  }
  return names;
}

// Both arguments are checked before the directory is looked up; the first failure is returned and
// the later steps do not run.
Result<nlohmann::json> resolve_directory_command(const bridge::Args& args,
                                                 std::string_view app_identifier,
                                                 const DirectoryEnvironment& env) {
  auto value = args.value("directory");
  if (!value) return std::unexpected(value.error());
  if (!value->is_string()) {
    return std::unexpected(
        args.error("directory", bridge::invalid_type(*value, "a directory name")));
  }
  auto dir = directory_from_name(value->get_string());
  if (!dir) {
    return std::unexpected(args.error("directory", "unknown directory `" +
                                                       std::string(value->get_string()) +
                                                       "`, expected one of " + directory_names()));
  }
  auto sub = args.optional_string("path");
  if (!sub) return std::unexpected(sub.error());
  auto base = resolve_directory(*dir, app_identifier, env);
  if (!base) return std::unexpected(base.error());
  // sub is a Result holding an optional string: `!*sub` means there is no `path`, and an empty one
  // counts the same. Both return the base without normalising it.
  if (!*sub || (*sub)->empty()) return *base;
  const std::string parts[] = {*base, **sub};
  return join_paths(parts);
}

}  // namespace

// `cwd` is tested before it is moved from; an empty function is replaced by process_cwd, so
// resolve can call cwd_ without a check.
PathService::PathService(std::string app_identifier, DirectoryEnvironment env,
                         std::function<Result<std::string>()> cwd)
    : app_identifier_(std::move(app_identifier)),
      env_(std::move(env)),
      cwd_(cwd ? std::move(cwd) : process_cwd) {}

std::optional<std::string> PathService::page_script() const { return std::string(kPathPageScript); }

bool PathService::handle(bridge::CommandRequest& request, bridge::ReplyChannel& reply) {
  const std::string& command = request.command;
  const bridge::Args args(request);
  // On a bad argument fn is not called and the argument's error becomes the result.
  auto with_path = [&](auto&& fn) -> Result<nlohmann::json> {
    auto path = args.string("path");
    if (!path) return std::unexpected(path.error());
    return fn(*path);
  };
  auto with_paths = [&](auto&& fn) -> Result<nlohmann::json> {
    auto paths = args.strings("paths");
    if (!paths) return std::unexpected(paths.error());
    return fn(*paths);
  };

  Result<nlohmann::json> result;
  if (command == "resolve_directory") {
    result = resolve_directory_command(args, app_identifier_, env_);
  } else if (command == "resolve") {
    result = with_paths([&](const std::vector<std::string>& paths) -> Result<nlohmann::json> {
      // The current directory is read only when a relative path needs it.
      bool needs_cwd = true;
      // Turns false at the first absolute path and stays false: {"/a", "b"} gives "/a/b" without
      // calling cwd_.
      for (const auto& p : paths) needs_cwd = needs_cwd && !is_absolute_path(p);
      if (!needs_cwd) return resolve_paths(paths, "/");
      auto cwd = cwd_();
      if (!cwd) return std::unexpected(cwd.error());
      return resolve_paths(paths, *cwd);
    });
  } else if (command == "normalize") {
    result = with_path([](const std::string& p) { return nlohmann::json(normalize_path(p)); });
  } else if (command == "join") {
    result =
        with_paths([](const std::vector<std::string>& p) { return nlohmann::json(join_paths(p)); });
  } else if (command == "dirname") {
    result = with_path([](const std::string& p) { return nlohmann::json(dirname_of(p)); });
  } else if (command == "extname") {
    result = with_path([](const std::string& p) { return nlohmann::json(extname_of(p)); });
  } else if (command == "basename") {
    // `path` is checked before `ext`. The view passed on refers to the string inside ext, a local
    // that outlives the call. "a/b.txt" with ".txt" gives "b".
    result = with_path([&](const std::string& p) -> Result<nlohmann::json> {
      auto ext = args.optional_string("ext");
      if (!ext) return std::unexpected(ext.error());
      return basename_of(p, *ext ? std::optional<std::string_view>(**ext) : std::nullopt);
    });
  } else if (command == "is_absolute") {
    result = with_path([](const std::string& p) { return nlohmann::json(is_absolute_path(p)); });
  } else {
    // An unknown name leaves here with no reply sent.
    return false;
  }
  // A failed command is answered here too, with its error, and still returns true because its name
  // was recognised.
  send_result(reply, result);
  return true;
}

}  // namespace vorlix::shell
