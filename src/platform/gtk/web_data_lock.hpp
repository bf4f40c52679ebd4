#pragma once
// The exclusive lock on the web engine's data folder: what keeps two engines
// off the same cookies and databases where the session bus cannot tell two
// launches apart (no bus, or two sessions with buses of their own).
#include <string>

namespace vorlix::platform::gtk {

struct WebDataLock {
  enum class State {
    held,         // this process holds it until it ends
    in_use,       // another process holds it
    unavailable,  // the lock file could not be made or locked: `error` says why
  };
  State state = State::unavailable;
  std::string folder;  // the web data folder
  std::string error;
};

// Locks a file in the web data folder (making the folder if need be). Call
// after the program name is set: the folder is named by it, as the engine's.
WebDataLock lock_web_data();

}  // namespace vorlix::platform::gtk
