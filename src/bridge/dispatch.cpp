/*
 * Splits a prefixed key into service and command, or takes the whole key as an application
 * command, and sends the not-found error itself when the request is not taken on.
 */
#include "bridge/dispatch.hpp"

#include <string>

namespace vorlix::bridge {

void dispatch(CommandRequest&& request, ReplyChannel reply, ServiceRegistry& registry,
              const CommandHandler& application_commands) {
  std::string_view key = request.key;
  if (key.starts_with(kServiceKeyPrefix)) {
    std::string_view rest = key.substr(kServiceKeyPrefix.size());
    auto bar = rest.find('|');
    // Without a bar, `find` gives npos and `substr` keeps everything: "plugin:a" is service "a"
    // with an empty command, while "plugin:a|b|c" gives "a" and "b".
    std::string service(rest.substr(0, bar));
    std::string_view command;
    if (bar != std::string_view::npos) {
      command = rest.substr(bar + 1);
      command = command.substr(0, command.find('|'));  // pieces after the second are ignored
    }
    request.command = std::string(command);
    switch (registry.dispatch(service, request, reply)) {
      case ServiceRegistry::Outcome::no_such_service:
        reply.send(Reply::error_message("plugin " + service + " not found"));
        return;
      case ServiceRegistry::Outcome::not_handled:
        reply.send(Reply::error_message("Command " + request.command + " not found"));
        return;
      case ServiceRegistry::Outcome::handled:
        return;
    }
    return;
  }
  request.command = request.key;
  // An empty handler is tested first, because calling an empty std::function throws.
  if (!application_commands || !application_commands(request, reply))
    reply.send(Reply::error_message("Command " + request.key + " not found"));
}

}  // namespace vorlix::bridge
