#include "shell/web_view_scripts.hpp"

namespace vorlix::shell {
namespace {

class WebViewScripts final : public bridge::ScriptEvaluator {
 public:
  WebViewScripts(platform::Platform& platform, const WindowManager& windows,
                 const bridge::PageLoads& loads)
      : platform_(platform), windows_(windows), loads_(loads) {}

  Result<void> evaluate(const bridge::PageRef& page, std::string script) override {
    if (!loads_.is_current(page)) return fail(std::string(bridge::kPageReplaced));
    // In the loop's order: on the main thread with nothing queued it runs at
    // once (a message reply, the common case), but never ahead of scripts
    // that workers queued earlier for the same page (a later event before
    // an earlier one, a channel's end before its data).
    platform_.run_in_order([this, page, script = std::move(script)] {
      // Checked again at its turn: the main frame may have committed another
      // document since, and this script must not run in it.
      if (!loads_.is_current(page)) return;
      if (auto* view = windows_.find_web_view(page.webview_label)) view->evaluate_script(script);
    });
    return {};
  }

 private:
  platform::Platform& platform_;
  const WindowManager& windows_;
  const bridge::PageLoads& loads_;
};

}  // namespace

std::unique_ptr<bridge::ScriptEvaluator> make_script_evaluator(platform::Platform& platform,
                                                               const WindowManager& windows,
                                                               const bridge::PageLoads& loads) {
  return std::make_unique<WebViewScripts>(platform, windows, loads);
}

}  // namespace vorlix::shell
