#pragma once
// The running instance's side of the hand-over on the session bus: the
// application's well-known name, and the standard org.freedesktop.Application
// Activate method at the application's object path, through which a later
// launch asks for the window.
#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gtk/gobject_ptr.hpp"
#include "platform/platform.hpp"

namespace vorlix::platform::gtk {

inline constexpr const char* kApplicationInterface = "org.freedesktop.Application";
// Keys of Activate's platform data that carry the launcher's token.
inline constexpr const char* kActivationTokenKey = "activation-token";
inline constexpr const char* kStartupIdKey = "desktop-startup-id";

// The object path for a bus name: "com.vorlix.webapp" → "/com/vorlix/webapp".
std::string object_path_for(const std::string& bus_name);

class BusInstance final : public InstanceClaim {
 public:
  // Serves Activate at `path` on `bus`; fails when the path is taken.
  static Result<std::unique_ptr<BusInstance>> serve(GObjectPtr<GDBusConnection> bus,
                                                    const std::string& path);
  ~BusInstance() override;
  BusInstance(const BusInstance&) = delete;
  BusInstance& operator=(const BusInstance&) = delete;

  enum class NameRequest { owned, taken };
  // Asks the bus for `name`, without queueing for it. Blocks for the bus's
  // answer; the object is served first so that a launch that finds the name
  // owned can call it at once.
  Result<NameRequest> request_name(const std::string& name);

  void on_activation(std::function<void(Activation)> handler) override;

 private:
  explicit BusInstance(GObjectPtr<GDBusConnection> bus) : bus_(std::move(bus)) {}
  static void on_method_call(GDBusConnection*, const char* sender, const char* path,
                             const char* interface, const char* method, GVariant* parameters,
                             GDBusMethodInvocation* invocation, gpointer self);
  void deliver(Activation activation);

  GObjectPtr<GDBusConnection> bus_;
  guint registration_ = 0;
  std::function<void(Activation)> handler_;
  std::vector<Activation> pending_;
};

}  // namespace vorlix::platform::gtk
