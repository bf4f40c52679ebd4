// The shell's script evaluator: one queue for every thread, and each script
// runs only in the page load it was meant for.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/task_queue.hpp"
#include "shell/web_view_scripts.hpp"
#include "shell/window_manager.hpp"
#include "unit/support/platform_doubles.hpp"

namespace vorlix::shell {
namespace {

// A loop that runs posted tasks when the test says, with the backend's own
// queue, and that is "the main thread" or "a worker" as the test sets it.
class SteppedPlatform final : public test::BarePlatform {
 public:
  void post(std::function<void()> task) override {
    if (tasks.push(std::move(task))) due = true;
  }
  void run_in_order(std::function<void()> task) override {
    if (tasks.run_or_push(std::move(task), on_main)) due = true;
  }
  bool is_main_thread() const override { return on_main; }
  void run_posted() {
    on_main = true;
    while (due) {
      due = false;
      tasks.drain();
    }
  }
  bool on_main = true;
  bool due = false;
  platform::TaskQueue tasks;
};

class ScriptOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto window = std::make_unique<test::FakeWindow>(platform::WindowOptions{},
                                                     platform::WindowCallbacks{}, nullptr);
    ASSERT_TRUE(window->add_web_view(platform::WebViewOptions{}));  // "main" in "main"
    view = window->view.get();
    windows.add(std::move(window));
    loads.open("main");
    page = {"main", loads.commit("main")};
  }
  // What the web view evaluated, in order.
  const std::vector<std::string>& ran() const { return view->evaluated; }
  test::FakeWebView* view = nullptr;
  SteppedPlatform platform;
  WindowManager windows;
  bridge::PageLoads loads;
  bridge::PageRef page;
  std::unique_ptr<bridge::ScriptEvaluator> scripts =
      make_script_evaluator(platform, windows, loads);
};

TEST_F(ScriptOrderTest, AMainThreadRequestDoesNotOvertakeAWorkersEarlierOne) {
  // An event emitted from a worker, then one from the main thread; then a
  // channel's data from a worker and its end message from the main thread.
  const std::vector<std::pair<bool, std::string>> requests = {{false, "event 1 (worker)"},
                                                              {true, "event 2 (main)"},
                                                              {false, "channel data (worker)"},
                                                              {true, "channel end (main)"}};
  for (const auto& [main, script] : requests) {
    platform.on_main = main;
    ASSERT_TRUE(scripts->evaluate(page, script));
  }
  EXPECT_TRUE(ran().empty()) << "nothing runs before the queue's turn";
  platform.run_posted();
  EXPECT_EQ(ran(), (std::vector<std::string>{"event 1 (worker)", "event 2 (main)",
                                             "channel data (worker)", "channel end (main)"}));
}

TEST_F(ScriptOrderTest, AMainThreadRequestWithNothingQueuedRunsAtOnce) {
  // A message reply: evaluated within the handler's own turn of the loop,
  // and still only in the load it was meant for.
  platform.on_main = true;
  ASSERT_TRUE(scripts->evaluate(page, "reply"));
  EXPECT_EQ(ran(), std::vector<std::string>{"reply"});
  EXPECT_FALSE(platform.due);
  loads.commit("main");
  EXPECT_FALSE(scripts->evaluate(page, "late reply"));
  EXPECT_EQ(ran().size(), 1u);
}

TEST_F(ScriptOrderTest, AScriptQueuedBeforeACommitDoesNotRunInTheNewDocument) {
  platform.on_main = false;
  ASSERT_TRUE(scripts->evaluate(page, "reply for the old document"));
  const bridge::PageRef next{"main", loads.commit("main")};
  ASSERT_TRUE(scripts->evaluate(next, "for the new document"));
  platform.run_posted();
  EXPECT_EQ(ran(), std::vector<std::string>{"for the new document"});
}

TEST_F(ScriptOrderTest, AnUnknownViewOrAnOldLoadIsRefusedAtOnce) {
  for (const bridge::PageRef& gone :
       {bridge::PageRef{"ghost", page.load}, bridge::PageRef{"main", page.load + 100}}) {
    auto refused = scripts->evaluate(gone, "x");
    ASSERT_FALSE(refused) << gone.webview_label;
    EXPECT_EQ(refused.error().message, bridge::kPageReplaced);
  }
  EXPECT_FALSE(platform.due);
  platform.run_posted();
  EXPECT_TRUE(ran().empty());
}

}  // namespace
}  // namespace vorlix::shell
