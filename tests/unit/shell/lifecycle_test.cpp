// The shell's lifecycle against a scripted platform: ready creates the
// configured windows, a close request closes unless a listener keeps the
// window, the last window gone ends the loop with 0, clean-up runs in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>

#include "shell/app.hpp"

namespace vorlix::shell {
namespace {

struct Journal {
  std::vector<std::string> lines;
};

class ScriptedWebView final : public platform::WebView {
 public:
  ScriptedWebView(platform::WebViewOptions options, Journal& journal)
      : options_(std::move(options)), journal_(journal) {}
  const std::string& label() const override { return options_.label; }
  void load_url(std::string_view url) override {
    journal_.lines.push_back("load " + std::string(url));
  }
  void reload() override { journal_.lines.push_back("reload " + options_.label); }
  void evaluate_script(std::string_view s) override {
    journal_.lines.push_back("eval " + std::string(s));
  }
  std::string url() const override { return options_.url; }
  platform::WebViewOptions options_;

 private:
  Journal& journal_;
};

class ScriptedWindow final : public platform::Window {
 public:
  ScriptedWindow(platform::WindowOptions options, platform::WindowCallbacks callbacks,
                 Journal& journal)
      : options_(std::move(options)), callbacks_(std::move(callbacks)), journal_(journal) {}
  const std::string& label() const override { return options_.label; }
  Result<platform::WebView*> add_web_view(platform::WebViewOptions options) override {
    view_ = std::make_unique<ScriptedWebView>(std::move(options), journal_);
    journal_.lines.push_back("web view " + view_->label() + " " + view_->options_.url);
    return view_.get();
  }
  platform::WebView* web_view() override { return view_.get(); }
  void show() override {}
  void focus() override {}
  void request_close() override {
    const bool keep = callbacks_.on_close_requested && callbacks_.on_close_requested();
    journal_.lines.push_back(keep ? "close kept" : "close accepted");
    if (!keep) destroy();
  }
  void destroy() override {
    if (destroyed_) return;
    destroyed_ = true;
    auto cb = callbacks_.on_destroyed;
    if (cb) cb();
  }
  platform::PhysicalSize inner_size() const override { return {}; }
  platform::PhysicalSize outer_size() const override { return {}; }
  platform::PhysicalPosition inner_position() const override { return {}; }
  platform::PhysicalPosition outer_position() const override { return {}; }
  double scale_factor() const override { return 1; }
  bool is_focused() const override { return true; }
  bool is_maximized() const override { return false; }
  bool is_fullscreen() const override { return false; }
  void iconify() override {}
  void toggle_maximize() override {}
  void set_fullscreen(bool) override {}

  platform::WindowOptions options_;
  platform::WindowCallbacks callbacks_;
  std::unique_ptr<ScriptedWebView> view_;

 private:
  Journal& journal_;
  bool destroyed_ = false;
};

// A task given to run_later: the test fires it by hand.
struct Timer {
  std::chrono::milliseconds delay;
  std::function<void()> task;
  bool cancelled = false;
  bool fired = false;
};

// Runs `steps` one per loop turn after ready; the loop ends on quit or when
// nothing is left to do (status 99). Timers never fire by themselves.
class ScriptedPlatform final : public platform::Platform {
 public:
  struct Handle final : platform::DelayedTask {
    explicit Handle(std::shared_ptr<Timer> t) : timer(std::move(t)) {}
    ~Handle() override {
      if (!timer->fired) timer->cancelled = true;
    }
    std::shared_ptr<Timer> timer;
  };
  Result<std::unique_ptr<platform::DelayedTask>> run_later(std::chrono::milliseconds delay,
                                                           std::function<void()> task) override {
    auto timer = std::make_shared<Timer>(Timer{delay, std::move(task)});
    timers.push_back(timer);
    return std::make_unique<Handle>(timer);
  }
  // Fires the timer as the loop would, if it is still wanted.
  static void fire(const std::shared_ptr<Timer>& timer) {
    ASSERT_FALSE(timer->cancelled);
    ASSERT_FALSE(timer->fired);
    timer->fired = true;
    auto task = std::move(timer->task);
    task();
  }
  std::vector<std::shared_ptr<Timer>> timers;

