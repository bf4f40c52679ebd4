/*
 * Holds the handlers behind the menu commands and the table that pairs each command name with a
 * reader and a handler. The reader turns the call into a typed argument struct, so a handler
 * starts from checked values and mostly edits the shared MenuNode tree in place. Handlers that
 * change an existing tree finish by refreshing the menus on screen. Handlers that put a menu on
 * screen go to the presenter first and record the menu in MenuState after it has accepted the
 * snapshot.
 */
#include "shell/services/menu/menu_service_commands.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "menu/linux_keys.hpp"
#include "menu/menu_id.hpp"
#include "shell/services/command_names.hpp"
#include "shell/services/menu/menu_service_args.hpp"

namespace vorlix::shell {

namespace {

using Json = nlohmann::json;

// The kind comes from wire_name(), not MenuNode::kind(): a check item is reported as "check",
// while kind() would give "check menu item", the wording for messages.
Json handle_of(const MenuNode& node) {
  return Json{{"rid", node.rid}, {"id", node.id}, {"kind", wire_name(node.node_kind)}};
}

// Every change shows at once in the menus on screen.
Result<Json> changed(MenuState& state) {
  refresh_shown_menus(state);
  return nullptr;
}

// The node arrives complete from read_create_args, so registering it is the one step left that can
// fail, and a refusal leaves nothing to undo.
Result<Json> create(MenuState& state, const CommandCall& call, CreateArgs args) {
  MenuNode& node = *args.node;
  node.rid = VORLIX_TRY(state.setup.tables->add_to_webview(call.request.webview_label, args.node));
  return Json{{"rid", node.rid}, {"id", node.id}};
}

// Builds the whole tree from the default model and registers each node with the caller's webview,
// children before their parent and the root last. The reply names just the root.
Result<Json> create_default(MenuState& state, const CommandCall& call, NoArgs) {
  // Calling an empty std::function throws, so a missing default menu is turned into an ordinary
  // error first.
  if (!state.setup.default_menu) return fail("no default menu is available");
  const menu::Menu model = state.setup.default_menu();
  ResourceTables& tables = *state.setup.tables;
  const std::string& webview = call.request.webview_label;
  auto root = std::make_shared<MenuNode>();
  root->node_kind = MenuNodeKind::menu;
  root->id = menu::next_menu_id();
  // All or nothing: a table that fills up half-way takes back what was added.
  std::vector<ResourceId> added;
  // The lambda below cannot return from this function, so it parks the first error here. Once set,
  // later add() calls do nothing and the loops simply run out.
  std::optional<Error> refused;
  auto add = [&](const std::shared_ptr<MenuNode>& node) {
    if (refused) return;
    auto rid = tables.add_to_webview(webview, node);
    if (!rid) {
      refused = rid.error();
      return;
    }
    node->rid = *rid;
    added.push_back(*rid);
  };
  for (const menu::Submenu& sub : model.submenus) {
    auto submenu = std::make_shared<MenuNode>();
    submenu->node_kind = MenuNodeKind::submenu;
    submenu->id = sub.id;
    submenu->text = sub.title;
    submenu->enabled = sub.enabled;
    for (const menu::MenuItem& item : sub.items) {
      auto node = std::make_shared<MenuNode>();
      node->node_kind = MenuNodeKind::predefined;
      node->id = item.id;
      node->text = item.label;
      // Both conditions must hold: an item enabled in the model but without a meaning on Linux is
      // shown disabled.
      node->enabled = item.enabled && item.has_linux_meaning;
      if (item.key) node->accelerator = menu::linux_key(*item.key);
      node->predefined = item.kind;
      node->action = item.action;
      // Registration has to come before the std::move on the next line, which leaves node empty.
      add(node);
      submenu->children.push_back(std::move(node));
    }
    add(submenu);
    root->children.push_back(std::move(submenu));
  }
  add(root);
  if (refused) {
    // The ids are closed under the same window and webview labels that the call came from. Close
    // results are dropped because the reply reports the original refusal.
    for (ResourceId rid : added)
      (void)tables.close(rid, {call.request.window_label, call.request.webview_label});
    return std::unexpected(*refused);
  }
  return Json{{"rid", root->rid}, {"id", root->id}};
}

// The presenter is asked first; if it refuses, state.app_menu still holds the previous menu.
Result<Json> set_as_app_menu(MenuState& state, const CommandCall&, MenuArgs args) {
  VORLIX_TRY(state.setup.presenter->set_app_menu(snapshot(*args.menu)));
  state.app_menu = std::move(args.menu);
  return nullptr;
}

Result<Json> set_as_window_menu(MenuState& state, const CommandCall&, ShowArgs args) {
  VORLIX_TRY(state.setup.presenter->set_window_menu(args.window_label, snapshot(*args.menu)));
  // One menu is kept per window label: operator[] adds the entry or replaces the menu stored
  // there.
  state.window_menus[args.window_label] = std::move(args.menu);
  return nullptr;
}

// An empty args.at means the pointer position. The menu is stored after the presenter accepts it,
// which keeps its nodes alive while the user chooses.
Result<Json> popup(MenuState& state, const CommandCall&, ShowArgs args) {
  VORLIX_TRY(state.setup.presenter->popup(args.window_label, snapshot(*args.menu), args.at));
  state.popups[args.window_label] = std::move(args.menu);
  return nullptr;
}

// The system-managed Window and Help menus exist on macOS only; the id is
// still checked so a wrong one is not silently accepted.
Result<Json> accept_system_menu(MenuState&, const CommandCall&, MenuArgs) { return nullptr; }

Result<Json> append(MenuState& state, const CommandCall&, InsertArgs args) {
  auto& children = args.menu->children;
  children.insert(children.end(), args.items.begin(), args.items.end());
  return changed(state);
}

Result<Json> prepend(MenuState& state, const CommandCall&, InsertArgs args) {
  auto& children = args.menu->children;
  // Inserting the range in one call keeps the given order: [c, d] put before [a, b] gives [c, d,
  // a, b].
  children.insert(children.begin(), args.items.begin(), args.items.end());
  return changed(state);
}

Result<Json> insert(MenuState& state, const CommandCall&, InsertArgs args) {
  auto& children = args.menu->children;
  // A position equal to the child count is end(), so with three children position 3 appends.
  // InsertArgs is shared with append and prepend, hence the optional; without a value the items
  // would go to the front.
  children.insert(children.begin() + static_cast<std::ptrdiff_t>(args.position.value_or(0)),
                  args.items.begin(), args.items.end());
  return changed(state);
}

// Looks at direct children only, not inside submenus, and takes out the first match. The node's
// resource id is not closed here, so this just drops the menu's reference to it.
Result<Json> remove(MenuState& state, const CommandCall&, RemoveArgs args) {
  auto& children = args.node->children;
  auto it = std::ranges::find_if(children, [&](const auto& c) { return c->rid == args.value; });
  if (it == children.end())
    return fail("resource id " + std::to_string(args.value) + " is not in menu " +
                std::to_string(args.node->rid));
  children.erase(it);
  return changed(state);
}

Result<Json> remove_at(MenuState& state, const CommandCall&, RemoveAtArgs args) {
  auto& children = args.node->children;
  // With three children, position 2 removes the last one and position 3 replies null without a
  // refresh.
  if (args.value >= children.size()) return nullptr;
  // This copy of the pointer keeps the node alive past the erase, so its handle can still be built
  // for the reply.
  auto removed = children[args.value];
  children.erase(children.begin() + args.value);
  refresh_shown_menus(state);
  return handle_of(*removed);
}

Result<Json> items(MenuState&, const CommandCall&, MenuArgs args) {
  // Starting from an explicit array makes an empty menu reply [] rather than null.
  Json list = Json::array();
  for (const auto& child : args.menu->children) list.push_back(handle_of(*child));
  return list;
}

// The search goes down into submenus, so the node found need not be a direct child. No match
// replies null, not an error.
Result<Json> get(MenuState&, const CommandCall&, GetArgs args) {
  auto found = args.node->find_by_id(args.value);
  return found ? handle_of(*found) : Json(nullptr);
}

Result<Json> text(MenuState&, const CommandCall&, NodeArgs args) { return args.node->text; }

Result<Json> set_text(MenuState& state, const CommandCall&, SetTextArgs args) {
  args.node->text = std::move(args.value);
  return changed(state);
}

Result<Json> is_enabled(MenuState&, const CommandCall&, NodeArgs args) {
  return args.node->enabled;
}

Result<Json> set_enabled(MenuState& state, const CommandCall&, SetFlagArgs args) {
  args.node->enabled = args.value;
  return changed(state);
}

Result<Json> is_checked(MenuState&, const CommandCall&, NodeArgs args) {
  return args.node->checked;
}

Result<Json> set_checked(MenuState& state, const CommandCall&, SetFlagArgs args) {
  args.node->checked = args.value;
  return changed(state);
}

Result<Json> set_accelerator(MenuState& state, const CommandCall&, SetAcceleratorArgs args) {
  args.node->accelerator = std::move(args.value);
  return changed(state);
}

Result<Json> set_icon(MenuState& state, const CommandCall&, SetIconArgs args) {
  args.node->icon = std::move(args.value);
  return changed(state);
}

using C = MenuState;
// The reader's result type must match the handler's last parameter: append and prepend share one
// reader because both take InsertArgs. A new command needs its reader, its handler and a row here.
constexpr auto kCommands = std::to_array<Command<MenuState>>({
    command<C, read_create_args, create>("new"),
    command<C, read_add_args, append>("append"),
    command<C, read_add_args, prepend>("prepend"),
    command<C, read_insert_args, insert>("insert"),
    command<C, read_remove_args, remove>("remove"),
    command<C, read_remove_at_args, remove_at>("remove_at"),
    command<C, read_menu_args, items>("items"),
    command<C, read_get_args, get>("get"),
    command<C, read_popup_args, popup>("popup"),
    command<C, read_no_args<C>, create_default>("create_default"),
    command<C, read_menu_args, set_as_app_menu>("set_as_app_menu"),
    command<C, read_window_menu_args, set_as_window_menu>("set_as_window_menu"),
    command<C, read_text_node, text>("text"),
    command<C, read_set_text_args, set_text>("set_text"),
    command<C, read_enabled_node, is_enabled>("is_enabled"),
    command<C, read_set_enabled_args, set_enabled>("set_enabled"),
    command<C, read_set_accelerator_args, set_accelerator>("set_accelerator"),
    command<C, read_menu_args, accept_system_menu>("set_as_windows_menu_for_nsapp"),
    command<C, read_menu_args, accept_system_menu>("set_as_help_menu_for_nsapp"),
    command<C, read_checked_node, is_checked>("is_checked"),
    command<C, read_set_checked_args, set_checked>("set_checked"),
    command<C, read_set_icon_args, set_icon>("set_icon"),
});

}  // namespace

// The array has static storage, so the returned span stays valid for the life of the program.
std::span<const Command<MenuState>> menu_commands() { return kCommands; }

}  // namespace vorlix::shell
