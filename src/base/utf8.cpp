#include "base/utf8.hpp"

namespace vorlix {

Utf8Step decode_utf8(std::string_view text, std::size_t at) {
  const auto b0 = static_cast<unsigned char>(text[at]);
  if (b0 < 0x80) return {b0, 1, true};
  std::size_t need = 0;
  char32_t code = 0;
  // The second byte's range rules out overlong forms, surrogates and values
  // past U+10FFFF; every later one is a plain continuation byte.
  unsigned char lower = 0x80, upper = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1, code = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2, code = b0 & 0x0F;
    if (b0 == 0xE0) lower = 0xA0;
    if (b0 == 0xED) upper = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3, code = b0 & 0x07;
    if (b0 == 0xF0) lower = 0x90;
    if (b0 == 0xF4) upper = 0x8F;
  } else {
    return {};
  }
  std::size_t j = 1;
  for (; j <= need; ++j) {
    if (at + j >= text.size()) break;
    const auto b = static_cast<unsigned char>(text[at + j]);
    if (b < lower || b > upper) break;
    code = (code << 6) | (b & 0x3F);
    lower = 0x80;
    upper = 0xBF;
  }
  if (j > need) return {code, need + 1, true};
  return {0, j, false};
}

}  // namespace vorlix
