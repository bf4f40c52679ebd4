/*
 * Covers three small parts the configuration is built on: the table of embedded files, the
 * built-in window icon and the strict JSON reader. They share no state, and each test stands
 * alone.
 */
#include <gtest/gtest.h>

#include <set>

#include "config/default_icon.hpp"
#include "config/embedded_assets.hpp"
#include "config/strict_json.hpp"

namespace vorlix {
namespace {

TEST(EmbeddedAssets, EmptyTableFindsNothing) {
  const EmbeddedAssets assets;
  for (const char* path : {"index.html", "/index.html", "", "panel", "assets/app.js"}) {
    EXPECT_EQ(assets.find(path), nullptr) << path;
  }
}

// The key must match to the letter: a shortened name and a leading slash both miss, so a caller
// has to normalise a path before looking it up.
TEST(EmbeddedAssets, LookupIsExact) {
  EmbeddedAssets assets;
  assets.files["index.html"] = EmbeddedAsset{{'<', 'p', '>'}, {"'sha256-x'"}};
  const EmbeddedAsset* a = assets.find("index.html");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->bytes.size(), 3u);
  EXPECT_EQ(assets.find("index.htm"), nullptr);
  EXPECT_EQ(assets.find("/index.html"), nullptr);
}

TEST(DefaultIcon, ThirtyTwoSquareRgbaAndAMark) {
  const RgbaImage icon = default_window_icon();
  EXPECT_EQ(icon.width, 32u);
  EXPECT_EQ(icon.height, 32u);
  // 32 × 32 pixels of four bytes each make 4096.
  ASSERT_EQ(icon.rgba.size(), 4096u);
  EXPECT_EQ(icon.rgba.data(), kDefaultIconRgba.data());  // a view, not a copy
  // Pixels lie row by row: (16, 2) starts at (2 * 32 + 16) * 4 = 320, and its alpha is the fourth
  // byte.
  auto px = [&](int x, int y) { return icon.rgba.subspan((y * 32 + x) * 4, 4); };
  EXPECT_EQ(px(0, 0)[3], 0) << "rounded corner is transparent";
  EXPECT_EQ(px(16, 2)[3], 255) << "square is opaque";
  // Not noise and not flat: a handful of distinct opaque colours (blue, white
  // and the edges between them).
  std::set<std::uint32_t> colours;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      auto p = px(x, y);
      // Packs a pixel as 0xRRGGBB. Pixels that are not fully opaque are left out, so blended
      // corners do not add colours.
      if (p[3] == 255) colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
    }
  }
  EXPECT_TRUE(colours.contains(0xFFFFFF)) << "white V";
  EXPECT_GT(colours.size(), 2u);
  EXPECT_LT(colours.size(), 200u);
}

TEST(StrictJson, KeepsDistinctKeysAndRefusesRepeats) {
  auto v = parse_strict_json(R"({"a": {"b": [1, {"c": 2, "d": 3}]}, "e": null})");
  ASSERT_TRUE(v.has_value()) << v.error().message;
  EXPECT_EQ((*v)["a"]["b"][1]["d"], 3);
  auto dup = parse_strict_json(R"({"a": [0, {"c": 1, "c": 2}]})");
  ASSERT_FALSE(dup.has_value());
  // The path leads to the object holding the repeat, here the second element of "a", not to the
  // key itself.
  EXPECT_EQ(dup.error().message, "duplicate key \"c\" in \"/a/1\"");
  auto syntax = parse_strict_json("{\"a\": tru}");
  ASSERT_FALSE(syntax.has_value());
  // A find at position 0 is a prefix check; the rest of the parser's message is left open.
  EXPECT_EQ(syntax.error().message.rfind("invalid JSON: parse error at line 1", 0), 0u)
      << syntax.error().message;
  // 64 nested lists are the deepest accepted; one more is refused.
  EXPECT_TRUE(parse_strict_json(std::string(64, '[') + std::string(64, ']')).has_value());
  EXPECT_FALSE(parse_strict_json(std::string(65, '[') + std::string(65, ']')).has_value());
}

}  // namespace
}  // namespace vorlix
