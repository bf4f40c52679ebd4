/*
 * Turns a command name and JSON text into a CommandRequest, hands it to the service's handle() and
 * returns what came back. The reply callback writes into a local of call(), so the service has to
 * answer before handle() returns.
 */
#pragma once
// Calls a service the way dispatch does and captures its one reply.
#include <optional>
#include <string>
#include <string_view>

#include "base/json.hpp"
#include "bridge/command_request.hpp"
#include "bridge/reply_channel.hpp"
#include "bridge/service.hpp"
#include "unit/support/main_thread_doubles.hpp"

namespace vorlix::shell::testing {

struct Called {
  bool handled = false;
  std::optional<bridge::Reply> reply;
  int replies = 0;

  // False for a missing reply as well as for an error, so a false result does not by itself make
  // body() readable.
  bool ok() const { return reply && reply->kind != bridge::Reply::Kind::error; }
  // The reply body (JSON text, raw bytes or the error's JSON text).
  const std::string& body() const { return reply->body; }
};

inline Called call(bridge::Service& service, std::string_view command, std::string_view payload,
                   std::string window = "main", std::string webview = "main") {
  static test::InlineMainThread main_thread;
  Called called;
  bridge::CommandRequest request;
  request.command = std::string(command);
  request.key = "plugin:" + std::string(service.name()) + "|" + std::string(command);
  auto doc = json::Document::parse(payload);
  // Throwing ends the test at once, so a typo in a payload is not mistaken for a service's
  // refusal.
  if (!doc) throw std::runtime_error("bad test payload: " + doc.error().message);
  request.payload = std::move(*doc);
  request.window_label = std::move(window);
  request.webview_label = std::move(webview);
  bridge::ReplyChannel channel(
      [&called](bridge::Reply r) {
        ++called.replies;
        called.reply = std::move(r);
      },
      main_thread);
  called.handled = service.handle(request, channel);
  return called;
}

}  // namespace vorlix::shell::testing
