/*
 * Runs each label through both conversions: gtk_mnemonic_label turns the ampersand mark into an
 * underscore and doubles literal underscores, while strip_mnemonic drops the mark and leaves the
 * text to show.
 */
#include "menu/mnemonic.hpp"

#include <gtest/gtest.h>

namespace vorlix::menu {
namespace {

struct Case {
  std::string_view label;
  std::string_view gtk;
  std::string_view shown;
};

TEST(Mnemonic, Table) {
  const Case cases[] = {
      {"C&lose Window", "C_lose Window", "Close Window"},
      {"Select &All", "Select _All", "Select All"},
      {"&Copy", "_Copy", "Copy"},
      {"Undo", "Undo", "Undo"},
      {"snake_case", "snake__case", "snake_case"},  // a literal underscore is not a mark
      {"&save_as", "_save__as", "save_as"},
      {"Salt && Pepper", "Salt & Pepper", "Salt & Pepper"},  // doubled ampersand is literal
      {"Trailing&", "Trailing", "Trailing"},
      {"", "", ""},
  };
  // The label is printed on failure, since the rows have no names of their own.
  for (const Case& c : cases) {
    EXPECT_EQ(gtk_mnemonic_label(c.label), c.gtk) << c.label;
    EXPECT_EQ(strip_mnemonic(c.label), c.shown) << c.label;
  }
}

}  // namespace
}  // namespace vorlix::menu
