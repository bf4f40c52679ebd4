#include "menu/predefined_item.hpp"

#include <string>

#include "menu/app_name_label.hpp"
#include "menu/menu_id.hpp"

namespace vorlix::menu {

namespace {

KeyEquivalent primary(char key) { return KeyEquivalent{key, modifier::primary}; }

}  // namespace

MenuItem predefined_item(ItemKind kind, std::string_view app_name) {
  MenuItem item;
  item.id = next_menu_id();
  item.kind = kind;
  switch (kind) {
    case ItemKind::about:
      item.label = app_name_label("About", app_name);
      item.action = Action::show_about_panel;
      break;
    case ItemKind::services:
      item.label = "Services";
      item.action = Action::services_menu;
      item.has_linux_meaning = false;
      break;
    case ItemKind::hide:
      item.label = app_name_label("Hide", app_name);
      item.key = primary('h');
      item.action = Action::hide_application;
      break;
    case ItemKind::hide_others:
      item.label = "Hide Others";
      item.key = KeyEquivalent{'h', modifier::primary | modifier::alt};
      item.action = Action::hide_other_applications;
      item.has_linux_meaning = false;
      break;
    case ItemKind::quit:
      item.label = app_name_label("Quit", app_name);
      item.key = primary('q');
      item.action = Action::terminate;
      break;
    case ItemKind::close_window:
      item.label = "C&lose Window";
      item.key = primary('w');
      item.action = Action::perform_close;
      break;
    case ItemKind::undo:
      item.label = "Undo";
      item.key = primary('z');
      item.action = Action::undo;
      break;
    case ItemKind::redo:
      item.label = "Redo";
      item.key = KeyEquivalent{'z', modifier::primary | modifier::shift};
      item.action = Action::redo;
      break;
    case ItemKind::cut:
      item.label = "Cu&t";
      item.key = primary('x');
      item.action = Action::cut;
      break;
    case ItemKind::copy:
      item.label = "&Copy";
      item.key = primary('c');
      item.action = Action::copy;
      break;
    case ItemKind::paste:
      item.label = "&Paste";
      item.key = primary('v');
      item.action = Action::paste;
      break;
    case ItemKind::select_all:
      item.label = "Select &All";
      item.key = primary('a');
      item.action = Action::select_all;
      break;
    case ItemKind::toggle_full_screen:
      item.label = "Toggle Full Screen";
      item.key = KeyEquivalent{'f', modifier::primary | modifier::control};
      item.action = Action::toggle_full_screen;
      break;
    case ItemKind::minimize:
      item.label = "&Minimize";
      item.key = primary('m');
      item.action = Action::perform_miniaturize;
      break;
    case ItemKind::zoom:
      item.label = "Zoom";
      item.action = Action::perform_zoom;
      break;
    case ItemKind::separator:
      break;
  }
  return item;
}

std::string_view standard_action_name(Action action) {
  switch (action) {
    case Action::none:
      return "";
    case Action::show_about_panel:
      return "orderFrontStandardAboutPanelWithOptions:";
    case Action::services_menu:
      return "";
    case Action::hide_application:
      return "hide:";
    case Action::hide_other_applications:
      return "hideOtherApplications:";
    case Action::terminate:
      return "terminate:";
    case Action::perform_close:
      return "performClose:";
    case Action::undo:
      return "undo:";
    case Action::redo:
      return "redo:";
    case Action::cut:
      return "cut:";
    case Action::copy:
      return "copy:";
    case Action::paste:
      return "paste:";
    case Action::select_all:
      return "selectAll:";
    case Action::toggle_full_screen:
      return "toggleFullScreen:";
    case Action::perform_miniaturize:
      return "performMiniaturize:";
    case Action::perform_zoom:
      return "performZoom:";
  }
  return "";
}

}  // namespace vorlix::menu
