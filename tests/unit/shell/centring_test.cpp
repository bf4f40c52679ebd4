/*
 * Checks centred_position against a table of window sizes, size limits, work areas and scales.
 * Each row fills a Monitor whose work area is in physical pixels, while the expected position is
 * logical. That is why the first three rows agree on 320, 140 although their work areas differ.
 */
#include "shell/centring.hpp"

#include <gtest/gtest.h>

namespace vorlix::shell {
namespace {

using platform::LogicalPosition;
using platform::LogicalSize;
using platform::Monitor;
using platform::PhysicalRect;

struct Case {
  const char* name;
  LogicalSize inner;
  std::optional<LogicalSize> min;
  std::optional<LogicalSize> max;
  PhysicalRect work_area;
  double scale;
  // At scale 2 the 1280 wide window takes 2560 of 3840 physical pixels; half the remaining 1280 is
  // 640, which is 320 logical.
  LogicalPosition expected;
};

class CentringTable : public ::testing::TestWithParam<Case> {};

TEST_P(CentringTable, PlacesTheWindow) {
  const Case& c = GetParam();
  Monitor monitor;
  monitor.work_area = c.work_area;
  monitor.bounds = c.work_area;
  monitor.scale_factor = c.scale;
  const LogicalPosition got = centred_position(c.inner, c.min, c.max, monitor);
  EXPECT_DOUBLE_EQ(got.x, c.expected.x) << c.name;
  EXPECT_DOUBLE_EQ(got.y, c.expected.y) << c.name;
}

const LogicalSize kMain{1280, 800};
// Changes the outcome in the "raised to minimum" row: 800 x 500 becomes 900 x 600, so x is (1920 -
// 900) / 2 = 510 and y is (1080 - 600) / 2 = 240.
const LogicalSize kMin{900, 600};

INSTANTIATE_TEST_SUITE_P(
    Centring, CentringTable,
    ::testing::Values(
        Case{"scale 1", kMain, kMin, {}, {{0, 0}, {1920, 1080}}, 1, {320, 140}},
        Case{"scale 1.5", kMain, kMin, {}, {{0, 0}, {2880, 1620}}, 1.5, {320, 140}},
        Case{"scale 2", kMain, kMin, {}, {{0, 0}, {3840, 2160}}, 2, {320, 140}},
        // A top panel of 27 px: the fraction of (1053 - 800) / 2 is dropped.
        Case{"work area offset", kMain, kMin, {}, {{0, 27}, {1920, 1053}}, 1, {320, 153}},
        Case{"second monitor", kMain, kMin, {}, {{1920, 0}, {1920, 1080}}, 1, {2240, 140}},
        // Smaller work area: half the excess before the edge, size kept.
        Case{"narrow and short", kMain, kMin, {}, {{0, 0}, {1024, 768}}, 1, {-128, -16}},
        Case{"narrow at scale 2", kMain, kMin, {}, {{0, 0}, {2048, 1536}}, 2, {-128, -16}},
        // Odd excess: whole-number division drops the fraction (towards zero).
        Case{"odd negative excess", kMain, kMin, {}, {{0, 0}, {1025, 799}}, 1, {-127, 0}},
        // Size limits apply before centring.
        Case{"raised to minimum", {800, 500}, kMin, {}, {{0, 0}, {1920, 1080}}, 1, {510, 240}},
        Case{"lowered to maximum",
             kMain,
             kMin,
             LogicalSize{1000, 700},
             {{0, 0}, {1920, 1080}},
             1,
             {460, 190}},
        // 901 * 1.5 = 1351.5 rounds to 1352; (2880 - 1352) / 2 = 764 physical.
        Case{"rounding at scale 1.5",
             {901, 601},
             kMin,
             {},
             {{0, 0}, {2880, 1620}},
             1.5,
             {764 / 1.5, 359 / 1.5}}),
    [](const auto& info) {
      // GoogleTest accepts letters, digits and underscores here, so "scale 1.5" becomes
      // "scale_1_5". Row names must still differ after this change, as duplicate test names are
      // refused.
      std::string n = info.param.name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

}  // namespace
}  // namespace vorlix::shell
