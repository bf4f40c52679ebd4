#pragma once
// How a built-in service declares its commands: once, as a table. Each entry
// is the name the page calls, the one function that reads the command's
// arguments into its argument struct, and the handler that acts on that
// struct. The same table answers whether the service knows a command, so a
// name cannot be listed in one place and handled (or forgotten) in another.
#include <nlohmann/json.hpp>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

#include "base/error.hpp"
#include "bridge/args.hpp"
#include "bridge/command_request.hpp"
#include "bridge/reply.hpp"
#include "bridge/reply_channel.hpp"
#include "shell/services/service_reply.hpp"

namespace vorlix::shell {

// What a reader and a handler see of the request.
struct CommandCall {
  const bridge::CommandRequest& request;
  const bridge::Args& args;
};

// The argument struct of a command that takes none.
struct NoArgs {};

template <class Self>
NoArgs read_no_args(Self&, const CommandCall&) {
  return {};
}

template <class Self>
struct Command {
  std::string_view name;
  void (*run)(Self& self, const CommandCall& call, const bridge::ReplyChannel& reply);
};

namespace detail {

// A handler answers with JSON, or with a ready reply when the answer is not
// JSON (raw bytes).
inline void send_answer(const bridge::ReplyChannel& reply, Result<nlohmann::json> answer) {
  send_result(reply, answer);
}
inline void send_answer(const bridge::ReplyChannel& reply, Result<bridge::Reply> answer) {
  if (answer)
    reply.send(std::move(*answer));
  else
    reply.send(bridge::Reply::error_message(answer.error().message));
}

template <class Self, auto Read, auto Handle>
void read_then_handle(Self& self, const CommandCall& call, const bridge::ReplyChannel& reply) {
  auto args = Read(self, call);
  if constexpr (requires { args.has_value(); }) {
    if (!args) {
      send_result(reply, std::unexpected(std::move(args).error()));
      return;
    }
    send_answer(reply, Handle(self, call, std::move(*args)));
  } else {
    send_answer(reply, Handle(self, call, std::move(args)));
  }
}

}  // namespace detail

// One table entry: `Read(self, call)` returns the argument struct (or a
// Result of it); `Handle(self, call, args)` returns Result<json> or
// Result<bridge::Reply>.
template <class Self, auto Read, auto Handle>
constexpr Command<Self> command(std::string_view name) {
  return Command<Self>{name, &detail::read_then_handle<Self, Read, Handle>};
}

template <class Self>
const Command<Self>* find_command(std::span<const Command<Self>> table, std::string_view name) {
  for (const Command<Self>& entry : table)
    if (entry.name == name) return &entry;
  return nullptr;
}

// Runs request.command from `table` and sends its one reply; false (and no
// reply) when the table does not know the command.
template <class Self>
bool run_command(std::span<const Command<Self>> table, Self& self, bridge::CommandRequest& request,
                 const bridge::ReplyChannel& reply) {
  const Command<Self>* entry = find_command(table, request.command);
  if (entry == nullptr) return false;
  const bridge::Args args(request);
  entry->run(self, CommandCall{request, args}, reply);
  return true;
}

}  // namespace vorlix::shell
