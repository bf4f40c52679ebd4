#include "bridge/greet.hpp"

#include "bridge/args.hpp"

namespace vorlix::bridge {

std::string greeting(std::string_view name) {
  // Sized once: a name of megabytes would otherwise be copied on each append.
  constexpr std::string_view hello = "Hello, ", bang = "! ";
  std::string out;
  out.reserve(hello.size() + name.size() + bang.size() + kGreetingSentence.size());
  out += hello;
  out += name;
  out += bang;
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
