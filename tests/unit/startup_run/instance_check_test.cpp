// The start-up step of the one instance: a launch that hands over ends with 0
// and writes nothing, one that cannot ends with 75 and one line, and in
// neither case is the event loop created; the one instance goes on.
#include "startup/instance_check.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "startup/run.hpp"
#include "unit/support/child_process.hpp"

namespace vorlix {
namespace {

using Outcome = test::ChildOutcome;
using test::in_child;

class IdleClaim final : public platform::InstanceClaim {
 public:
  void on_activation(std::function<void(platform::Activation)>) override {}
};

// The record as the application builds it; the event loop is refused with a
// line that shows start-up got that far.
RunOptions claiming(platform::ClaimResult::Outcome outcome, std::string warning = {}) {
  RunOptions options = default_run_options();
  options.make_platform = []() -> Result<std::unique_ptr<platform::Platform>> {
    return fail("event loop reached");
  };
  options.claim_instance = [outcome, warning](std::string_view identifier) {
    platform::ClaimResult result;
    result.outcome = outcome;
    result.warning = warning;
    if (identifier != "com.vorlix.webapp")
      result.outcome = platform::ClaimResult::Outcome::no_answer;
    if (outcome == platform::ClaimResult::Outcome::in_use)
      result.data_folder = "/home/u/.local/share/vorlix";
    if (outcome == platform::ClaimResult::Outcome::claimed)
      result.claim = std::make_unique<IdleClaim>();
    return result;
  };
  return options;
}

TEST(InstanceCheck, EachOutcomeEndsOrGoesOnAsDocumented) {
  using O = platform::ClaimResult::Outcome;
  const std::string reached = "error while running the Vorlix application: event loop reached\n";
  const struct {
    const char* name;
    RunOptions options;
    int status;
    std::string err;
  } cases[] = {
      {"handed over", claiming(O::handed_over), 0, ""},
      {"data in use", claiming(O::in_use), startup::kAlreadyRunningExitStatus,
       "vorlix: Vorlix is already running for this user (its web data in "
       "/home/u/.local/share/vorlix is in use); quit it before starting it again\n"},
      {"no answer", claiming(O::no_answer), startup::kAlreadyRunningExitStatus,
       "vorlix: Vorlix is already running for this user but did not answer; quit or end it "
       "before starting it again\n"},
      {"claimed", claiming(O::claimed), 101, reached},
      {"claimed with a warning", claiming(O::claimed, "vorlix: no lock"), 101,
       "vorlix: no lock\n" + reached},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto out = in_child([&] { run_with(c.options); });
    EXPECT_EQ(out.status, c.status);
    EXPECT_EQ(out.err, c.err);
  }
}

}  // namespace
}  // namespace vorlix
