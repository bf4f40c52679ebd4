#pragma once
// A fatal stop, at start-up or in the running loop: the message on standard
// error, status 101.
#include <exception>
#include <string>
#include <string_view>

namespace vorlix::startup {

inline constexpr int kFatalExitStatus = 101;
inline constexpr std::string_view kRecordFailedMessage =
    "error while building the Vorlix configuration";
inline constexpr std::string_view kRunFailedMessage = "error while running the Vorlix application";

[[noreturn]] void fatal_stop(std::string_view message);

// The run-failure message for an exception that no caller handled: the fixed
// message, then the exception's own text when it has one.
std::string uncaught_message(std::exception_ptr error);

// Makes an exception that escapes a loop callback or a worker a fatal stop
// (its message, status 101) instead of an abort. Installs a process-wide
// terminate handler; called once, before the loop starts.
void make_uncaught_exceptions_fatal();

}  // namespace vorlix::startup
