// The shell's lifecycle against a scripted platform: ready creates the
// configured windows, a close request closes unless a listener keeps the
// window, the last window gone ends the loop with 0, clean-up empties the
// resource tables.
#include "shell/lifecycle.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>

#include "acl/scope_store.hpp"
#include "base/json.hpp"
#include "bridge/event_window.hpp"
#include "bridge/service_registry.hpp"
#include "shell/shell.hpp"
#include "unit/support/main_thread_doubles.hpp"
#include "unit/support/platform_doubles.hpp"
#include "unit/support/recording_scripts.hpp"
#include "unit/support/worker_pool_doubles.hpp"

namespace vorlix::shell {
namespace {

using test::Journal;
using test::StepPlatform;
using test::Timer;

// The URL set here comes back in the journal's "web view main" line, so a change must be made in
// the expected journals too.
ConfigRecord main_record() {
  ConfigRecord record;
  record.settings.app.windows.push_back(main_window_record());
  record.settings.build.frontend = *Url::parse("http://127.0.0.1:1/panel");
  return record;
}

// The shell comes back built but not yet running: the steps are handed to the StepPlatform and
// play inside run(). The factory moves steps out, so it can serve a single call. The platform goes
// on writing to journal, which must therefore outlive the shell; the tests declare it first.
std::unique_ptr<Shell> build(Journal& journal, std::deque<StepPlatform::Step> steps) {
  auto app =
      Shell::build(Builder{}, main_record(), [&]() -> Result<std::unique_ptr<platform::Platform>> {
        return std::make_unique<StepPlatform>(journal, std::move(steps));
      });
  EXPECT_TRUE(app.has_value());
  return std::move(*app);
}

// With no listener and no running downloads nothing holds the close back. Comparing the whole
// journal also pins the order: the quit comes after the accepted close.
TEST(Lifecycle, ClosingTheOnlyWindowEndsWithZero) {
  Journal journal;
  auto app = build(journal, {[](StepPlatform& p) { p.last_window->request_close(); }});
  EXPECT_EQ(app->run(), 0);
  EXPECT_EQ(journal, (Journal{
                         "window main Vorlix",
                         "web view main http://127.0.0.1:1/panel",
                         "close accepted",
                         "quit 0",
                     }));
  EXPECT_TRUE(app->windows().empty());
}

TEST(Lifecycle, RunningDownloadsAskBeforeTheLastWindowCloses) {
  // The question holds the close; a yes closes the window and quits, a no
  // leaves everything as it was.
  for (const bool yes : {false, true}) {
    Journal journal;
    auto app = build(journal, {[](StepPlatform& p) {
                                 p.downloads_running = true;
                                 p.last_window->request_close();
                               },
                               [yes](StepPlatform& p) {
                                 // Calling held_quit is the yes. Leaving it alone is the no, since
                                 // the close was already kept when the question was put.
                                 if (yes && p.held_quit) p.held_quit();
                               }});
    Journal expected{
        "window main Vorlix",
        "web view main http://127.0.0.1:1/panel",
        "asked about downloads",
        "close kept",
    };
    if (yes) {
      EXPECT_EQ(app->run(), 0);
      expected.push_back("quit 0");
      EXPECT_TRUE(app->windows().empty());
    } else {
      // The scripted loop gives 99 once its steps are used up without a quit, which tells this end
      // from an exit with 0.
      EXPECT_EQ(app->run(), 99);  // nothing quit the loop
      EXPECT_NE(app->windows().find("main"), nullptr);
    }
    EXPECT_EQ(journal, expected) << (yes ? "yes" : "no");
  }
}

TEST(Lifecycle, ContentProcessEndReloadsTheSameView) {
  Journal journal;
  // The steps have to name the shell before build() has returned it, so they capture this pointer
  // by reference and it is filled in before run() plays them.
  Shell* app_ptr = nullptr;
  auto app = build(
      journal, {[](StepPlatform& p) { p.last_window->view->options.on_web_process_terminated(); },
                [&](StepPlatform&) { app_ptr->quit(); }});
  app_ptr = app.get();
  EXPECT_EQ(app->run(), 0);
  EXPECT_NE(std::find(journal.begin(), journal.end(), "reload main"), journal.end());
  EXPECT_NE(app->windows().find("main"), nullptr);
}

size_t count(const Journal& journal, const std::string& line) {
  return static_cast<size_t>(std::count(journal.begin(), journal.end(), line));
}

// A content process that keeps ending: the first reload at once, the next
// ones only when their timer fires, 1 s then 2 s; a document committed in
// the meantime makes the waiting reload unnecessary.
TEST(Lifecycle, RepeatedContentProcessEndsWaitLongerBeforeReloading) {
  Journal journal;
  Shell* app_ptr = nullptr;
  auto end_process = [](StepPlatform& p) {
    p.last_window->view->options.on_web_process_terminated();
  };
  // These steps follow each other within moments, so no load stays up for the minute that would
  // restart the back-off, and the waits keep growing.
  auto commit = [](StepPlatform& p) {
    p.last_window->view->options.on_main_frame_commit("http://127.0.0.1:1/panel");
  };
  auto app = build(journal, {commit, end_process,
                             [&](StepPlatform& p) {
                               EXPECT_EQ(count(journal, "reload main"), 1u);
                               EXPECT_TRUE(p.timers.empty());
                             },
                             commit, end_process,
                             [&](StepPlatform& p) {
                               EXPECT_EQ(count(journal, "reload main"), 1u);
                               ASSERT_EQ(p.timers.size(), 1u);
                               EXPECT_EQ(p.timers[0]->delay, std::chrono::milliseconds{1000});
                             },
                             // A second end while the reload waits changes nothing.
                             end_process,
                             [&](StepPlatform& p) {
                               EXPECT_EQ(p.timers.size(), 1u);
                               // Firing by hand replaces the second of waiting, so the test needs
                               // no real time. The count then rises from 1 to 2, one reload for
                               // the two ends that shared this timer.
                               EXPECT_TRUE(StepPlatform::fire(p.timers[0]));
                               EXPECT_EQ(count(journal, "reload main"), 2u);
                             },
                             commit, end_process,
                             [&](StepPlatform& p) {
                               // The list keeps timers that have fired, so the new one is at index
                               // 1, beside the spent one at 0. The end that came while a reload
                               // waited did not count, or the delay here would be 4000 ms instead
                               // of 2000.
                               ASSERT_EQ(p.timers.size(), 2u);
                               EXPECT_EQ(p.timers[1]->delay, std::chrono::milliseconds{2000});
                             },
                             commit,
                             [&](StepPlatform& p) {
                               // The commit cancels the timer, so the document that has just
                               // arrived is not reloaded and the count stays at 2.
                               EXPECT_TRUE(p.timers[1]->cancelled);
                               EXPECT_EQ(count(journal, "reload main"), 2u);
                             },
                             [&](StepPlatform&) { app_ptr->quit(); }});
  app_ptr = app.get();
  EXPECT_EQ(app->run(), 0);
}

// The window goes while a reload waits: the reload is cancelled with it.
TEST(Lifecycle, AWaitingReloadGoesWithItsWindow) {
  Journal journal;
  // A share of the timer is kept so that its cancelled flag can be read after the loop has ended.
  std::shared_ptr<Timer> waiting;
  auto end_process = [](StepPlatform& p) {
    p.last_window->view->options.on_web_process_terminated();
  };
  // Two ends are needed to get a waiting reload: the first is answered at once and the second sets
  // the timer.
  auto app = build(journal, {end_process, end_process, [](StepPlatform&) {},
                             [&](StepPlatform& p) {
                               ASSERT_EQ(p.timers.size(), 1u);
                               waiting = p.timers[0];
                               EXPECT_FALSE(waiting->cancelled);
                               p.last_window->destroy();
                             }});
  EXPECT_EQ(app->run(), 0);  // the last window went
  ASSERT_NE(waiting, nullptr);
  EXPECT_TRUE(waiting->cancelled);
  EXPECT_EQ(count(journal, "reload main"), 1u);
}

TEST(Lifecycle, FatalInsideTheLoopStopsWith101) {
  Journal journal;
  Shell* app_ptr = nullptr;
  auto app = build(journal, {[&](StepPlatform&) { app_ptr->fatal("something broke"); }});
  app_ptr = app.get();
  testing::internal::CaptureStderr();
  EXPECT_EQ(app->run(), 101);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "something broke\n");
}

TEST(Lifecycle, ServicesAreSetUpOnceInRegistryOrder) {
  // Writes its name down whenever setup() runs, so the shared log shows both the order and the
  // number of set-ups. It keeps a reference to the log, which is declared before the builder and
  // the shell so as to outlive them.
  struct Counting final : bridge::Service {
    Counting(std::string n, std::vector<std::string>& log) : name_(std::move(n)), log_(log) {}
    std::string_view name() const override { return name_; }
    std::vector<std::string_view> commands() const override { return {}; }
    Result<void> setup(const bridge::ServiceContext&) override {
      log_.push_back(name_);
      return {};
    }
    bool handle(bridge::CommandRequest&, bridge::ReplyChannel&) override { return false; }
    std::string name_;
    std::vector<std::string>& log_;
  };
  std::vector<std::string> log;
  Builder builder;
  ASSERT_TRUE(builder.register_service(std::make_shared<Counting>("opener", log)));
  ASSERT_TRUE(builder.register_service(std::make_shared<Counting>("second", log)));
  Journal journal;
  auto app = Shell::build(
      std::move(builder), main_record(), [&]() -> Result<std::unique_ptr<platform::Platform>> {
        return std::make_unique<StepPlatform>(journal, std::deque<StepPlatform::Step>{});
      });
  ASSERT_TRUE(app.has_value());
  // run() has not been called, so the set-ups belong to Shell::build.
  EXPECT_EQ(log, (std::vector<std::string>{"opener", "second"}));
  ASSERT_TRUE((*app)->page_bridge().set_up_services());
  EXPECT_EQ(log.size(), 2u);  // a set-up runs only once
}

// An error from one service's setup() must stop the build and reach the caller with its message
// unchanged, so that no half-set-up shell is handed out.
TEST(Lifecycle, ServiceSetUpFailureFailsTheBuild) {
  struct Failing final : bridge::Service {
    std::string_view name() const override { return "opener"; }
    std::vector<std::string_view> commands() const override { return {}; }
    Result<void> setup(const bridge::ServiceContext&) override { return fail("no launcher"); }
    bool handle(bridge::CommandRequest&, bridge::ReplyChannel&) override { return false; }
  };
  Builder builder;
  ASSERT_TRUE(builder.register_service(std::make_shared<Failing>()));
  Journal journal;
  auto app = Shell::build(
      std::move(builder), main_record(), [&]() -> Result<std::unique_ptr<platform::Platform>> {
        return std::make_unique<StepPlatform>(journal, std::deque<StepPlatform::Step>{});
      });
  ASSERT_FALSE(app.has_value());
  EXPECT_EQ(app.error().message, "no launcher");
}

// The shell's events, as page listeners hear them: each delivery the event
// service asks for, as "event <name> to <web view>".
std::optional<std::string> delivery_line(const test::Evaluation& evaluation) {
  // The event name runs from the end of this prefix to the next quote. For the view main, a script
  // with {"event":"ready" in it gives "event ready to main"; a name with an escaped quote would be
  // cut short there.
  static constexpr std::string_view kDelivery = "{\"event\":\"";
  const auto at = evaluation.script.find(kDelivery);
  if (at == std::string::npos) return std::nullopt;
  const auto start = at + kDelivery.size();
  return "event " + evaluation.script.substr(start, evaluation.script.find('"', start) - start) +
         " to " + evaluation.webview;
}

// A resource of the page's making, as far as the tables care.
struct Held final : Resource {
  std::string_view kind() const override { return "held"; }
};

// A lifecycle with the real event service (its workers held by the test),
// resource tables and channel queue, over a StepPlatform.
class LifecycleTest : public ::testing::Test {
 protected:
  // Builds the parts in the order they lean on each other, plays the steps to the end of the loop
  // and then cleans up. The steps can use the fixture's members because they run inside
  // platform->run(); what a test checks after this call is the state after exit_cleanup().
  void run_with(std::deque<StepPlatform::Step> steps) {
    platform = std::make_unique<StepPlatform>(journal, std::move(steps));
    PageBridgeSetup setup;
    setup.registry = std::make_shared<bridge::ServiceRegistry>();
    setup.access_base = *Url::parse("http://127.0.0.1:1/");
    page_bridge = std::make_unique<PageBridge>(*platform, windows, std::move(setup));
    scripts.on_evaluate = [this](const test::Evaluation& evaluation) {
      if (auto line = delivery_line(evaluation)) journal.push_back(*line);
    };
    ASSERT_TRUE(events->setup(bridge::ServiceContext{main_thread, workers, scripts, scopes}));
    lifecycle = std::make_unique<Lifecycle>(LifecycleParts{
        .record = record,
        .platform = *platform,
        .windows = windows,
        .page_bridge = *page_bridge,
        .events = events,
        .resources = resources,
        .channel_data = channel_data,
        .app_service = nullptr,
    });
    // The windows are created by the callback handed to run(), so a step that uses last_window
    // finds it there.
    exit_code = platform->run([&] { ASSERT_TRUE(lifecycle->create_configured_windows()); });
    lifecycle->exit_cleanup();
  }

