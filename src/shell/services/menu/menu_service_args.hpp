#pragma once
// The argument structs of the "menu" service's commands and the one reader of
// each. A reader checks everything the command needs before the command
// changes anything, so a bad argument leaves the menus as they were.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "bridge/command_table.hpp"
#include "shell/services/menu/menu_service_state.hpp"

namespace vorlix::shell {

using MenuNodes = std::vector<std::shared_ptr<MenuNode>>;

// "rid": a menu or submenu of the caller's.
struct MenuArgs {
  std::shared_ptr<MenuNode> menu;
};
Result<MenuArgs> read_menu_args(MenuState& state, const bridge::CommandCall& call);

// "rid": any menu node of the caller's.
struct NodeArgs {
  std::shared_ptr<MenuNode> node;
};
Result<NodeArgs> read_node_args(MenuState& state, const bridge::CommandCall& call);

// A new node, complete but not yet registered.
struct CreateArgs {
  std::shared_ptr<MenuNode> node;
};
Result<CreateArgs> read_create_args(MenuState& state, const bridge::CommandCall& call);

// append and prepend: "rid" and "items"; insert adds "position" (which may
// be one past the last item).
struct InsertArgs {
  std::shared_ptr<MenuNode> menu;
  MenuNodes items;
  std::optional<std::size_t> position;
};
Result<InsertArgs> read_add_args(MenuState& state, const bridge::CommandCall& call);
Result<InsertArgs> read_insert_args(MenuState& state, const bridge::CommandCall& call);

// A node and one more argument: for remove, remove_at and get the node is
// a menu ("item", "position", "id"); for the setters it is the node whose
// property takes the value (a null accelerator or icon removes it).
template <class T>
struct NodeValue {
  std::shared_ptr<MenuNode> node;
  T value{};
};
using RemoveArgs = NodeValue<ResourceId>;
// "position" is not checked against the menu: past the end removes nothing.
using RemoveAtArgs = NodeValue<std::uint32_t>;
using GetArgs = NodeValue<std::string>;
Result<RemoveArgs> read_remove_args(MenuState& state, const bridge::CommandCall& call);
Result<RemoveAtArgs> read_remove_at_args(MenuState& state, const bridge::CommandCall& call);
Result<GetArgs> read_get_args(MenuState& state, const bridge::CommandCall& call);

// set_as_window_menu and popup: "window" defaults to the caller's window;
// popup adds "at".
struct ShowArgs {
  std::shared_ptr<MenuNode> menu;
  std::string window_label;
  std::optional<PositionValue> at;
};
Result<ShowArgs> read_window_menu_args(MenuState& state, const bridge::CommandCall& call);
Result<ShowArgs> read_popup_args(MenuState& state, const bridge::CommandCall& call);

// The getters read only the node; each checks the node has the property.
Result<NodeArgs> read_text_node(MenuState& state, const bridge::CommandCall& call);
Result<NodeArgs> read_enabled_node(MenuState& state, const bridge::CommandCall& call);
Result<NodeArgs> read_checked_node(MenuState& state, const bridge::CommandCall& call);

using SetTextArgs = NodeValue<std::string>;
using SetFlagArgs = NodeValue<bool>;  // set_enabled ("enabled"), set_checked ("checked")
using SetAcceleratorArgs = NodeValue<std::optional<menu::LinuxKey>>;
using SetIconArgs = NodeValue<std::shared_ptr<const ImageResource>>;
Result<SetTextArgs> read_set_text_args(MenuState& state, const bridge::CommandCall& call);
Result<SetFlagArgs> read_set_enabled_args(MenuState& state, const bridge::CommandCall& call);
Result<SetFlagArgs> read_set_checked_args(MenuState& state, const bridge::CommandCall& call);
Result<SetAcceleratorArgs> read_set_accelerator_args(MenuState& state,
                                                     const bridge::CommandCall& call);
Result<SetIconArgs> read_set_icon_args(MenuState& state, const bridge::CommandCall& call);

}  // namespace vorlix::shell
