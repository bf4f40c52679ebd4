/*
 * Answers the `greet` command by borrowing the `name` argument from the request and setting it
 * into a greeting. True means a reply was sent, be it an error; false leaves request and channel
 * untouched.
 */
#include "bridge/greet.hpp"

#include "base/json_writer.hpp"
#include "bridge/args.hpp"

namespace vorlix::bridge {

namespace {
constexpr std::string_view kHello = "Hello, ", kBang = "! ";
}  // namespace

std::string greeting_json(std::string_view name) {
  return json::quote_joined({kHello, name, kBang, kGreetingSentence});
}

bool handle_application_command(CommandRequest& request, ReplyChannel& reply) {
  if (request.command != "greet") return false;
  auto name = Args(request).borrowed_string("name");
  if (!name) {
    reply.send(Reply::error_message(name.error().message));
    return true;
  }
  reply.send(Reply::ok_json(greeting_json(*name)));
  return true;
}

}  // namespace vorlix::bridge
