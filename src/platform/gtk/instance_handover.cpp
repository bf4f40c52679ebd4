#include "platform/gtk/instance_handover.hpp"

#include "platform/gtk/bus_instance.hpp"
#include "platform/gtk/gobject_ptr.hpp"

namespace vorlix::platform::gtk {
namespace {

// How long a later launch waits for the running instance. It answers from its
// event loop, within milliseconds once the loop runs; the wait is long only
// for an instance still starting (launches a moment apart) and bounds the
// case of one that hangs.
constexpr int kAnswerTimeoutMs = 25000;

// The launcher's token for this launch, as the desktop's launchers pass it:
// XDG_ACTIVATION_TOKEN (Wayland) and DESKTOP_STARTUP_ID (X11 startup
// notification, and the name GTK 3 reads on Wayland too). In a first launch
// the toolkit reads them itself; a later launch starts no toolkit and passes
// them on unchanged, in the platform data the Activate method defines.
GVariant* platform_data() {
  GVariantBuilder data;
  g_variant_builder_init(&data, G_VARIANT_TYPE("a{sv}"));
  const std::pair<const char*, const char*> tokens[] = {
      {"XDG_ACTIVATION_TOKEN", kActivationTokenKey},
      {"DESKTOP_STARTUP_ID", kStartupIdKey},
  };
  for (const auto& [variable, key] : tokens) {
    const char* value = g_getenv(variable);
    if (value && *value && g_utf8_validate(value, -1, nullptr))
      g_variant_builder_add(&data, "{sv}", key, g_variant_new_string(value));
  }
  return g_variant_builder_end(&data);
}

bool owner_gone(const GError* error) {
  // The name had no owner when the call was routed, or its owner left the bus
  // (ended) without answering: either way the name is free to claim again.
  return g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY);
}

}  // namespace

HandOver hand_over(GDBusConnection* bus, const std::string& bus_name,
                   const std::string& object_path) {
  GError* raw = nullptr;
  GVariant* reply =
      g_dbus_connection_call_sync(bus, bus_name.c_str(), object_path.c_str(), kApplicationInterface,
                                  "Activate", g_variant_new("(@a{sv})", platform_data()), nullptr,
                                  G_DBUS_CALL_FLAGS_NO_AUTO_START, kAnswerTimeoutMs, nullptr, &raw);
  if (reply) {
    g_variant_unref(reply);
    return HandOver::done;
  }
  GErrorPtr error(raw);
  return owner_gone(error.get()) ? HandOver::owner_gone : HandOver::no_answer;
}

}  // namespace vorlix::platform::gtk
