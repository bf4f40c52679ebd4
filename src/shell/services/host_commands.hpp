#pragma once
// What the "window" and "webview" command tables share: the host they act
// on, the reader of the target ("label", or the caller's own window or web
// view) and the reader and handler of a changing command, whose argument
// form is a template parameter so each table entry states it.
#include <memory>
#include <string>

#include "shell/services/command_table.hpp"
#include "shell/services/host_change_args.hpp"
#include "shell/services/resource_table.hpp"
#include "shell/services/window_host.hpp"

namespace vorlix::shell {

struct HostServiceState {
  std::shared_ptr<WindowHost> host;
  std::shared_ptr<ResourceTables> tables;
};

// A window or a web view, found by "label".
template <class Target>
struct TargetArgs {
  Target* target = nullptr;
};

template <class Target>
Result<TargetArgs<Target>> read_target(HostServiceState& state, const CommandCall& call) {
  auto label = VORLIX_TRY(call.args.optional_string("label"));
  if constexpr (std::is_same_v<Target, HostWindow>) {
    const std::string name = label.value_or(call.request.window_label);
    if (HostWindow* window = state.host->window(name)) return TargetArgs<Target>{window};
    return fail("window not found: " + name);
  } else {
    const std::string name = label.value_or(call.request.webview_label);
    if (HostWebview* view = state.host->webview(name)) return TargetArgs<Target>{view};
    return fail("webview not found: " + name);
  }
}

template <class Target>
struct ChangeArgs {
  Target* target = nullptr;
  HostChange::Value value;
};

// Keys a changing command reads its argument under.
inline constexpr char kValueKey[] = "value";
inline constexpr char kColorKey[] = "color";
inline constexpr char kOptionsKey[] = "options";
inline constexpr char kWindowKey[] = "window";

template <class Target, ChangeArg Arg, const char* Key = kValueKey>
Result<ChangeArgs<Target>> read_change(HostServiceState& state, const CommandCall& call) {
  const auto target = VORLIX_TRY(read_target<Target>(state, call));
  auto value = VORLIX_TRY(read_change_arg(call.args, Arg, Key, *state.tables));
  return ChangeArgs<Target>{target.target, std::move(value)};
}

// The command's own name is the change the host carries out.
template <class Target>
Result<nlohmann::json> apply_change(HostServiceState&, const CommandCall& call,
                                    ChangeArgs<Target> args) {
  VORLIX_TRY(args.target->apply(HostChange{call.request.command, std::move(args.value)}));
  return nullptr;
}

// A table entry for a changing command on a window or web view.
template <class Target, ChangeArg Arg, const char* Key = kValueKey>
constexpr Command<HostServiceState> change(std::string_view name) {
  return command<HostServiceState, read_change<Target, Arg, Key>, apply_change<Target>>(name);
}

}  // namespace vorlix::shell
