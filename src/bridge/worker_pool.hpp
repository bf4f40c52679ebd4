#pragma once
// The threads that run service commands which must not block the main thread:
// an interface only, so the bridge stays free of the pool's implementation.
#include <functional>

namespace vorlix::bridge {

// Tasks here must not touch the toolkit; they reply through their
// ReplyChannel.
// [any thread] Thread tags as in platform/platform.hpp.
class WorkerPool {
 public:
  virtual ~WorkerPool() = default;
  virtual void spawn(std::function<void()> task) = 0;
};

}  // namespace vorlix::bridge
