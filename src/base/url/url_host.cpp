// Follows the WHATWG URL Standard: https://url.spec.whatwg.org/
#include "base/url/url_host.hpp"

#include <vector>

#include "base/percent_encoding.hpp"
#include "base/url/url.hpp"

namespace vorlix::url_detail {
namespace {

// Turns the host text of a URL into its serialised form, with parse_host as the entry point.
// Bracketed text goes through the IPv6 parser, hosts of non-special schemes are checked and
// percent-encoded, and other text is percent-decoded, converted to an ASCII domain and, if its
// last label is numeric, read as IPv4. Addresses are parsed to integers and written back, so
// different spellings of one address end as the same text. The functions keep no state between
// calls. The forbidden-character test for domains and describe_byte also serve domain_to_ascii.
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Gives -1 for a character that is not a hex digit. Callers with a smaller radix compare the
// result against it, so '8' is refused in octal.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The result has at least one element, which lets callers use back() unchecked: "" gives {""} and
// "a." gives {"a", ""}. The parts are views into s and must not outlive it.
std::vector<std::string_view> split_on_dots(std::string_view s) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = s.find('.', start);
    if (dot == std::string_view::npos) {
      parts.push_back(s.substr(start));
      return parts;
    }
    parts.push_back(s.substr(start, dot - start));
    start = dot + 1;
  }
}

// The IPv4 number parser. Values are capped just above 2^32: anything that
// large fails later anyway, and the cap keeps long digit runs from overflowing.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
  // An empty part, as in the middle of "1..2", is not a number.
  if (input.empty()) return std::nullopt;
  int radix = 10;
  // The prefix picks the radix: "0x1F" is 31, "010" is 8, and a lone "0" stays decimal. "0x" with
  // no digits after it is valid and yields 0, because the loop below does not run.
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    input.remove_prefix(1);
    radix = 8;
  }
  // From the cap, one more step reaches at most 2^33 * 16 + 15, far inside 64 bits. The largest
  // limit in parse_ipv4 is 2^32, so a capped value is still refused there.
  constexpr std::uint64_t kCap = std::uint64_t{1} << 33;
  std::uint64_t value = 0;
  for (char c : input) {
    const int d = hex_digit(c);
    if (d < 0 || d >= radix) return std::nullopt;
    value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(d);
    if (value > kCap) value = kCap;
  }
  return value;
}

// No decoding, lower-casing or IDNA takes place here, and empty input gives an empty host. "%" is
// not in the forbidden set, so existing escapes pass the check.
Result<std::string> parse_opaque_host(std::string_view input) {
  for (char c : input) {
    if (is_forbidden_host_code_point(static_cast<unsigned char>(c))) {
      return fail("the host contains the forbidden character " +
                  describe_byte(static_cast<unsigned char>(c)));
    }
  }
  return percent_encode(input, EncodeSet::c0_control);
}

}  // namespace

std::string describe_byte(unsigned char c) {
  if (c > 0x20 && c < 0x7F) return std::string("'") + static_cast<char>(c) + "'";
  static constexpr char kHex[] = "0123456789ABCDEF";
  return std::string("U+00") + kHex[c >> 4] + kHex[c & 0xF];
}

// "%" is left out because opaque hosts may carry percent escapes; the domain variant below adds
// it.
bool is_forbidden_host_code_point(unsigned char c) {
  switch (c) {
    case 0x00:
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
      return true;
    default:
      return false;
  }
}

