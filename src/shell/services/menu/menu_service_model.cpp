/*
 * Names node kinds, searches the menu tree and copies it for the platform. The searches and the
 * copy recurse through children, which ends because a menu is never allowed to contain itself.
 */
#include "shell/services/menu/menu_service_model.hpp"

namespace vorlix::shell {

std::string_view wire_name(MenuNodeKind kind) {
  switch (kind) {
    case MenuNodeKind::menu:
      return "menu";
    case MenuNodeKind::submenu:
      return "submenu";
    case MenuNodeKind::item:
      return "item";
    case MenuNodeKind::check:
      return "check";
    case MenuNodeKind::predefined:
      return "predefined";
  }
  return "item";
}

// These words go into error messages, such as "a check menu item has no icon"; replies to the page
// use wire_name().
std::string_view MenuNode::kind() const {
  switch (node_kind) {
    case MenuNodeKind::menu:
      return "menu";
    case MenuNodeKind::submenu:
      return "submenu";
    case MenuNodeKind::item:
      return "menu item";
    case MenuNodeKind::check:
      return "check menu item";
    case MenuNodeKind::predefined:
      return "predefined menu item";
  }
  return "menu item";
}

// Compares addresses, not ids, so two nodes with equal page ids stay distinct.
bool MenuNode::contains(const MenuNode& other) const {
  if (this == &other) return true;
  for (const auto& child : children)
    if (child->contains(other)) return true;
  return false;
}

// A child is tested before its own descendants, and this node itself is never returned.
std::shared_ptr<MenuNode> MenuNode::find_by_id(std::string_view wanted) const {
  for (const auto& child : children) {
    if (child->id == wanted) return child;
    if (auto found = child->find_by_id(wanted)) return found;
  }
  return nullptr;
}

std::shared_ptr<MenuNode> MenuNode::find_by_rid(ResourceId wanted) const {
  for (const auto& child : children) {
    if (child->rid == wanted) return child;
    if (auto found = child->find_by_rid(wanted)) return found;
  }
  return nullptr;
}

// The icon is shared rather than copied, and the handler is left out. A node placed in two menus
// yields two copies with the same rid.
MenuTree snapshot(const MenuNode& node) {
  MenuTree tree;
  tree.rid = node.rid;
  tree.kind = node.node_kind;
  tree.id = node.id;
  tree.text = node.text;
  tree.enabled = node.enabled;
  tree.checked = node.checked;
  tree.accelerator = node.accelerator;
  tree.icon = node.icon;
  tree.predefined = node.predefined;
  tree.action = node.action;
  tree.children.reserve(node.children.size());
  for (const auto& child : node.children) tree.children.push_back(snapshot(*child));
  return tree;
}

}  // namespace vorlix::shell
