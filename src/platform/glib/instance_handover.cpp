#include "platform/glib/instance_handover.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/glib/bus_instance.hpp"
#include "platform/glib/gobject_ptr.hpp"

namespace vorlix::platform::glib {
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
//
// GTK 4 takes DESKTOP_STARTUP_ID out of the environment in a constructor of
// its library, before main, whether or not the toolkit is ever started; the
// environment the process was started with (/proc/self/environ) still holds
// it, and is read first.
std::string launch_variable(const char* name) {
  gchar* contents = nullptr;
  gsize length = 0;
  if (g_file_get_contents("/proc/self/environ", &contents, &length, nullptr)) {
    GCharPtr owned{contents};
    const std::string_view all(contents, length);
    const std::string prefix = std::string(name) + "=";
    for (std::size_t at = 0; at < all.size();) {
      const std::size_t end = std::min(all.find('\0', at), all.size());
      const std::string_view entry = all.substr(at, end - at);
      if (entry.starts_with(prefix)) return std::string(entry.substr(prefix.size()));
      at = end + 1;
    }
  }
  const char* value = g_getenv(name);
  return value ? value : "";
}

GVariant* platform_data() {
  GVariantBuilder data;
  g_variant_builder_init(&data, G_VARIANT_TYPE("a{sv}"));
  const std::pair<const char*, const char*> tokens[] = {
      {"XDG_ACTIVATION_TOKEN", kActivationTokenKey},
      {"DESKTOP_STARTUP_ID", kStartupIdKey},
  };
  for (const auto& [variable, key] : tokens) {
    const std::string value = launch_variable(variable);
    if (!value.empty() && g_utf8_validate(value.data(), static_cast<gssize>(value.size()), nullptr))
      g_variant_builder_add(&data, "{sv}", key, g_variant_new_string(value.c_str()));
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

}  // namespace vorlix::platform::glib
