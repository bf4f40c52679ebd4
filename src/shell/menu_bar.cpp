/*
 * Translates two menu sources into the platform's menu description: the default model, which is
 * submenus holding one level of items, and page-made trees, which are converted recursively. Both
 * fill a bar with one entry per top-level child, in order, and both pass their shortcuts through
 * the same conversion.
 */
#include "shell/menu_bar.hpp"

#include <string>

namespace vorlix::shell {

platform::Accelerator platform_accelerator(const menu::LinuxKey& key) {
  return platform::Accelerator{key.key, key.modifiers};
}

AboutInfo with_icon(AboutInfo about, const std::optional<RgbaImage>& icon) {
  // An icon without pixel data counts as none, and the About information keeps the icon it came
  // with.
  if (icon && !icon->rgba.empty())
    about.icon =
        MenuIcon{std::string(icon->rgba.begin(), icon->rgba.end()), icon->width, icon->height};
  return about;
}

platform::MenuBar default_menu_bar(const menu::Menu& model, const std::optional<RgbaImage>& icon) {
  platform::MenuBar bar;
  bar.about = with_icon(model.about, icon);
  for (const menu::Submenu& sub : model.submenus) {
    platform::MenuItem submenu;
    submenu.kind = platform::MenuItem::Kind::submenu;
    submenu.id = sub.id;  // the window and help submenus keep their identifiers
    submenu.label = sub.title;
    submenu.enabled = sub.enabled;
    for (const menu::MenuItem& item : sub.items) {
      platform::MenuItem entry;
      entry.id = item.id;
      if (item.kind == menu::ItemKind::separator) {
        // A separator gets its id and kind only; label, shortcut, state and action keep their
        // defaults.
        entry.kind = platform::MenuItem::Kind::separator;
      } else {
        entry.label = item.label;
        if (item.key) entry.accelerator = platform_accelerator(menu::linux_key(*item.key));
        // An item with no meaning on Linux stays visible but disabled, even when the model enables
        // it.
        entry.enabled = item.enabled && item.has_linux_meaning;
        entry.action = item.action;
      }
      submenu.items.push_back(std::move(entry));
    }
    bar.menus.push_back(std::move(submenu));
  }
  return bar;
}

platform::MenuItem page_menu_item(const MenuTree& tree) {
  platform::MenuItem item;
  item.id = std::to_string(tree.rid);
  item.label = tree.text;
  item.enabled = tree.enabled;
  item.checked = tree.checked;
  if (tree.accelerator) item.accelerator = platform_accelerator(*tree.accelerator);
  if (tree.icon) item.icon = MenuIcon{tree.icon->rgba(), tree.icon->width(), tree.icon->height()};
  switch (tree.kind) {
    // Both kinds can hold children, so a menu placed inside another shows as a submenu.
    case MenuNodeKind::menu:
    case MenuNodeKind::submenu:
      item.kind = platform::MenuItem::Kind::submenu;
      break;
    case MenuNodeKind::item:
      item.kind = platform::MenuItem::Kind::item;
      break;
    case MenuNodeKind::check:
      item.kind = platform::MenuItem::Kind::check;
      break;
    case MenuNodeKind::predefined:
      // Only the separator has a platform kind of its own; the other predefined entries become
      // plain items told apart by their action.
      if (tree.predefined == menu::ItemKind::separator) {
        item.kind = platform::MenuItem::Kind::separator;
      } else {
        item.kind = platform::MenuItem::Kind::item;
        item.action = tree.action;
      }
      break;
  }
  // Children are converted depth first and keep their order, whatever the kind of their parent.
  for (const MenuTree& child : tree.children) item.items.push_back(page_menu_item(child));
  return item;
}

// Only the root's children reach the bar; its own id, text and state are not used.
platform::MenuBar page_menu_bar(const MenuTree& tree, AboutInfo about) {
  platform::MenuBar bar;
  bar.about = std::move(about);
  // A bar holds submenus only; a plain item at the top of a page's menu is
  // shown as an item of the bar itself, as GTK allows.
  for (const MenuTree& child : tree.children) bar.menus.push_back(page_menu_item(child));
  return bar;
}

}  // namespace vorlix::shell
