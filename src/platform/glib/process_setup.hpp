#pragma once
// Process-wide settings both backends make before the toolkit or the engine
// starts, while no other thread runs.

namespace vorlix::platform::glib {

// The web engine names its data and cache folders after the program name, and
// GTK fixes that name at init: it must be set first.
void set_program_name_before_init();

// The engine opens a remote inspector when WEBKIT_INSPECTOR_SERVER or
// WEBKIT_INSPECTOR_HTTP_SERVER is set, even with developer extras off, and
// an inspector sees the page and the invocation key. They are the only
// inspector variables the engine's libraries (API 4.1 and 6.0) read; its
// helper processes inherit our environment, so clearing them here (never
// reading them) covers those. The engine's two variables that switch its web
// content sandbox off or loosen it are cleared with them.
void clear_inspector_environment();

}  // namespace vorlix::platform::glib
