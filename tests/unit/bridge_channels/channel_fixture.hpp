/*
 * Turns a command name and a JSON text into a ready CommandRequest, and pulls the recording
 * doubles into the namespace of the channel tests.
 */
#pragma once
// The shared doubles and a request builder for the channel tests.
#include <string>
#include <string_view>

#include "base/json.hpp"
#include "bridge/command_request.hpp"
#include "unit/support/main_thread_doubles.hpp"
#include "unit/support/recording_scripts.hpp"

namespace vorlix::bridge::testing {

using test::Evaluation;
using test::InlineMainThread;
using test::RecordingScripts;

inline CommandRequest request_with(std::string_view command, std::string_view payload_json,
                                   std::string_view webview = "main") {
  CommandRequest request;
  request.command = std::string(command);
  request.key = "plugin:test|" + request.command;
  request.webview_label = std::string(webview);
  request.window_label = std::string(webview);
  auto document = json::Document::parse(payload_json);
  // Text that does not parse raises no failure here: the request just keeps its default payload,
  // so a typo in a test's JSON shows only in later expectations.
  if (document) request.payload = std::move(*document);
  return request;
}

}  // namespace vorlix::bridge::testing
