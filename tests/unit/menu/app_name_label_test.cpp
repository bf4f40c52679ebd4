#include "menu/app_name_label.hpp"

#include <gtest/gtest.h>

namespace vorlix::menu {
namespace {

struct Case {
  std::string_view word;
  std::string_view name;
  std::string_view label;
};

TEST(AppNameLabel, Table) {
  const Case cases[] = {
      {"About", "Vorlix", "About Vorlix"},
      {"Hide", "  Vorlix  ", "Hide Vorlix"},
      {"Quit", "\t\nVorlix\r ", "Quit Vorlix"},
      {"Quit", "Vorlix Panel", "Quit Vorlix Panel"},  // inner blanks stay
      {"About", "", "About"},
      {"Hide", "   ", "Hide"},
      {"Quit", "\xC2\xA0Vorlix\xE3\x80\x80", "Quit Vorlix"},  // no-break and ideographic space
      {"About", "\xC3\x89lan", "About \xC3\x89lan"},          // non-ASCII name kept whole
      {"About", "\xFFname\xFF", "About \xFFname\xFF"},        // invalid UTF-8 is not blank
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app_name_label(c.word, c.name), c.label) << "name [" << c.name << "]";
  }
}

}  // namespace
}  // namespace vorlix::menu
