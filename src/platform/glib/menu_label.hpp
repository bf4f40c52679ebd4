#pragma once
// Menu labels in GLib's and GTK's mnemonic form.
#include <string>
#include <string_view>

namespace vorlix::platform::glib {

// The marking "&" becomes "_", a literal "_" is doubled, "&&" becomes "&".
std::string mnemonic_label(std::string_view label);

}  // namespace vorlix::platform::glib
