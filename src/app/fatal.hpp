#pragma once
// A fatal stop at start-up: the message on standard error, status 101.
#include <string_view>

namespace vorlix::app {

inline constexpr int kFatalExitStatus = 101;
inline constexpr std::string_view kRecordFailedMessage =
    "error while building the Vorlix configuration";
inline constexpr std::string_view kRunFailedMessage = "error while running the Vorlix application";

[[noreturn]] void fatal_stop(std::string_view message);

}  // namespace vorlix::app
