#pragma once
// The shell's asynchronous runtime: a worker pool for service commands that
// must not block the main thread. Nothing that runs here touches the toolkit.
#include <asio/thread_pool.hpp>

#include "bridge/runtime.hpp"

namespace vorlix::shell {

class WorkerPool final : public bridge::Runtime {
 public:
  WorkerPool();
  // Waits for the tasks already queued.
  ~WorkerPool() override;
  void spawn(std::function<void()> task) override;

 private:
  asio::thread_pool pool_;
};

}  // namespace vorlix::shell
