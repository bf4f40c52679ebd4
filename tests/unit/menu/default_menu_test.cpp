/*
 * Builds the default menu with build_default_menu and checks the result as plain data. build()
 * fixes the product name and version, so the tests that use it can vary only the running
 * application's name. One table pins titles, order, labels, keys and actions; the other tests
 * cover identifiers, the about information, the overload that takes a ConfigRecord, and labels
 * made from the running name. Several tests address submenus and items by position (submenu 0 is
 * the application's, 4 is Window, 5 is Help), so reordering the menu breaks them along with the
 * table.
 */
#include "menu/default_menu.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "menu/predefined_item.hpp"

namespace vorlix::menu {
namespace {

using K = ItemKind;

struct Row {
  ItemKind kind;
  std::string label;
  std::optional<KeyEquivalent> key;
  std::string action;  // the standard action message
  // Rows that leave this out expect true; only Services and Hide Others set it to false.
  bool linux_meaning = true;
};

struct ExpectedSubmenu {
  std::string title;
  std::vector<Row> rows;
};

KeyEquivalent cmd(char k) { return KeyEquivalent{k, accel::kPrimary}; }
const Row separator{K::separator, "", std::nullopt, ""};

// The default name equals the product name, so only a test that passes another name can tell which
// of the two a label came from.
Menu build(std::string_view running_name = "Vorlix") {
  DefaultMenuInputs inputs;
  inputs.product_name = "Vorlix";
  inputs.version = "1.0.0";
  inputs.running_app_name = running_name;
  return build_default_menu(inputs);
}

TEST(DefaultMenu, WholeMenuAsOneTable) {
  // Position matters at both levels, separators included. Close Window stands under both File and
  // Window with the same key.
  const std::vector<ExpectedSubmenu> expected = {
      {"Vorlix",
       {
           {K::about, "About Vorlix", std::nullopt, "orderFrontStandardAboutPanelWithOptions:"},
           separator,
           {K::services, "Services", std::nullopt, "", false},
           separator,
           {K::hide, "Hide Vorlix", cmd('h'), "hide:"},
           {K::hide_others, "Hide Others", KeyEquivalent{'h', accel::kPrimary | accel::kAlt},
            "hideOtherApplications:", false},
           separator,
           {K::quit, "Quit Vorlix", cmd('q'), "terminate:"},
       }},
      {"File", {{K::close_window, "C&lose Window", cmd('w'), "performClose:"}}},
      {"Edit",
       {
           {K::undo, "Undo", cmd('z'), "undo:"},
           {K::redo, "Redo", KeyEquivalent{'z', accel::kPrimary | accel::kShift}, "redo:"},
           separator,
           {K::cut, "Cu&t", cmd('x'), "cut:"},
           {K::copy, "&Copy", cmd('c'), "copy:"},
           {K::paste, "&Paste", cmd('v'), "paste:"},
           {K::select_all, "Select &All", cmd('a'), "selectAll:"},
       }},
      {"View",
       {{K::toggle_full_screen, "Toggle Full Screen",
         KeyEquivalent{'f', accel::kPrimary | accel::kControl}, "toggleFullScreen:"}}},
      {"Window",
       {
           {K::minimize, "&Minimize", cmd('m'), "performMiniaturize:"},
           {K::zoom, "Zoom", std::nullopt, "performZoom:"},
           separator,
           {K::close_window, "C&lose Window", cmd('w'), "performClose:"},
       }},
      {"Help", {}},
  };

  const Menu menu = build();
  // A fatal check, because the loop indexes both lists with the same s and a shorter menu would be
  // read past its end. The item count below is fatal for the same reason.
  ASSERT_EQ(menu.submenus.size(), expected.size());
  for (std::size_t s = 0; s < expected.size(); ++s) {
    const Submenu& got = menu.submenus[s];
    SCOPED_TRACE(expected[s].title);
    EXPECT_EQ(got.title, expected[s].title);
    EXPECT_TRUE(got.enabled);
    ASSERT_EQ(got.items.size(), expected[s].rows.size());
    for (std::size_t i = 0; i < got.items.size(); ++i) {
      const MenuItem& item = got.items[i];
      const Row& row = expected[s].rows[i];
      SCOPED_TRACE(i);
      EXPECT_EQ(item.kind, row.kind);
      EXPECT_EQ(item.label, row.label);
      EXPECT_EQ(item.key, row.key);
      // Separators and Services expect an empty name here, so they must carry no standard action.
      EXPECT_EQ(standard_action_name(item.action), row.action);
      EXPECT_EQ(item.has_linux_meaning, row.linux_meaning);
      EXPECT_TRUE(item.enabled);
    }
  }
}

TEST(DefaultMenu, FixedAndFreshIdentifiers) {
  const Menu menu = build();
  // Window and Help have constant identifiers, so they are left out of the uniqueness check below,
  // which takes submenu identifiers only for s < 4.
  EXPECT_EQ(menu.submenus[4].id, kWindowMenuId);
  EXPECT_EQ(menu.submenus[5].id, kHelpMenuId);

  std::vector<std::string> fresh;
  for (std::size_t s = 0; s < menu.submenus.size(); ++s) {
    if (s < 4) fresh.push_back(menu.submenus[s].id);
    // Separators need identifiers too. With the table's menu this collects 4 submenu and 21 item
    // identifiers, 25 in all.
    for (const MenuItem& item : menu.submenus[s].items) fresh.push_back(item.id);
  }
  std::set<std::string> seen;
  for (const std::string& id : fresh) {
    EXPECT_FALSE(id.empty());
    EXPECT_TRUE(std::ranges::all_of(id, [](char c) { return c >= '0' && c <= '9'; })) << id;
    // insert() reports false in second when the identifier is already in the set, which is how a
    // duplicate shows up. The filled set is used again for the second menu.
    EXPECT_TRUE(seen.insert(id).second) << "duplicate identifier " << id;
  }

  // The counter is process-wide: a second menu shares no identifier with the first.
  const Menu again = build();
  for (const Submenu& submenu : again.submenus) {
    if (submenu.id != kWindowMenuId && submenu.id != kHelpMenuId) {
      EXPECT_FALSE(seen.contains(submenu.id)) << submenu.id;
    }
    for (const MenuItem& item : submenu.items) EXPECT_FALSE(seen.contains(item.id)) << item.id;
  }
}

TEST(DefaultMenu, NoShowAllOrBringAllToFront) {
  // The loop's reference to a member of the returned temporary keeps the whole menu alive until
  // the loop ends.
  for (const Submenu& submenu : build().submenus) {
    for (const MenuItem& item : submenu.items) {
      EXPECT_NE(item.label, "Show All");
      EXPECT_NE(item.label, "Bring All to Front");
    }
  }
}

TEST(DefaultMenu, AboutInformationHoldsOnlyNameAndVersion) {
  // Nothing else: no copyright, authors or icon (the shell adds the icon).
  AboutInfo expected;
  expected.name = "Vorlix";
  expected.version = "1.0.0";
  // Comparing the whole record means that a field left at its default in expected must be at its
  // default in the menu too.
  EXPECT_EQ(build().about, expected);
}

TEST(DefaultMenu, CopyrightAndPublisherPassWhenSet) {
  DefaultMenuInputs inputs;
  inputs.product_name = "Vorlix";
  inputs.version = "1.0.0";
  inputs.copyright = "(c) Someone";
  inputs.publisher = "Someone";
  const Menu menu = build_default_menu(inputs);
  EXPECT_EQ(menu.about.copyright, "(c) Someone");
  // The single publisher string arrives as a list of one author.
  EXPECT_EQ(menu.about.authors, std::vector<std::string>{"Someone"});
}

TEST(DefaultMenu, FromTheConfigurationRecord) {
  ConfigRecord record;
  record.package.name = "Vorlix";
  record.package.version = SemVer{1, 0, 0, "", ""};
  // The blanks around the running name must be gone from the Quit label, and the SemVer with two
  // empty trailing parts must read 1.0.0.
  const Menu menu = build_default_menu(record, " Vorlix ");
  EXPECT_EQ(menu.submenus[0].title, "Vorlix");
  EXPECT_EQ(menu.submenus[0].items[7].label, "Quit Vorlix");
  EXPECT_EQ(menu.about.name, "Vorlix");
  EXPECT_EQ(menu.about.version, "1.0.0");
  EXPECT_FALSE(menu.about.copyright);
  EXPECT_TRUE(menu.about.authors.empty());
}

// The submenu title is the product name; only the three item labels follow
// the running application's name.
TEST(DefaultMenu, RunningNameOnlyChangesTheThreeLabels) {
  // Items 0, 4 and 7 are About, Hide and Quit. The surrounding blanks are trimmed, while the
  // hyphen inside the name stays.
  const Menu menu = build("  vorlix-bin \t");
  const Submenu& app = menu.submenus[0];
  EXPECT_EQ(app.title, "Vorlix");
  EXPECT_EQ(app.items[0].label, "About vorlix-bin");
  EXPECT_EQ(app.items[4].label, "Hide vorlix-bin");
  EXPECT_EQ(app.items[7].label, "Quit vorlix-bin");

  // The menu gets a name of its own because a reference to submenus[0] of a temporary would dangle
  // after this statement.
  const Menu unnamed_menu = build("");
  const Submenu& unnamed = unnamed_menu.submenus[0];
  EXPECT_EQ(unnamed.items[0].label, "About");
  EXPECT_EQ(unnamed.items[4].label, "Hide");
  EXPECT_EQ(unnamed.items[7].label, "Quit");
}

}  // namespace
}  // namespace vorlix::menu
