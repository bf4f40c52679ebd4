#include "base/file_name.hpp"

#include <cstdint>

#include "base/utf8.hpp"

namespace vorlix {
namespace {

// One decoded character: its code point and its length in bytes, or
// length 1 and no code point for a byte that does not start valid UTF-8.
struct Decoded {
  char32_t code = 0;
  std::size_t length = 1;
  bool valid = false;
};

// Any ill-formed byte is taken alone.
Decoded decode(std::string_view text, std::size_t at) {
  const Utf8Step step = decode_utf8(text, at);
  if (!step.valid) return {};
  return {step.code_point, step.length, true};
}

bool removed(char32_t c) {
  if (c < 0x20 || c == 0x7F) return true;            // C0 controls, DEL
  if (c >= 0x80 && c <= 0x9F) return true;           // C1 controls
  if (c >= 0x202A && c <= 0x202E) return true;       // bidi embeddings and overrides
  if (c >= 0x2066 && c <= 0x2069) return true;       // bidi isolates
  return c == 0x200E || c == 0x200F || c == 0x061C;  // direction marks
}

bool trimmed(char c) { return c == '.' || c == ' ' || c == '\t'; }

// The longest prefix of `text` (valid UTF-8) of at most `limit` bytes that
// ends on a character boundary.
std::string_view cut(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = limit;
  while (end > 0 && (static_cast<std::uint8_t>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

std::string shorten(const std::string& name) {
  if (name.size() <= kMaxFileNameBytes) return name;
  // Keep an extension of a sensible length, so the file still opens with
  // the right program.
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0 && name.size() - dot <= 16) {
    const std::string_view extension = std::string_view(name).substr(dot);
    return std::string(cut(name, kMaxFileNameBytes - extension.size())) + std::string(extension);
  }
  return std::string(cut(name, kMaxFileNameBytes));
}

}  // namespace

std::string safe_file_name(std::string_view suggested) {
  std::string out;
  out.reserve(suggested.size());
  for (std::size_t at = 0; at < suggested.size();) {
    const Decoded d = decode(suggested, at);
    if (!d.valid) {
      out += '_';
    } else if (d.code == '/' || d.code == '\\') {
      out += '_';
    } else if (!removed(d.code)) {
      out.append(suggested.substr(at, d.length));
    }
    at += d.length;
  }
  std::size_t begin = 0;
  while (begin < out.size() && trimmed(out[begin])) ++begin;
  std::size_t end = out.size();
  while (end > begin && trimmed(out[end - 1])) --end;
  out = out.substr(begin, end - begin);
  if (out.empty()) return std::string(kFallbackFileName);
  return shorten(out);
}

}  // namespace vorlix