// Applied to domains after percent-decoding, where a "%" that is still present is a literal
// character and not the start of an escape.
bool is_forbidden_domain_code_point(unsigned char c) {
  return is_forbidden_host_code_point(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

bool ends_in_a_number(std::string_view domain) {
  std::vector<std::string_view> parts = split_on_dots(domain);
  // One trailing dot is ignored, so "1.2.3.4." still counts as numeric. A wholly empty domain does
  // not.
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  const std::string_view last = parts.back();
  // Needed besides the number parser: "09" is invalid octal and would be refused there, yet it
  // must make the host a failed IPv4 address and not a domain name.
  if (!last.empty()) {
    bool all_digits = true;
    for (char c : last) all_digits = all_digits && is_ascii_digit(c);
    if (all_digits) return true;
  }
  return parse_ipv4_number(last).has_value();
}

// Accepts one to four numbers, the last of which fills all the bytes that remain: "127.1" is (127
// << 24) + 1, that is 127.0.0.1.
std::optional<std::uint32_t> parse_ipv4(std::string_view input) {
  std::vector<std::string_view> parts = split_on_dots(input);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return std::nullopt;
  std::vector<std::uint64_t> numbers;
  for (std::string_view part : parts) {
    const auto n = parse_ipv4_number(part);
    if (!n) return std::nullopt;
    numbers.push_back(*n);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return std::nullopt;
  }
  // The last number has 5 - n bytes to fill: one number may go up to 2^32 - 1, two leave 24 bits,
  // four leave 8. The arithmetic is 64-bit because 2^32 itself does not fit in 32.
  const std::uint64_t limit = std::uint64_t{1} << (8 * (5 - numbers.size()));
  if (numbers.back() >= limit) return std::nullopt;
  std::uint64_t ipv4 = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) ipv4 += numbers[i] << (8 * (3 - i));
  return static_cast<std::uint32_t>(ipv4);
}

std::optional<std::array<std::uint16_t, 8>> parse_ipv6(std::string_view input) {
  // Starts zeroed, so the pieces that "::" skips need no writing. piece_index is the next slot to
  // fill, and compress is the slot after the "::", or -1 when there has been none.
  std::array<std::uint16_t, 8> address{};
  int piece_index = 0;
  int compress = -1;
  std::size_t p = 0;
  const std::size_t n = input.size();
  // The cast keeps bytes from 0x80 up positive, so that none can be mistaken for the -1 that marks
  // the end.
  auto at = [&](std::size_t i) -> int { return i < n ? static_cast<unsigned char>(input[i]) : -1; };
  if (at(p) == ':') {
    if (at(p + 1) != ':') return std::nullopt;
    p += 2;
    ++piece_index;
    compress = piece_index;
  }
  while (at(p) != -1) {
    if (piece_index == 8) return std::nullopt;
    if (at(p) == ':') {
      // The colon after a piece is consumed with that piece, so one met here is the second of a
      // "::". Only one "::" is allowed, since two would leave the lengths ambiguous.
      if (compress != -1) return std::nullopt;
      ++p;
      ++piece_index;
      compress = piece_index;
      continue;
    }
    unsigned value = 0;
    int length = 0;
    while (length < 4 && at(p) != -1 && hex_digit(static_cast<char>(at(p))) >= 0) {
      value = value * 16 + static_cast<unsigned>(hex_digit(static_cast<char>(at(p))));
      ++p;
      ++length;
    }
    if (at(p) == '.') {
      if (length == 0) return std::nullopt;
      // The digits just read as hex are really the first decimal number of an IPv4 tail, so step
      // back and read them again.
      p -= static_cast<std::size_t>(length);
      // The tail fills two pieces, so it can start at piece 6 at the latest.
      if (piece_index > 6) return std::nullopt;
      int numbers_seen = 0;
      while (at(p) != -1) {
        int ipv4_piece = -1;
        if (numbers_seen > 0) {
          if (at(p) == '.' && numbers_seen < 4) {
            ++p;
          } else {
            return std::nullopt;
          }
        }
        if (at(p) == -1 || !is_ascii_digit(static_cast<char>(at(p)))) return std::nullopt;
        while (at(p) != -1 && is_ascii_digit(static_cast<char>(at(p)))) {
          const int number = at(p) - '0';
          if (ipv4_piece == -1) {
            ipv4_piece = number;
          } else if (ipv4_piece == 0) {
            // A digit after a leading zero, as in "01", is refused.
            return std::nullopt;
          } else {
            ipv4_piece = ipv4_piece * 10 + number;
          }
          if (ipv4_piece > 255) return std::nullopt;
          ++p;
        }
        // Two numbers share a piece: for "192.168", 0xC0 is stored first, then 0xC0 * 0x100 + 0xA8
        // = 0xC0A8.
        address[piece_index] =
            static_cast<std::uint16_t>(address[piece_index] * 0x100 + ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece_index;
      }
      if (numbers_seen != 4) return std::nullopt;
      break;
    }
    if (at(p) == ':') {
      ++p;
      // A single trailing colon, as in "1:", is refused; in "1::" another colon follows, which the
      // next round handles.
      if (at(p) == -1) return std::nullopt;
    } else if (at(p) != -1) {
      return std::nullopt;
    }
    address[piece_index] = static_cast<std::uint16_t>(value);
    ++piece_index;
  }
  // Moves the pieces read after "::" to the end. "1::2" leaves {1, 0, 2} with compress 2 and
  // piece_index 3, so one swap exchanges slots 2 and 7.
  if (compress != -1) {
    int swaps = piece_index - compress;
    piece_index = 7;
    while (piece_index != 0 && swaps > 0) {
      std::swap(address[piece_index], address[compress + swaps - 1]);
      --piece_index;
      --swaps;
    }
  } else if (piece_index != 8) {
    return std::nullopt;
  }
  return address;
}

std::string serialize_ipv4(std::uint32_t address) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address >> shift) & 0xFF);
    if (shift != 0) out += '.';
  }
  return out;
}

