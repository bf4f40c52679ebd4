#pragma once
// A later launch's side of the hand-over: it asks the running instance,
// through the bus name, to bring its window forward, passing on the token the
// launcher gave this launch.
#include <gio/gio.h>

#include <string>

namespace vorlix::platform::gtk {

enum class HandOver {
  done,        // the running instance took the request
  owner_gone,  // nobody owned the name by the time the request got there
  no_answer,   // the owner did not answer in time, or answered with an error
};

HandOver hand_over(GDBusConnection* bus, const std::string& bus_name,
                   const std::string& object_path);

}  // namespace vorlix::platform::gtk
