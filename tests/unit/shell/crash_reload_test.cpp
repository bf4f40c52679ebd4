// The reload back-off after content-process ends, as a table of histories:
// each step is a commit or an end at a time, and an end states the wait the
// policy must give.
#include "shell/crash_reload.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlix::shell {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

struct Step {
  enum Kind { commit, end } kind;
  milliseconds at;
  milliseconds wait{0};  // for an end: the expected wait
};

Step commit_at(milliseconds at) { return {Step::commit, at}; }
Step end_at(milliseconds at, milliseconds wait) { return {Step::end, at, wait}; }

struct History {
  std::string name;
  std::vector<Step> steps;
};

constexpr milliseconds s(int n) { return seconds{n}; }

// A crash loop: commit, end shortly after, and the reload comes after the
// wait just given.
std::vector<Step> crash_loop(int ends, milliseconds up_for) {
  std::vector<Step> steps;
  milliseconds t{0};
  milliseconds wait{0};
  for (int i = 0; i < ends; ++i) {
    t += wait;
    steps.push_back(commit_at(t));
    t += up_for;
    const milliseconds expected =
        i == 0 ? milliseconds{0} : std::min(milliseconds{1000 << std::min(i - 1, 20)}, s(30));
    steps.push_back(end_at(t, expected));
    wait = expected;
  }
  return steps;
}

class CrashReloadTable : public testing::TestWithParam<History> {};

TEST_P(CrashReloadTable, WaitsAsPlanned) {
  CrashReloadBackoff backoff;
  const auto origin = CrashReloadClock::time_point{} + s(1000);
  for (size_t i = 0; i < GetParam().steps.size(); ++i) {
    const Step& step = GetParam().steps[i];
    if (step.kind == Step::commit) {
      note_main_frame_commit(backoff, origin + step.at);
    } else {
      EXPECT_EQ(wait_before_reload(backoff, origin + step.at).count(), step.wait.count())
          << "step " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Histories, CrashReloadTable,
    testing::Values(
        History{"FirstEndAtOnce", {commit_at(s(0)), end_at(s(1), s(0))}},
        // An end before any commit (the very first load crashed) is still the first.
        History{"EndBeforeAnyCommit", {end_at(s(0), s(0))}},
        // 0, 1, 2, 4, 8, 16, then 30 from there on, never more.
        History{"CrashLoopDoublesUpToThirty", crash_loop(10, milliseconds{200})},
        // Ends with no commit in between (the reload itself crashed before
        // committing) keep counting up.
        History{"EndsWithoutCommitCountUp",
                {commit_at(s(0)), end_at(s(1), s(0)), end_at(s(2), s(1)), end_at(s(5), s(2)),
                 end_at(s(100), s(4))}},
        // A load up a minute resets; just under a minute does not.
        History{"LoadUpAMinuteStartsAgain",
                {commit_at(s(0)), end_at(s(1), s(0)), commit_at(s(1)), end_at(s(2), s(1)),
                 commit_at(s(3)), end_at(s(63), s(0)), commit_at(s(63)), end_at(s(64), s(1))}},
        History{"LoadUpJustUnderAMinuteDoesNot",
                {commit_at(s(0)), end_at(s(1), s(0)), commit_at(s(1)), end_at(s(2), s(1)),
                 commit_at(s(3)), end_at(s(63) - milliseconds{1}, s(2))}},
        // Measured from the commit that followed the reload: navigations of a
        // page that stays up do not restart the minute.
        History{"NavigationsDoNotRestartTheMinute",
                {commit_at(s(0)), end_at(s(1), s(0)), commit_at(s(2)), end_at(s(3), s(1)),
                 commit_at(s(4)), commit_at(s(40)), commit_at(s(63)), end_at(s(64), s(0))}},
        // The minute counts from the commit, not from the end: a reload that
        // waited 30 s and then crashed at once has not been up.
        History{"WaitingIsNotBeingUp",
                {commit_at(s(0)), end_at(s(1), s(0)), end_at(s(2), s(1)), end_at(s(3), s(2)),
                 end_at(s(5), s(4)), end_at(s(9), s(8)), end_at(s(17), s(16)), end_at(s(33), s(30)),
                 end_at(s(63), s(30)), commit_at(s(93)), end_at(s(94), s(30))}},
        // After a reset the series starts from "at once" and then 1 s again.
        History{"AfterResetCountsFromOne",
                {commit_at(s(0)), end_at(s(1), s(0)), end_at(s(2), s(1)), end_at(s(3), s(2)),
                 commit_at(s(5)), end_at(s(200), s(0)), commit_at(s(200)), end_at(s(201), s(1)),
                 commit_at(s(202)), end_at(s(203), s(2))}}),
    [](const testing::TestParamInfo<History>& info) { return info.param.name; });

}  // namespace
}  // namespace vorlix::shell
