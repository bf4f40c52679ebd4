#pragma once
// One Vorlix per user: the start-up step between the configuration record and
// the event loop at which a later launch hands over to the running instance
// and ends.
#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.hpp"

namespace vorlix::startup {

// A launch that could not hand over while another Vorlix holds the web data
// (no session bus, or a running instance that did not answer). Not 101: that
// is a failed start-up; this one started nothing and may simply be retried
// once the other instance has quit (EX_TEMPFAIL of <sysexits.h>).
inline constexpr int kAlreadyRunningExitStatus = 75;

// The one line a launch stopped with kAlreadyRunningExitStatus writes.
std::string already_running_message(const platform::ClaimResult& result);

// Claims the instance for `identifier` and returns the claim when this
// process is the one instance. Otherwise ends the process: status 0 after a
// hand-over (nothing written), kAlreadyRunningExitStatus with its line on
// standard error when the data is held by an instance that could not be
// asked. An empty `claimer` claims nothing (the claim is then null).
std::unique_ptr<platform::InstanceClaim> claim_or_hand_over(
    const platform::InstanceClaimer& claimer, std::string_view identifier);

}  // namespace vorlix::startup
