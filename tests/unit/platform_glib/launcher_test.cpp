// The detached default-handler launch, with this binary as the handler.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/glib/desktop_launcher.hpp"
#include "recorder.hpp"

namespace vorlix::platform::glib {
namespace {

namespace fs = std::filesystem;
using testing::kRecorderHold;

using DetachedLaunch = testing::RecorderTest;

TEST_F(DetachedLaunch, OneArgumentNullStreamsNoOtherDescriptorsNewSession) {
  // A descriptor of ours without close-on-exec must not reach the handler.
  const int leaked = dup(1);
  ASSERT_GE(leaked, 0);
  DesktopLauncher launcher(testing::self_exe());
  ASSERT_TRUE(launcher.open_default("https://example.com/a?b=c"));
  close(leaked);

  const auto record = testing::wait_for_record(out_);
  ASSERT_TRUE(record);
  EXPECT_EQ((*record)["argv"],
            nlohmann::json::array({testing::self_exe(), "https://example.com/a?b=c"}));
  EXPECT_EQ((*record)["fds"],
            nlohmann::json({{"0", "/dev/null"}, {"1", "/dev/null"}, {"2", "/dev/null"}}));
  EXPECT_NE((*record)["sid"].get<int>(), getsid(0));
  EXPECT_NE((*record)["ppid"].get<int>(), getpid());
}

TEST_F(DetachedLaunch, ReturnsWithoutWaitingForTheHandler) {
  const std::string release = (dir_ / "release").string();
  setenv(kRecorderHold, release.c_str(), 1);
  DesktopLauncher launcher(testing::self_exe());
  ASSERT_TRUE(launcher.open_default("https://example.com"));
  // Returned while the handler is still holding: it was not waited for.
  const auto record = testing::wait_for_record(out_);
  ASSERT_TRUE(record);
  EXPECT_EQ(kill((*record)["pid"].get<int>(), 0), 0);
  std::ofstream(release).put('x');
  // Let it go before the directory (and the release file) disappears.
  const std::string stat = "/proc/" + std::to_string((*record)["pid"].get<int>()) + "/stat";
  for (int i = 0; i < 2000; ++i) {
    std::ifstream f(stat);
    std::string pid, comm, state;
    if (!(f >> pid >> comm >> state) || state == "Z") break;
    usleep(10'000);
  }
}

TEST_F(DetachedLaunch, HostileTextsArriveVerbatim) {
  const std::string sentinel = (dir_ / "pwned").string();
  DesktopLauncher launcher(testing::self_exe());
  for (const std::string& url :
       {std::string("https://x.example/a b"), std::string("https://x.example/\"quoted\" 'single'"),
        std::string("https://x.example/line\nbreak\r\n"),
        "https://x.example/$(touch " + sentinel + ")", "https://x.example/`touch " + sentinel + "`",
        "https://x.example/;touch " + sentinel + ";|&>",
        std::string("mailto:a@b?subject=%0A*?[]~")}) {
    fs::remove(out_);
    ASSERT_TRUE(launcher.open_default(url)) << url;
    const auto record = testing::wait_for_record(out_);
    ASSERT_TRUE(record) << url;
    EXPECT_EQ((*record)["argv"], nlohmann::json::array({testing::self_exe(), url}));
  }
  EXPECT_FALSE(fs::exists(sentinel));
}

TEST_F(DetachedLaunch, LeadingDashOrNulIsRefusedBeforeAnyLaunch) {
  DesktopLauncher launcher(testing::self_exe());
  for (const std::string& bad : {std::string("-h"), std::string("--version"), std::string(""),
                                 std::string("https://a\0b", 11)})
    EXPECT_FALSE(launcher.open_default(bad)) << bad;
  // Give a wrongly started handler the chance to write before looking.
  sleep(1);
  EXPECT_FALSE(fs::exists(out_));
}

TEST_F(DetachedLaunch, MissingProgramIsTheSystemErrorText) {
  DesktopLauncher launcher((dir_ / "no-such-program").string());
  const auto r = launcher.open_default("https://example.com");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message, "No such file or directory");
}

}  // namespace
}  // namespace vorlix::platform::glib
