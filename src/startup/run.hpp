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
  // Claims the one running instance between the record and the event loop;
  // empty: no claim (every launch runs).
  platform::InstanceClaimer claim_instance = {};
};

// This application's record function, the event loop of the toolkit the build
// chose (app/toolkit.hpp) and the instance claim both backends share.
RunOptions default_run_options();

// Assembles the application and runs its event loop; never returns: the
// process ends from inside (status 0, or 101 on a fatal error). A launch that
// finds Vorlix running hands over to it and ends after the record is built,
// before the event loop exists (see app/instance_check.hpp).
[[noreturn]] void run_with(RunOptions options);

// run_with(default_run_options()).
[[noreturn]] void run();

}  // namespace vorlix
