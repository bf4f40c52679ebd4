/*
 * Reads the payloads of the menu commands into typed argument structs, so handlers receive
 * resolved nodes and converted values. Small helpers look up nodes and images by resource id for
 * the calling window and web view, check that a node's kind has the property asked for, and
 * convert single fields. The read_* functions combine them, and the first failure ends the read
 * with its error. Only a node being created is written to; nodes already in the tables are looked
 * at but not changed, so a refused command leaves the existing menus as they were.
 */
#include "shell/services/menu/menu_service_args.hpp"

#include <array>
#include <utility>

#include "bridge/channel_sender.hpp"
#include "menu/linux_keys.hpp"
#include "menu/menu_id.hpp"
#include "menu/predefined_item.hpp"
#include "shell/services/menu/menu_service_accelerator.hpp"

namespace vorlix::shell {

using bridge::CommandCall;
namespace {

// Links the page's spelling of a predefined item to the kind the menu library builds it from.
struct PredefinedName {
  std::string_view name;
  menu::ItemKind kind;
};
// Matched exactly, letter case included, so "selectall" is unknown. Some page names differ from
// the library's: "fullscreen" is toggle_full_screen and "maximize" is zoom.
constexpr std::array<PredefinedName, 16> kPredefined = {{
    {"separator", menu::ItemKind::separator},
    {"about", menu::ItemKind::about},
    {"services", menu::ItemKind::services},
    {"hide", menu::ItemKind::hide},
    {"hideOthers", menu::ItemKind::hide_others},
    {"quit", menu::ItemKind::quit},
    {"closeWindow", menu::ItemKind::close_window},
    {"undo", menu::ItemKind::undo},
    {"redo", menu::ItemKind::redo},
    {"cut", menu::ItemKind::cut},
    {"copy", menu::ItemKind::copy},
    {"paste", menu::ItemKind::paste},
    {"selectAll", menu::ItemKind::select_all},
    {"fullscreen", menu::ItemKind::toggle_full_screen},
    {"minimize", menu::ItemKind::minimize},
    {"maximize", menu::ItemKind::zoom},
}};

// The accepted values of "kind" in a create payload. The error text in read_create_args spells out
// the same five names, so a change here needs one there too.
constexpr std::array<std::pair<std::string_view, MenuNodeKind>, 5> kKinds = {{
    {"menu", MenuNodeKind::menu},
    {"submenu", MenuNodeKind::submenu},
    {"item", MenuNodeKind::item},
    {"check", MenuNodeKind::check},
    {"predefined", MenuNodeKind::predefined},
}};

// Every table lookup in these readers passes this owner, so an id is resolved for the calling
// window and web view, not by number alone.
ResourceOwner owner_of(const CommandCall& call) {
  return {call.request.window_label, call.request.webview_label};
}

Error no_such(const MenuNode& node, std::string_view what) {
  return Error{"a " + std::string(node.kind()) + " has no " + std::string(what)};
}

// Also decides which nodes have an enabled state: a top-level menu and a separator have neither
// that nor a text.
bool has_text(const MenuNode& node) {
  return node.node_kind != MenuNodeKind::menu && !node.is_separator();
}
// Predefined items are left out: their key comes from the menu library and the page cannot set it.
bool has_accelerator(const MenuNode& node) {
  return node.node_kind == MenuNodeKind::item || node.node_kind == MenuNodeKind::check;
}
// Check items and predefined items take no icon, and neither does a top-level menu.
bool has_icon(const MenuNode& node) {
  return node.node_kind == MenuNodeKind::item || node.node_kind == MenuNodeKind::submenu;
}

// Keeps "not given" apart from false: a missing key or null gives an empty optional, false gives
// an optional holding false. Callers must test the optional for presence and then read its value.
Result<std::optional<bool>> optional_bool(const bridge::Args& args, std::string_view key) {
  auto value = VORLIX_TRY(args.optional_value(key));
  if (!value || value->is_null()) return std::optional<bool>();
  if (!value->is_bool())
    return std::unexpected(args.error(key, bridge::invalid_type(*value, "a boolean")));
  return std::optional<bool>(value->get_bool());
}

// A resource id given as a number.
Result<ResourceId> rid_value(const bridge::Args& args, std::string_view key,
                             const vorlix::json::Value& value) {
  // The parser's value may hold a whole number as either of two kinds, so both count. A floating
  // value is refused.
  const bool whole = value.kind() == vorlix::json::Kind::integer ||
                     value.kind() == vorlix::json::Kind::unsigned_integer;
  // The sign is tested before get_uint() is used, so a negative number such as -1 is refused
  // before it is read as unsigned. The upper bound of 4294967295 keeps the cast below from cutting
  // off bits.
  if (!whole || (value.kind() == vorlix::json::Kind::integer && value.get_int() < 0) ||
      value.get_uint() > 0xFFFFFFFFu)
    return std::unexpected(args.error(key, bridge::invalid_type(value, "a resource id")));
  return static_cast<ResourceId>(value.get_uint());
}

// Accepts a node of whatever kind; callers that need a container or a certain property check that
// on the result.
Result<std::shared_ptr<MenuNode>> node_arg(MenuState& state, const CommandCall& call,
                                           std::string_view key) {
  const ResourceId rid = VORLIX_TRY(call.args.u32(key));
  return state.setup.tables->find_as<MenuNode>(rid, owner_of(call), "a menu or menu item");
}

// Narrows node_arg to nodes that can hold children, so code after it may use the children without
// testing the kind again.
Result<std::shared_ptr<MenuNode>> container_arg(MenuState& state, const CommandCall& call,
                                                std::string_view key) {
  auto node = VORLIX_TRY(node_arg(state, call, key));
  if (!node->is_container())
    return fail("resource id " + std::to_string(node->rid) +
                " is not a menu or submenu (kind: " + std::string(node->kind()) + ")");
  return node;
}

// "icon": an image of the caller's, or null for none.
Result<std::shared_ptr<const ImageResource>> icon_arg(MenuState& state, const CommandCall& call) {
  auto icon = VORLIX_TRY(call.args.optional_value("icon"));
  // A null pointer is a valid result meaning no icon, distinct from an error, so a caller can pass
  // it on as it is.
  if (!icon || icon->is_null()) return nullptr;
  const ResourceId rid = VORLIX_TRY(rid_value(call.args, "icon", *icon));
  // The node shares the image with the table instead of copying its pixels, and the const view
  // keeps it from changing them.
  return std::shared_ptr<const ImageResource>(
      VORLIX_TRY(state.setup.tables->find_as<ImageResource>(rid, owner_of(call), "an image")));
}

// "items": one resource id or a list of them, each a menu item or submenu
// that `into` may hold.
Result<MenuNodes> items_arg(MenuState& state, const CommandCall& call, const MenuNode& into) {
  const auto value = VORLIX_TRY(call.args.value("items"));
  // A single id is wrapped in a list, so "items": 7 and "items": [7] take the same path. An empty
  // array gives an empty result, not an error.
  std::vector<vorlix::json::Value> ids =
      value.is_array() ? value.elements() : std::vector<vorlix::json::Value>{value};
  MenuNodes items;
  for (const auto& id : ids) {
    const ResourceId rid = VORLIX_TRY(rid_value(call.args, "items", id));
    auto item = VORLIX_TRY(
        state.setup.tables->find_as<MenuNode>(rid, owner_of(call), "a menu item or submenu"));
    // A top-level menu is refused even though it is a valid node, because it can only be the root
    // of a tree.
    if (item->node_kind == MenuNodeKind::menu)
      return fail("resource id " + std::to_string(rid) +
                  " is a menu; only submenus and items can be put into a menu");
    // Prevents a cycle. If submenu A holds submenu B, putting A into B would make each contain the
    // other, and a walk down the tree would not end.
    if (item->contains(into))
      return fail("resource id " + std::to_string(rid) + " contains menu " +
                  std::to_string(into.rid) + "; a menu cannot hold itself");
    items.push_back(std::move(item));
  }
  // Children keep the order of the page's list. One bad id returns earlier with an error, so the
  // caller gets the whole list or none of it.
  return items;
}

// An empty result means the page gave no position, which is not an error. A position that is given
// must have both coordinates: {x: 10, y: 20} gives 10, 20 and physical false.
Result<std::optional<PositionValue>> position_value_arg(const bridge::Args& args) {
  auto at = VORLIX_TRY(args.optional_value("at"));
  if (!at || at->is_null()) return std::optional<PositionValue>();
  // Takes the three numeric kinds, so whole and fractional coordinates both work. The key must be
  // present, and null is refused as not a number.
  const auto number = [&](std::string_view key) -> Result<double> {
    auto v = at->find(key);
    if (!v) return std::unexpected(args.error("at", "missing field `" + std::string(key) + "`"));
    switch (v->kind()) {
      case vorlix::json::Kind::integer:
        return static_cast<double>(v->get_int());
      case vorlix::json::Kind::unsigned_integer:
        return static_cast<double>(v->get_uint());
      case vorlix::json::Kind::floating:
        return v->get_double();
      default:
        return std::unexpected(args.error("at", bridge::invalid_type(*v, "a number")));
    }
  };
  // Must run before number() is called, since that looks up fields and so needs an object.
  if (!at->is_object())
    return std::unexpected(args.error("at", bridge::invalid_type(*at, "a position {x, y}")));
  const double x = VORLIX_TRY(number("x"));
  const double y = VORLIX_TRY(number("y"));
  PositionValue position{x, y, false};
  // A missing or null "physical" leaves the false set above; other non-boolean values are refused.
  if (auto physical = at->find("physical"); physical && !physical->is_null()) {
    if (!physical->is_bool())
      return std::unexpected(args.error("at", bridge::invalid_type(*physical, "a boolean")));
    position.physical = physical->get_bool();
  }
  return std::optional<PositionValue>(position);
}

// A node of the caller's that has the property `what`.
Result<std::shared_ptr<MenuNode>> node_with(MenuState& state, const CommandCall& call,
                                            bool (*has)(const MenuNode&), std::string_view what) {
  // An id that cannot be resolved is reported before a missing property, so the second error
  // always concerns a node that was found.
  auto node = VORLIX_TRY(node_arg(state, call, "rid"));
  if (!has(*node)) return std::unexpected(no_such(*node, what));
  return node;
}

// A function rather than an inline test so that it can be passed as the `has` argument, like
// has_text and has_icon.
bool is_check(const MenuNode& node) { return node.node_kind == MenuNodeKind::check; }

// Fills `node` (whose kind is set) from the optional fields of a create
// payload, in the order the page's errors are reported.
Result<void> read_node_fields(MenuState& state, const CommandCall& call, MenuNode& node) {
  const bridge::Args& args = call.args;
  // Predefined items come first because they fill in defaults that later fields may replace: a
  // payload can give "quit" its own text or id.
  if (node.node_kind == MenuNodeKind::predefined) {
    const std::string which = VORLIX_TRY(args.string("predefined"));
    auto found = std::ranges::find(kPredefined, which, &PredefinedName::name);
    if (found == kPredefined.end())
      return std::unexpected(args.error("predefined", "unknown predefined item `" + which + "`"));
    menu::MenuItem item = menu::predefined_item(found->kind, state.setup.app_name);
    node.id = item.id;
    node.text = item.label;
    // Items without a standard key leave the accelerator unset. A page-supplied one is refused
    // further down, so this is the only source of a predefined item's key.
    if (item.key) node.accelerator = menu::linux_key(*item.key);
    node.predefined = found->kind;
    node.action = item.action;
    // An item with no meaning on Linux starts disabled; an explicit "enabled" in the payload still
    // overrides this below.
    node.enabled = item.has_linux_meaning;
  }

  if (auto id = VORLIX_TRY(args.optional_string("id"))) node.id = std::move(*id);
  // The id is chosen in the order payload, predefined item, generated. The test is for an empty
  // id, so a payload giving an empty string also gets a generated one.
  if (node.id.empty()) node.id = menu::next_menu_id();

  if (auto text = VORLIX_TRY(args.optional_string("text"))) {
    if (!has_text(node)) return std::unexpected(no_such(node, "text"));
    node.text = std::move(*text);
  }
  // Tests whether the key was given, not its value, so "enabled": false enters this branch and
  // disables the item.
  if (auto enabled = VORLIX_TRY(optional_bool(args, "enabled"))) {
    if (!has_text(node)) return std::unexpected(no_such(node, "enabled state"));
    node.enabled = *enabled;
  }
  if (auto checked = VORLIX_TRY(optional_bool(args, "checked"))) {
    if (!is_check(node)) return std::unexpected(no_such(node, "checked state"));
    node.checked = *checked;
  }
  if (auto accelerator = VORLIX_TRY(args.optional_string("accelerator"))) {
    if (!has_accelerator(node)) return std::unexpected(no_such(node, "accelerator"));
    auto key = parse_accelerator(*accelerator);
    // The parser's message is wrapped so that the error also names the payload field it came from.
    if (!key) return std::unexpected(args.error("accelerator", key.error().message));
    node.accelerator = std::move(*key);
  }
  auto icon = VORLIX_TRY(args.optional_value("icon"));
  // The kind is checked only when an icon is really given, so a null "icon" is accepted on every
  // kind of node.
  if (icon && !icon->is_null()) {
    if (!has_icon(node)) return std::unexpected(no_such(node, "icon"));
    node.icon = VORLIX_TRY(icon_arg(state, call));
  }
  if (args.optional_value("items").value_or(std::nullopt)) {
    if (!node.is_container()) return std::unexpected(no_such(node, "items"));
    node.children = VORLIX_TRY(items_arg(state, call, node));
  }
  return {};
}

// "rid" (a menu of the caller's) and one more argument, in that order.
template <class Args, class Read>
Result<Args> menu_and(MenuState& state, const CommandCall& call, Read read) {
  // The menu is resolved first, so a bad "rid" is reported before a bad second argument. The
  // braces below fill Args by position, so its first two members must be the menu and the value,
  // in that order.
  auto menu = VORLIX_TRY(container_arg(state, call, "rid"));
  auto value = VORLIX_TRY(read(call.args));
  return Args{std::move(menu), std::move(value)};
}

// "rid" (a node of the caller's that has the property `what`) and one more
// argument, in that order.
template <class Args, class Read>
Result<Args> node_and(MenuState& state, const CommandCall& call, bool (*has)(const MenuNode&),
                      std::string_view what, Read read) {
  // Checks the property before reading the new value: setting the text of a separator fails on the
  // separator even when "text" is missing as well.
  auto node = VORLIX_TRY(node_with(state, call, has, what));
  auto value = VORLIX_TRY(read(call.args));
  return Args{std::move(node), std::move(value)};
}

}  // namespace

Result<MenuArgs> read_menu_args(MenuState& state, const CommandCall& call) {
  auto value = VORLIX_TRY(container_arg(state, call, "rid"));
  return MenuArgs{std::move(value)};
}

// Unlike read_menu_args, this accepts items as well as containers.
Result<NodeArgs> read_node_args(MenuState& state, const CommandCall& call) {
  auto value = VORLIX_TRY(node_arg(state, call, "rid"));
  return NodeArgs{std::move(value)};
}

// Builds the complete node before returning it and does not register it, so a failure halfway
// through leaves no half-made node in the tables.
Result<CreateArgs> read_create_args(MenuState& state, const CommandCall& call) {
  // MenuService::setup fills in the pointer. It is tested before anything else because reading the
  // handler dereferences it.
  if (state.scripts == nullptr) return fail("the menu service is not set up");
  const bridge::Args& args = call.args;
  const std::string kind_text = VORLIX_TRY(args.string("kind"));
  auto kind =
      std::ranges::find(kKinds, kind_text, &std::pair<std::string_view, MenuNodeKind>::first);
  if (kind == kKinds.end())
    return std::unexpected(args.error(
        "kind", "unknown variant `" + kind_text +
                    "`, expected one of `menu`, `submenu`, `item`, `check`, `predefined`"));
  auto node = std::make_shared<MenuNode>();
  node->node_kind = kind->second;

  // Items may go without a handler because MenuService::activate falls back to the channel of the
  // root menu. A top-level menu has nothing to fall back to, so for it a missing handler is an
  // error.
  auto handler = VORLIX_TRY(args.optional_value("handler"));
  if (handler && !handler->is_null()) {
    auto channel =
        VORLIX_TRY(bridge::channel_arg(args, "handler", *state.scripts, state.setup.channel_data));
    node->handler = std::make_shared<bridge::Channel>(std::move(channel));
  } else if (node->node_kind == MenuNodeKind::menu) {
    return std::unexpected(args.value("handler").error());  // the usual missing-key error
  }
  // Needs node_kind to be set already, since it decides which fields are allowed.
  VORLIX_TRY(read_node_fields(state, call, *node));
  return CreateArgs{std::move(node)};
}

// The menu is read before the items because items_arg checks each one against it for cycles. The
// position stays empty, which tells this form apart from an insert.
Result<InsertArgs> read_add_args(MenuState& state, const CommandCall& call) {
  auto menu = VORLIX_TRY(container_arg(state, call, "rid"));
  auto items = VORLIX_TRY(items_arg(state, call, *menu));
  return InsertArgs{std::move(menu), std::move(items), std::nullopt};
}

Result<InsertArgs> read_insert_args(MenuState& state, const CommandCall& call) {
  InsertArgs args = VORLIX_TRY(read_add_args(state, call));
  const std::uint32_t position = VORLIX_TRY(call.args.u32("position"));
  const std::size_t size = args.menu->children.size();
  // A position equal to the size is allowed and means after the last child: with 3 items, 0 to 3
  // pass and 4 is refused. The size is the count before the insert.
  if (position > size)
    return fail("position " + std::to_string(position) + " is out of range (menu " +
                std::to_string(args.menu->rid) + " holds " + std::to_string(size) + " items)");
  args.position = position;
  return args;
}

// "item" is only read as a number here and not looked up, so an id that is not in the menu still
// gets through this reader.
Result<RemoveArgs> read_remove_args(MenuState& state, const CommandCall& call) {
  return menu_and<RemoveArgs>(state, call, [](const bridge::Args& a) { return a.u32("item"); });
}

// The position is not compared with the number of children here, as it is for an insert, so the
// handler receives it as sent.
Result<RemoveAtArgs> read_remove_at_args(MenuState& state, const CommandCall& call) {
  return menu_and<RemoveAtArgs>(state, call,
                                [](const bridge::Args& a) { return a.u32("position"); });
}

// Searches by "id", the item's text id, not by its numeric resource id.
Result<GetArgs> read_get_args(MenuState& state, const CommandCall& call) {
  return menu_and<GetArgs>(state, call, [](const bridge::Args& a) { return a.string("id"); });
}

Result<ShowArgs> read_window_menu_args(MenuState& state, const CommandCall& call) {
  auto menu = VORLIX_TRY(container_arg(state, call, "rid"));
  auto window = VORLIX_TRY(call.args.optional_string("window"));
  // Without "window" the menu goes to the window that made the call.
  return ShowArgs{std::move(menu), window.value_or(call.request.window_label), std::nullopt};
}

// Reuses the window-menu reader for "rid" and "window", so both commands choose the target window
// in the same way, and then adds the position.
Result<ShowArgs> read_popup_args(MenuState& state, const CommandCall& call) {
  ShowArgs args = VORLIX_TRY(read_window_menu_args(state, call));
  args.at = VORLIX_TRY(position_value_arg(call.args));
  return args;
}

Result<NodeArgs> read_text_node(MenuState& state, const CommandCall& call) {
  auto value = VORLIX_TRY(node_with(state, call, has_text, "text"));
  return NodeArgs{std::move(value)};
}

// The same nodes qualify as for text; only the wording of the error differs.
Result<NodeArgs> read_enabled_node(MenuState& state, const CommandCall& call) {
  auto value = VORLIX_TRY(node_with(state, call, has_text, "enabled state"));
  return NodeArgs{std::move(value)};
}

Result<NodeArgs> read_checked_node(MenuState& state, const CommandCall& call) {
  auto value = VORLIX_TRY(node_with(state, call, is_check, "checked state"));
  return NodeArgs{std::move(value)};
}

// Here "text" is required, while a create payload may leave it out.
Result<SetTextArgs> read_set_text_args(MenuState& state, const CommandCall& call) {
  return node_and<SetTextArgs>(state, call, has_text, "text",
                               [](const bridge::Args& a) { return a.string("text"); });
}

Result<SetFlagArgs> read_set_enabled_args(MenuState& state, const CommandCall& call) {
  return node_and<SetFlagArgs>(state, call, has_text, "enabled state",
                               [](const bridge::Args& a) { return a.boolean("enabled"); });
}

// Accepts check items only; on other kinds the command fails instead of storing a state that would
// not be shown.
Result<SetFlagArgs> read_set_checked_args(MenuState& state, const CommandCall& call) {
  return node_and<SetFlagArgs>(state, call, is_check, "checked state",
                               [](const bridge::Args& a) { return a.boolean("checked"); });
}

Result<SetAcceleratorArgs> read_set_accelerator_args(MenuState& state, const CommandCall& call) {
  auto node = VORLIX_TRY(node_with(state, call, has_accelerator, "accelerator"));
  auto text = VORLIX_TRY(call.args.optional_string("accelerator"));
  // Without a text the result carries no key and is not an error, so it differs from text that
  // fails to parse.
  if (!text) return SetAcceleratorArgs{std::move(node), std::nullopt};
  auto key = parse_accelerator(*text);
  if (!key) return std::unexpected(call.args.error("accelerator", key.error().message));
  return SetAcceleratorArgs{std::move(node), std::move(*key)};
}

// The node is checked before the icon is looked up. A missing or null "icon" passes on a null
// pointer, meaning no icon.
Result<SetIconArgs> read_set_icon_args(MenuState& state, const CommandCall& call) {
  auto node = VORLIX_TRY(node_with(state, call, has_icon, "icon"));
  auto value = VORLIX_TRY(icon_arg(state, call));
  return SetIconArgs{std::move(node), std::move(value)};
}

}  // namespace vorlix::shell
