/*
 * Serves the bridge's main-thread interface by forwarding both calls to the platform's event loop.
 * The adapter holds only a reference, so the platform must outlive it.
 */
#include "shell/loop_thread.hpp"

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

}  // namespace

std::unique_ptr<bridge::MainThread> make_main_thread(platform::Platform& platform) {
  return std::make_unique<LoopThread>(platform);
}

}  // namespace vorlix::shell
