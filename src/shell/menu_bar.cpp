#include "shell/menu_bar.hpp"

#include <string>

namespace vorlix::shell {

platform::MenuAction platform_action(menu::Action action) {
  using A = menu::Action;
  using P = platform::MenuAction;
  switch (action) {
    case A::none:
      return P::none;
    case A::show_about_panel:
      return P::about;
    case A::services_menu:
      return P::services;
    case A::hide_application:
      return P::hide;
    case A::hide_other_applications:
      return P::hide_others;
    case A::terminate:
      return P::quit;
    case A::perform_close:
      return P::close_window;
    case A::undo:
      return P::undo;
    case A::redo:
      return P::redo;
    case A::cut:
      return P::cut;
    case A::copy:
      return P::copy;
    case A::paste:
      return P::paste;
    case A::select_all:
      return P::select_all;
    case A::toggle_full_screen:
      return P::toggle_fullscreen;
    case A::perform_miniaturize:
      return P::minimize;
    case A::perform_zoom:
      return P::zoom;
  }
  return P::none;
}

platform::Accelerator platform_accelerator(const menu::LinuxKey& key) {
  unsigned modifiers = 0;
  if (key.modifiers & menu::modifier::control) modifiers |= platform::accel::control;
  if (key.modifiers & menu::modifier::shift) modifiers |= platform::accel::shift;
  if (key.modifiers & menu::modifier::alt) modifiers |= platform::accel::alt;
  return platform::Accelerator{key.key, modifiers};
}

platform::AboutInfo platform_about(const menu::AboutInfo& about,
                                   const std::optional<RgbaImage>& icon) {
  platform::AboutInfo out;
  out.name = about.name;
  out.version = about.version;
  out.copyright = about.copyright;
  out.authors = about.authors;
  if (icon && !icon->rgba.empty())
    out.icon = platform::MenuIcon{std::string(icon->rgba.begin(), icon->rgba.end()), icon->width,
                                  icon->height};
  return out;
}

platform::MenuBar default_menu_bar(const menu::Menu& model, const std::optional<RgbaImage>& icon) {
  platform::MenuBar bar;
  bar.about = platform_about(model.about, icon);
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
        entry.kind = platform::MenuItem::Kind::separator;
      } else {
        entry.label = item.label;
        if (item.key) entry.accelerator = platform_accelerator(menu::linux_key(*item.key));
        entry.enabled = item.enabled && item.has_linux_meaning;
        entry.action = platform_action(item.action);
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
  if (tree.icon)
    item.icon = platform::MenuIcon{tree.icon->rgba(), tree.icon->width(), tree.icon->height()};
  switch (tree.kind) {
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
      if (tree.predefined == menu::ItemKind::separator) {
        item.kind = platform::MenuItem::Kind::separator;
      } else {
        item.kind = platform::MenuItem::Kind::item;
        item.action = platform_action(tree.action);
      }
      break;
  }
  for (const MenuTree& child : tree.children) item.items.push_back(page_menu_item(child));
  return item;
}

platform::MenuBar page_menu_bar(const MenuTree& tree, platform::AboutInfo about) {
  platform::MenuBar bar;
  bar.about = std::move(about);
  // A bar holds submenus only; a plain item at the top of a page's menu is
  // shown as an item of the bar itself, as GTK allows.
  for (const MenuTree& child : tree.children) bar.menus.push_back(page_menu_item(child));
  return bar;
}

}  // namespace vorlix::shell