  ScriptedPlatform(Journal& journal, std::deque<std::function<void(ScriptedPlatform&)>> steps)
      : journal_(journal), steps_(std::move(steps)) {}
  int run(std::function<void()> on_ready) override {
    on_ready();
    while (!quit_) {
      if (!tasks_.empty()) {
        auto t = std::move(tasks_.front());
        tasks_.pop_front();
        t();
      } else if (!steps_.empty()) {
        auto s = std::move(steps_.front());
        steps_.pop_front();
        s(*this);
      } else {
        return 99;
      }
    }
    return code_;
  }
  void quit(int code) override {
    journal_.lines.push_back("quit " + std::to_string(code));
    code_ = code;
    quit_ = true;
  }
  void post(std::function<void()> task) override { tasks_.push_back(std::move(task)); }
  bool is_main_thread() const override { return true; }
  std::optional<platform::Monitor> primary_monitor() const override {
    platform::Monitor m;
    m.bounds = m.work_area = {{0, 0}, {1920, 1080}};
    return m;
  }
  Result<std::unique_ptr<platform::Window>> create_window(platform::WindowOptions options,
                                                          platform::WindowCallbacks cbs) override {
    journal_.lines.push_back("window " + options.label + " " + options.title);
    auto w = std::make_unique<ScriptedWindow>(std::move(options), std::move(cbs), journal_);
    last_window = w.get();
    return w;
  }
  Result<void> set_menu_bar(platform::MenuBar, platform::MenuActivationHandler) override {
    return {};
  }
  bool hold_quit_for_downloads(std::function<void()> quit) override {
    if (!downloads_running) return false;
    journal_.lines.push_back("asked about downloads");
    held_quit = std::move(quit);
    return true;
  }
  ScriptedWindow* last_window = nullptr;
  bool downloads_running = false;
  std::function<void()> held_quit;  // what a yes to the question runs

