/*
 * Shows notices through the session bus without blocking, and routes the service's signals back to
 * each notice's handlers. A notice is stored under a local id first, then sent at once or, while
 * the bus is still being connected, from on_bus. The service's answer brings its own id, which
 * on_notified records so that later clicks and closings can be matched. Since a notice can be
 * withdrawn at any of these stages, callbacks look it up by local id again instead of keeping a
 * pointer to it.
 */
#include "platform/gtk/desktop_notification.hpp"

#include <gio/gio.h>

#include <map>
#include <utility>
#include <vector>

#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/session_bus.hpp"

namespace vorlix::platform::gtk {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";

struct Notice {
  DesktopNotice notice;
  DesktopNoticeEvents events;
  std::uint32_t server_id = 0;  // 0 until the service has taken it
};

// Every notice on its way or shown, and the bus they go over. Main thread
// only (the GLib callbacks below run on the default main context, which the
// GTK loop runs); never destroyed, so a late answer from the bus always finds
// it.
struct Notifier {
  GObjectPtr<GDBusConnection> bus;
  // Keeps notices shown during the connection attempt from starting a second one, which would
  // subscribe to the signals twice.
  bool connecting = false;
  std::map<NoticeId, Notice> notices;
  // Filled when the service answers and cleared together with the notice. If the service answers
  // 57 for notice 1, this holds 57 → 1, and a signal carrying 57 finds notice 1.
  std::map<std::uint32_t, NoticeId> by_server_id;
  NoticeId next_id = 1;
};

Notifier& notifier() {
  static Notifier* const state = new Notifier;
  return *state;
}

void close_on_service(std::uint32_t server_id) {
  Notifier& n = notifier();
  if (!n.bus || server_id == 0) return;
  g_dbus_connection_call(n.bus.get(), kService, kPath, kService, "CloseNotification",
                         g_variant_new("(u)", server_id), nullptr, G_DBUS_CALL_FLAGS_NONE,
                         kNotifyTimeoutMs, nullptr, nullptr, nullptr);
}

void on_notified(GObject* source, GAsyncResult* result, gpointer data) {
  // The local id itself travels in the pointer, so there is nothing to free and nothing left
  // dangling if the notice is withdrawn meanwhile.
  const auto id = static_cast<NoticeId>(reinterpret_cast<std::uintptr_t>(data));
  GError* raw = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &raw);
  const GErrorPtr error(raw);
  Notifier& n = notifier();
  auto it = n.notices.find(id);
  if (!reply) {
    // No service, or none that answered in time: the notice is dropped.
    if (it != n.notices.end()) n.notices.erase(it);
    return;
  }
  std::uint32_t server_id = 0;
  g_variant_get(reply, "(u)", &server_id);
  g_variant_unref(reply);
  if (it == n.notices.end()) {
    close_on_service(server_id);  // withdrawn while on its way
    return;
  }
  it->second.server_id = server_id;
  n.by_server_id[server_id] = id;
}

void send(NoticeId id) {
  Notifier& n = notifier();
  auto it = n.notices.find(id);
  if (it == n.notices.end() || !n.bus) return;
  const DesktopNotice& notice = it->second.notice;
  GVariantBuilder actions;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  // "default" is the click on the notice itself.
  g_variant_builder_add(&actions, "s", "default");
  g_variant_builder_add(&actions, "s", "Open");
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  if (!notice.desktop_entry.empty())
    g_variant_builder_add(&hints, "{sv}", "desktop-entry",
                          g_variant_new_string(notice.desktop_entry.c_str()));
  // The 0 asks for a new notification instead of replacing one, and -1 leaves the expiry to the
  // service. Building the tuple consumes both builders, and the call takes over the floating
  // tuple.
  g_dbus_connection_call(
      n.bus.get(), kService, kPath, kService, "Notify",
      g_variant_new("(susssasa{sv}i)", g_get_application_name(), 0u, notice.icon_name.c_str(),
                    notice.title.c_str(), notice.body.c_str(), &actions, &hints, -1),
      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, kNotifyTimeoutMs, nullptr, on_notified,
      reinterpret_cast<gpointer>(static_cast<std::uintptr_t>(id)));
}

