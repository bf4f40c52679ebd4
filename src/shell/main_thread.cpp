/*
 * Lets the bridge reach the main thread and run scripts in web views by label. Evaluation needs
 * the main thread: a call made there runs at once, and one from another thread posts itself to the
 * loop.
 */
#include "shell/main_thread.hpp"

namespace vorlix::shell {
namespace {

class LoopThread final : public bridge::MainThread {
 public:
  explicit LoopThread(platform::Platform& platform) : platform_(platform) {}
  bool is_current() const override { return platform_.is_main_thread(); }
  void post(std::function<void()> task) override { platform_.post(std::move(task)); }

 private:
  platform::Platform& platform_;
};

class WebViewScripts final : public bridge::ScriptEvaluator {
 public:
  WebViewScripts(platform::Platform& platform, const WindowManager& windows)
      : platform_(platform), windows_(windows) {}

  void evaluate(const std::string& webview_label, std::string script) override {
    if (!platform_.is_main_thread()) {
      // The task owns its label and script but only points to this evaluator, which must outlive
      // it. The lambda is mutable so that the script can be moved on.
      platform_.post([this, webview_label, script = std::move(script)]() mutable {
        evaluate(webview_label, std::move(script));
      });
      return;
    }
    // The label is looked up when the script runs, so a script whose web view has gone by then is
    // dropped.
    if (auto* view = windows_.find_web_view(webview_label)) view->evaluate_script(script);
  }

 private:
  platform::Platform& platform_;
  const WindowManager& windows_;
};

}  // namespace

std::unique_ptr<bridge::MainThread> make_main_thread(platform::Platform& platform) {
  return std::make_unique<LoopThread>(platform);
}

std::unique_ptr<bridge::ScriptEvaluator> make_script_evaluator(platform::Platform& platform,
                                                               const WindowManager& windows) {
  return std::make_unique<WebViewScripts>(platform, windows);
}

}  // namespace vorlix::shell
