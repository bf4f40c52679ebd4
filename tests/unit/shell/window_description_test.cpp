/*
 * Checks how a window record, an optional frontend URL and a monitor become the options for a
 * window and its web view. The first test follows the main window's record through to both halves
 * of the description. The others vary a default record to pin down the placement rules and the
 * failure for a data URL.
 */
#include "shell/window_description.hpp"

#include <gtest/gtest.h>

namespace vorlix::shell {
namespace {

// The work area equals the full bounds, so centring is plain arithmetic: a 1280x800 window lands
// at ((1920-1280)/2, (1080-800)/2) = (320, 140).
platform::Monitor full_hd() {
  platform::Monitor m;
  m.bounds = m.work_area = {{0, 0}, {1920, 1080}};
  return m;
}

TEST(WindowDescription, MainWindowRecord) {
  const Url frontend = *Url::parse("http://127.0.0.1:18431/panel");
  auto d = describe_window(main_window_record(), &frontend, full_hd());
  ASSERT_TRUE(d.has_value()) << d.error().message;
  EXPECT_EQ(d->window.label, "main");
  EXPECT_EQ(d->window.title, "Vorlix");
  EXPECT_EQ(d->window.inner_size, (platform::LogicalSize{1280, 800}));
  EXPECT_EQ(d->window.min_inner_size, (platform::LogicalSize{900, 600}));
  EXPECT_FALSE(d->window.max_inner_size.has_value());
  EXPECT_EQ(d->window.position, (platform::LogicalPosition{320, 140}));
  EXPECT_TRUE(d->window.visible);
  EXPECT_TRUE(d->window.focus);
  EXPECT_TRUE(d->window.resizable);
  EXPECT_FALSE(d->window.maximized);
  EXPECT_FALSE(d->window.fullscreen);
  EXPECT_EQ(d->web_view.url, "http://127.0.0.1:18431/panel");
  EXPECT_EQ(d->web_view.label, "main");
  EXPECT_FALSE(d->web_view.zoom_hotkeys);
  EXPECT_FALSE(d->web_view.devtools);
  EXPECT_TRUE(d->web_view.shell_handles_file_drops);
  EXPECT_FALSE(d->web_view.user_agent.has_value());
}

// An x of 10 without a y is ignored and the window is centred; with y = 20 added, (10, 20) is
// taken as it stands. With centring off and no coordinates the position stays unset.
TEST(WindowDescription, PositionNeedsBothCoordinates) {
  WindowRecord only_x;
  only_x.x = 10;
  auto centred = describe_window(only_x, nullptr, full_hd());
  ASSERT_TRUE(centred.has_value());
  EXPECT_EQ(centred->window.position, (platform::LogicalPosition{320, 140}));

  WindowRecord both = only_x;
  both.y = 20;
  auto placed = describe_window(both, nullptr, full_hd());
  ASSERT_TRUE(placed.has_value());
  EXPECT_EQ(placed->window.position, (platform::LogicalPosition{10, 20}));

  WindowRecord not_centred;
  not_centred.center = false;
  auto free = describe_window(not_centred, nullptr, full_hd());
  ASSERT_TRUE(free.has_value());
  EXPECT_FALSE(free->window.position.has_value());
}

TEST(WindowDescription, DataStartUrlFailsCreation) {
  WindowRecord record;
  record.url = ExternalUrl{*Url::parse("data:text/html,x")};
  auto d = describe_window(record, nullptr, full_hd());
  ASSERT_FALSE(d.has_value());
  EXPECT_NE(d.error().message.find("data URLs are not supported"), std::string::npos);
}

}  // namespace
}  // namespace vorlix::shell
