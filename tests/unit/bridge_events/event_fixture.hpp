#pragma once
// An event service wired to a recording script evaluator and a worker pool
// that runs its tasks only when the test says so (unit/support).
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "acl/scope_store.hpp"
#include "base/json.hpp"
#include "bridge/event_service.hpp"
#include "unit/support/main_thread_doubles.hpp"
#include "unit/support/recording_scripts.hpp"
#include "unit/support/worker_pool_doubles.hpp"

namespace vorlix::bridge::testing {

using test::Evaluation;
using test::HeldWorkerPool;
using test::InlineMainThread;
using test::RecordingScripts;

// The token of the document each test web view shows.
inline std::string document_of(std::string_view webview) { return "doc-" + std::string(webview); }

class EventServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(service.setup(ServiceContext{main_thread, runtime, scripts, scopes}));
  }

  // Calls plugin:event|<command> from `webview` with a JSON payload and runs
  // the worker task; the reply the page would receive.
  Reply call(std::string_view webview, std::string_view command, std::string_view payload) {
    auto document = json::Document::parse(payload);
    EXPECT_TRUE(document) << payload;
    if (!document) return Reply::error_message("test payload is not JSON");
    CommandRequest request;
    request.key = "plugin:event|" + std::string(command);
    request.command = std::string(command);
    request.webview_label = std::string(webview);
    request.window_label = std::string(webview);
    request.load = load;
    request.document = document_of(webview);
    request.payload = std::move(*document);
    std::optional<Reply> reply;
    ReplyChannel channel([&](Reply r) { reply = std::move(r); }, main_thread);
    EXPECT_TRUE(service.handle(request, channel)) << command;
    EXPECT_FALSE(reply) << "replied before the worker ran";
    runtime.run_all();
    EXPECT_TRUE(reply) << "no reply";
    return reply.value_or(Reply::error_message("no reply"));
  }

  // listen and return the new identifier.
  std::uint32_t listen(std::string_view webview, std::string_view event, std::string_view target,
                       std::uint32_t handler = 7) {
    const std::string payload = "{\"event\":" + quoted(event) +
                                ",\"target\":" + std::string(target) +
                                ",\"handler\":" + std::to_string(handler) + "}";
    const Reply reply = call(webview, "listen", payload);
    EXPECT_EQ(reply.kind, Reply::Kind::ok_json) << reply.body;
    return static_cast<std::uint32_t>(std::stoul(reply.body));
  }

  static std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    return out + "\"";
  }

  std::vector<Evaluation> take_evaluations() { return scripts.take(); }

  LoadId load = 0;  // the page load that calls come from
  InlineMainThread main_thread;
  HeldWorkerPool runtime;
  RecordingScripts scripts;
  acl::ScopeStore scopes;
  EventService service;
};

}  // namespace vorlix::bridge::testing