  // Page script in the web view "main" listens for `event` on its window.
  void listen(std::string_view event) {
    bridge::CommandRequest request;
    request.key = "plugin:event|listen";
    request.command = "listen";
    request.webview_label = request.window_label = "main";
    request.load = page_bridge->loads().current("main").value_or(0);
    request.document = "doc-main";
    const std::string payload = "{\"event\":\"" + std::string(event) +
                                "\",\"target\":{\"kind\":\"Window\",\"label\":\"main\"}"
                                ",\"handler\":1}";
    request.payload = *json::Document::parse(payload);
    std::optional<bridge::Reply> reply;
    bridge::ReplyChannel channel([&](bridge::Reply r) { reply = std::move(r); }, main_thread);
    ASSERT_TRUE(events->handle(request, channel));
    // The pool holds its tasks until told to run them, so the reply is read after this line. The
    // channel's callback writes to the local reply, which is why the work must finish before this
    // function returns.
    workers.run_all();
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->kind, bridge::Reply::Kind::ok_json) << reply->body;
  }

  // Members are destroyed from the last to the first. The lifecycle goes before the parts it was
  // given, the fixture lets go of the event service before the doubles it was set up with, and the
  // journal goes last.
  Journal journal;
  ConfigRecord record = main_record();
  std::unique_ptr<StepPlatform> platform;
  WindowManager windows;
  std::unique_ptr<PageBridge> page_bridge;
  test::InlineMainThread main_thread;
  test::HeldWorkerPool workers;
  test::RecordingScripts scripts;
  acl::ScopeStore scopes;
  std::shared_ptr<bridge::EventService> events = std::make_shared<bridge::EventService>();
  std::shared_ptr<ResourceTables> resources = std::make_shared<ResourceTables>();
  std::shared_ptr<bridge::ChannelDataQueue> channel_data =
      std::make_shared<bridge::ChannelDataQueue>();
  std::unique_ptr<Lifecycle> lifecycle;
  // Stays -1 if an ASSERT leaves run_with() before the loop has returned.
  int exit_code = -1;
};

