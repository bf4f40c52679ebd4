#pragma once
// The shell's ordered list of named services.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/error.hpp"
#include "bridge/service.hpp"

namespace vorlix::bridge {

// Names the shell keeps for itself.
inline constexpr std::string_view kCoreServiceName = "core";
inline constexpr std::string_view kShellServiceName = "vorlix";

class ServiceRegistry {
 public:
  // Removes a service of the same name, then appends this one. A reserved name
  // fails with "valid plugin: …" (fatal at start-up). Registering from inside
  // a command handler fails instead of deadlocking.
  Result<void> add(std::shared_ptr<Service> service);

  enum class Outcome { no_such_service, handled, not_handled };
  // Hands the request to the service named exactly `name` (first in order),
  // holding the registry lock while it runs.
  Outcome dispatch(std::string_view name, CommandRequest& request, ReplyChannel& reply);

  // The services in registry order, for set-up and page scripts.
  std::vector<std::shared_ptr<Service>> services() const;
  std::vector<std::string> names() const;

 private:
  mutable std::mutex mutex_;  // guards services_; held during a dispatch
  std::vector<std::shared_ptr<Service>> services_;
  std::atomic<std::thread::id> dispatching_{};
};

}  // namespace vorlix::bridge
