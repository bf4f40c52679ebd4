/*
 * Converts between raw bytes and Z85 text, treating each 4-byte block as one big-endian 32-bit
 * number written as five base-85 digits, most significant first. Both directions share one
 * alphabet, which the decoder reads through a reverse table built at compile time. Nothing is
 * padded, so an uneven length is an error, while empty input gives empty output.
 */
#include "base/z85.hpp"

#include <array>

namespace vorlix {

namespace {

constexpr std::string_view kAlphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
static_assert(kAlphabet.size() == 85);

constexpr std::array<int, 256> make_decoder() {
  std::array<int, 256> table{};
  // Zero is a real digit value, so -1 marks the bytes outside the alphabet.
  for (auto& v : table) v = -1;
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
  }
  return table;
}
constexpr std::array<int, 256> kDecoder = make_decoder();

}  // namespace

Result<std::string> z85_encode(std::span<const std::uint8_t> bytes) {
  if (bytes.size() % 4 != 0) {
    return fail("Z85 input length " + std::to_string(bytes.size()) + " is not a multiple of 4");
  }
  std::string out;
  out.reserve(bytes.size() / 4 * 5);
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    std::uint32_t value = (std::uint32_t{bytes[i]} << 24) | (std::uint32_t{bytes[i + 1]} << 16) |
                          (std::uint32_t{bytes[i + 2]} << 8) | std::uint32_t{bytes[i + 3]};
    char group[5];
    // Remainders come out lowest digit first, so the group fills from the back: 86 becomes
    // "00011".
    for (int k = 4; k >= 0; --k) {
      group[k] = kAlphabet[value % 85];
      value /= 85;
    }
    out.append(group, 5);
  }
  return out;
}

Result<std::vector<std::uint8_t>> z85_decode(std::string_view text) {
  if (text.size() % 5 != 0) {
    return fail("Z85 text length " + std::to_string(text.size()) + " is not a multiple of 5");
  }
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 5 * 4);
  for (std::size_t i = 0; i < text.size(); i += 5) {
    // 64 bits, because five digits can reach 4437053124, which would wrap in 32 bits and pass the
    // range check.
    std::uint64_t value = 0;
    for (std::size_t k = 0; k < 5; ++k) {
      // The cast keeps bytes above 0x7F from becoming negative indexes where char is signed.
      const int digit = kDecoder[static_cast<unsigned char>(text[i + k])];
      if (digit < 0) {
        return fail("invalid Z85 character at offset " + std::to_string(i + k));
      }
      value = value * 85 + static_cast<std::uint64_t>(digit);
    }
    // Five digits reach 85^5 - 1 > 2^32 - 1; such a group encodes no 4 bytes.
    if (value > 0xFFFFFFFFu) {
      return fail("Z85 group at offset " + std::to_string(i) + " is out of range");
    }
    out.push_back(static_cast<std::uint8_t>(value >> 24));
    out.push_back(static_cast<std::uint8_t>(value >> 16));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
  }
  return out;
}

}  // namespace vorlix
