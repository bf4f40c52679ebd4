#pragma once
// When to bring a page back after its web view's content process ended. The
// first end reloads at once. A page that ends its process again soon after
// (one that crashes it on every load) is reloaded after 1, 2, 4 ... and at
// most 30 seconds, so it cannot keep the machine busy with reloads; once a
// load has stayed up for a minute, the next end reloads at once again.
//
// Plain data and free functions: the caller passes the time, so the policy
// is tested without waiting.
#include <chrono>
#include <optional>

namespace vorlix::shell {

using CrashReloadClock = std::chrono::steady_clock;

inline constexpr std::chrono::milliseconds kFirstCrashReloadWait{1000};
inline constexpr std::chrono::milliseconds kLongestCrashReloadWait{30000};
// A load up this long ends the series of quick crashes.
inline constexpr std::chrono::seconds kSteadyLoad{60};

struct CrashReloadBackoff {
  // The wait before the reload after the next end; zero: at once.
  std::chrono::milliseconds next_wait{0};
  // The first main-frame commit since the content process last ended (or
  // since the view was made): when the page came back.
  std::optional<CrashReloadClock::time_point> up_since;
};

// The web view's main frame committed a document at `now`.
void note_main_frame_commit(CrashReloadBackoff& backoff, CrashReloadClock::time_point now);

// The content process ended at `now`: how long to wait before reloading.
std::chrono::milliseconds wait_before_reload(CrashReloadBackoff& backoff,
                                             CrashReloadClock::time_point now);

}  // namespace vorlix::shell
