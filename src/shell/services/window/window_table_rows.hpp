#pragma once
// What the "window" and "webview" command tables share: the windows they act
// on, the reader of the target ("label", or the caller's own window or web
// view) and the rows of a changing command, whose argument form and handler
// are template parameters so each table row states them.
#include <memory>
#include <string>

#include "base/not_available.hpp"
#include "bridge/command_table.hpp"
#include "shell/services/resource_table.hpp"
#include "shell/services/window/change_args.hpp"
#include "shell/services/window/window_access.hpp"

namespace vorlix::shell {

struct WindowTableState {
  std::shared_ptr<WindowAccess> windows;
  std::shared_ptr<ResourceTables> tables;
};

// A window or a web view, found by "label".
template <class Target>
struct TargetArgs {
  Target* target = nullptr;
};

template <class Target>
Result<TargetArgs<Target>> read_target(WindowTableState& state, const bridge::CommandCall& call) {
  auto label = VORLIX_TRY(call.args.optional_string("label"));
  if constexpr (std::is_same_v<Target, WindowHandle>) {
    const std::string name = label.value_or(call.request.window_label);
    if (WindowHandle* window = state.windows->window(name)) return TargetArgs<Target>{window};
    return fail("window not found: " + name);
  } else {
    const std::string name = label.value_or(call.request.webview_label);
    if (WebviewHandle* view = state.windows->webview(name)) return TargetArgs<Target>{view};
    return fail("webview not found: " + name);
  }
}

// A changing command's target and its argument, of the type its ChangeArg
// kind reads.
template <class Target, class Value>
struct ChangeArgs {
  Target* target = nullptr;
  Value value;
};

// Keys a changing command reads its argument under.
inline constexpr char kValueKey[] = "value";
inline constexpr char kColorKey[] = "color";
inline constexpr char kOptionsKey[] = "options";
inline constexpr char kWindowKey[] = "window";

template <class Target, ChangeArg Arg, const char* Key = kValueKey>
Result<ChangeArgs<Target, ChangeValueOf<Arg>>> read_change(WindowTableState& state,
                                                           const bridge::CommandCall& call) {
  const auto target = VORLIX_TRY(read_target<Target>(state, call));
  auto value = VORLIX_TRY(read_change_arg(call.args, Arg, Key, *state.tables));
  return ChangeArgs<Target, ChangeValueOf<Arg>>{target.target,
                                                std::get<ChangeValueOf<Arg>>(std::move(value))};
}

// A change this platform does not make: its arguments are still checked, so
// a page learns of a wrong one first.
template <class Target, class Value>
Result<nlohmann::json> not_available_here(WindowTableState&, const bridge::CommandCall& call,
                                          const ChangeArgs<Target, Value>&) {
  return not_available(call.request.command);
}

// A table row for a changing command on a window or web view: `Handle(target,
// value)` makes the change.
template <class Target, ChangeArg Arg, auto Handle>
Result<nlohmann::json> apply_change(WindowTableState&, const bridge::CommandCall&,
                                    ChangeArgs<Target, ChangeValueOf<Arg>> args) {
  VORLIX_TRY(Handle(*args.target, std::move(args.value)));
  return nullptr;
}
template <class Target, ChangeArg Arg, auto Handle, const char* Key = kValueKey>
constexpr bridge::Command<WindowTableState> change(std::string_view name) {
  return bridge::command<WindowTableState, read_change<Target, Arg, Key>,
                         apply_change<Target, Arg, Handle>>(name);
}

// A table row for a change this platform does not make.
template <class Target, ChangeArg Arg, const char* Key = kValueKey>
constexpr bridge::Command<WindowTableState> unavailable_change(std::string_view name) {
  return bridge::command<WindowTableState, read_change<Target, Arg, Key>,
                         not_available_here<Target, ChangeValueOf<Arg>>>(name);
}

// The rows of one table, for its target (a window or a web view): the target
// reader, a changing command and a change this platform does not make.
template <class Target>
struct TargetRows {
  static Result<TargetArgs<Target>> read(WindowTableState& state, const bridge::CommandCall& call) {
    return read_target<Target>(state, call);
  }
  template <ChangeArg Arg, auto Handle, const char* Key = kValueKey>
  static constexpr bridge::Command<WindowTableState> change(std::string_view name) {
    return shell::change<Target, Arg, Handle, Key>(name);
  }
  template <ChangeArg Arg, const char* Key = kValueKey>
  static constexpr bridge::Command<WindowTableState> unavailable(std::string_view name) {
    return unavailable_change<Target, Arg, Key>(name);
  }
};

}  // namespace vorlix::shell
