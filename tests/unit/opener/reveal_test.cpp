// Revealing files: paths resolved first on a worker, then the revealer asked;
// its answer comes later, and when no file manager showed the items, each
// folder is opened once instead.
#include "opener/reveal.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "service_fixture.hpp"

namespace vorlix::opener {
namespace {

namespace fs = std::filesystem;
using testing::Launch;

class Reveal : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vorlix-reveal-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = fs::canonical(tmpl);
    fs::create_directory(dir_ / "sub");
    std::ofstream(dir_ / "sub/a b.txt") << "x";
    std::ofstream(dir_ / "sub/d.txt") << "x";
    std::ofstream(dir_ / "c.txt") << "x";
    fs::create_symlink(dir_ / "sub/a b.txt", dir_ / "link");
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const char* relative) const { return (dir_ / relative).string(); }

  // Starts a reveal of `paths` and lets the worker run; the reply, if any,
  // lands in `reply_`.
  void start(testing::ServiceHarness& h, const std::vector<std::string>& paths) {
    start(h, h.service, paths);
  }
  void start(testing::ServiceHarness& h, bridge::Service& service,
             const std::vector<std::string>& paths) {
    bridge::CommandRequest request;
    request.key = "plugin:opener|reveal_item_in_dir";
    request.command = "reveal_item_in_dir";
    auto doc = json::Document::parse(nlohmann::json{{"paths", paths}}.dump());
    ASSERT_TRUE(doc);
    request.payload = std::move(*doc);
    reply_ = std::make_shared<std::optional<bridge::Reply>>();
    bridge::ReplyChannel channel([r = reply_](bridge::Reply out) { *r = std::move(out); },
                                 h.main_thread);
    ASSERT_TRUE(service.handle(request, channel));
    h.pool.run_all();
  }

  fs::path dir_;
  std::shared_ptr<std::optional<bridge::Reply>> reply_;
};

TEST_F(Reveal, CanonicalPathsInOrder) {
  const auto r = canonicalize_all({path("sub/../c.txt"), path("link"), path("./sub")});
  ASSERT_TRUE(r) << r.error().message;
  EXPECT_EQ(*r, (std::vector<std::string>{path("c.txt"), path("sub/a b.txt"), path("sub")}));
}

TEST_F(Reveal, ServiceRevealsNothingWhenAPathIsMissing) {
  testing::ServiceHarness h;
  const std::string missing = path("missing.txt");
  nlohmann::json args = {{"paths", {path("c.txt"), missing}}};
  auto out = h.call("reveal_item_in_dir", args.dump());
  ASSERT_TRUE(out.reply);
  EXPECT_FALSE(h.replied_before_pool);
  EXPECT_EQ(out.reply->body, nlohmann::json(missing + ": No such file or directory").dump());
  EXPECT_TRUE(h.revealer->calls.empty());

  out = h.call("reveal_item_in_dir", R"({"paths":[]})");
  EXPECT_EQ(out.reply->body, "null");
  EXPECT_TRUE(h.revealer->calls.empty());
}

// The worker that resolved the paths is free while the file manager thinks;
// the reply is sent from the revealer's answer.
TEST_F(Reveal, TheReplyWaitsForTheAnswerWithoutHoldingAWorker) {
  testing::ServiceHarness h;
  start(h, {path("link")});
  EXPECT_TRUE(h.pool.tasks.empty());
  EXPECT_FALSE(reply_->has_value());
  ASSERT_EQ(h.revealer->calls, (std::vector<std::vector<std::string>>{{path("sub/a b.txt")}}));

  h.revealer->answer({});
  ASSERT_TRUE(reply_->has_value());
  EXPECT_EQ((*reply_)->kind, bridge::Reply::Kind::ok_json);
  EXPECT_EQ((*reply_)->body, "null");
  EXPECT_TRUE(h.pool.tasks.empty());
  EXPECT_TRUE(h.launcher->launches.empty());
}

struct FallbackRow {
  std::vector<const char*> paths;  // relative to the test folder, "/" as is
  bool launch_fails = false;
  std::vector<const char*> opened;  // folders, relative; "" is the test folder
  std::string error;                // "" for success; {dir} is the test folder
};

// No file manager showed the items: the folders that hold them open, each
// once, in the order the paths first name it, on a worker.
TEST_F(Reveal, WithoutAFileManagerEachFolderIsOpenedOnce) {
  const std::vector<FallbackRow> rows = {
      {{"sub/a b.txt", "c.txt", "sub/d.txt", "sub"}, false, {"sub", ""}, ""},
      {{"c.txt"}, true, {""}, "could not open {dir}: No such file or directory"},
      {{"/", "c.txt"}, false, {""}, "Path doesn't have a parent: /"},
      {{"c.txt", "/", "sub/d.txt"},
       true,
       {"", "sub"},
       "could not open {dir}: No such file or directory; Path doesn't have a parent: /; "
       "could not open {dir}/sub: No such file or directory"},
  };
  for (const FallbackRow& row : rows) {
    testing::ServiceHarness h;
    if (row.launch_fails) h.launcher->result = fail("No such file or directory");
    std::vector<std::string> paths;
    for (const char* p : row.paths) paths.push_back(p[0] == '/' ? p : path(p));
    start(h, paths);
    ASSERT_EQ(h.revealer->pending.size(), 1u);
    h.revealer->answer(fail("no file manager"));
    // Launches wait for their intermediate child: not on the main thread.
    EXPECT_TRUE(h.launcher->launches.empty());
    EXPECT_FALSE(reply_->has_value());
    h.pool.run_all();

    std::vector<Launch> expected;
    for (const char* f : row.opened)
      expected.push_back({f[0] == '\0' ? dir_.string() : path(f), std::nullopt});
    EXPECT_EQ(h.launcher->launches, expected) << paths.front();
    ASSERT_TRUE(reply_->has_value());
    std::string error = row.error;
    for (auto at = error.find("{dir}"); at != std::string::npos; at = error.find("{dir}"))
      error.replace(at, 5, dir_.string());
    if (error.empty()) {
      EXPECT_EQ((*reply_)->body, "null");
    } else {
      EXPECT_EQ((*reply_)->kind, bridge::Reply::Kind::error);
      EXPECT_EQ((*reply_)->body, nlohmann::json(error).dump());
    }
  }
}

// The folders count against the same limit as open_url: a page cannot get
// round it by revealing files in many folders.
TEST_F(Reveal, FallbackFoldersCountAgainstTheLaunchLimit) {
  const auto frozen = LaunchLimiter::Clock::time_point{} + std::chrono::hours(1);
  auto limiter = std::make_shared<LaunchLimiter>([frozen] { return frozen; });
  testing::ServiceHarness h;
  OpenerService service(h.launcher, h.revealer, {}, limiter);
  ASSERT_TRUE(service.setup(h.context));
  for (int i = 0; i < kLaunchBurst; ++i) ASSERT_TRUE(limiter->take());

  start(h, service, {path("c.txt")});
  h.revealer->answer(fail("no file manager"));
  h.pool.run_all();
  ASSERT_TRUE(reply_->has_value());
  EXPECT_EQ((*reply_)->body,
            nlohmann::json("could not open " + dir_.string() + ": " + std::string(kTooManyLaunches))
                .dump());
  EXPECT_TRUE(h.launcher->launches.empty());
}

}  // namespace
}  // namespace vorlix::opener
