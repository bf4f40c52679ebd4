#include "shell/crash_reload.hpp"

#include <algorithm>

namespace vorlix::shell {

void note_main_frame_commit(CrashReloadBackoff& backoff, CrashReloadClock::time_point now) {
  // Measured from the load that followed the reload: later navigations of a
  // page that stays up do not restart the count.
  if (!backoff.up_since) backoff.up_since = now;
}

std::chrono::milliseconds wait_before_reload(CrashReloadBackoff& backoff,
                                             CrashReloadClock::time_point now) {
  if (backoff.up_since && now - *backoff.up_since >= kSteadyLoad)
    backoff.next_wait = std::chrono::milliseconds{0};
  backoff.up_since.reset();
  const std::chrono::milliseconds wait = backoff.next_wait;
  backoff.next_wait = wait == std::chrono::milliseconds{0}
                          ? kFirstCrashReloadWait
                          : std::min(wait * 2, kLongestCrashReloadWait);
  return wait;
}

}  // namespace vorlix::shell
