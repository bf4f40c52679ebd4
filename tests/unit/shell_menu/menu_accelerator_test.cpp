/*
 * Checks the parsing of accelerator text by turning the result into GTK's notation, and checks the
 * exact error text for input that is refused.
 */
#include <gtest/gtest.h>

#include "shell/services/menu/menu_service_accelerator.hpp"

namespace vorlix::shell {
namespace {

// Modifiers and keys match in either case, and the output order is fixed: `Ctrl+Shift+z` still
// gives `<Shift><Control>z`. `Command` comes out as Control here.
TEST(MenuAccelerator, ParsesToGtkText) {
  const std::vector<std::pair<const char*, const char*>> table = {
      {"CmdOrCtrl+N", "<Control>n"},
      {"Ctrl+Shift+z", "<Shift><Control>z"},
      {"alt+f4", "<Alt>F4"},
      {"F11", "F11"},
      {"Command+Option+Plus", "<Alt><Control>plus"},
      {"Shift+PageDown", "<Shift>Page_Down"},
      {"Ctrl+-", "<Control>minus"},
      {"Ctrl+7", "<Control>7"},
      {"Enter", "Return"},
  };
  for (const auto& [text, gtk] : table) {
    auto key = parse_accelerator(text);
    ASSERT_TRUE(key) << text << ": " << key.error().message;
    EXPECT_EQ(menu::gtk_accelerator(*key), gtk) << text;
  }
}

// `+` only separates, so `Ctrl++` ends in an empty part and the key has to be spelt `Plus`. `Ctrl`
// and `Cmd` name the same modifier, hence the repeat error.
TEST(MenuAccelerator, RefusesWithTheReason) {
  const std::vector<std::pair<const char*, const char*>> table = {
      {"", "invalid accelerator ``: empty part"},
      {"Ctrl+", "invalid accelerator `Ctrl+`: empty part"},
      {"Ctrl++", "invalid accelerator `Ctrl++`: empty part"},
      {"Ctrl+Cmd+K", "invalid accelerator `Ctrl+Cmd+K`: modifier `Cmd` repeated"},
      {"Meta+K", "invalid accelerator `Meta+K`: unknown modifier `Meta`"},
      {"Ctrl+F0", "invalid accelerator `Ctrl+F0`: unknown key `F0`"},
      {"Ctrl+F25", "invalid accelerator `Ctrl+F25`: unknown key `F25`"},
      {"Ctrl+<Shift>", "invalid accelerator `Ctrl+<Shift>`: unknown key `<Shift>`"},
      {"Ctrl+é", "invalid accelerator `Ctrl+é`: unknown key `é`"},
  };
  for (const auto& [text, error] : table) {
    auto key = parse_accelerator(text);
    ASSERT_FALSE(key) << text;
    EXPECT_EQ(key.error().message, error);
  }
}

}  // namespace
}  // namespace vorlix::shell
