#pragma once
// Starting a program that outlives this process and is never waited for.
#include <string>

#include "base/error.hpp"

namespace vorlix::platform::glib {

// Runs `program` with `argument` as its only argument, apart from this
// process: through an intermediate child that starts a new session, forks
// and exits at once; standard streams on /dev/null, every other descriptor
// closed, no shell. Returns once the program has been executed (or failed to
// be), never waiting for it to finish.
Result<void> spawn_detached(const std::string& program, const std::string& argument);

}  // namespace vorlix::platform::glib
