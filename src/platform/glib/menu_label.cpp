/*
 * Turns `&`-marked menu labels into underscore mnemonics in one pass: "&Save_as" becomes
 * "_Save__as".
 */
#include "platform/glib/menu_label.hpp"

namespace vorlix::platform::glib {

std::string mnemonic_label(std::string_view label) {
  std::string out;
  for (std::size_t i = 0; i < label.size(); ++i) {
    const char c = label[i];
    if (c == '&' && i + 1 < label.size() && label[i + 1] == '&') {
      out += '&';
      ++i;
    } else if (c == '&') {
      // A single "&" at the end has nothing to mark and is dropped.
      if (i + 1 < label.size()) out += '_';
    } else {
      if (c == '_') out += '_';
      out += c;
    }
  }
  return out;
}

}  // namespace vorlix::platform::glib
