#pragma once
// A named service: a command handler with an optional page script. The shell
// registers services, runs each one's set-up once and hands it commands whose
// key is "plugin:" + name + "|" + command. Thread tags ([main thread],
// [any thread]) as in platform/platform.hpp.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "acl/scope_store.hpp"
#include "base/error.hpp"
#include "bridge/args.hpp"
#include "bridge/command_request.hpp"
#include "bridge/main_thread.hpp"
#include "bridge/reply.hpp"
#include "bridge/reply_channel.hpp"
#include "bridge/script_evaluator.hpp"
#include "bridge/worker_pool.hpp"

namespace vorlix::bridge {

// [any thread] Everything a service may use besides its request; each member
// keeps its own thread rule. Owned by the shell, which outlives every service.
struct ServiceContext {
  MainThread& main_thread;
  WorkerPool& workers;
  ScriptEvaluator& scripts;
  acl::ScopeStore& scopes;
};

// [main thread] The registry calls every member there; what a service does
// later on its workers goes through the context and its ReplyChannel.
class Service {
 public:
  virtual ~Service() = default;

  virtual std::string_view name() const = 0;

  // Runs once, when the shell initialises the service.
  // The context stays valid for the service's whole life.
  virtual Result<void> setup(const ServiceContext& context) {
    (void)context;
    return {};
  }

  // Injected into every page, wrapped in its own function scope.
  virtual std::optional<std::string> page_script() const { return std::nullopt; }

  // The commands handle() knows: the names of the rows of the service's
  // command table (bridge/command_table.hpp). Checked against the permission
  // manifests by a unit test.
  virtual std::vector<std::string_view> commands() const = 0;

  // Called with the registry locked. Returns true when the
  // service takes on the duty to send the one reply (now or later, from any
  // thread); false when it sent nothing and does not know request.command.
  virtual bool handle(CommandRequest& request, ReplyChannel& reply) = 0;
};

}  // namespace vorlix::bridge
