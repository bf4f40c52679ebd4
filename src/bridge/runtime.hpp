#pragma once
// What the shell lends to services and to the bridge: its main thread, its
// worker pool and script evaluation in its web views. Interfaces only, so the
// bridge stays free of the event loop and of the pool's implementation.
#include <functional>
#include <string>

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
  // Evaluates `script` in the main frame of the web view labelled
  // `webview_label`; the result is ignored, an unknown label does nothing.
  // Callable from any thread: off the main thread the evaluation is posted
  // there and runs in the order requested.
  virtual void evaluate(const std::string& webview_label, std::string script) = 0;
};

}  // namespace vorlix::bridge
