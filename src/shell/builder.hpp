#pragma once
// The shell's builder: what an application sets before the shell is built.
#include <functional>
#include <memory>
#include <string>

#include "base/error.hpp"
#include "bridge/command_request.hpp"
#include "bridge/dispatch.hpp"
#include "bridge/reply_channel.hpp"
#include "bridge/service.hpp"
#include "bridge/service_registry.hpp"

namespace vorlix::shell {

using CommandHandler = bridge::CommandHandler;

struct Builder {
  std::string invocation_key;  // new at every launch, kept in memory only
  std::shared_ptr<bridge::ServiceRegistry> registry = std::make_shared<bridge::ServiceRegistry>();
  // The shell's default handler knows no command.
  CommandHandler application_commands = [](bridge::CommandRequest&, bridge::ReplyChannel&) {
    return false;
  };
  // With no menu of the application's own, the shell installs its default.
  bool use_default_menu = true;
  // Runs once the configured windows exist; the default does nothing.
  std::function<Result<void>()> setup_hook = [] { return Result<void>{}; };

  Result<void> register_service(std::shared_ptr<bridge::Service> service) {
    return registry->add(std::move(service));
  }
  void set_application_commands(CommandHandler handler) {
    application_commands = std::move(handler);
  }
};

// A builder with the shell's defaults; draws the invocation key.
Result<Builder> make_builder();

}  // namespace vorlix::shell
