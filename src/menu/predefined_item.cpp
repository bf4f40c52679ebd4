#include "menu/predefined_item.hpp"

#include <string>

#include "menu/app_name_label.hpp"
#include "menu/menu_id.hpp"

namespace vorlix::menu {

namespace {

KeyEquivalent primary(char key) { return KeyEquivalent{key, accel::primary}; }

}  // namespace

MenuItem predefined_item(ItemKind kind, std::string_view app_name) {
  MenuItem item;
  item.id = next_menu_id();
  item.kind = kind;
  switch (kind) {
    case ItemKind::about:
      item.label = app_name_label("About", app_name);
      item.action = MenuAction::about;
      break;
    case ItemKind::services:
      item.label = "Services";
      item.action = MenuAction::services;
      item.has_linux_meaning = false;
      break;
    case ItemKind::hide:
      item.label = app_name_label("Hide", app_name);
      item.key = primary('h');
      item.action = MenuAction::hide;
      break;
    case ItemKind::hide_others:
      item.label = "Hide Others";
      item.key = KeyEquivalent{'h', accel::primary | accel::alt};
      item.action = MenuAction::hide_others;
      item.has_linux_meaning = false;
      break;
    case ItemKind::quit:
      item.label = app_name_label("Quit", app_name);
      item.key = primary('q');
      item.action = MenuAction::quit;
      break;
    case ItemKind::close_window:
      item.label = "C&lose Window";
      item.key = primary('w');
      item.action = MenuAction::close_window;
      break;
    case ItemKind::undo:
      item.label = "Undo";
      item.key = primary('z');
      item.action = MenuAction::undo;
      break;
    case ItemKind::redo:
      item.label = "Redo";
      item.key = KeyEquivalent{'z', accel::primary | accel::shift};
      item.action = MenuAction::redo;
      break;
    case ItemKind::cut:
      item.label = "Cu&t";
      item.key = primary('x');
      item.action = MenuAction::cut;
      break;
    case ItemKind::copy:
      item.label = "&Copy";
      item.key = primary('c');
      item.action = MenuAction::copy;
      break;
    case ItemKind::paste:
      item.label = "&Paste";
      item.key = primary('v');
      item.action = MenuAction::paste;
      break;
    case ItemKind::select_all:
      item.label = "Select &All";
      item.key = primary('a');
      item.action = MenuAction::select_all;
      break;
    case ItemKind::toggle_full_screen:
      item.label = "Toggle Full Screen";
      item.key = KeyEquivalent{'f', accel::primary | accel::control};
      item.action = MenuAction::toggle_fullscreen;
      break;
    case ItemKind::minimize:
      item.label = "&Minimize";
      item.key = primary('m');
      item.action = MenuAction::minimize;
      break;
    case ItemKind::zoom:
      item.label = "Zoom";
      item.action = MenuAction::zoom;
      break;
    case ItemKind::separator:
      break;
  }
  return item;
}

std::string_view standard_action_name(MenuAction action) {
  switch (action) {
    case MenuAction::none:
      return "";
    case MenuAction::about:
      return "orderFrontStandardAboutPanelWithOptions:";
    case MenuAction::services:
      return "";
    case MenuAction::hide:
      return "hide:";
    case MenuAction::hide_others:
      return "hideOtherApplications:";
    case MenuAction::quit:
      return "terminate:";
    case MenuAction::close_window:
      return "performClose:";
    case MenuAction::undo:
      return "undo:";
    case MenuAction::redo:
      return "redo:";
    case MenuAction::cut:
      return "cut:";
    case MenuAction::copy:
      return "copy:";
    case MenuAction::paste:
      return "paste:";
    case MenuAction::select_all:
      return "selectAll:";
    case MenuAction::toggle_fullscreen:
      return "toggleFullScreen:";
    case MenuAction::minimize:
      return "performMiniaturize:";
    case MenuAction::zoom:
      return "performZoom:";
  }
  return "";
}

}  // namespace vorlix::menu