std::string serialize_ipv6(const std::array<std::uint16_t, 8>& address) {
  // The first longest run of two or more zero pieces is compressed to "::".
  int compress = -1;
  // Starting at 1 with a strict comparison leaves a lone zero piece uncompressed and keeps the
  // first of two equally long runs.
  int best = 1;
  for (int i = 0; i < 8;) {
    if (address[i] != 0) {
      ++i;
      continue;
    }
    int j = i;
    while (j < 8 && address[j] == 0) ++j;
    if (j - i > best) {
      best = j - i;
      compress = i;
    }
    i = j;
  }
  std::string out = "[";
  static constexpr char kHex[] = "0123456789abcdef";
  bool ignore0 = false;
  for (int i = 0; i < 8; ++i) {
    if (ignore0 && address[i] == 0) continue;
    ignore0 = false;
    if (compress == i) {
      // After the first slot, the previous piece has already written one colon, so one more
      // completes the "::": {1, 0, 0, 0, 0, 0, 0, 2} gives "[1::2]".
      out += i == 0 ? "::" : ":";
      ignore0 = true;
      continue;
    }
    const unsigned v = address[i];
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const unsigned d = (v >> shift) & 0xF;
      // Drops leading zeros but writes the last digit regardless, so 0x00A0 becomes "a0" and 0
      // becomes "0".
      if (d != 0 || started || shift == 0) {
        out += kHex[d];
        started = true;
      }
    }
    if (i != 7) out += ':';
  }
  out += ']';
  return out;
}

Result<std::string> parse_host(std::string_view input, bool is_opaque) {
  if (!input.empty() && input.front() == '[') {
    if (input.back() != ']' || input.size() < 2) {
      return fail("the IPv6 address is missing its closing ']'");
    }
    const auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return fail("invalid IPv6 address");
    return serialize_ipv6(*address);
  }
  if (is_opaque) return parse_opaque_host(input);
  // Decoding comes before the domain conversion so that its forbidden-character check also sees
  // escaped delimiters: "a%2Fb" becomes "a/b" and is refused.
  const std::string domain = percent_decode_utf8(input);
  auto ascii = domain_to_ascii(domain, false);
  if (!ascii) return ascii;
  // Tested on the converted text, so digits that IDNA maps to ASCII, such as full-width ones, also
  // lead to an IPv4 address.
  if (ends_in_a_number(*ascii)) {
    const auto address = parse_ipv4(*ascii);
    if (!address) return fail("invalid IPv4 address");
    return serialize_ipv4(*address);
  }
  return ascii;
}

}  // namespace vorlix::url_detail