void on_service_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                       const gchar* member, GVariant* parameters, gpointer) {
  Notifier& n = notifier();
  std::uint32_t server_id = 0;
  const gchar* action = nullptr;
  // The types are checked because g_variant_get must not be given a format that does not match the
  // value.
  const bool clicked = g_strcmp0(member, "ActionInvoked") == 0 &&
                       g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"));
  const bool closed = g_strcmp0(member, "NotificationClosed") == 0 &&
                      g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"));
  if (clicked)
    g_variant_get(parameters, "(u&s)", &server_id, &action);
  else if (closed)
    g_variant_get(parameters, "(uu)", &server_id, nullptr);
  else
    return;
  auto found = n.by_server_id.find(server_id);
  if (found == n.by_server_id.end()) return;  // another program's, or withdrawn
  auto it = n.notices.find(found->second);
  if (it == n.notices.end()) return;
  // A click leaves the notice registered, so further clicks and the closing still reach it.
  if (clicked) {
    if (g_strcmp0(action, "default") != 0) return;
    // The handler may withdraw this very notice: run a copy.
    auto on_clicked = it->second.events.on_clicked;
    if (on_clicked) on_clicked();
    return;
  }
  // Moved out and both entries erased before the handler runs: it may show or withdraw notices,
  // and withdrawing this one then does nothing.
  auto on_closed = std::move(it->second.events.on_closed);
  n.by_server_id.erase(found);
  n.notices.erase(it);
  if (on_closed) on_closed();
}

void on_bus(GObject*, GAsyncResult* result, gpointer) {
  Notifier& n = notifier();
  n.connecting = false;
  GError* raw = nullptr;
  auto bus = GObjectPtr<GDBusConnection>::adopt(g_bus_get_finish(result, &raw));
  const GErrorPtr error(raw);
  // None of these has been sent yet, as send needs the bus. They are collected first because
  // erasing inside the loop would invalidate its iterator; the map's order keeps them in the order
  // they were shown.
  std::vector<NoticeId> waiting;
  for (const auto& [id, notice] : n.notices)
    if (notice.server_id == 0) waiting.push_back(id);
  if (!bus) {
    // With the waiting notices gone and connecting cleared, the next notice shown tries the bus
    // again.
    for (NoticeId id : waiting) n.notices.erase(id);
    return;
  }
  n.bus = std::move(bus);
  // Subscribed before anything is sent, so that no click or closing of these notices is missed.
  for (const char* member : {"ActionInvoked", "NotificationClosed"})
    g_dbus_connection_signal_subscribe(n.bus.get(), kService, kService, member, kPath, nullptr,
                                       G_DBUS_SIGNAL_FLAGS_NONE, on_service_signal, nullptr,
                                       nullptr);
  for (NoticeId id : waiting) send(id);
}

}  // namespace

NoticeId show_desktop_notice(DesktopNotice notice, DesktopNoticeEvents events) {
  Notifier& n = notifier();
  // Taken even for a notice that is dropped; withdrawing such an id finds no entry and does
  // nothing.
  const NoticeId id = n.next_id++;
  if (!session_bus_named()) return id;  // nowhere to send it: dropped
  n.notices[id] = Notice{std::move(notice), std::move(events), 0};
  if (n.bus) {
    send(id);
  } else if (!n.connecting) {
    n.connecting = true;
    g_bus_get(G_BUS_TYPE_SESSION, nullptr, on_bus, nullptr);
  }
  return id;
}

void withdraw_desktop_notice(NoticeId id) {
  Notifier& n = notifier();
  auto it = n.notices.find(id);
  if (it == n.notices.end()) return;
  // Copied out because erasing the notice destroys it.
  const std::uint32_t server_id = it->second.server_id;
  n.notices.erase(it);
  if (server_id == 0) return;  // on_notified closes it once the service has it
  n.by_server_id.erase(server_id);
  close_on_service(server_id);
}

}  // namespace vorlix::platform::gtk
