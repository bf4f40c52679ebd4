#include "bridge/key_check.hpp"

#include <cstdio>

namespace vorlix::bridge {

bool keys_match(std::string_view presented, std::string_view expected) {
  // volatile keeps the compiler from ending the loop at the first difference.
  volatile unsigned char diff = presented.size() == expected.size() ? 0 : 1;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    unsigned char p = i < presented.size() ? static_cast<unsigned char>(presented[i]) : 0;
    diff = diff | (p ^ static_cast<unsigned char>(expected[i]));
  }
  return diff == 0;
}

std::string bad_key_line(std::string_view presented) {
  std::string line = "vorlix: dropped a bridge request with a bad invocation key: \"";
  static constexpr char hex[] = "0123456789abcdef";
  for (char ch : presented) {
    auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      line += '\\';
      line += ch;
    } else if (c < 0x20 || c >= 0x7f) {
      line += "\\x";
      line += hex[c >> 4];
      line += hex[c & 15];
    } else {
      line += ch;
    }
  }
  line += "\"\n";
  return line;
}

bool check_key(std::string_view presented, std::string_view expected) {
  if (keys_match(presented, expected)) return true;
  std::string line = bad_key_line(presented);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  return false;
}

}  // namespace vorlix::bridge
