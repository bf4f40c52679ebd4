#pragma once
// Builds the configuration record on its own thread with an 8 MiB stack: the
// generated record function is deep enough to need more than a default stack
// on some systems.
#include <functional>

#include "base/error.hpp"
#include "config/config_record.hpp"

namespace vorlix::app {

inline constexpr std::size_t kRecordThreadStack = 8 * 1024 * 1024;
inline constexpr const char* kRecordThreadName = "vorlix-config";

// Runs `build` on the record thread and waits for it. The outer error is a
// thread that could not be started; the inner result is the record
// function's own.
Result<Result<ConfigRecord>> build_record_on_thread(
    const std::function<Result<ConfigRecord>()>& build);

}  // namespace vorlix::app
