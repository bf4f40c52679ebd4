/*
 * Turns the outcome of one claim attempt into either a return to the caller or the end of the
 * process. The two refusals share one exit path and status and differ only in the text written, so
 * code after the call runs only when the launch may go on.
 */
#include "startup/instance_check.hpp"

#include <unistd.h>

#include <cstdlib>

namespace vorlix::startup {
namespace {

// Taken by value so that the line break can be appended to an own copy and leave in the same
// write.
void write_line(std::string line) {
  line += '\n';
  // One write, as for a fatal stop: the line is never split by another's.
  [[maybe_unused]] auto written = ::write(STDERR_FILENO, line.data(), line.size());
}

}  // namespace

std::string already_running_message(const platform::ClaimResult& result) {
  if (result.outcome == platform::ClaimResult::Outcome::in_use)
    return "vorlix: Vorlix is already running for this user (its web data in " +
           result.data_folder + " is in use); quit it before starting it again";
  return "vorlix: Vorlix is already running for this user but did not answer; quit or end it "
         "before starting it again";
}

std::unique_ptr<platform::InstanceClaim> claim_or_hand_over(
    const platform::InstanceClaimer& claimer, std::string_view identifier) {
  if (!claimer) return nullptr;
  platform::ClaimResult result = claimer(identifier);
  switch (result.outcome) {
    case platform::ClaimResult::Outcome::claimed:
      // A warning does not stop the launch: it is written and the claim is still returned.
      if (!result.warning.empty()) write_line(result.warning);
      return std::move(result.claim);
    case platform::ClaimResult::Outcome::handed_over:
      std::exit(0);
    case platform::ClaimResult::Outcome::in_use:
    case platform::ClaimResult::Outcome::no_answer:
      write_line(already_running_message(result));
      std::exit(kAlreadyRunningExitStatus);
  }
  // Reached only by an outcome outside the four cases, as each of those returns or exits.
  return nullptr;
}

}  // namespace vorlix::startup
