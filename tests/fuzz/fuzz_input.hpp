#pragma once
// Splits a fuzz input into fields. Seeds stay readable text files: one field
// per line, and the last field takes the rest of the input, line breaks and
// all, so the fuzzer can still put any byte into it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace vorlix::fuzz {

class Fields {
 public:
  Fields(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}

  // The next line, without its "\n"; the rest when no line break is left.
  std::string_view line() {
    const auto nl = rest_.find('\n');
    std::string_view out = rest_.substr(0, nl);
    rest_ = nl == std::string_view::npos ? std::string_view{} : rest_.substr(nl + 1);
    return out;
  }
  std::string_view rest() {
    std::string_view out = rest_;
    rest_ = {};
    return out;
  }
  bool empty() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

// An oracle failure: report it and abort, so libFuzzer keeps the input.
[[noreturn]] inline void oracle_failed(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "oracle failed: %s\n  %.*s\n", what, static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

#define VORLIX_FUZZ_CHECK(cond, detail)                          \
  do {                                                           \
    if (!(cond)) ::vorlix::fuzz::oracle_failed(#cond, (detail)); \
  } while (0)

}  // namespace vorlix::fuzz
