#pragma once
// A private desktop for the tests that talk to it: a session bus of our own
// (no service activation, so no real file manager can answer) and a data
// directory holding one test application. Set up before any GIO call.
#include <string>

namespace vorlix::platform::glib::testing {

struct DesktopEnv {
  std::string bus_address;  // empty when dbus-daemon could not be started
  std::string app_id;       // desktop-file id of the recording application
};

const DesktopEnv& desktop_env();

}  // namespace vorlix::platform::glib::testing
