#include "platform/gtk/bus_instance.hpp"

#include "base/main_thread_check.hpp"

namespace vorlix::platform::gtk {
namespace {

// Only Activate: Vorlix opens no files and has no actions to activate, so
// Open and ActivateAction are left out and the bus refuses them as unknown.
constexpr const char* kIntrospection =
    "<node>"
    "  <interface name='org.freedesktop.Application'>"
    "    <method name='Activate'>"
    "      <arg type='a{sv}' name='platform_data' direction='in'/>"
    "    </method>"
    "  </interface>"
    "</node>";

// org.freedesktop.DBus.RequestName flags and answers.
constexpr guint32 kDoNotQueue = 4;
constexpr guint32 kPrimaryOwner = 1;
constexpr guint32 kAlreadyOwner = 4;

std::string token_in(GVariant* platform_data) {
  // The Wayland token first: where a launcher gives both they are the same,
  // and where they differ the activation token is the one a compositor
  // checks.
  for (const char* key : {kActivationTokenKey, kStartupIdKey}) {
    const char* value = nullptr;
    if (g_variant_lookup(platform_data, key, "&s", &value) && value && *value) return value;
  }
  return {};
}

}  // namespace

std::string object_path_for(const std::string& bus_name) {
  std::string path = "/";
  for (const char c : bus_name) {
    if (c == '.')
      path += '/';
    else if (c == '-')
      path += '_';  // not allowed in an object path
    else
      path += c;
  }
  return path;
}

Result<std::unique_ptr<BusInstance>> BusInstance::serve(GObjectPtr<GDBusConnection> bus,
                                                        const std::string& path) {
  // Parsed once and kept: the registration refers to it for the life of the
  // process.
  static GDBusNodeInfo* const node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  static const GDBusInterfaceVTable vtable{&BusInstance::on_method_call, nullptr, nullptr, {}};
  if (!node) return fail("the application interface does not parse");
  std::unique_ptr<BusInstance> instance(new BusInstance(std::move(bus)));
  GError* raw = nullptr;
  // Registered from the main thread with no thread-default context: calls
  // arrive in the main loop, on the main thread, like every toolkit event.
  instance->registration_ =
      g_dbus_connection_register_object(instance->bus_.get(), path.c_str(), node->interfaces[0],
                                        &vtable, instance.get(), nullptr, &raw);
  if (instance->registration_ == 0) {
    GErrorPtr error(raw);
    return fail(error->message);
  }
  return instance;
}

BusInstance::~BusInstance() {
  if (registration_ != 0) g_dbus_connection_unregister_object(bus_.get(), registration_);
}

Result<BusInstance::NameRequest> BusInstance::request_name(const std::string& name) {
  GError* raw = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      bus_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "RequestName", g_variant_new("(su)", name.c_str(), kDoNotQueue), G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &raw);
  if (!reply) {
    GErrorPtr error(raw);
    return fail(error->message);
  }
  guint32 answer = 0;
  g_variant_get(reply, "(u)", &answer);
  g_variant_unref(reply);
  return answer == kPrimaryOwner || answer == kAlreadyOwner ? NameRequest::owned
                                                            : NameRequest::taken;
}

void BusInstance::on_activation(std::function<void(Activation)> handler) {
  VORLIX_ASSERT_MAIN_THREAD();
  handler_ = std::move(handler);
  auto waiting = std::move(pending_);
  pending_.clear();
  for (auto& activation : waiting) deliver(std::move(activation));
}

void BusInstance::on_method_call(GDBusConnection*, const char*, const char*, const char*,
                                 const char* method, GVariant* parameters,
                                 GDBusMethodInvocation* invocation, gpointer self_ptr) {
  auto* self = static_cast<BusInstance*>(self_ptr);
  if (g_strcmp0(method, "Activate") != 0) {
    g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                          "no method %s", method);
    return;
  }
  GVariant* platform_data = g_variant_get_child_value(parameters, 0);
  Activation activation{token_in(platform_data)};
  g_variant_unref(platform_data);
  // Answered before the window is touched: the later launch waits for this
  // answer alone, and ends as soon as it has it.
  g_dbus_method_invocation_return_value(invocation, nullptr);
  self->deliver(std::move(activation));
}

void BusInstance::deliver(Activation activation) {
  if (handler_)
    handler_(std::move(activation));
  else
    pending_.push_back(std::move(activation));
}

}  // namespace vorlix::platform::gtk
