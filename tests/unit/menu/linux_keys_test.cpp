/*
 * Converts the default menu's key equivalents with linux_key, then checks both texts made from the
 * result: the GTK accelerator string and the text shown to the user. The table is keyed by item
 * kind, so two items of one kind must share a key.
 */
#include "menu/linux_keys.hpp"

#include <gtest/gtest.h>

#include <map>

#include "menu/default_menu.hpp"

namespace vorlix::menu {
namespace {

// Every key equivalent of the default menu, as the Linux backend binds and shows it.
TEST(LinuxKeys, DefaultMenuMapping) {
  const std::map<ItemKind, std::pair<std::string, std::string>> expected = {
      {ItemKind::hide, {"<Control>h", "Ctrl+H"}},
      {ItemKind::hide_others, {"<Alt><Control>h", "Alt+Ctrl+H"}},
      {ItemKind::quit, {"<Control>q", "Ctrl+Q"}},
      {ItemKind::close_window, {"<Control>w", "Ctrl+W"}},
      {ItemKind::undo, {"<Control>z", "Ctrl+Z"}},
      {ItemKind::redo, {"<Shift><Control>z", "Shift+Ctrl+Z"}},
      {ItemKind::cut, {"<Control>x", "Ctrl+X"}},
      {ItemKind::copy, {"<Control>c", "Ctrl+C"}},
      {ItemKind::paste, {"<Control>v", "Ctrl+V"}},
      {ItemKind::select_all, {"<Control>a", "Ctrl+A"}},
      {ItemKind::toggle_full_screen, {"F11", "F11"}},
      {ItemKind::minimize, {"<Control>m", "Ctrl+M"}},
  };
  std::map<ItemKind, int> seen;
  DefaultMenuInputs inputs;
  inputs.product_name = "Vorlix";
  inputs.version = "1.0.0";
  const Menu menu = build_default_menu(inputs);
  for (const Submenu& submenu : menu.submenus) {
    for (const MenuItem& item : submenu.items) {
      if (!item.key) {
        // An item without a key must be of a kind the table does not list, so dropping a key fails
        // here.
        EXPECT_FALSE(expected.contains(item.kind)) << item.label << " lost its key";
        continue;
      }
      ASSERT_TRUE(expected.contains(item.kind)) << item.label;
      const LinuxKey key = linux_key(*item.key);
      EXPECT_EQ(gtk_accelerator(key), expected.at(item.kind).first) << item.label;
      EXPECT_EQ(display_text(key), expected.at(item.kind).second) << item.label;
      ++seen[item.kind];
    }
  }
  // Catches table entries that no menu item used. It must come before the next line, since
  // operator[] would add a missing kind to seen.
  EXPECT_EQ(seen.size(), expected.size());
  EXPECT_EQ(seen[ItemKind::close_window], 2);
}

// Only the exact full-screen chord becomes F11; Ctrl+F alone stays a letter.
TEST(LinuxKeys, OnlyControlCommandFBecomesF11) {
  using namespace accel;
  // kPrimary becomes Control on Linux, so kPrimary with kControl collapses into one Control, as
  // the Shift case below shows.
  EXPECT_EQ(linux_key({'f', kPrimary}), (LinuxKey{"f", kControl}));
  EXPECT_EQ(linux_key({'f', kPrimary | kShift | kControl}), (LinuxKey{"f", kControl | kShift}));
  EXPECT_EQ(linux_key({'f', kControl}), (LinuxKey{"f", kControl}));
  EXPECT_EQ(linux_key({'f', kPrimary | kControl}), (LinuxKey{"F11", 0}));
}

}  // namespace
}  // namespace vorlix::menu
