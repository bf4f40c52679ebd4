#pragma once
// Where the web-process extension that tags messages with their frame lives.
#include <optional>
#include <string>

namespace vorlix::platform::glib {

// The folder holding the extension module, found relative to the running
// executable: the installed layout first, then the build folder. Nothing when
// neither holds the module.
std::optional<std::string> find_web_extension_dir();

// The module's file name, for messages about it.
const char* web_extension_file();

}  // namespace vorlix::platform::glib
