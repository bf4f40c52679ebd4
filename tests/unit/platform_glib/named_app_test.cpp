// A named application: found by desktop-file id, launched and waited for.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "desktop_env.hpp"
#include "platform/glib/desktop_launcher.hpp"
#include "recorder.hpp"

namespace vorlix::platform::glib {
namespace {

namespace fs = std::filesystem;

class NamedApp : public testing::RecorderTest {
 protected:
  DesktopLauncher launcher_{"/nonexistent/default-handler"};
};

TEST_F(NamedApp, LaunchedWithTheUrlAndWaitedFor) {
  for (const std::string& id :
       {testing::desktop_env().app_id, std::string("vorlix-test-recorder")}) {
    fs::remove(out_);
    const auto r = launcher_.open_with(id, "https://example.com/a?b=c", TargetKind::url);
    ASSERT_TRUE(r) << r.error().message;
    // Waited for: the record is there the moment the call returns.
    ASSERT_TRUE(fs::exists(out_));
    const auto record = testing::wait_for_record(out_);
    ASSERT_TRUE(record);
    EXPECT_EQ((*record)["argv"],
              nlohmann::json::array({testing::self_exe(), "https://example.com/a?b=c"}));
  }
}

TEST_F(NamedApp, NonZeroStatusNamesCommandAndStatus) {
  setenv(testing::kRecorderExit, "3", 1);
  const auto r =
      launcher_.open_with(testing::desktop_env().app_id, "https://e.example", TargetKind::url);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message, "command `" + testing::self_exe() + " %u` exited with status 3");
}

TEST_F(NamedApp, MissingApplication) {
  const auto r = launcher_.open_with("no-such-app-vorlix", "https://e.example", TargetKind::url);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message, "unknown program no-such-app-vorlix");
  EXPECT_FALSE(fs::exists(out_));
}

// GIO hands a local file to the application as its path, whatever the form.
TEST_F(NamedApp, PathTargetReachesTheApplication) {
  const auto r = launcher_.open_with(testing::desktop_env().app_id, "/tmp/a b", TargetKind::path);
  ASSERT_TRUE(r) << r.error().message;
  const auto record = testing::wait_for_record(out_);
  ASSERT_TRUE(record);
  EXPECT_EQ((*record)["argv"], nlohmann::json::array({testing::self_exe(), "/tmp/a b"}));
}

}  // namespace
}  // namespace vorlix::platform::glib
