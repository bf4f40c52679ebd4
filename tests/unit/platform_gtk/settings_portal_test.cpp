#include "platform/gtk/settings_portal.hpp"

#include <gtest/gtest.h>

namespace vorlix::platform::gtk {
namespace {

// The portal's value as ReadOne (u in v), Read (u in v in v) and the
// SettingChanged signal (u) give it, and what is no scheme.
TEST(ColorSchemeOf, ReadsTheValueHoweverDeepItsVariantsAre) {
  struct Case {
    const char* text;
    std::optional<ColorScheme> expected;
  };
  const Case cases[] = {
      {"uint32 1", ColorScheme::prefer_dark},
      {"<uint32 1>", ColorScheme::prefer_dark},
      {"<<uint32 2>>", ColorScheme::prefer_light},
      {"<uint32 0>", ColorScheme::no_preference},
      {"<uint32 3>", std::nullopt},  // a value the portal does not define
      {"<int32 1>", std::nullopt},   // the wrong type
      {"<'dark'>", std::nullopt},
      {"@mv nothing", std::nullopt},
  };
  for (const Case& c : cases) {
    GVariant* v = g_variant_ref_sink(g_variant_parse(nullptr, c.text, nullptr, nullptr, nullptr));
    ASSERT_NE(v, nullptr) << c.text;
    EXPECT_EQ(color_scheme_of(v), c.expected) << c.text;
    g_variant_unref(v);
  }
  EXPECT_EQ(color_scheme_of(nullptr), std::nullopt);
}

}  // namespace
}  // namespace vorlix::platform::gtk
