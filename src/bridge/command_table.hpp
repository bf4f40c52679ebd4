#pragma once
// How a service declares its commands: once, as a table. Each row is the name
// the page calls, the one function that reads the command's arguments into
// its argument struct, the handler that acts on that struct, and the thread
// the handler runs on. The same table answers whether the service knows a
// command, so a name cannot be listed in one place and handled (or
// forgotten) in another.
//
// Readers always run on the main thread, while the request is alive; a
// worker row hands its argument struct (not the request) to the worker pool.
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/error.hpp"
#include "bridge/args.hpp"
#include "bridge/command_request.hpp"
#include "bridge/reply.hpp"
#include "bridge/reply_channel.hpp"
#include "bridge/worker_pool.hpp"

namespace vorlix::bridge {

// Texts from the system (paths, titles, monitor names) need not be valid
// UTF-8; such bytes are written as U+FFFD instead of failing the reply.
inline std::string to_json_text(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A command's outcome as its one reply: the value as JSON text, or the error
// message as a JSON string.
inline void send_result(const ReplyChannel& reply, const Result<nlohmann::json>& result) {
  if (result) {
    reply.send(Reply::ok_json(to_json_text(*result)));
  } else {
    reply.send(Reply::error_message(result.error().message));
  }
}

// What a reader and a main-thread handler see of the request.
struct CommandCall {
  const CommandRequest& request;
  const Args& args;
};

// The argument struct of a command that takes none.
struct NoArgs {};

template <class Self>
NoArgs read_no_args(Self&, const CommandCall&) {
  return {};
}

// What a row runs against: the service's state and, for a service with
// worker rows, the shared owner of that state (which a worker task keeps
// alive) and the pool.
template <class Self>
struct CommandTarget {
  Self& self;
  std::shared_ptr<Self> owner;
  WorkerPool* workers = nullptr;
};

template <class Self>
struct Command {
  std::string_view name;
  void (*run)(const CommandTarget<Self>& target, const CommandCall& call,
              const ReplyChannel& reply);
};

namespace detail {

// A handler answers with JSON, or with a ready reply when the answer is not
// JSON (raw bytes).
inline void send_answer(const ReplyChannel& reply, Result<nlohmann::json> answer) {
  send_result(reply, answer);
}
inline void send_answer(const ReplyChannel& reply, Result<Reply> answer) {
  if (answer)
    reply.send(std::move(*answer));
  else
    reply.send(Reply::error_message(answer.error().message));
}

// The reader's argument struct; a failed read is the command's reply.
template <class Self, auto Read>
auto read_args(Self& self, const CommandCall& call, const ReplyChannel& reply) {
  auto args = Read(self, call);
  if constexpr (requires { args.has_value(); }) {
    if (!args) send_result(reply, std::unexpected(std::move(args).error()));
    return args;
  } else {
    return Result<decltype(args)>(std::move(args));
  }
}

template <class Self, auto Read, auto Handle>
void run_on_main(const CommandTarget<Self>& target, const CommandCall& call,
                 const ReplyChannel& reply) {
  auto args = read_args<Self, Read>(target.self, call, reply);
  if (!args) return;
  send_answer(reply, Handle(target.self, call, std::move(*args)));
}

// A worker handler that takes the reply channel answers by itself.
template <auto Handle, class Self, class A>
concept AnswersItself = requires(Self& self, A args, const ReplyChannel& reply) {
  Handle(self, std::move(args), reply);
};

template <class Self, auto Read, auto Handle>
void run_on_worker(const CommandTarget<Self>& target, const CommandCall& call,
                   const ReplyChannel& reply) {
  if (!target.owner || target.workers == nullptr) {
    reply.send(Reply::error_message("Command " + call.request.command + " has no worker pool"));
    return;
  }
  auto args = read_args<Self, Read>(target.self, call, reply);
  if (!args) return;
  // A task of std::function must be copyable; argument structs are.
  using ArgStruct = std::remove_cvref_t<decltype(*args)>;
  target.workers->spawn([owner = target.owner, args = std::move(*args), reply]() mutable {
    if constexpr (AnswersItself<Handle, Self, ArgStruct>)
      Handle(*owner, std::move(args), reply);  // now or later
    else
      send_answer(reply, Handle(*owner, std::move(args)));
  });
}

}  // namespace detail

// A row run on the main thread: `Read(self, call)` returns the argument
// struct (or a Result of it); `Handle(self, call, args)` returns
// Result<nlohmann::json> or Result<Reply>.
template <class Self, auto Read, auto Handle>
constexpr Command<Self> command(std::string_view name) {
  return Command<Self>{name, &detail::run_on_main<Self, Read, Handle>};
}

// A row whose handler runs on the worker pool (file system, launching):
// `Read(self, call)` as above, on the main thread; then on a worker either
// `Handle(self, args)` returning Result<nlohmann::json> or Result<Reply>, or
// `Handle(self, args, reply)` returning nothing, for a handler that answers
// later itself. The table must be run with the state's owner and the pool.
template <class Self, auto Read, auto Handle>
constexpr Command<Self> worker_command(std::string_view name) {
  return Command<Self>{name, &detail::run_on_worker<Self, Read, Handle>};
}

template <class Self>
const Command<Self>* find_command(std::span<const Command<Self>> table, std::string_view name) {
  for (const Command<Self>& entry : table)
    if (entry.name == name) return &entry;
  return nullptr;
}

// The names of the table's rows, for Service::commands.
template <class Self>
std::vector<std::string_view> command_names(std::span<const Command<Self>> table) {
  std::vector<std::string_view> names;
  names.reserve(table.size());
  for (const Command<Self>& entry : table) names.push_back(entry.name);
  return names;
}

// Runs request.command from `table` and sends its one reply; false (and no
// reply) when the table does not know the command.
template <class Self>
bool run_command(std::span<const Command<Self>> table, const CommandTarget<Self>& target,
                 CommandRequest& request, const ReplyChannel& reply) {
  const Command<Self>* entry = find_command(table, request.command);
  if (entry == nullptr) return false;
  const Args args(request);
  entry->run(target, CommandCall{request, args}, reply);
  return true;
}

// The same for a table of main-thread rows only.
template <class Self>
bool run_command(std::span<const Command<Self>> table, Self& self, CommandRequest& request,
                 const ReplyChannel& reply) {
  return run_command(table, CommandTarget<Self>{self, nullptr, nullptr}, request, reply);
}

}  // namespace vorlix::bridge
