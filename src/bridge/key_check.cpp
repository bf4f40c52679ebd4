#include "bridge/key_check.hpp"

#include <algorithm>
#include <cstdio>

namespace vorlix::bridge {

bool keys_match(std::string_view presented, std::string_view expected) {
  // The empty asm makes `diff` opaque to the optimiser after every byte, so
  // it cannot end the loop at the first difference; unlike a volatile
  // variable it costs no load and store per byte.
  unsigned char diff = presented.size() == expected.size() ? 0 : 1;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    unsigned char p = i < presented.size() ? static_cast<unsigned char>(presented[i]) : 0;
    diff = static_cast<unsigned char>(diff | (p ^ static_cast<unsigned char>(expected[i])));
    asm volatile("" : "+r"(diff));
  }
  return diff == 0;
}

std::string bad_key_line(std::string_view presented, std::string_view expected) {
  static constexpr std::string_view kPrefix =
      "vorlix: dropped a bridge request with a bad invocation key: ";
  std::string line(kPrefix);
  // An empty expected key is contained in everything; it never happens (the
  // key is drawn at start-up), but showing nothing is the safe reading.
  if (expected.empty() || presented.find(expected) != std::string_view::npos) {
    line += "(not shown: it contains the invocation key; " + std::to_string(presented.size()) +
            " bytes)\n";
    return line;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  line += '"';
  const std::string_view shown = presented.substr(0, kShownKeyBytes);
  for (char ch : shown) {
    auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      line += '\\';
      line += ch;
    } else if (c < 0x20 || c >= 0x7f) {
      line += "\\x";
      line += kHex[c >> 4];
      line += kHex[c & 15];
    } else {
      line += ch;
    }
  }
  line += '"';
  if (shown.size() < presented.size())
    line += " (first " + std::to_string(shown.size()) + " of " + std::to_string(presented.size()) +
            " bytes)";
  line += '\n';
  return line;
}

std::string BadKeyLog::admit(std::string_view presented, std::string_view expected,
                             Clock::time_point now) {
  std::lock_guard lock(mutex_);
  if (started_) {
    const double refill = std::chrono::duration<double>(now - last_).count();
    tokens_ = std::min<double>(kBurst, tokens_ + std::max(0.0, refill));
  }
  started_ = true;
  last_ = now;
  if (tokens_ < 1) {
    ++withheld_;
    return {};
  }
  tokens_ -= 1;
  std::string out;
  if (withheld_ > 0) {
    out = "vorlix: " + std::to_string(withheld_) +
          " more requests with a bad invocation key were dropped without a line\n";
    withheld_ = 0;
  }
  out += bad_key_line(presented, expected);
  return out;
}

bool check_key(std::string_view presented, std::string_view expected, BadKeyLog& log) {
  if (keys_match(presented, expected)) return true;
  std::string text = log.admit(presented, expected, BadKeyLog::Clock::now());
  if (!text.empty()) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
  }
  return false;
}

}  // namespace vorlix::bridge
