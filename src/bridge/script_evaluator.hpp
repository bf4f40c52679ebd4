#pragma once
// Script evaluation in the shell's web views, as the bridge sees it: an
// interface only, so the bridge stays free of the windows.
#include <string>

#include "base/error.hpp"
#include "bridge/page_load.hpp"

namespace vorlix::bridge {

// [any thread] Thread tags as in platform/platform.hpp.
class ScriptEvaluator {
 public:
  virtual ~ScriptEvaluator() = default;
  // Evaluates `script` in the main frame of the web view `page` names, if
  // that load is still the view's current one when the script's turn comes;
  // the result is ignored. Every evaluation is queued on the main thread, so the scripts for one
  // web view run in the order requested, whichever threads asked. Fails at once, queueing nothing,
  // when the web view is unknown or its page has been replaced.
  virtual Result<void> evaluate(const PageRef& page, std::string script) = 0;
};

}  // namespace vorlix::bridge
