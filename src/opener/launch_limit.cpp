/*
 * Puts a rate limit in front of another launcher: LimitedLauncher forwards a call only after
 * LaunchLimiter::take() has handed out a token, and otherwise fails without touching the wrapped
 * launcher. Tokens refill from the time between two calls, so no timer runs.
 */
#include "opener/launch_limit.hpp"

#include <algorithm>
#include <utility>

namespace vorlix::opener {

LaunchLimiter::LaunchLimiter(std::function<Clock::time_point()> now) : now_(std::move(now)) {}

bool LaunchLimiter::take() {
  const Clock::time_point now = now_();
  std::lock_guard lock(mutex_);
  if (started_) {
    const double refill = std::chrono::duration<double>(now - last_).count();
    // One token per elapsed second, capped at the burst: 2 tokens and 3.5 s give 5.5, and 60 s
    // give 10. A negative gap, possible because the clock is read before the lock, adds nothing.
    tokens_ = std::min<double>(kLaunchBurst, tokens_ + std::max(0.0, refill));
  }
  started_ = true;
  last_ = now;
  if (tokens_ < 1) return false;
  tokens_ -= 1;
  return true;
}

LimitedLauncher::LimitedLauncher(std::shared_ptr<platform::Launcher> inner,
                                 std::shared_ptr<LaunchLimiter> limiter)
    : inner_(std::move(inner)), limiter_(std::move(limiter)) {}

Result<void> LimitedLauncher::open_default(const std::string& target) {
  if (!limiter_->take()) return fail(std::string(kTooManyLaunches));
  return inner_->open_default(target);
}

Result<void> LimitedLauncher::open_with(const std::string& app, const std::string& target,
                                        platform::TargetKind kind) {
  if (!limiter_->take()) return fail(std::string(kTooManyLaunches));
  return inner_->open_with(app, target, kind);
}

}  // namespace vorlix::opener
