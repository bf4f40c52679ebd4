/*
 * Holds the fixed table behind the predefined menu items and answers two lookups on it: by kind,
 * to build a menu item, and by action, to find the standard responder message. Both read the same
 * rows, so an item's label, key, action and message are changed in one place.
 */
#include "menu/predefined_item.hpp"

#include <string>

#include "menu/app_name_label.hpp"
#include "menu/menu_id.hpp"

namespace vorlix::menu {

namespace {

// What a predefined item is made of, one row a kind.
struct PredefinedRow {
  ItemKind kind;
  std::string_view label;
  bool names_app;     // the label is followed by the application's name
  KeyEquivalent key;  // key 0: none
  MenuAction action;
  bool has_linux_meaning;
  std::string_view standard_action;  // the responder chain's message
};

// Keep each kind and each action in a single row: on a duplicate the lookup by kind would let the
// last row win, while the lookup by action returns the first.
constexpr PredefinedRow kRows[] = {
    {ItemKind::about,
     "About",
     true,
     {},
     MenuAction::about,
     true,
     "orderFrontStandardAboutPanelWithOptions:"},
    {ItemKind::services, "Services", false, {}, MenuAction::services, false, ""},
    {ItemKind::hide, "Hide", true, {'h', accel::kPrimary}, MenuAction::hide, true, "hide:"},
    {ItemKind::hide_others,
     "Hide Others",
     false,
     {'h', accel::kPrimary | accel::kAlt},
     MenuAction::hide_others,
     false,
     "hideOtherApplications:"},
    {ItemKind::quit, "Quit", true, {'q', accel::kPrimary}, MenuAction::quit, true, "terminate:"},
    {ItemKind::close_window,
     "C&lose Window",
     false,
     {'w', accel::kPrimary},
     MenuAction::close_window,
     true,
     "performClose:"},
    {ItemKind::undo, "Undo", false, {'z', accel::kPrimary}, MenuAction::undo, true, "undo:"},
    {ItemKind::redo,
     "Redo",
     false,
     {'z', accel::kPrimary | accel::kShift},
     MenuAction::redo,
     true,
     "redo:"},
    {ItemKind::cut, "Cu&t", false, {'x', accel::kPrimary}, MenuAction::cut, true, "cut:"},
    {ItemKind::copy, "&Copy", false, {'c', accel::kPrimary}, MenuAction::copy, true, "copy:"},
    {ItemKind::paste, "&Paste", false, {'v', accel::kPrimary}, MenuAction::paste, true, "paste:"},
    {ItemKind::select_all,
     "Select &All",
     false,
     {'a', accel::kPrimary},
     MenuAction::select_all,
     true,
     "selectAll:"},
    {ItemKind::toggle_full_screen,
     "Toggle Full Screen",
     false,
     {'f', accel::kPrimary | accel::kControl},
     MenuAction::toggle_fullscreen,
     true,
     "toggleFullScreen:"},
    {ItemKind::minimize,
     "&Minimize",
     false,
     {'m', accel::kPrimary},
     MenuAction::minimize,
     true,
     "performMiniaturize:"},
    {ItemKind::zoom, "Zoom", false, {}, MenuAction::zoom, true, "performZoom:"},
};

}  // namespace

// Starts from MenuItem's defaults and overwrites them from the matching row. A separator therefore
// keeps an empty label, no key and MenuAction::none, yet still uses up an identifier.
MenuItem predefined_item(ItemKind kind, std::string_view app_name) {
  MenuItem item;
  item.id = next_menu_id();
  item.kind = kind;
  for (const PredefinedRow& row : kRows) {
    if (row.kind != kind) continue;
    // For Hide and an application called Demo this gives "Hide Demo"; a blank name leaves just
    // "Hide".
    item.label = row.names_app ? app_name_label(row.label, app_name) : std::string(row.label);
    // A zero key leaves the optional unset, as for About and Zoom, instead of storing a chord
    // without a letter.
    if (row.key.key != 0) item.key = row.key;
    item.action = row.action;
    item.has_linux_meaning = row.has_linux_meaning;
  }
  return item;  // a separator has no row
}

// The returned view points at a string literal, so it stays valid for the whole run.
std::string_view standard_action_name(MenuAction action) {
  for (const PredefinedRow& row : kRows)
    if (row.action == action) return row.standard_action;
  return "";  // MenuAction::none
}

}  // namespace vorlix::menu
