/*
 * Converts text to and from percent-encoded form, and checks or repairs UTF-8. Encoding looks each
 * byte up in one of eight tables, built at compile time and picked by the numeric value of the
 * EncodeSet. Decoding yields raw bytes first; percent_decode_utf8 then tests them and runs the
 * replacing pass only when the test fails. The test and the replacing pass both go through
 * valid_sequence, so they agree on what is well formed.
 */
#include "base/percent_encoding.hpp"

#include <array>
#include <cstdint>

#include "base/utf8.hpp"

namespace vorlix {
namespace {

using ByteSet = std::array<bool, 256>;

constexpr ByteSet make_set(EncodeSet set) {
  ByteSet s{};
  for (int b = 0; b < 256; ++b) s[b] = b < 0x20 || b > 0x7E;
  auto add = [&s](std::string_view chars) {
    // A plain char may be signed, so the cast keeps the table index within 0 to 255.
    for (char c : chars) s[static_cast<unsigned char>(c)] = true;
  };
  switch (set) {
    case EncodeSet::c0_control:
      break;
    case EncodeSet::fragment:
      add(" \"<>`");
      break;
    case EncodeSet::query:
      add(" \"#<>");
      break;
    case EncodeSet::special_query:
      add(" \"#<>'");
      break;
    case EncodeSet::path:
      add(" \"#<>?^`{}");
      break;
    case EncodeSet::userinfo:
      add(" \"#<>?^`{}/:;=@[\\]|");
      break;
    case EncodeSet::component:
      add(" \"#<>?^`{}/:;=@[\\]|$%&+,");
      break;
    case EncodeSet::form_urlencoded:
      add(" \"#<>?^`{}/:;=@[\\]|$%&+,!'()~");
      break;
  }
  return s;
}

// Indexed by the enumerator's value, so the order here must match the declaration of EncodeSet; a
// new set needs an entry at the same position and a larger array size.
constexpr std::array<ByteSet, 8> kSets = {
    make_set(EncodeSet::c0_control), make_set(EncodeSet::fragment),
    make_set(EncodeSet::query),      make_set(EncodeSet::special_query),
    make_set(EncodeSet::path),       make_set(EncodeSet::userinfo),
    make_set(EncodeSet::component),  make_set(EncodeSet::form_urlencoded),
};

constexpr char kHex[] = "0123456789ABCDEF";

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence at `i`, or 0 with `*consumed` set to the
// number of bytes the Encoding Standard's decoder swallows before it emits one
// U+FFFD (the maximal subpart of an ill-formed sequence, at least 1).
std::size_t valid_sequence(std::string_view s, std::size_t i, std::size_t* consumed) {
  const Utf8Step step = decode_utf8(s, i);
  if (step.valid) return step.length;
  *consumed = step.length;
  return 0;
}

}  // namespace

bool in_encode_set(EncodeSet set, unsigned char byte) {
  return kSets[static_cast<std::size_t>(set)][byte];
}

void percent_encode_append(std::string& out, std::string_view text, EncodeSet set,
                           bool space_as_plus) {
  const ByteSet& s = kSets[static_cast<std::size_t>(set)];
  for (char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    // Tested before the table, because a set that contains the space would otherwise turn it into
    // %20. A literal "+" stays distinguishable from an encoded space only with a set that contains
    // "+", such as component or form_urlencoded.
    if (space_as_plus && b == ' ') {
      out += '+';
    } else if (s[b]) {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    } else {
      out += ch;
    }
  }
}

std::string percent_encode(std::string_view text, EncodeSet set, bool space_as_plus) {
  std::string out;
  out.reserve(text.size());
  percent_encode_append(out, text, set, space_as_plus);
  return out;
}

std::string percent_decode(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  for (std::size_t i = 0; i < input.size(); ++i) {
    // Both digits must exist, so "%4" at the end of the input is copied as it is. Decoded output
    // is not scanned again: "%2541" becomes "%41", not "A".
    if (input[i] == '%' && i + 2 < input.size() && hex_value(input[i + 1]) >= 0 &&
        hex_value(input[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(input[i + 1]) * 16 + hex_value(input[i + 2]));
      i += 2;
    } else {
      out += input[i];
    }
  }
  return out;
}

std::string percent_decode_utf8(std::string_view input) {
  std::string bytes = percent_decode(input);
  if (is_valid_utf8(bytes)) return bytes;
  return to_valid_utf8(bytes);
}

bool is_valid_utf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    // ASCII bytes are complete sequences by themselves, so they skip the decoder call.
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    std::size_t consumed = 0;
    const std::size_t n = valid_sequence(bytes, i, &consumed);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string to_valid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t consumed = 0;
    const std::size_t n = valid_sequence(bytes, i, &consumed);
    if (n == 0) {
      out += kReplacement;
      // Skips the whole ill-formed part, so it yields one U+FFFD: for E2 82 followed by "A", the
      // two bytes are replaced together and "A" is kept.
      i += consumed;
    } else {
      out.append(bytes.substr(i, n));
      i += n;
    }
  }
  return out;
}

// The lead byte carries the top bits and each following byte six more. U+20AC takes the three-byte
// branch: E2, 82, AC. The range of `cp` is not checked here.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace vorlix
