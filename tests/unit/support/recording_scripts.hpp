#pragma once
// A script evaluator that records what the shell would queue into each web
// view. Thread-safe, for tests that send from several threads.
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "bridge/page_load.hpp"
#include "bridge/script_evaluator.hpp"

namespace vorlix::test {

struct Evaluation {
  std::string webview;
  std::string script;
  bool operator==(const Evaluation&) const = default;
};

// With `loads` set it refuses, as the shell does, a page whose load is not
// the current one.
class RecordingScripts final : public bridge::ScriptEvaluator {
 public:
  Result<void> evaluate(const bridge::PageRef& page, std::string script) override {
    if (loads && !loads->is_current(page)) return fail(std::string(bridge::kPageReplaced));
    std::lock_guard lock(mutex);
    evaluations.push_back({page.webview_label, std::move(script)});
    if (on_evaluate) on_evaluate(evaluations.back());
    return {};
  }
  // What was recorded since the last take().
  std::vector<Evaluation> take() {
    std::lock_guard lock(mutex);
    return std::exchange(evaluations, {});
  }
  const bridge::PageLoads* loads = nullptr;
  // Also told of each evaluation as it is recorded (under the lock), for a
  // test that interleaves it with other happenings.
  std::function<void(const Evaluation&)> on_evaluate;
  std::mutex mutex;
  std::vector<Evaluation> evaluations;
};

}  // namespace vorlix::test
