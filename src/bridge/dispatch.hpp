#pragma once
// Routing of an accepted request to a service or to the application's handler.
#include <functional>
#include <string_view>

#include "bridge/command_request.hpp"
#include "bridge/reply_channel.hpp"
#include "bridge/service_registry.hpp"

namespace vorlix::bridge {

// The application's command handler: true when it took on the reply.
using CommandHandler = std::function<bool(CommandRequest&, ReplyChannel&)>;

inline constexpr std::string_view kServiceKeyPrefix = "plugin:";

// Every request gets exactly one reply: from the handler that takes it, or
// the not-found error sent here. The request is taken, not copied: a call
// passes through here once, and its request is the largest thing it carries.
void dispatch(CommandRequest&& request, ReplyChannel reply, ServiceRegistry& registry,
              const CommandHandler& application_commands);

}  // namespace vorlix::bridge
