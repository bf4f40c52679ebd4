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
    case ItemKind::About:
      item.label = app_name_label("About", app_name);
      item.action = Action::ShowAboutPanel;
      break;
    case ItemKind::Services:
      item.label = "Services";
      item.action = Action::ServicesMenu;
      item.has_linux_meaning = false;
      break;
    case ItemKind::Hide:
      item.label = app_name_label("Hide", app_name);
      item.key = primary('h');
      item.action = Action::HideApplication;
      break;
    case ItemKind::HideOthers:
      item.label = "Hide Others";
      item.key = KeyEquivalent{'h', modifier::primary | modifier::alt};
      item.action = Action::HideOtherApplications;
      item.has_linux_meaning = false;
      break;
    case ItemKind::Quit:
      item.label = app_name_label("Quit", app_name);
      item.key = primary('q');
      item.action = Action::Terminate;
      break;
    case ItemKind::CloseWindow:
      item.label = "C&lose Window";
      item.key = primary('w');
      item.action = Action::PerformClose;
      break;
    case ItemKind::Undo:
      item.label = "Undo";
      item.key = primary('z');
      item.action = Action::Undo;
      break;
    case ItemKind::Redo:
      item.label = "Redo";
      item.key = KeyEquivalent{'z', modifier::primary | modifier::shift};
      item.action = Action::Redo;
      break;
    case ItemKind::Cut:
      item.label = "Cu&t";
      item.key = primary('x');
      item.action = Action::Cut;
      break;
    case ItemKind::Copy:
      item.label = "&Copy";
      item.key = primary('c');
      item.action = Action::Copy;
      break;
    case ItemKind::Paste:
      item.label = "&Paste";
      item.key = primary('v');
      item.action = Action::Paste;
      break;
    case ItemKind::SelectAll:
      item.label = "Select &All";
      item.key = primary('a');
      item.action = Action::SelectAll;
      break;
    case ItemKind::ToggleFullScreen:
      item.label = "Toggle Full Screen";
      item.key = KeyEquivalent{'f', modifier::primary | modifier::control};
      item.action = Action::ToggleFullScreen;
      break;
    case ItemKind::Minimize:
      item.label = "&Minimize";
      item.key = primary('m');
      item.action = Action::PerformMiniaturize;
      break;
    case ItemKind::Zoom:
      item.label = "Zoom";
      item.action = Action::PerformZoom;
      break;
    case ItemKind::Separator:
      break;
  }
  return item;
}

std::string_view standard_action_name(Action action) {
  switch (action) {
    case Action::None:
      return "";
    case Action::ShowAboutPanel:
      return "orderFrontStandardAboutPanelWithOptions:";
    case Action::ServicesMenu:
      return "";
    case Action::HideApplication:
      return "hide:";
    case Action::HideOtherApplications:
      return "hideOtherApplications:";
    case Action::Terminate:
      return "terminate:";
    case Action::PerformClose:
      return "performClose:";
    case Action::Undo:
      return "undo:";
    case Action::Redo:
      return "redo:";
    case Action::Cut:
      return "cut:";
    case Action::Copy:
      return "copy:";
    case Action::Paste:
      return "paste:";
    case Action::SelectAll:
      return "selectAll:";
    case Action::ToggleFullScreen:
      return "toggleFullScreen:";
    case Action::PerformMiniaturize:
      return "performMiniaturize:";
    case Action::PerformZoom:
      return "performZoom:";
  }
  return "";
}

}  // namespace vorlix::menu
