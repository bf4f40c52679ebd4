#include "platform/gtk/desktop_notification.hpp"

#include <gio/gio.h>

#include <memory>

#include "platform/gtk/gobject_ptr.hpp"

namespace vorlix::platform::gtk {
namespace {

struct Notification {
  std::string summary;
  std::string body;
  std::string icon;
};

void on_reply(GObject* source, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<Notification> done(static_cast<Notification*>(data));
  GError* raw = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &raw);
  const GErrorPtr error(raw);  // no service: nothing to tell anyone
  if (reply) g_variant_unref(reply);
}

void on_bus(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Notification> notification(static_cast<Notification*>(data));
  GError* raw = nullptr;
  auto bus = GObjectPtr<GDBusConnection>::adopt(g_bus_get_finish(result, &raw));
  const GErrorPtr error(raw);
  if (!bus) return;
  const char* app_name = g_get_application_name();
  GVariantBuilder actions;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  if (const char* prgname = g_get_prgname())
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(prgname));
  Notification* n = notification.get();
  // Without NO_AUTO_START a missing service is looked for in the bus's
  // activation files, which a plain session has none of: the call fails at once.
  g_dbus_connection_call(
      bus.get(), "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
      "org.freedesktop.Notifications", "Notify",
      g_variant_new("(susssasa{sv}i)", app_name ? app_name : "", 0u, n->icon.c_str(),
                    n->summary.c_str(), n->body.c_str(), &actions, &hints, -1),
      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, kNotifyTimeoutMs, nullptr, on_reply,
      notification.release());
}

}  // namespace

void send_desktop_notification(const std::string& summary, const std::string& body,
                               const std::string& icon) {
  auto* notification = new Notification{summary, body, icon};
  g_bus_get(G_BUS_TYPE_SESSION, nullptr, on_bus, notification);
}

}  // namespace vorlix::platform::gtk
