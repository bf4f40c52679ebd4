/*
 * Matches text through fnmatch, and checks authored patterns with a separate scan of their bracket
 * sets. The scan stops at the first fault and reports it with the quoted pattern. Neither function
 * calls the other, so the scan has to be kept in step with the flags given to fnmatch.
 */
#include "base/glob.hpp"

#include <fnmatch.h>

#include <array>
#include <string>

namespace vorlix {

bool glob_match(std::string_view pattern, std::string_view text) {
  if (pattern.find('\0') != std::string_view::npos || text.find('\0') != std::string_view::npos) {
    return false;
  }
  // fnmatch needs NUL-terminated strings, which a string_view does not guarantee.
  const std::string p(pattern);
  const std::string t(text);
  return ::fnmatch(p.c_str(), t.c_str(), FNM_NOESCAPE) == 0;
}

namespace {

constexpr std::array<std::string_view, 12> kClasses = {"alnum", "alpha", "blank", "cntrl",
                                                       "digit", "graph", "lower", "print",
                                                       "punct", "space", "upper", "xdigit"};

std::string quoted(std::string_view pattern) { return "\"" + std::string(pattern) + "\""; }

}  // namespace

Result<void> validate_glob(std::string_view pattern) {
  if (pattern.find('\0') != std::string_view::npos) {
    return fail("invalid glob pattern " + quoted(pattern) + ": it contains a NUL character");
  }
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '[') continue;
    const std::size_t open = i;
    std::size_t j = i + 1;
    // In "[!]a]" j moves past "!" and the member "]", and the set closes at offset 4.
    if (j < pattern.size() && (pattern[j] == '!' || pattern[j] == '^')) ++j;
    // A "]" right after the opening (or its negation) is a member, not the end.
    if (j < pattern.size() && pattern[j] == ']') ++j;
    bool closed = false;
    while (j < pattern.size()) {
      const char c = pattern[j];
      if (c == ']') {
        closed = true;
        break;
      }
      if (c == '[' && j + 1 < pattern.size() &&
          (pattern[j + 1] == ':' || pattern[j + 1] == '=' || pattern[j + 1] == '.')) {
        const char kind = pattern[j + 1];
        const char terminator[] = {kind, ']', '\0'};
        // Searching from j + 2 keeps the opening ":" from counting as its own end: "[[:]" is
        // unterminated.
        const std::size_t end = pattern.find(terminator, j + 2);
        if (end == std::string_view::npos) {
          return fail("invalid glob pattern " + quoted(pattern) + ": unterminated \"[" +
                      std::string(1, kind) + "\" at offset " + std::to_string(j));
        }
        if (kind == ':') {
          const std::string_view name = pattern.substr(j + 2, end - (j + 2));
          bool known = false;
          for (auto k : kClasses) known = known || k == name;
          if (!known) {
            return fail("invalid glob pattern " + quoted(pattern) + ": unknown character class \"" +
                        std::string(name) + "\"");
          }
        }
        // Skips both terminator characters, so "[[:alpha:]" still lacks the "]" that closes the
        // set.
        j = end + 2;
        continue;
      }
      ++j;
    }
    if (!closed) {
      return fail("invalid glob pattern " + quoted(pattern) + ": \"[\" at offset " +
                  std::to_string(open) + " is never closed by \"]\"");
    }
    // Scanning resumes after the set, whose inner "[" needs no partner: "[[]" is valid.
    i = j;
  }
  return {};
}

}  // namespace vorlix
