#pragma once
// Menus and menu items that page script builds through the "menu" service,
// and the platform-neutral tree the service hands to the platform to show.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/channel_sender.hpp"
#include "menu/linux_keys.hpp"
#include "menu/menu_model.hpp"
#include "shell/services/image_resource.hpp"
#include "shell/services/resource_table.hpp"

namespace vorlix::shell {

enum class MenuNodeKind { menu, submenu, item, check, predefined };

// The kind as the page names it: "menu", "submenu", "item", "check",
// "predefined".
std::string_view wire_name(MenuNodeKind kind);

// One menu, submenu or item. A container holds its children by reference, so
// an item may sit in several menus and a change shows in all of them; the
// service refuses any insertion that would make a menu contain itself. Main
// thread only, like every menu command.
class MenuNode final : public Resource {
 public:
  std::string_view kind() const override;
  bool is_container() const {
    return node_kind == MenuNodeKind::menu || node_kind == MenuNodeKind::submenu;
  }
  bool is_separator() const { return predefined == menu::ItemKind::separator; }
  // True when `other` is this node or lies anywhere below it.
  bool contains(const MenuNode& other) const;
  // The first node below this one (depth first) with page identifier `id`.
  std::shared_ptr<MenuNode> find_by_id(std::string_view id) const;
  // The node below this one with resource id `rid`.
  std::shared_ptr<MenuNode> find_by_rid(ResourceId rid) const;

  ResourceId rid = 0;
  MenuNodeKind node_kind = MenuNodeKind::item;
  std::string id;    // what the page sees and what an activation sends
  std::string text;  // label, with "&" before a mnemonic letter
  bool enabled = true;
  bool checked = false;  // check items only
  std::optional<menu::LinuxKey> accelerator;
  std::shared_ptr<const ImageResource> icon;
  std::optional<menu::ItemKind> predefined;  // predefined items only
  MenuAction action = MenuAction::none;      // predefined items only
  std::vector<std::shared_ptr<MenuNode>> children;
  // Where activations go: the channel given when the node was created. An
  // item without one reports on the channel of the menu being shown.
  std::shared_ptr<bridge::Channel> handler;
};

// A snapshot of a menu for the platform: plain values, no references into
// the service.
struct MenuTree {
  ResourceId rid = 0;  // handed back to MenuService::activate
  MenuNodeKind kind = MenuNodeKind::menu;
  std::string id;
  std::string text;
  bool enabled = true;
  bool checked = false;
  std::optional<menu::LinuxKey> accelerator;  // gtk_accelerator() gives GTK's text form
  std::shared_ptr<const ImageResource> icon;
  // Predefined items: the platform carries out `action` itself (copy, quit,
  // ...) and does not report the activation; Separator draws a separator.
  std::optional<menu::ItemKind> predefined;
  MenuAction action = MenuAction::none;
  std::vector<MenuTree> children;

  bool operator==(const MenuTree&) const = default;
};

MenuTree snapshot(const MenuNode& node);

}  // namespace vorlix::shell
