#pragma once
// The application's own commands: `greet`.
#include <string>
#include <string_view>

#include "bridge/command_request.hpp"
#include "bridge/reply_channel.hpp"

namespace vorlix::bridge {

inline constexpr std::string_view kGreetingSentence =
    "This greeting was written by the native side of Vorlix.";

// "Hello, " + name + "! " + kGreetingSentence (the name exactly as received)
// as a JSON string literal, written in one buffer: a name of megabytes is
// copied once, not once per step.
std::string greeting_json(std::string_view name);

// The application's command handler (installed at start-up): handles exactly
// "greet" and answers synchronously.
bool handle_application_command(CommandRequest& request, ReplyChannel& reply);

}  // namespace vorlix::bridge
