#pragma once
// A recording script evaluator (thread-safe, for the concurrent sends) and a
// request builder for the channel tests.
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.hpp"
#include "bridge/command_request.hpp"
#include "bridge/main_thread.hpp"
#include "bridge/script_evaluator.hpp"

namespace vorlix::bridge::testing {

struct Evaluation {
  std::string webview;
  std::string script;
  bool operator==(const Evaluation&) const = default;
};

// Records what would be queued. With `loads` set it refuses, as the shell
// does, a page whose load is not the current one.
class RecordingScripts final : public ScriptEvaluator {
 public:
  Result<void> evaluate(const PageRef& page, std::string script) override {
    if (loads && !loads->is_current(page)) return fail(std::string(kPageReplaced));
    std::lock_guard lock(mutex);
    evaluations.push_back({page.webview_label, std::move(script)});
    return {};
  }
  std::vector<Evaluation> take() {
    std::lock_guard lock(mutex);
    return std::exchange(evaluations, {});
  }
  const PageLoads* loads = nullptr;
  std::mutex mutex;
  std::vector<Evaluation> evaluations;
};

class SameThread final : public MainThread {
 public:
  bool is_current() const override { return true; }
  void post(std::function<void()> task) override { task(); }
};

inline CommandRequest request_with(std::string_view command, std::string_view payload_json,
                                   std::string_view webview = "main") {
  CommandRequest request;
  request.command = std::string(command);
  request.key = "plugin:test|" + request.command;
  request.webview_label = std::string(webview);
  request.window_label = std::string(webview);
  auto document = json::Document::parse(payload_json);
  if (document) request.payload = std::move(*document);
  return request;
}

}  // namespace vorlix::bridge::testing
