// A later launch's request reaches the `main` window as a present with its
// token, also when it comes before that window exists.
#include "shell/single_instance.hpp"

#include <gtest/gtest.h>

#include <deque>

namespace vorlix::shell {
namespace {

using Journal = std::vector<std::string>;

class NoWebView final : public platform::WebView {
 public:
  explicit NoWebView(std::string label) : label_(std::move(label)) {}
  const std::string& label() const override { return label_; }
  void load_url(std::string_view) override {}
  void reload() override {}
  void evaluate_script(std::string_view) override {}
  std::string url() const override { return {}; }

 private:
  std::string label_;
};

class PresentedWindow final : public platform::Window {
 public:
  PresentedWindow(std::string label, Journal& journal)
      : label_(std::move(label)), journal_(journal) {}
  const std::string& label() const override { return label_; }
  Result<platform::WebView*> add_web_view(platform::WebViewOptions options) override {
    view_ = std::make_unique<NoWebView>(options.label);
    return view_.get();
  }
  platform::WebView* web_view() override { return view_.get(); }
  void show() override {}
  void focus() override { journal_.push_back("focus"); }
  void present(std::string_view token) override {
    journal_.push_back("present " + label_ + " [" + std::string(token) + "]");
  }
  void request_close() override {}
  void destroy() override {}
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

 private:
  std::string label_;
  Journal& journal_;
  std::unique_ptr<NoWebView> view_;
};

// Runs `steps` after ready, one per turn, then ends the loop.
class StepPlatform final : public platform::Platform {
 public:
  StepPlatform(Journal& journal, std::deque<std::function<void()>> steps)
      : journal_(journal), steps_(std::move(steps)) {}
  int run(std::function<void()> on_ready) override {
    for (auto& step : before_ready) step();
    on_ready();
    while (!steps_.empty()) {
      auto step = std::move(steps_.front());
      steps_.pop_front();
      step();
    }
    return 0;
  }
  void quit(int) override {}
  void post(std::function<void()> task) override { task(); }
  bool is_main_thread() const override { return true; }
  std::optional<platform::Monitor> primary_monitor() const override { return std::nullopt; }
  Result<std::unique_ptr<platform::Window>> create_window(platform::WindowOptions options,
                                                          platform::WindowCallbacks) override {
    journal_.push_back("window " + options.label);
    return std::make_unique<PresentedWindow>(options.label, journal_);
  }
  Result<void> set_menu_bar(platform::MenuBar, platform::MenuActivationHandler) override {
    return {};
  }
  std::vector<std::function<void()>> before_ready;

 private:
  Journal& journal_;
  std::deque<std::function<void()>> steps_;
};

// Hands its requests on the way the bus does: to the handler once there is one.
class FakeClaim final : public platform::InstanceClaim {
 public:
  void on_activation(std::function<void(platform::Activation)> handler) override {
    handler_ = std::move(handler);
  }
  void request(std::string token) { handler_(platform::Activation{std::move(token)}); }

 private:
  std::function<void(platform::Activation)> handler_;
};

ConfigRecord main_record() {
  ConfigRecord record;
  record.settings.app.windows.push_back(main_window_record());
  record.settings.build.frontend = *Url::parse("http://127.0.0.1:1/panel");
  return record;
}

struct Case {
  const char* name;
  std::vector<std::string> before_window;  // tokens of requests before `main` exists
  std::vector<std::string> after_window;
  Journal expected;
};

TEST(SingleInstance, RequestsPresentMainWithTheirToken) {
  const Case cases[] = {
      {"a request while main is open", {}, {"t1"}, {"window main", "present main [t1]"}},
      {"requests without a token",
       {},
       {"", ""},
       {"window main", "present main []", "present main []"}},
      {"a request before main exists waits for it",
       {"early"},
       {},
       {"window main", "present main [early]"}},
      {"of several early requests the latest token counts",
       {"a", "b"},
       {"c"},
       {"window main", "present main [b]", "present main [c]"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Journal journal;
    FakeClaim claim;
    StepPlatform* platform = nullptr;
    std::deque<std::function<void()>> steps;
    for (const auto& token : c.after_window)
      steps.push_back([&claim, token] { claim.request(token); });
    auto app =
        App::build(Builder{}, main_record(), [&]() -> Result<std::unique_ptr<platform::Platform>> {
          auto p = std::make_unique<StepPlatform>(journal, std::move(steps));
          platform = p.get();
          return p;
        });
    ASSERT_TRUE(app.has_value());
    present_on_activation(**app, claim);
    for (const auto& token : c.before_window)
      platform->before_ready.push_back([&claim, token] { claim.request(token); });
    (*app)->run();
    EXPECT_EQ(journal, c.expected);
  }
}

}  // namespace
}  // namespace vorlix::shell
