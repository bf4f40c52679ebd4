#pragma once
// Test doubles for what the shell lends the bridge.
#include "base/json.hpp"
#include "base/json_writer.hpp"
#include "bridge/command_request.hpp"
#include "unit/support/main_thread_doubles.hpp"

namespace vorlix::bridge::testing_support {

// The constructing thread is "main"; posted tasks wait until run_posted().
using FakeMainThread = test::QueuedMainThread;

inline json::Document doc(std::string_view text) { return std::move(*json::Document::parse(text)); }

inline CommandRequest json_request(std::string key, std::string_view payload) {
  CommandRequest r;
  r.key = std::move(key);
  r.command = r.key;
  r.payload = doc(payload);
  return r;
}

}  // namespace vorlix::bridge::testing_support
