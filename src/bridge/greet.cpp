#include "bridge/greet.hpp"

#include "bridge/args.hpp"

namespace vorlix::bridge {

std::string greeting(std::string_view name) {
  std::string out = "Hello, ";
  out += name;
  out += "! ";
  out += kGreetingSentence;
  return out;
}

bool handle_app_command(CommandRequest& request, ReplyChannel& reply) {
  if (request.command != "greet") return false;
  auto name = Args(request).string("name");
  if (!name) {
    reply.send(Reply::error_message(name.error().message));
    return true;
  }
  reply.send(Reply::ok_string(greeting(*name)));
  return true;
}

}  // namespace vorlix::bridge
