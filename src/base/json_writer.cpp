#include "base/json_writer.hpp"

#include <simdjson.h>

#include <cstdint>
#include <cstring>

#include "base/utf8.hpp"

namespace vorlix::json {

namespace {

void append_escape(std::string& out, unsigned char c) {
  switch (c) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    default: {
      static constexpr char kHex[] = "0123456789abcdef";
      char u[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
      out.append(u, 6);
    }
  }
}

// Sixteen bytes as one value: the compiler keeps it in a vector register
// (SSE2 on x86-64, NEON on ARM), where each test below is one or two
// instructions for all sixteen bytes. A long text is scanned several times
// faster than eight bytes at a time.
using Block = unsigned char __attribute__((vector_size(16)));

inline bool block_needs_escape(const char* p) {
  Block b;
  std::memcpy(&b, p, sizeof b);
  auto hits = (b < 0x20) | (b == '"') | (b == '\\');
  std::uint64_t half[2];
  std::memcpy(half, &hits, sizeof half);
  return (half[0] | half[1]) != 0;
}

// Appends valid UTF-8 `text` with escapes, copying unescaped runs whole.
void append_valid(std::string& out, const char* p, std::size_t n) {
  std::size_t run = 0;
  auto look_at = [&](std::size_t i) {
    auto c = static_cast<unsigned char>(p[i]);
    if (c < 0x20 || c == '"' || c == '\\') {
      out.append(p + run, i - run);
      append_escape(out, c);
      run = i + 1;
    }
  };
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16)
    if (block_needs_escape(p + i))
      for (std::size_t k = i; k < i + 16; ++k) look_at(k);
  for (; i < n; ++i) look_at(i);
  out.append(p + run, n - run);
}

// Length of the well-formed UTF-8 sequence at p[0..n), or 0.
std::size_t sequence_length(const unsigned char* p, std::size_t n) {
  const Utf8Step step = decode_utf8(std::string_view(reinterpret_cast<const char*>(p), n), 0);
  return step.valid ? step.length : 0;
}

// The characters of `text` inside a literal, without the quotes.
void append_contents(std::string& out, std::string_view text) {
  if (simdjson::validate_utf8(text.data(), text.size())) {
    append_valid(out, text.data(), text.size());
    return;
  }
  // Rare: text from outside that is not UTF-8. Each ill-formed byte becomes
  // U+FFFD so the output stays a valid JSON text.
  auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t i = 0, run = 0;
  while (i < text.size()) {
    std::size_t len = sequence_length(p + i, text.size() - i);
    if (len == 0) {
      append_valid(out, text.data() + run, i - run);
      out += "\xEF\xBF\xBD";
      ++i;
      run = i;
    } else {
      i += len;
    }
  }
  append_valid(out, text.data() + run, text.size() - run);
}

}  // namespace

void append_string(std::string& out, std::string_view text) {
  out.reserve(out.size() + text.size() + 2);
  out += '"';
  append_contents(out, text);
  out += '"';
}

std::string quote_joined(std::initializer_list<std::string_view> parts) {
  std::size_t size = 2;
  for (auto part : parts) size += part.size();
  std::string out;
  out.reserve(size);
  out += '"';
  for (auto part : parts) append_contents(out, part);
  out += '"';
  return out;
}

std::string quote(std::string_view text) {
  std::string out;
  append_string(out, text);
  return out;
}

}  // namespace vorlix::json
