#pragma once
// Builds the configuration record on a thread of its own with an 8 MiB stack,
// named so that it shows in a debugger or `top -H`. Building the record parses
// the panel URL and resolves the whole grant (manifests, capabilities, their
// URL patterns, each compiled into a regular expression), which recurses; the
// large, fixed stack keeps that independent of the stack size the process
// happened to be started with.
#include <expected>
#include <functional>

#include "base/error.hpp"
#include "config/config_record.hpp"

namespace vorlix::startup {

inline constexpr std::size_t kRecordThreadStack = 8 * 1024 * 1024;
inline constexpr const char* kRecordThreadName = "vorlix-config";

// Why no record came back: the thread could not be started, or `build`
// failed. The caller stops with a different message for each.
struct RecordFailure {
  enum class Stage { thread_start, build };
  Stage stage = Stage::build;
  Error error;
};

// Runs `build` on the record thread and waits for it.
std::expected<ConfigRecord, RecordFailure> build_record_on_thread(
    const std::function<Result<ConfigRecord>()>& build);

}  // namespace vorlix::startup
