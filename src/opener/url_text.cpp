/*
 * Scans a URL text byte by byte, compared as unsigned so that UTF-8 bytes from 0x80 up pass; an
 * empty text passes too.
 */
#include "opener/url_text.hpp"

namespace vorlix::opener {

bool is_plain_url_text(std::string_view url) {
  for (char ch : url) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7f || c == '\\') return false;
  }
  return true;
}

}  // namespace vorlix::opener
