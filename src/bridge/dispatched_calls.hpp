#pragma once
// The calls a page load has already had dispatched, so that none runs twice.
//
// The page's transport sends a call again over the message transport when it
// cannot read the scheme response; the command has then run already, and a
// second run would launch or reveal twice. A call is named by its pair of
// callback ids: the page draws each id at random (32 bits) and reuses an id
// once its call has completed, so single ids would collide within a long
// session, while pairs (64 random bits) do not.
//
// Bounded: the most recent kRemembered pairs per web view, oldest forgotten
// first. A resend follows its first send within a few calls, far inside the
// bound. Everything of a web view is forgotten when its page load changes, and
// web views whose load is no longer current are dropped when a new load is
// first seen. Main thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "bridge/page_load.hpp"

namespace vorlix::bridge {

// The error a repeated call gets instead of a second run.
inline constexpr std::string_view kAlreadyReceived =
    "this call was already received and is not run a second time";

class DispatchedCalls {
 public:
  static constexpr std::size_t kRemembered = 1024;

  // Whether a remembered load is still its web view's current one; without
  // one, every remembered web view is kept.
  using StillCurrent = std::function<bool(std::string_view webview_label, LoadId load)>;
  explicit DispatchedCalls(StillCurrent still_current = {});

  // Records the call and returns true the first time these ids arrive for
  // this load of the web view; false when they were already recorded.
  bool first_time(std::string_view webview_label, LoadId load, std::uint32_t success_id,
                  std::uint32_t error_id);

  // Web views remembered (for tests of the bound).
  std::size_t webviews() const { return pages_.size(); }

 private:
  struct Calls {
    LoadId load = 0;
    std::vector<std::uint64_t> order;  // a ring of the recorded pairs, oldest at `next`
    std::size_t next = 0;
    std::unordered_set<std::uint64_t> pairs;
  };
  Calls& calls_for(std::string_view webview_label, LoadId load);

  StillCurrent still_current_;
  std::map<std::string, Calls, std::less<>> pages_;
};

}  // namespace vorlix::bridge