namespace we = bridge::window_event;

// The delivery has to fall between the accepted close and the quit, because a page cannot be told
// anything once the loop has ended.
TEST_F(LifecycleTest, TheDestroyedEventReachesTheWindowsListenersBeforeTheLoopEnds) {
  run_with({[&](StepPlatform&) { listen(we::kDestroyed); },
            [](StepPlatform& p) { p.last_window->request_close(); }});
  EXPECT_EQ(exit_code, 0);
  EXPECT_EQ(journal, (Journal{
                         "window main Vorlix",
                         "web view main http://127.0.0.1:1/panel",
                         "close accepted",
                         "event vorlix://destroyed to main",
                         "quit 0",
                     }));
  EXPECT_TRUE(windows.empty());
}

// The listener takes over the decision: its event is sent, the close is kept and the window stays
// open. The loop is therefore ended by a step of its own.
TEST_F(LifecycleTest, ACloseListenerKeepsTheWindowAndTheExitEmptiesEveryTable) {
  run_with({[&](StepPlatform&) {
              listen(we::kCloseRequested);
              ASSERT_TRUE(resources->add_to_app(std::make_shared<Held>()));
              ASSERT_TRUE(resources->add_to_window("main", std::make_shared<Held>()));
              ASSERT_TRUE(resources->add_to_webview("main", std::make_shared<Held>()));
            },
            [](StepPlatform& p) { p.last_window->request_close(); },
            [](StepPlatform& p) { p.quit(0); }});
  EXPECT_EQ(exit_code, 0);
  EXPECT_EQ(journal, (Journal{
                         "window main Vorlix",
                         "web view main http://127.0.0.1:1/panel",
                         "event vorlix://close-requested to main",
                         "close kept",
                         "quit 0",
                     }));
  EXPECT_NE(windows.find("main"), nullptr);
  // Three resources went in, one for each kind of table. The window is still there, so they were
  // dropped by the clean-up and not by its closing.
  EXPECT_EQ(resources->size(), 0u);
}

