#pragma once
// One step of UTF-8 decoding, for every place that reads UTF-8 byte by byte.
#include <cstddef>
#include <string_view>

namespace vorlix {

struct Utf8Step {
  char32_t code_point = 0;  // when valid
  // Bytes the step takes: the whole sequence when valid; otherwise the
  // maximal subpart of the ill-formed sequence (at least 1), which the
  // Encoding Standard's decoder swallows before it emits one U+FFFD.
  std::size_t length = 1;
  bool valid = false;
};

// The sequence at `text[at]` (at < text.size()). Well-formed means the
// shortest form, no surrogate and nothing past U+10FFFF.
Utf8Step decode_utf8(std::string_view text, std::size_t at);

}  // namespace vorlix
