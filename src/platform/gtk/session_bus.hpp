#pragma once
// Whether the environment names a session bus. GLib would otherwise start one
// of its own on first use (seconds of waiting, and its daemons outlive the
// program), which no desktop feature is worth.

namespace vorlix::platform::gtk {

// DBUS_SESSION_BUS_ADDRESS is set, or the per-user bus socket exists.
bool session_bus_named();

}  // namespace vorlix::platform::gtk
