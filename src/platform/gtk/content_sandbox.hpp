#pragma once
// Whether the engine's sandbox for web content can start on this system.
// Web content never runs outside it, so this is asked before the first
// content process is started, and a failure stops the program.
#include "base/error.hpp"

namespace vorlix::platform::gtk {

// The engine runs its content processes through these two programs, found at
// these paths only (fixed when the engine was built, not looked up in PATH).
inline constexpr const char* kBwrapPath = "/usr/bin/bwrap";
inline constexpr const char* kDbusProxyPath = "/usr/bin/xdg-dbus-proxy";

// Runs bwrap once, with the namespaces the engine asks it for, around a
// program that does nothing (a few milliseconds). The error says what is
// missing: a program, or the kernel's permission to make namespaces.
Result<void> probe_content_sandbox();

}  // namespace vorlix::platform::gtk