// Both reasons to hold the close are present. The journal has no "asked about downloads" line, so
// the listener settles the request and the question is not put; nothing quits, hence 99.
TEST_F(LifecycleTest, ThePageCloseListenerComesBeforeTheDownloadsQuestion) {
  run_with({[&](StepPlatform& p) {
              listen(we::kCloseRequested);
              p.downloads_running = true;
            },
            [](StepPlatform& p) { p.last_window->request_close(); }});
  EXPECT_EQ(exit_code, 99);
  EXPECT_EQ(journal, (Journal{
                         "window main Vorlix",
                         "web view main http://127.0.0.1:1/panel",
                         "event vorlix://close-requested to main",
                         "close kept",
                     }));
}

TEST_F(LifecycleTest, ANewDocumentDropsTheListenersAndResourcesOfTheOldOne) {
  run_with({[&](StepPlatform&) {
              listen(we::kCloseRequested);
              // One resource belongs to the view and one to the window, so the commit that follows
              // should bring the size from 2 down to 1.
              ASSERT_TRUE(resources->add_to_webview("main", std::make_shared<Held>()));
              ASSERT_TRUE(resources->add_to_window("main", std::make_shared<Held>()));
            },
            [&](StepPlatform& p) {
              // The URL is the same, but a commit counts as a new document all the same and takes
              // the old one's listeners with it.
              p.last_window->view->options.on_main_frame_commit("http://127.0.0.1:1/panel");
              EXPECT_EQ(resources->size(), 1u) << "the window's resource outlives the page";
              p.last_window->request_close();
            }});
  EXPECT_EQ(exit_code, 0);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "close accepted"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "event vorlix://close-requested to main"),
            0);
}

}  // namespace
}  // namespace vorlix::shell
