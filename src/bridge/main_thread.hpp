#pragma once
// The thread that owns the windows and web views, as the bridge sees it: an
// interface only, so the bridge stays free of the event loop.
#include <functional>

namespace vorlix::bridge {

// [any thread] Thread tags as in platform/platform.hpp.
class MainThread {
 public:
  virtual ~MainThread() = default;
  virtual bool is_current() const = 0;
  // Runs `task` on the main thread later, in the order posted.
  virtual void post(std::function<void()> task) = 0;
};

}  // namespace vorlix::bridge
