#pragma once
// What the shell lends to services and to the bridge: its main thread, its
// worker pool and script evaluation in its web views. Interfaces only, so the
// bridge stays free of the event loop and of the pool's implementation.
#include <functional>
#include <string>

#include "base/error.hpp"
#include "bridge/page_load.hpp"

namespace vorlix::bridge {

class MainThread {
 public:
  virtual ~MainThread() = default;
  virtual bool is_current() const = 0;
  // Runs `task` on the main thread later, in the order posted. Callable from
  // any thread.
  virtual void post(std::function<void()> task) = 0;
};

// The shell's asynchronous runtime (a worker pool). Tasks on it must not touch
// the toolkit; they reply through their ReplyChannel.
class Runtime {
 public:
  virtual ~Runtime() = default;
  virtual void spawn(std::function<void()> task) = 0;
};

class ScriptEvaluator {
 public:
  virtual ~ScriptEvaluator() = default;
  // Evaluates `script` in the main frame of the web view `page` names, if
  // that load is still the view's current one when the script's turn comes;
  // the result is ignored. Callable from any thread: every evaluation is
  // queued on the main thread, so the scripts for one web view run in the
  // order requested, whichever threads asked. Fails at once, queueing
  // nothing, when the web view is unknown or its page has been replaced.
  virtual Result<void> evaluate(const PageRef& page, std::string script) = 0;
};

}  // namespace vorlix::bridge
