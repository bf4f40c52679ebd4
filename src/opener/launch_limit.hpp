#pragma once
// How many handlers the opener may start: a page that calls open_url in a
// loop must not be able to start hundreds of programs.
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "base/error.hpp"
#include "platform/platform.hpp"

namespace vorlix::opener {

// A burst of kLaunchBurst launches, then one more per second (a token bucket).
inline constexpr int kLaunchBurst = 10;
inline constexpr std::string_view kTooManyLaunches =
    "too many launches: the opener starts at most 10 programs at once and 1 more per second";

// Shared by every launch of one opener service; launches happen on the worker
// pool, so the count is guarded.
class LaunchLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  explicit LaunchLimiter(std::function<Clock::time_point()> now = Clock::now);
  // Takes one launch; false when none is left.
  bool take();

 private:
  std::function<Clock::time_point()> now_;
  std::mutex mutex_;
  double tokens_ = kLaunchBurst;
  Clock::time_point last_{};
  bool started_ = false;
};

// A launcher that asks the limiter before each launch and refuses with
// kTooManyLaunches when it says no.
class LimitedLauncher final : public platform::Launcher {
 public:
  LimitedLauncher(std::shared_ptr<platform::Launcher> inner,
                  std::shared_ptr<LaunchLimiter> limiter);
  Result<void> open_default(const std::string& target) override;
  Result<void> open_with(const std::string& app, const std::string& target,
                         platform::TargetKind kind) override;

 private:
  std::shared_ptr<platform::Launcher> inner_;
  std::shared_ptr<LaunchLimiter> limiter_;
};

}  // namespace vorlix::opener
