/*
 * Keeps the services in order behind one mutex and routes a command to the service that bears its
 * name. The handler runs with that mutex held, so dispatching_ records the running thread and lets
 * add() refuse a nested call before it touches the lock.
 */
#include "bridge/service_registry.hpp"

#include <algorithm>
#include <utility>

#include "base/main_thread_check.hpp"

namespace vorlix::bridge {

Result<void> ServiceRegistry::add(std::shared_ptr<Service> service) {
  std::string name(service->name());
  if (name == kCoreServiceName || name == kShellServiceName)
    return fail("valid plugin: the service name `" + name + "` is reserved for the shell");
  // Tested before locking, because std::mutex is not recursive and a handler's own thread would
  // hang on it. Other threads pass and wait.
  if (dispatching_.load() == std::this_thread::get_id())
    return fail("valid plugin: service `" + name +
                "` cannot be registered while a service handles a command");
  std::lock_guard lock(mutex_);
  std::erase_if(services_, [&](const auto& s) { return s->name() == name; });
  services_.push_back(std::move(service));
  return {};
}

ServiceRegistry::Outcome ServiceRegistry::dispatch(std::string_view name, CommandRequest& request,
                                                   ReplyChannel& reply) {
  VORLIX_ASSERT_MAIN_THREAD();
  std::lock_guard lock(mutex_);
  auto it = std::ranges::find_if(services_, [&](const auto& s) { return s->name() == name; });
  if (it == services_.end()) return Outcome::no_such_service;
  struct Marker {
    std::atomic<std::thread::id>& slot;
    explicit Marker(std::atomic<std::thread::id>& s) : slot(s) {
      slot.store(std::this_thread::get_id());
    }
    // Runs while the mutex is still held, and also when handle() throws.
    ~Marker() { slot.store(std::thread::id{}); }
  } marker(dispatching_);
  bool handled = (*it)->handle(request, reply);
  return handled ? Outcome::handled : Outcome::not_handled;
}

std::vector<std::shared_ptr<Service>> ServiceRegistry::services() const {
  // Copies the shared pointers, so callers can use them without the lock.
  std::lock_guard lock(mutex_);
  return services_;
}

std::vector<std::string> ServiceRegistry::names() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& s : services_) out.emplace_back(s->name());
  return out;
}

}  // namespace vorlix::bridge
