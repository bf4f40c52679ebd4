#pragma once
// Stand-ins for the platform the shell runs on: a web view and a window that
// note what they are asked to do, a platform whose every call is answered and
// that does nothing, and one that runs a test's steps as its loop.
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace vorlix::test {

// What the doubles were asked to do, one line a call, in order.
using Journal = std::vector<std::string>;

// Keeps its options: their callbacks are the shell's, and a test calls them
// to play the engine (a commit, the end of the content process, a drag).
class FakeWebView final : public platform::WebView {
 public:
  FakeWebView(platform::WebViewOptions options, Journal* journal)
      : options(std::move(options)), journal_(journal) {}
  const std::string& label() const override { return options.label; }
  void load_url(std::string_view url) override { note("load " + std::string(url)); }
  void reload() override { note("reload " + options.label); }
  void evaluate_script(std::string_view script) override { evaluated.emplace_back(script); }
  std::string url() const override { return options.url; }

  platform::WebViewOptions options;
  std::vector<std::string> evaluated;  // every script, in order

 private:
  void note(std::string line) {
    if (journal_) journal_->push_back(std::move(line));
  }
  Journal* journal_;
};

// A close request asks the shell's callback as the toolkit would, and
// destroying calls on_destroyed once.
class FakeWindow final : public platform::Window {
 public:
  FakeWindow(platform::WindowOptions options, platform::WindowCallbacks callbacks, Journal* journal)
      : options(std::move(options)), callbacks(std::move(callbacks)), journal_(journal) {}
  const std::string& label() const override { return options.label; }
  Result<platform::WebView*> add_web_view(platform::WebViewOptions view_options) override {
    view = std::make_unique<FakeWebView>(std::move(view_options), journal_);
    note("web view " + view->label() + " " + view->options.url);
    return view.get();
  }
  platform::WebView* web_view() override { return view.get(); }
  void show() override {}
  void focus() override { note("focus"); }
  void present(std::string_view token) override {
    note("present " + options.label + " [" + std::string(token) + "]");
  }
  void request_close() override {
    const bool keep = callbacks.on_close_requested && callbacks.on_close_requested();
    note(keep ? "close kept" : "close accepted");
    if (!keep) destroy();
  }
  void destroy() override {
    if (destroyed_) return;
    destroyed_ = true;
    auto destroyed = callbacks.on_destroyed;  // may drop this window
    if (destroyed) destroyed();
  }
  platform::PhysicalSize inner_size() const override { return {}; }
  platform::PhysicalSize outer_size() const override { return {}; }
  platform::PhysicalPosition inner_position() const override { return {}; }
  platform::PhysicalPosition outer_position() const override { return {}; }
  double scale_factor() const override { return 1; }
  bool is_focused() const override { return false; }
  bool is_maximized() const override { return false; }
  bool is_fullscreen() const override { return false; }
  void iconify() override {}
  void toggle_maximize() override {}
  void set_fullscreen(bool) override {}

  platform::WindowOptions options;
  platform::WindowCallbacks callbacks;
  std::unique_ptr<FakeWebView> view;

 private:
  void note(std::string line) {
    if (journal_) journal_->push_back(std::move(line));
  }
  Journal* journal_;
  bool destroyed_ = false;
};

// Every call answered, nothing done: one thread, posted tasks run at once, no
// monitor, no windows. A base for the platforms tests script.
class BarePlatform : public platform::Platform {
 public:
  int run(std::function<void()> on_ready) override {
    on_ready();
    return 0;
  }
  void quit(int) override {}
  void post(std::function<void()> task) override { task(); }
  bool is_main_thread() const override { return true; }
  std::optional<platform::Monitor> primary_monitor() const override { return std::nullopt; }
  Result<std::unique_ptr<platform::Window>> create_window(platform::WindowOptions,
                                                          platform::WindowCallbacks) override {
    return fail("no windows here");
  }
  Result<void> set_menu_bar(platform::MenuBar, platform::MenuActivationHandler) override {
    return {};
  }
};

// A task given to run_later: the test fires it by hand.
struct Timer {
  std::chrono::milliseconds delay;
  std::function<void()> task;
  bool cancelled = false;
  bool fired = false;
};

// A loop of the test's making: `before_ready`, then on_ready, then posted
// tasks first and `steps` one per turn. It ends on quit, or with status 99
// when nothing is left to do. Windows are FakeWindows on a 1920x1080 monitor;
// timers never fire by themselves.
class StepPlatform final : public BarePlatform {
 public:
  using Step = std::function<void(StepPlatform&)>;
  StepPlatform(Journal& journal, std::deque<Step> steps)
      : journal_(journal), steps_(std::move(steps)) {}

  int run(std::function<void()> on_ready) override {
    for (auto& step : before_ready) step(*this);
    on_ready();
    while (!quit_) {
      if (!tasks_.empty()) {
        auto task = std::move(tasks_.front());
        tasks_.pop_front();
        task();
      } else if (!steps_.empty()) {
        auto step = std::move(steps_.front());
        steps_.pop_front();
        step(*this);
      } else {
        return 99;
      }
    }
    return code_;
  }
  void quit(int code) override {
    journal_.push_back("quit " + std::to_string(code));
    code_ = code;
    quit_ = true;
  }
  void post(std::function<void()> task) override { tasks_.push_back(std::move(task)); }
  std::optional<platform::Monitor> primary_monitor() const override {
    platform::Monitor m;
    m.bounds = m.work_area = {{0, 0}, {1920, 1080}};
    return m;
  }
  Result<std::unique_ptr<platform::Window>> create_window(
      platform::WindowOptions options, platform::WindowCallbacks callbacks) override {
    journal_.push_back("window " + options.label + " " + options.title);
    auto window = std::make_unique<FakeWindow>(std::move(options), std::move(callbacks), &journal_);
    last_window = window.get();
    return window;
  }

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
  // Fires the timer as the loop would; false (and nothing run) when it was
  // cancelled or has fired already.
  static bool fire(const std::shared_ptr<Timer>& timer) {
    if (timer->cancelled || timer->fired) return false;
    timer->fired = true;
    auto task = std::move(timer->task);
    task();
    return true;
  }

  bool hold_quit_for_downloads(std::function<void()> quit) override {
    if (!downloads_running) return false;
    journal_.push_back("asked about downloads");
    held_quit = std::move(quit);
    return true;
  }

  std::vector<Step> before_ready;
  std::vector<std::shared_ptr<Timer>> timers;
  FakeWindow* last_window = nullptr;
  bool downloads_running = false;
  std::function<void()> held_quit;  // what a yes to the downloads question runs

 private:
  Journal& journal_;
  std::deque<Step> steps_;
  std::deque<std::function<void()>> tasks_;
  bool quit_ = false;
  int code_ = 0;
};

}  // namespace vorlix::test
