#pragma once
// Menu labels mark their mnemonic letter with "&" ("C&lose Window"); "&&"
// stands for a literal ampersand.
#include <string>
#include <string_view>

namespace vorlix::menu {

// The label in GTK's mnemonic form: the marking "&" becomes "_", a literal
// "_" is doubled so GTK shows it instead of taking it as a mark, "&&" becomes
// "&". A lone "&" at the end marks nothing and is dropped.
std::string gtk_mnemonic_label(std::string_view label);

// The label as shown, without any mark ("Close Window").
std::string strip_mnemonic(std::string_view label);

}  // namespace vorlix::menu