 private:
  Journal& journal_;
  std::deque<std::function<void(ScriptedPlatform&)>> steps_;
  std::deque<std::function<void()>> tasks_;
  bool quit_ = false;
  int code_ = 0;
};

ConfigRecord main_record() {
  ConfigRecord record;
  record.settings.app.windows.push_back(main_window_record());
  record.settings.build.frontend = *Url::parse("http://127.0.0.1:1/panel");
  return record;
}

std::unique_ptr<App> build(Journal& journal,
                           std::deque<std::function<void(ScriptedPlatform&)>> steps) {
  auto app =
      App::build(Builder{}, main_record(), [&]() -> Result<std::unique_ptr<platform::Platform>> {
        return std::make_unique<ScriptedPlatform>(journal, std::move(steps));
      });
  EXPECT_TRUE(app.has_value());
  return std::move(*app);
}

void hook_journal(App& app, Journal& journal) {
  auto& h = app.hooks();
  h.window_destroyed = [&](const std::string& l) {
    journal.lines.push_back("destroyed event " + l);
  };
  h.close_requested = [&](const std::string& l) { journal.lines.push_back("close event " + l); };
  h.exit_event = [&] { journal.lines.push_back("exit event"); };
  h.clear_app_resources = [&] { journal.lines.push_back("clear app"); };
  h.clear_window_resources = [&](const std::string& l) {
    journal.lines.push_back("clear window " + l);
  };
  h.clear_webview_resources = [&](const std::string& l) {
    journal.lines.push_back("clear webview " + l);
  };
}

TEST(Lifecycle, ClosingTheOnlyWindowEndsWithZeroAfterTheDestroyedEvent) {
  Journal journal;
  auto app = build(journal, {[](ScriptedPlatform& p) { p.last_window->request_close(); }});
  hook_journal(*app, journal);
  EXPECT_EQ(app->run(), 0);
  EXPECT_EQ(journal.lines, (std::vector<std::string>{
                               "window main Vorlix",
                               "web view main http://127.0.0.1:1/panel",
                               "close accepted",
                               "destroyed event main",
                               "quit 0",
                               "exit event",
                               "clear app",
                           }));
  EXPECT_TRUE(app->windows().empty());
}

TEST(Lifecycle, ACloseListenerKeepsTheWindowAndQuitStillEndsWithZero) {
  Journal journal;
  App* app_ptr = nullptr;
  auto app = build(journal, {[](ScriptedPlatform& p) { p.last_window->request_close(); },
                             [&](ScriptedPlatform&) { app_ptr->quit(); }});
  app_ptr = app.get();
  hook_journal(*app, journal);
  app->hooks().has_close_listener = [](const std::string& label) { return label == "main"; };
  EXPECT_EQ(app->run(), 0);
  EXPECT_EQ(journal.lines, (std::vector<std::string>{
                               "window main Vorlix",
                               "web view main http://127.0.0.1:1/panel",
                               "close event main",
                               "close kept",
                               "quit 0",
                               "exit event",
                               "clear app",
                               "clear window main",
                               "clear webview main",
                           }));
  EXPECT_NE(app->windows().find("main"), nullptr);
}

TEST(Lifecycle, RunningDownloadsAskBeforeTheLastWindowCloses) {
  // Kept: the question holds the close; a yes closes the window and quits.
  for (const bool yes : {false, true}) {
    Journal journal;
    auto app = build(journal, {[](ScriptedPlatform& p) {
                                 p.downloads_running = true;
                                 p.last_window->request_close();
                               },
                               [yes](ScriptedPlatform& p) {
                                 if (yes && p.held_quit) p.held_quit();
                               }});
    hook_journal(*app, journal);
    std::vector<std::string> expected{
        "window main Vorlix",
        "web view main http://127.0.0.1:1/panel",
        "asked about downloads",
        "close kept",
    };
    if (yes) {
      EXPECT_EQ(app->run(), 0);
      for (const char* line : {"destroyed event main", "quit 0", "exit event", "clear app"})
        expected.push_back(line);
    } else {
      EXPECT_EQ(app->run(), 99);  // nothing quit the loop
      for (const char* line :
           {"exit event", "clear app", "clear window main", "clear webview main"})
        expected.push_back(line);
    }
    EXPECT_EQ(journal.lines, expected) << (yes ? "yes" : "no");
  }
}

TEST(Lifecycle, ThePageCloseListenerComesBeforeTheDownloadsQuestion) {
  Journal journal;
  auto app = build(journal, {[](ScriptedPlatform& p) {
                     p.downloads_running = true;
                     p.last_window->request_close();
                   }});
  hook_journal(*app, journal);
  app->hooks().has_close_listener = [](const std::string&) { return true; };
  EXPECT_EQ(app->run(), 99);
  EXPECT_EQ(journal.lines, (std::vector<std::string>{
                               "window main Vorlix",
                               "web view main http://127.0.0.1:1/panel",
                               "close event main",
                               "close kept",
                               "exit event",
                               "clear app",
                               "clear window main",
                               "clear webview main",
                           }));
}

TEST(Lifecycle, ContentProcessEndReloadsTheSameView) {
  Journal journal;
  App* app_ptr = nullptr;
  auto app = build(journal, {[](ScriptedPlatform& p) {
                               p.last_window->view_->options_.on_web_process_terminated();
                             },
                             [&](ScriptedPlatform&) { app_ptr->quit(); }});
  app_ptr = app.get();
  EXPECT_EQ(app->run(), 0);
  EXPECT_NE(std::find(journal.lines.begin(), journal.lines.end(), "reload main"),
            journal.lines.end());
  EXPECT_NE(app->windows().find("main"), nullptr);
}

size_t count(const Journal& journal, const std::string& line) {
  return static_cast<size_t>(std::count(journal.lines.begin(), journal.lines.end(), line));
}

// A content process that keeps ending: the first reload at once, the next
// ones only when their timer fires, 1 s then 2 s; a document committed in
// the meantime makes the waiting reload unnecessary.
TEST(Lifecycle, RepeatedContentProcessEndsWaitLongerBeforeReloading) {
  Journal journal;
  App* app_ptr = nullptr;
  auto end_process = [](ScriptedPlatform& p) {
    p.last_window->view_->options_.on_web_process_terminated();
  };
  auto commit = [](ScriptedPlatform& p) {
    p.last_window->view_->options_.on_main_frame_commit("http://127.0.0.1:1/panel");
  };
  auto app = build(journal, {commit, end_process,
                             [&](ScriptedPlatform& p) {
                               EXPECT_EQ(count(journal, "reload main"), 1u);
                               EXPECT_TRUE(p.timers.empty());
                             },
                             commit, end_process,
                             [&](ScriptedPlatform& p) {
                               EXPECT_EQ(count(journal, "reload main"), 1u);
                               ASSERT_EQ(p.timers.size(), 1u);
                               EXPECT_EQ(p.timers[0]->delay, std::chrono::milliseconds{1000});
                             },
                             // A second end while the reload waits changes nothing.
                             end_process,
                             [&](ScriptedPlatform& p) {
                               EXPECT_EQ(p.timers.size(), 1u);
                               ScriptedPlatform::fire(p.timers[0]);
                               EXPECT_EQ(count(journal, "reload main"), 2u);
                             },
                             commit, end_process,
                             [&](ScriptedPlatform& p) {
                               ASSERT_EQ(p.timers.size(), 2u);
                               EXPECT_EQ(p.timers[1]->delay, std::chrono::milliseconds{2000});
                             },
                             commit,
                             [&](ScriptedPlatform& p) {
                               EXPECT_TRUE(p.timers[1]->cancelled);
                               EXPECT_EQ(count(journal, "reload main"), 2u);
                             },
                             [&](ScriptedPlatform&) { app_ptr->quit(); }});
  app_ptr = app.get();
  EXPECT_EQ(app->run(), 0);
}

// The window goes while a reload waits: the reload is cancelled with it.
TEST(Lifecycle, AWaitingReloadGoesWithItsWindow) {
  Journal journal;
  std::shared_ptr<Timer> waiting;
  auto end_process = [](ScriptedPlatform& p) {
    p.last_window->view_->options_.on_web_process_terminated();
  };
  auto app = build(journal, {end_process, end_process, [](ScriptedPlatform&) {},
                             [&](ScriptedPlatform& p) {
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
  App* app_ptr = nullptr;
  auto app = build(journal, {[&](ScriptedPlatform&) { app_ptr->fatal("something broke"); }});
  app_ptr = app.get();
  testing::internal::CaptureStderr();
  EXPECT_EQ(app->run(), 101);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "something broke\n");
}

TEST(Lifecycle, ServicesAreSetUpOnceInRegistryOrder) {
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
  auto app = App::build(std::move(builder), main_record(),
                        [&]() -> Result<std::unique_ptr<platform::Platform>> {
                          return std::make_unique<ScriptedPlatform>(
                              journal, std::deque<std::function<void(ScriptedPlatform&)>>{});
                        });
  ASSERT_TRUE(app.has_value());
  EXPECT_EQ(log, (std::vector<std::string>{"opener", "second"}));
  ASSERT_TRUE((*app)->bridge_host().set_up_services());
  EXPECT_EQ(log.size(), 2u);  // a set-up runs only once
}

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
  auto app = App::build(std::move(builder), main_record(),
                        [&]() -> Result<std::unique_ptr<platform::Platform>> {
                          return std::make_unique<ScriptedPlatform>(
                              journal, std::deque<std::function<void(ScriptedPlatform&)>>{});
                        });
  ASSERT_FALSE(app.has_value());
  EXPECT_EQ(app.error().message, "no launcher");
}

}  // namespace
}  // namespace vorlix::shell
