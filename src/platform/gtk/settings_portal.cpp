/*
 * Reads the desktop's colour scheme over D-Bus and hands it, and later changes, to a callback.
 * ColorSchemeWatch::start subscribes to the change signal before its blocking read, so a change
 * between the two is not lost. Signals, the first reply and a late reply all pass through deliver,
 * which drops values that color_scheme_of cannot map. They share one State, whose callback the
 * destructor clears to end delivery.
 */
#include "platform/gtk/settings_portal.hpp"

#include <gio/gio.h>

#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/session_bus.hpp"

namespace vorlix::platform::gtk {
namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettings = "org.freedesktop.portal.Settings";
constexpr const char* kNamespace = "org.freedesktop.appearance";
constexpr const char* kKey = "color-scheme";

}  // namespace

// Reference-counted: the watch, the signal subscription and a pending late call each hold a
// StateRef, so a reply that arrives after the watch has gone still finds valid memory.
struct ColorSchemeWatch::State {
  GObjectPtr<GDBusConnection> bus;
  guint subscription = 0;
  Changed changed;  // cleared when the watch goes; late answers then do nothing
};

namespace {

using StateRef = std::shared_ptr<ColorSchemeWatch::State>;

void deliver(const StateRef& state, GVariant* value) {
  if (!state->changed) return;
  if (auto scheme = color_scheme_of(value)) state->changed(*scheme);
}

void on_setting_changed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                        GVariant* parameters, gpointer data) {
  // g_variant_get requires the type its format names, so other signatures are turned away first.
  // ns and key then borrow from parameters, while value is a new reference, released below.
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) return;
  const gchar* ns = nullptr;
  const gchar* key = nullptr;
  GVariant* value = nullptr;
  g_variant_get(parameters, "(&s&sv)", &ns, &key, &value);
  if (g_strcmp0(ns, kNamespace) == 0 && g_strcmp0(key, kKey) == 0)
    deliver(*static_cast<StateRef*>(data), value);
  g_variant_unref(value);
}

// ReadOne answers (v) with the value; the older Read answers (v) with the
// value inside one more variant. color_scheme_of unwraps either.
void deliver_reply(const StateRef& state, GVariant* reply) {
  GVariant* value = g_variant_get_child_value(reply, 0);
  deliver(state, value);
  g_variant_unref(value);
}

void on_late_reply(GObject* source, GAsyncResult* result, gpointer data) {
  // Takes ownership of the StateRef allocated for this call, so it is freed when the call failed
  // too.
  const std::unique_ptr<StateRef> state(static_cast<StateRef*>(data));
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
  if (!reply) return;
  deliver_reply(*state, reply);
  g_variant_unref(reply);
}

GVariant* read_now(GDBusConnection* bus, const char* method, GError** error) {
  return g_dbus_connection_call_sync(bus, kPortal, kPath, kSettings, method,
                                     g_variant_new("(ss)", kNamespace, kKey), G_VARIANT_TYPE("(v)"),
                                     G_DBUS_CALL_FLAGS_NONE, kPortalStartWaitMs, nullptr, error);
}

}  // namespace

std::optional<ColorScheme> color_scheme_of(GVariant* value) {
  GVariant* v = value ? g_variant_ref(value) : nullptr;
  // Each pass swaps the outer variant for the one inside. A signal's value needs no pass, as
  // g_variant_get has already unboxed it; a ReadOne reply takes one and a Read reply two.
  while (v && g_variant_is_of_type(v, G_VARIANT_TYPE_VARIANT)) {
    GVariant* inner = g_variant_get_variant(v);
    g_variant_unref(v);
    v = inner;
  }
  if (!v) return std::nullopt;
  std::optional<ColorScheme> scheme;
  if (g_variant_is_of_type(v, G_VARIANT_TYPE_UINT32)) {
    const guint32 n = g_variant_get_uint32(v);
    // The cast is valid only for the enum's own values: 1 gives prefer_dark, while 3 leaves scheme
    // empty and the callback is not run.
    if (n <= 2) scheme = static_cast<ColorScheme>(n);
  }
  g_variant_unref(v);
  return scheme;
}

std::unique_ptr<ColorSchemeWatch> ColorSchemeWatch::start(Changed changed) {
  if (!session_bus_named()) return nullptr;
  auto bus =
      GObjectPtr<GDBusConnection>::adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!bus) return nullptr;
  auto state = std::make_shared<State>();
  state->bus = bus;
  state->changed = std::move(changed);
  state->subscription = g_dbus_connection_signal_subscribe(
      bus.get(), kPortal, kSettings, "SettingChanged", kPath, kNamespace, G_DBUS_SIGNAL_FLAGS_NONE,
      on_setting_changed, new StateRef(state),
      [](gpointer data) { delete static_cast<StateRef*>(data); });

  // Start-up waits briefly for the first answer, so that the first window
  // and page come up in the right appearance instead of switching after.
  GError* raw = nullptr;
  GVariant* reply = read_now(bus.get(), "ReadOne", &raw);
  GErrorPtr error(raw);
  if (!reply && error && g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD)) {
    // A GError out-parameter must be null on entry; the first error already belongs to the smart
    // pointer.
    raw = nullptr;
    reply = read_now(bus.get(), "Read", &raw);  // portals before ReadOne
    error.reset(raw);
  }
  if (reply) {
    deliver_reply(state, reply);
    g_variant_unref(reply);
  } else if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
    // A portal still starting: take its answer when it comes.
    g_dbus_connection_call(bus.get(), kPortal, kPath, kSettings, "ReadOne",
                           g_variant_new("(ss)", kNamespace, kKey), G_VARIANT_TYPE("(v)"),
                           G_DBUS_CALL_FLAGS_NONE, -1, nullptr, on_late_reply, new StateRef(state));
  }
  return std::unique_ptr<ColorSchemeWatch>(new ColorSchemeWatch(std::move(state)));
}

ColorSchemeWatch::~ColorSchemeWatch() {
  // Unsubscribing does not cancel a late ReadOne call; the empty callback is what makes its reply
  // harmless.
  state_->changed = nullptr;
  if (state_->subscription != 0)
    g_dbus_connection_signal_unsubscribe(state_->bus.get(), state_->subscription);
}

}  // namespace vorlix::platform::gtk
