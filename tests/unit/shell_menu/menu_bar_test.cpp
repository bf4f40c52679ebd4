// The default menu and page-made menus as the platform receives them.
#include "shell/menu_bar.hpp"

#include <gtest/gtest.h>

#include <array>

#include "menu/default_menu.hpp"

namespace vorlix::shell {
namespace {

using platform::MenuAction;
using platform::MenuItem;

// Both names are the same here, so the expected labels read `Vorlix` whichever of the two they are
// built from.
menu::Menu model() {
  menu::DefaultMenuInputs in;
  in.product_name = "Vorlix";
  in.version = "1.0.0";
  in.running_app_name = "Vorlix";
  return menu::build_default_menu(in);
}

// Returns the nth entry with this action, counting from zero in bar order, or nullptr when there
// are fewer. `nth` drops only on a match, because && skips the decrement otherwise. Only the
// direct items of each top-level menu are searched. The pointer refers into `bar`, which has to
// outlive it.
const MenuItem* find(const platform::MenuBar& bar, MenuAction action, int nth = 0) {
  for (const auto& sub : bar.menus)
    for (const auto& item : sub.items)
      if (item.action == action && nth-- == 0) return &item;
  return nullptr;
}

TEST(DefaultMenuBar, SubmenusKeepOrderTitlesAndTheSystemIdentifiers) {
  const auto bar = default_menu_bar(model(), std::nullopt);
  ASSERT_EQ(bar.menus.size(), 6u);
  const std::array<const char*, 6> titles = {"Vorlix", "File", "Edit", "View", "Window", "Help"};
  for (std::size_t i = 0; i < titles.size(); ++i) {
    EXPECT_EQ(bar.menus[i].label, titles[i]);
    EXPECT_EQ(bar.menus[i].kind, MenuItem::Kind::submenu);
  }
  // Window and Help are told apart by fixed identifiers as well as by position, and Help is kept
  // in the bar although it has no items.
  EXPECT_EQ(bar.menus[4].id, menu::kWindowMenuId);
  EXPECT_EQ(bar.menus[5].id, menu::kHelpMenuId);
  EXPECT_TRUE(bar.menus[5].items.empty());
  EXPECT_EQ(bar.about.name, "Vorlix");
  EXPECT_EQ(bar.about.version, "1.0.0");
  EXPECT_FALSE(bar.about.copyright);
}

TEST(DefaultMenuBar, ItemsCarryLinuxKeysActionsAndEnabledStates) {
  const auto bar = default_menu_bar(model(), std::nullopt);
  using platform::Accelerator;
  namespace a = platform::accel;
  // `nth` picks among entries sharing an action. An empty `key` means no accelerator, while a
  // modifier mask of 0, as for F11, means the key is pressed alone.
  struct Row {
    MenuAction action;
    int nth;
    const char* label;
    std::optional<Accelerator> key;
    bool enabled;
  };
  // Entries that are disabled still appear in the bar, and Hide Others keeps its accelerator too.
  // Close Window is listed twice, so its rows ask for matches 0 and 1.
  const Row rows[] = {
      {MenuAction::about, 0, "About Vorlix", std::nullopt, true},
      {MenuAction::services, 0, "Services", std::nullopt, false},
      {MenuAction::hide, 0, "Hide Vorlix", Accelerator{"h", a::kControl}, true},
      {MenuAction::hide_others, 0, "Hide Others", Accelerator{"h", a::kControl | a::kAlt}, false},
      {MenuAction::quit, 0, "Quit Vorlix", Accelerator{"q", a::kControl}, true},
      {MenuAction::close_window, 0, "C&lose Window", Accelerator{"w", a::kControl}, true},
      {MenuAction::close_window, 1, "C&lose Window", Accelerator{"w", a::kControl}, true},
      {MenuAction::undo, 0, "Undo", Accelerator{"z", a::kControl}, true},
      {MenuAction::redo, 0, "Redo", Accelerator{"z", a::kControl | a::kShift}, true},
      {MenuAction::cut, 0, "Cu&t", Accelerator{"x", a::kControl}, true},
      {MenuAction::copy, 0, "&Copy", Accelerator{"c", a::kControl}, true},
      {MenuAction::paste, 0, "&Paste", Accelerator{"v", a::kControl}, true},
      {MenuAction::select_all, 0, "Select &All", Accelerator{"a", a::kControl}, true},
      {MenuAction::toggle_fullscreen, 0, "Toggle Full Screen", Accelerator{"F11", 0}, true},
      {MenuAction::minimize, 0, "&Minimize", Accelerator{"m", a::kControl}, true},
      {MenuAction::zoom, 0, "Zoom", std::nullopt, true},
  };
  for (const Row& row : rows) {
    const MenuItem* item = find(bar, row.action, row.nth);
    // Stops the test before a missing entry is dereferenced.
    ASSERT_NE(item, nullptr) << row.label;
    EXPECT_EQ(item->label, row.label);
    EXPECT_EQ(item->accelerator, row.key) << row.label;
    EXPECT_EQ(item->enabled, row.enabled) << row.label;
    // The id only has to be present; its text is not fixed by this test.
    EXPECT_FALSE(item->id.empty());
  }
  // Match 2 would be a third Close Window entry, so this limits the bar to two.
  EXPECT_EQ(find(bar, MenuAction::close_window, 2), nullptr);
}

TEST(DefaultMenuBar, TheAboutDialogGetsTheWindowIcon) {
  // Four bytes for each of 2x2 pixels, 16 in all. The single non-zero byte shows that the pixel
  // content arrives, not just a buffer of the right size.
  std::array<std::uint8_t, 2 * 2 * 4> pixels{};
  pixels[0] = 0xFF;
  const auto bar = default_menu_bar(model(), RgbaImage{pixels, 2, 2});
  ASSERT_TRUE(bar.about.icon);
  EXPECT_EQ(bar.about.icon->rgba.size(), pixels.size());
  EXPECT_EQ(static_cast<std::uint8_t>(bar.about.icon->rgba[0]), 0xFF);
  EXPECT_EQ(bar.about.icon->width, 2u);
}

// The page's own id, such as `page-id-7`, differs from the bare number `7`, so the id checks below
// can tell which of the two the bar uses.
MenuTree node(ResourceId rid, MenuNodeKind kind, std::string text) {
  MenuTree tree;
  tree.rid = rid;
  tree.kind = kind;
  tree.id = "page-id-" + std::to_string(rid);
  tree.text = std::move(text);
  return tree;
}

TEST(PageMenu, EntriesAreNamedByTheirResourceIds) {
  // The tree is filled from the leaves up, because assigning `children` copies the nodes: a change
  // to `fire` after that would not reach `sub`.
  MenuTree fire = node(7, MenuNodeKind::item, "&Fire");
  fire.accelerator = menu::LinuxKey{"n", accel::kControl | accel::kShift};
  MenuTree check = node(8, MenuNodeKind::check, "On");
  check.checked = true;
  MenuTree separator = node(9, MenuNodeKind::predefined, "");
  separator.predefined = menu::ItemKind::separator;
  MenuTree copy = node(10, MenuNodeKind::predefined, "&Copy");
  copy.predefined = menu::ItemKind::copy;
  copy.action = MenuAction::copy;
  MenuTree sub = node(5, MenuNodeKind::submenu, "&Panel");
  sub.children = {fire, check, separator, copy};
  MenuTree root = node(4, MenuNodeKind::menu, "");
  root.children = {sub};

  platform::AboutInfo about;
  about.name = "Vorlix";
  // The root gives no entry of its own; its child submenus become the top-level menus. The about
  // details are handed in separately, as the page's tree does not hold them.
  const auto bar = page_menu_bar(root, about);
  ASSERT_EQ(bar.menus.size(), 1u);
  const MenuItem& panel = bar.menus[0];
  EXPECT_EQ(panel.id, "5");
  EXPECT_EQ(panel.kind, MenuItem::Kind::submenu);
  // The separator takes a slot like the other children, so the indices below follow the order of
  // `sub.children`.
  ASSERT_EQ(panel.items.size(), 4u);
  EXPECT_EQ(panel.items[0].id, "7");
  // A plain page item carries no platform action, unlike the predefined Copy entry, whose action
  // is passed through.
  EXPECT_EQ(panel.items[0].action, MenuAction::none);
  EXPECT_EQ(panel.items[0].accelerator,
            (platform::Accelerator{"n", platform::accel::kControl | platform::accel::kShift}));
  EXPECT_EQ(panel.items[1].kind, MenuItem::Kind::check);
  EXPECT_TRUE(panel.items[1].checked);
  EXPECT_EQ(panel.items[2].kind, MenuItem::Kind::separator);
  EXPECT_EQ(panel.items[3].action, MenuAction::copy);
  EXPECT_EQ(bar.about.name, "Vorlix");
}

}  // namespace
}  // namespace vorlix::shell
