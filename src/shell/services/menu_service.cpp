/*
 * Carries out the page's menu commands on a tree of shared MenuNodes and keeps the platform's
 * menus in step with it. handle() accepts a known command, wraps the request in a Call and replies
 * with what run() returns; run() passes creating and showing to separate methods and does the rest
 * inline. Edits to existing nodes end in refresh(), which sends new snapshots of the installed
 * menus to the presenter. activate() is the way back: it finds the chosen item under a shown menu
 * and sends its id to the page. setup() must run before "new" can work.
 */
#include "shell/services/menu_service.hpp"

#include <array>
#include <utility>

#include "base/json_writer.hpp"
#include "bridge/channel_sender.hpp"
#include "menu/linux_keys.hpp"
#include "menu/menu_id.hpp"
#include "menu/predefined_item.hpp"
#include "shell/services/menu_service_accelerator.hpp"
#include "shell/services/service_reply.hpp"

namespace vorlix::shell {

// Lives for a single handle() call and holds references to the request and the tables, so it must
// not be kept. The owner is what resource lookups and closes are made under.
struct MenuService::Call {
  const bridge::CommandRequest& request;
  bridge::Args args;
  ResourceOwner owner;
  ResourceTables& tables;
};

namespace {

using Json = nlohmann::json;

// handle() turns away names that are not listed here. A new name also needs its branch in run(),
// whose final else treats whatever is left over as set_icon.
constexpr std::array<std::string_view, 22> kCommands = {"new",
                                                        "append",
                                                        "prepend",
                                                        "insert",
                                                        "remove",
                                                        "remove_at",
                                                        "items",
                                                        "get",
                                                        "popup",
                                                        "create_default",
                                                        "set_as_app_menu",
                                                        "set_as_window_menu",
                                                        "text",
                                                        "set_text",
                                                        "is_enabled",
                                                        "set_enabled",
                                                        "set_accelerator",
                                                        "set_as_windows_menu_for_nsapp",
                                                        "set_as_help_menu_for_nsapp",
                                                        "is_checked",
                                                        "set_checked",
                                                        "set_icon"};

struct PredefinedName {
  std::string_view name;
  menu::ItemKind kind;
};
// Maps the page's spelling to the model's kind. The two differ in places: "fullscreen" is
// ToggleFullScreen and "maximize" is Zoom.
constexpr std::array<PredefinedName, 16> kPredefined = {{
    {"separator", menu::ItemKind::Separator},
    {"about", menu::ItemKind::About},
    {"services", menu::ItemKind::Services},
    {"hide", menu::ItemKind::Hide},
    {"hideOthers", menu::ItemKind::HideOthers},
    {"quit", menu::ItemKind::Quit},
    {"closeWindow", menu::ItemKind::CloseWindow},
    {"undo", menu::ItemKind::Undo},
    {"redo", menu::ItemKind::Redo},
    {"cut", menu::ItemKind::Cut},
    {"copy", menu::ItemKind::Copy},
    {"paste", menu::ItemKind::Paste},
    {"selectAll", menu::ItemKind::SelectAll},
    {"fullscreen", menu::ItemKind::ToggleFullScreen},
    {"minimize", menu::ItemKind::Minimize},
    {"maximize", menu::ItemKind::Zoom},
}};

// What the page gets to refer to a node later. It uses the short wire name, while error messages
// use the longer MenuNode::kind().
Json handle_of(const MenuNode& node) {
  return Json{{"rid", node.rid}, {"id", node.id}, {"kind", wire_name(node.node_kind)}};
}

// Keeps three outcomes apart: an error for a wrong type, an empty optional for a missing or null
// value, and the boolean itself. Callers can thus tell "not given" from false.
Result<std::optional<bool>> optional_bool(const bridge::Args& args, std::string_view key) {
  auto value = args.optional_value(key);
  if (!value) return std::unexpected(value.error());
  if (!*value || (*value)->is_null()) return std::optional<bool>();
  if (!(*value)->is_bool())
    return std::unexpected(args.error(key, bridge::invalid_type(**value, "a boolean")));
  return std::optional<bool>((*value)->get_bool());
}

// A resource id given as a number.
Result<ResourceId> rid_value(const bridge::Args& args, std::string_view key,
                             const vorlix::json::Value& value) {
  const bool whole = value.kind() == vorlix::json::Kind::integer ||
                     value.kind() == vorlix::json::Kind::unsigned_integer;
  // The sign test comes before get_uint(), so a negative integer is refused without being read as
  // unsigned. The upper bound admits 4294967295 and refuses 4294967296, so the cast below never
  // sees a larger value. Floating-point numbers fail the kind test.
  if (!whole || (value.kind() == vorlix::json::Kind::integer && value.get_int() < 0) ||
      value.get_uint() > 0xFFFFFFFFu)
    return std::unexpected(args.error(key, bridge::invalid_type(value, "a resource id")));
  return static_cast<ResourceId>(value.get_uint());
}

// Finds the node under the caller's owner, so the lookup is made for the calling window and
// webview.
Result<std::shared_ptr<MenuNode>> node_arg(const MenuService::Call& call, std::string_view key) {
  auto rid = call.args.u32(key);
  if (!rid) return std::unexpected(rid.error());
  return call.tables.find_as<MenuNode>(*rid, call.owner, "a menu or menu item");
}

// Adds to node_arg() the rule that the node can hold children. For a check item with id 7 the
// error reads "resource id 7 is not a menu or submenu (kind: check menu item)".
Result<std::shared_ptr<MenuNode>> container_arg(const MenuService::Call& call,
                                                std::string_view key) {
  auto node = node_arg(call, key);
  if (!node) return node;
  if (!(*node)->is_container())
    return fail("resource id " + std::to_string((*node)->rid) +
                " is not a menu or submenu (kind: " + std::string((*node)->kind()) + ")");
  return node;
}

// "items": one resource id or a list of them, each a menu item or submenu
// that `into` may hold.
Result<std::vector<std::shared_ptr<MenuNode>>> items_arg(const MenuService::Call& call,
                                                         const MenuNode& into) {
  auto value = call.args.value("items");
  if (!value) return std::unexpected(value.error());
  // A single value is wrapped in a one-element list, so 5 and [5] take the same path below.
  std::vector<vorlix::json::Value> ids =
      value->is_array() ? value->elements() : std::vector<vorlix::json::Value>{*value};
  std::vector<std::shared_ptr<MenuNode>> items;
  // The list is checked to its end before the caller inserts anything, so one bad id means no item
  // is added.
  for (const auto& id : ids) {
    auto rid = rid_value(call.args, "items", id);
    if (!rid) return std::unexpected(rid.error());
    auto item = call.tables.find_as<MenuNode>(*rid, call.owner, "a menu item or submenu");
    if (!item) return std::unexpected(item.error());
    if ((*item)->node_kind == MenuNodeKind::menu)
      return fail("resource id " + std::to_string(*rid) +
                  " is a menu; only submenus and items can be put into a menu");
    // contains() is also true for the node itself, so this refuses both a submenu put into itself
    // and one put into its own descendant. Such a cycle would make the recursive searches and
    // snapshot() run without end.
    if ((*item)->contains(into))
      return fail("resource id " + std::to_string(*rid) + " contains menu " +
                  std::to_string(into.rid) + "; a menu cannot hold itself");
    items.push_back(std::move(*item));
  }
  return items;
}

Result<std::size_t> position_arg(const MenuService::Call& call, const MenuNode& menu,
                                 bool allow_end) {
  auto position = call.args.u32("position");
  if (!position) return std::unexpected(position.error());
  // With three children, insert may use positions 0 to 3 because allow_end raises the limit to 4;
  // without it the highest position is 2.
  const std::size_t limit = menu.children.size() + (allow_end ? 1 : 0);
  if (*position >= limit)
    return fail("position " + std::to_string(*position) + " is out of range (menu " +
                std::to_string(menu.rid) + " holds " + std::to_string(menu.children.size()) +
                " items)");
  return static_cast<std::size_t>(*position);
}

// Gives messages such as "a submenu has no checked state".
Error no_such(const MenuNode& node, std::string_view what) {
  return Error{"a " + std::string(node.kind()) + " has no " + std::string(what)};
}

// Also decides whether a node has an enabled state: a root menu and a separator have neither.
bool has_text(const MenuNode& node) {
  return node.node_kind != MenuNodeKind::menu && !node.is_separator();
}

// An empty result means no position was given, and the presenter then uses the pointer.
Result<std::optional<PositionValue>> position_value_arg(const bridge::Args& args) {
  auto at = args.optional_value("at");
  if (!at) return std::unexpected(at.error());
  if (!*at || (*at)->is_null()) return std::optional<PositionValue>();
  // Accepts integers and floating-point numbers alike and widens them to double, so 10 and 10.5
  // are both valid coordinates.
  const auto number = [&](std::string_view key) -> Result<double> {
    auto v = (*at)->find(key);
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
  // Must stay ahead of the number() calls, which look up fields inside this value.
  if (!(*at)->is_object())
    return std::unexpected(args.error("at", bridge::invalid_type(**at, "a position {x, y}")));
  auto x = number("x");
  if (!x) return std::unexpected(x.error());
  auto y = number("y");
  if (!y) return std::unexpected(y.error());
  PositionValue position{*x, *y, false};
  // A missing or null "physical" keeps the false set above; anything else that is not a boolean is
  // an error.
  if (auto physical = (*at)->find("physical"); physical && !physical->is_null()) {
    if (!physical->is_bool())
      return std::unexpected(args.error("at", bridge::invalid_type(*physical, "a boolean")));
    position.physical = physical->get_bool();
  }
  return std::optional<PositionValue>(position);
}

}  // namespace

MenuService::MenuService(MenuServiceSetup setup) : setup_(std::move(setup)) {}

// Keeps a pointer, not a copy, so the evaluator must outlive this service. create() needs it to
// build channels and refuses to work until it is set.
Result<void> MenuService::setup(const bridge::ServiceContext& context) {
  scripts_ = &context.scripts;
  return {};
}

bool MenuService::handle(bridge::CommandRequest& request, bridge::ReplyChannel& reply) {
  // An unlisted name returns false without touching the reply. Past this line one result is sent,
  // success or error, and the command counts as handled.
  if (std::ranges::find(kCommands, request.command) == kCommands.end()) return false;
  // The tables are dereferenced here, so MenuServiceSetup must carry a non-null pointer before the
  // first command arrives.
  Call call{request,
            bridge::Args(request),
            {request.window_label, request.webview_label},
            *setup_.tables};
  send_result(reply, run(call));
  return true;
}

// The menu branches return on their own. The property setters at the end fall through to a shared
// refresh() and null reply, while their getters return early and skip it.
Result<nlohmann::json> MenuService::run(Call& call) {
  const std::string& command = call.request.command;
  if (command == "new") return create(call);
  if (command == "create_default") return create_default(call);
  if (command == "set_as_app_menu" || command == "set_as_window_menu" || command == "popup")
    return show(call);

  if (command == "set_as_windows_menu_for_nsapp" || command == "set_as_help_menu_for_nsapp") {
    // The system-managed Window and Help menus exist on macOS only; the id
    // is still checked so a wrong one is not silently accepted.
    auto node = container_arg(call, "rid");
    if (!node) return std::unexpected(node.error());
    return nullptr;
  }

  if (command == "append" || command == "prepend" || command == "insert") {
    auto menu = container_arg(call, "rid");
    if (!menu) return std::unexpected(menu.error());
    // The target menu is looked up first because items_arg() needs it for the containment test.
    auto items = items_arg(call, **menu);
    if (!items) return std::unexpected(items.error());
    // This is the final index for prepend (0) and append (the child count); insert replaces it
    // with the checked position just below.
    std::size_t at = command == "prepend" ? 0 : (*menu)->children.size();
    if (command == "insert") {
      auto position = position_arg(call, **menu, true);
      if (!position) return std::unexpected(position.error());
      at = *position;
    }
    // The arguments have been read by now, so an error above leaves the menu as it was.
    auto& children = (*menu)->children;
    children.insert(children.begin() + static_cast<std::ptrdiff_t>(at), items->begin(),
                    items->end());
    refresh();
    return nullptr;
  }
  if (command == "remove") {
    auto menu = container_arg(call, "rid");
    if (!menu) return std::unexpected(menu.error());
    auto item = call.args.u32("item");
    if (!item) return std::unexpected(item.error());
    auto& children = (*menu)->children;
    // Searches direct children only. A node that appears twice in the menu loses its first entry,
    // and its resource id stays open.
    auto it = std::ranges::find_if(children, [&](const auto& c) { return c->rid == *item; });
    if (it == children.end())
      return fail("resource id " + std::to_string(*item) + " is not in menu " +
                  std::to_string((*menu)->rid));
    children.erase(it);
    refresh();
    return nullptr;
  }
  if (command == "remove_at") {
    auto menu = container_arg(call, "rid");
    if (!menu) return std::unexpected(menu.error());
    auto position = call.args.u32("position");
    if (!position) return std::unexpected(position.error());
    auto& children = (*menu)->children;
    // A position past the end is not an error here, unlike in insert: the reply is null and
    // nothing is refreshed.
    if (*position >= children.size()) return nullptr;
    // Holds the node beyond the erase, since the reply still reads its rid, id and kind.
    auto removed = children[*position];
    children.erase(children.begin() + *position);
    refresh();
    return handle_of(*removed);
  }
  if (command == "items") {
    auto menu = container_arg(call, "rid");
    if (!menu) return std::unexpected(menu.error());
    // An explicit array, so that an empty menu gives [] instead of null.
    Json list = Json::array();
    for (const auto& child : (*menu)->children) list.push_back(handle_of(*child));
    return list;
  }
  if (command == "get") {
    auto menu = container_arg(call, "rid");
    if (!menu) return std::unexpected(menu.error());
    auto id = call.args.string("id");
    if (!id) return std::unexpected(id.error());
    // Depth first through submenus: if several nodes share an id, the one met first is returned.
    auto found = (*menu)->find_by_id(*id);
    return found ? handle_of(*found) : Json(nullptr);
  }

  // The rest read or change one node.
  auto node = node_arg(call, "rid");
  if (!node) return std::unexpected(node.error());
  // The shared pointer in node keeps this reference valid until the function returns.
  MenuNode& n = **node;
  if (command == "text" || command == "set_text") {
    // The kind is tested before the new value is read, so text and set_text refuse the same nodes
    // with the same message.
    if (!has_text(n)) return std::unexpected(no_such(n, "text"));
    if (command == "text") return n.text;
    auto text = call.args.string("text");
    if (!text) return std::unexpected(text.error());
    n.text = std::move(*text);
  } else if (command == "is_enabled" || command == "set_enabled") {
    if (!has_text(n)) return std::unexpected(no_such(n, "enabled state"));
    if (command == "is_enabled") return n.enabled;
    auto enabled = call.args.boolean("enabled");
    if (!enabled) return std::unexpected(enabled.error());
    n.enabled = *enabled;
  } else if (command == "is_checked" || command == "set_checked") {
    if (n.node_kind != MenuNodeKind::check) return std::unexpected(no_such(n, "checked state"));
    if (command == "is_checked") return n.checked;
    auto checked = call.args.boolean("checked");
    if (!checked) return std::unexpected(checked.error());
    n.checked = *checked;
  } else if (command == "set_accelerator") {
    // Predefined items are left out: the accelerator they got when they were built cannot be
    // replaced.
    if (n.node_kind != MenuNodeKind::item && n.node_kind != MenuNodeKind::check)
      return std::unexpected(no_such(n, "accelerator"));
    auto text = call.args.optional_string("accelerator");
    if (!text) return std::unexpected(text.error());
    // Stays empty when no text is given, and assigning the empty key below clears the accelerator.
    // A text that does not parse returns before the node is touched.
    std::optional<menu::LinuxKey> key;
    if (*text) {
      auto parsed = parse_accelerator(**text);
      if (!parsed) return std::unexpected(call.args.error("accelerator", parsed.error().message));
      key = std::move(*parsed);
    }
    n.accelerator = std::move(key);
  } else {  // set_icon
    if (n.node_kind != MenuNodeKind::item && n.node_kind != MenuNodeKind::submenu)
      return std::unexpected(no_such(n, "icon"));
    auto icon = call.args.optional_value("icon");
    if (!icon) return std::unexpected(icon.error());
    // Stays null when the icon is missing or null, which removes the current one.
    std::shared_ptr<const ImageResource> image;
    if (*icon && !(*icon)->is_null()) {
      auto rid = rid_value(call.args, "icon", **icon);
      if (!rid) return std::unexpected(rid.error());
      // The node shares ownership of the image, so the icon does not depend on the page keeping
      // the image's id open.
      auto found = call.tables.find_as<ImageResource>(*rid, call.owner, "an image");
      if (!found) return std::unexpected(found.error());
      image = std::move(*found);
    }
    n.icon = std::move(image);
  }
  // Reached by the setters alone; the installed menus are sent again so the new value shows.
  refresh();
  return nullptr;
}

// Reads the fields into a fresh node that no table or menu knows yet, then registers it as the
// last step. Returning an error at any point before that simply drops the node.
Result<nlohmann::json> MenuService::create(Call& call) {
  // The channel is built from *scripts_ further down, so the pointer is tested before any argument
  // is read.
  if (scripts_ == nullptr) return fail("the menu service is not set up");
  auto kind_text = call.args.string("kind");
  if (!kind_text) return std::unexpected(kind_text.error());
  auto node = std::make_shared<MenuNode>();
  static constexpr std::array<std::pair<std::string_view, MenuNodeKind>, 5> kKinds = {{
      {"menu", MenuNodeKind::menu},
      {"submenu", MenuNodeKind::submenu},
      {"item", MenuNodeKind::item},
      {"check", MenuNodeKind::check},
      {"predefined", MenuNodeKind::predefined},
  }};
  // The projection compares the first member of each pair, the page's name for the kind.
  auto kind =
      std::ranges::find(kKinds, *kind_text, &std::pair<std::string_view, MenuNodeKind>::first);
  if (kind == kKinds.end())
    return std::unexpected(call.args.error(
        "kind", "unknown variant `" + *kind_text +
                    "`, expected one of `menu`, `submenu`, `item`, `check`, `predefined`"));
  node->node_kind = kind->second;

  // Every field is read before anything is registered, so a bad argument
  // leaves no half-made node behind.
  auto handler_given = call.args.optional_value("handler");
  if (!handler_given) return std::unexpected(handler_given.error());
  // A root menu needs a handler because activate() falls back on it for items that have none. The
  // other kinds may be created without one.
  if (*handler_given && !(*handler_given)->is_null()) {
    auto channel = bridge::channel_arg(call.args, "handler", *scripts_, setup_.channel_data);
    if (!channel) return std::unexpected(channel.error());
    node->handler = std::make_shared<bridge::Channel>(std::move(*channel));
  } else if (node->node_kind == MenuNodeKind::menu) {
    auto missing = call.args.value("handler");  // the usual missing-key error
    return std::unexpected(missing.error());
  }

  // Runs before the general fields so that it only supplies defaults: an "id", "text" or "enabled"
  // given by the caller overwrites them below.
  if (node->node_kind == MenuNodeKind::predefined) {
    auto which = call.args.string("predefined");
    if (!which) return std::unexpected(which.error());
    auto found = std::ranges::find(kPredefined, *which, &PredefinedName::name);
    if (found == kPredefined.end())
      return std::unexpected(
          call.args.error("predefined", "unknown predefined item `" + *which + "`"));
    menu::MenuItem item = menu::predefined_item(found->kind, setup_.app_name);
    node->id = item.id;
    node->text = item.label;
    if (item.key) node->accelerator = menu::linux_key(*item.key);
    node->predefined = found->kind;
    node->action = item.action;
    // An item without a meaning on Linux starts out disabled, unless the caller passes "enabled"
    // itself.
    node->enabled = item.has_linux_meaning;
  }

  auto id = call.args.optional_string("id");
  if (!id) return std::unexpected(id.error());
  // The caller's id wins over the predefined item's id. A generated one is used when the result is
  // still empty, so the node ends up with an id to report.
  if (*id) node->id = **id;
  if (node->id.empty()) node->id = menu::next_menu_id();

  auto text = call.args.optional_string("text");
  if (!text) return std::unexpected(text.error());
  if (*text) {
    // A property that does not fit the kind is refused rather than ignored, so a separator with a
    // text fails here.
    if (!has_text(*node)) return std::unexpected(no_such(*node, "text"));
    node->text = **text;
  }
  auto enabled = optional_bool(call.args, "enabled");
  if (!enabled) return std::unexpected(enabled.error());
  // The outer optional says whether a value was given and the inner one is the value, so an
  // explicit false is stored and not taken for "not given".
  if (*enabled) {
    if (!has_text(*node)) return std::unexpected(no_such(*node, "enabled state"));
    node->enabled = **enabled;
  }
  auto checked = optional_bool(call.args, "checked");
  if (!checked) return std::unexpected(checked.error());
  if (*checked) {
    if (node->node_kind != MenuNodeKind::check)
      return std::unexpected(no_such(*node, "checked state"));
    node->checked = **checked;
  }
  auto accelerator = call.args.optional_string("accelerator");
  if (!accelerator) return std::unexpected(accelerator.error());
  if (*accelerator) {
    if (node->node_kind != MenuNodeKind::item && node->node_kind != MenuNodeKind::check)
      return std::unexpected(no_such(*node, "accelerator"));
    auto key = parse_accelerator(**accelerator);
    // Wraps the parser's message so that the error names the argument it came from.
    if (!key) return std::unexpected(call.args.error("accelerator", key.error().message));
    node->accelerator = std::move(*key);
  }
  auto icon = call.args.optional_value("icon");
  if (!icon) return std::unexpected(icon.error());
  if (*icon && !(*icon)->is_null()) {
    // The same kinds may have an icon as in set_icon: plain items and submenus.
    if (node->node_kind != MenuNodeKind::item && node->node_kind != MenuNodeKind::submenu)
      return std::unexpected(no_such(*node, "icon"));
    auto rid = rid_value(call.args, "icon", **icon);
    if (!rid) return std::unexpected(rid.error());
    auto image = call.tables.find_as<ImageResource>(*rid, call.owner, "an image");
    if (!image) return std::unexpected(image.error());
    node->icon = std::move(*image);
  }
  if (call.args.optional_value("items").value_or(std::nullopt)) {
    if (!node->is_container()) return std::unexpected(no_such(*node, "items"));
    // The new node is in no table and in no other node yet, so no listed id can lead to it and the
    // containment test cannot trip here.
    auto items = items_arg(call, *node);
    if (!items) return std::unexpected(items.error());
    node->children = std::move(*items);
  }

  // Nothing after this can fail, so no rollback is needed. The node's rid is 0 until the table
  // hands one out.
  auto rid = call.tables.add_to_webview(call.request.webview_label, node);
  if (!rid) return std::unexpected(rid.error());
  node->rid = *rid;
  return Json{{"rid", node->rid}, {"id", node->id}};
}

// Copies the default model into a tree of nodes, registering each with the caller's webview. The
// nodes get no handler: the leaves are predefined items, which activate() does not report.
Result<nlohmann::json> MenuService::create_default(Call& call) {
  // An empty std::function would throw when called, so it is turned into an error reply here.
  if (!setup_.default_menu) return fail("no default menu is available");
  const menu::Menu model = setup_.default_menu();
  auto root = std::make_shared<MenuNode>();
  root->node_kind = MenuNodeKind::menu;
  root->id = menu::next_menu_id();
  const std::string& webview = call.request.webview_label;
  // All or nothing: a table that fills up half-way takes back what was added.
  std::vector<ResourceId> added;
  // Remembers the first refusal, since the lambda cannot end the outer function.
  std::optional<Error> refused;
  // After a refusal each further call returns at once, so the remaining nodes are still built but
  // not registered, and added lists exactly the ids to take back.
  auto add = [&](const std::shared_ptr<MenuNode>& node) {
    if (refused) return;
    auto rid = call.tables.add_to_webview(webview, node);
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
      // Disabled if either the model disables it or it has no meaning on Linux.
      node->enabled = item.enabled && item.has_linux_meaning;
      if (item.key) node->accelerator = menu::linux_key(*item.key);
      node->predefined = item.kind;
      node->action = item.action;
      // Comes before the move into children, which empties the local pointer. A submenu with two
      // items is therefore registered as item, item, submenu.
      add(node);
      submenu->children.push_back(std::move(node));
    }
    add(submenu);
    root->children.push_back(std::move(submenu));
  }
  add(root);
  if (refused) {
    // Close errors are ignored so that the page sees the refusal that caused the rollback.
    for (ResourceId rid : added) (void)call.tables.close(rid, call.owner);
    return std::unexpected(*refused);
  }
  // Just the root's handle is returned; the page can reach the nodes below it with "items" or
  // "get".
  return Json{{"rid", root->rid}, {"id", root->id}};
}

// Serves the three commands that put a menu on screen. Each one shows a snapshot first and stores
// the menu only on success, so a failure leaves the stored menu as it was.
Result<nlohmann::json> MenuService::show(Call& call) {
  auto menu = container_arg(call, "rid");
  if (!menu) return std::unexpected(menu.error());
  const std::string& command = call.request.command;
  if (command == "set_as_app_menu") {
    if (auto shown = setup_.presenter->set_app_menu(snapshot(**menu)); !shown)
      return std::unexpected(shown.error());
    // Storing the pointer keeps the tree alive for refresh() and activate(), even if the page
    // closes the menu's id.
    app_menu_ = std::move(*menu);
    return nullptr;
  }
  auto window = call.args.optional_string("window");
  if (!window) return std::unexpected(window.error());
  // Without a "window" argument the menu goes to the window the call came from.
  const std::string label = window->value_or(call.request.window_label);
  if (command == "set_as_window_menu") {
    if (auto shown = setup_.presenter->set_window_menu(label, snapshot(**menu)); !shown)
      return std::unexpected(shown.error());
    // Replaces any menu stored for this window, so activations that name the old root are no
    // longer matched through this entry.
    window_menus_[label] = std::move(*menu);
    return nullptr;
  }
  // Read for popup alone; the other two commands have returned by now.
  auto at = position_value_arg(call.args);
  if (!at) return std::unexpected(at.error());
  if (auto shown = setup_.presenter->popup(label, snapshot(**menu), *at); !shown)
    return std::unexpected(shown.error());
  // The last popup of each window stays stored after it is shown, because the user's choice
  // arrives later through activate().
  popups_[label] = std::move(*menu);
  return nullptr;
}

// Sends the installed menus again in full, without testing whether the changed node is in them.
// Popups are left out, so an open one keeps the snapshot it was shown with.
void MenuService::refresh() {
  // A failure here means the window has gone since the menu was set; its
  // entry is dropped so later changes do not retry it.
  if (app_menu_) (void)setup_.presenter->set_app_menu(snapshot(*app_menu_));
  // The loop header does not advance the iterator: success steps it on, while erase() invalidates
  // it and returns the next one.
  for (auto it = window_menus_.begin(); it != window_menus_.end();) {
    if (setup_.presenter->set_window_menu(it->first, snapshot(*it->second)))
      ++it;
    else
      it = window_menus_.erase(it);
  }
}

// The root is given as well as the item because one item may sit in several menus, and the root
// decides which channel stands in when the item has none.
void MenuService::activate(ResourceId root_rid, ResourceId item_rid) {
  // Searched in the order app menu, window menus, popups; the first root with this rid is kept.
  std::shared_ptr<MenuNode> root;
  if (app_menu_ && app_menu_->rid == root_rid) root = app_menu_;
  for (const auto* shown : {&window_menus_, &popups_})
    for (const auto& [label, menu] : *shown)
      if (!root && menu->rid == root_rid) root = menu;
  // The menu may have been replaced between the click and this call, in which case the activation
  // is dropped.
  if (!root) return;
  // Searches below the root at any depth, so items in nested submenus are found.
  auto item = root->find_by_rid(item_rid);
  // Containers have nothing to report, and the platform carries out predefined items itself.
  if (!item || item->is_container() || item->node_kind == MenuNodeKind::predefined) return;
  // The toolkit has already toggled its own check item; the model follows.
  if (item->node_kind == MenuNodeKind::check) item->checked = !item->checked;
  // An item with its own handler reports there even when another menu is showing it; otherwise the
  // shown root's channel is used.
  const auto& channel = item->handler ? item->handler : root->handler;
  // The message is the item's id as a quoted JSON string. Without a channel nothing is sent, and a
  // failed send is ignored since no caller is waiting for it.
  if (channel) (void)channel->send_json(vorlix::json::quote(item->id));
}

}  // namespace vorlix::shell
