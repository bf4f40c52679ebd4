#include "menu/mnemonic.hpp"

namespace vorlix::menu {

namespace {

// Walks the label once, handing each shown character to `text` and each
// marking ampersand to `mark`.
template <class Text, class Mark>
void walk(std::string_view label, Text text, Mark mark) {
  for (std::size_t i = 0; i < label.size(); ++i) {
    if (label[i] != '&') {
      text(label[i]);
    } else if (i + 1 < label.size() && label[i + 1] == '&') {
      text('&');
      ++i;
    } else if (i + 1 < label.size()) {
      mark();
    }
  }
}

}  // namespace

std::string gtk_mnemonic_label(std::string_view label) {
  std::string out;
  out.reserve(label.size() + 2);
  walk(
      label,
      [&](char c) {
        if (c == '_') out += '_';
        out += c;
      },
      [&] { out += '_'; });
  return out;
}

std::string strip_mnemonic(std::string_view label) {
  std::string out;
  out.reserve(label.size());
  walk(
      label, [&](char c) { out += c; }, [] {});
  return out;
}

}  // namespace vorlix::menu
