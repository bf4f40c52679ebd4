#pragma once
// The application's entry: start-up assembly, then the event loop.
#include <functional>

#include "base/error.hpp"
#include "config/config_record.hpp"
#include "platform/platform.hpp"

namespace vorlix {

// What start-up takes from outside the assembly itself. The program always
// uses default_run_options(); tests pass their own to reach failure paths.
struct RunOptions {
  // Builds the configuration record; runs on the record thread.
  std::function<Result<ConfigRecord>()> build_record;
  // Creates the event loop; called on the calling thread.
  platform::PlatformFactory make_platform;
};

// This application's record function and the GTK event loop.
RunOptions default_run_options();

// Assembles the application and runs its event loop; never returns: the
// process ends from inside (status 0, or 101 on a fatal error).
[[noreturn]] void run_with(RunOptions options);

// run_with(default_run_options()).
[[noreturn]] void run();

}  // namespace vorlix
