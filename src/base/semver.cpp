/*
 * Parses a semantic version into its fields and writes it back as text. parse_semver cuts optional
 * parts off the end first, build metadata and then pre-release, and splits what is left at its
 * dots into three numbers. The helpers receive the whole text besides their own part, so that an
 * error can quote the full version. The first fault found ends the parse.
 */
#include "base/semver.hpp"

#include <charconv>

namespace vorlix {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ident_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

Result<std::uint64_t> parse_number(std::string_view part, std::string_view what,
                                   std::string_view text) {
  auto bad = [&](std::string_view why) {
    return fail("invalid version \"" + std::string(text) + "\": " + std::string(what) + " " +
                std::string(why));
  };
  if (part.empty()) return bad("is empty");
  for (char c : part) {
    if (!is_digit(c)) return bad("is not a number");
  }
  // A lone "0" is valid, but "01" is refused, so each number has a single spelling.
  if (part.size() > 1 && part[0] == '0') return bad("has a leading zero");
  std::uint64_t value = 0;
  auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  // The digits were checked above, so what can still fail is the range: 18446744073709551615 is
  // accepted and one more is refused.
  if (ec != std::errc{} || ptr != part.data() + part.size()) return bad("is too large");
  return value;
}

// Dot-separated identifiers; numeric ones of the pre-release part may not
// have leading zeros (build metadata may).
Result<void> check_identifiers(std::string_view part, bool numeric_rule, std::string_view what,
                               std::string_view text) {
  auto bad = [&](std::string_view why) {
    return fail("invalid version \"" + std::string(text) + "\": " + std::string(what) + " " +
                std::string(why));
  };
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = part.find('.', start);
    const std::string_view id =
        part.substr(start, dot == std::string_view::npos ? part.npos : dot - start);
    // Catches an empty part as well as a leading, trailing or doubled dot. After a trailing dot
    // `start` equals the size of the part, which substr accepts and answers with an empty view.
    if (id.empty()) return bad("has an empty identifier");
    bool all_digits = true;
    for (char c : id) {
      if (!is_ident_char(c)) return bad("has a character outside [0-9A-Za-z-]");
      all_digits = all_digits && is_digit(c);
    }
    // Applies to identifiers made of digits alone: "01" fails, while "0" and "01a" pass.
    if (numeric_rule && all_digits && id.size() > 1 && id[0] == '0') {
      return bad("has a numeric identifier with a leading zero");
    }
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return {};
}

}  // namespace

Result<SemVer> parse_semver(std::string_view text) {
  SemVer v;
  std::string_view rest = text;
  // Build metadata goes first because it may contain hyphens: in "1.2.3+a-b" a search for "-"
  // before this cut would find a pre-release that is not there.
  if (const auto plus = rest.find('+'); plus != std::string_view::npos) {
    const std::string_view build = rest.substr(plus + 1);
    VORLIX_TRY(check_identifiers(build, false, "build metadata", text));
    v.build = std::string(build);
    rest = rest.substr(0, plus);
  }
  // Splits at the first hyphen; later ones belong to the identifiers, so "1.0.0-a-b" has the
  // pre-release "a-b".
  if (const auto dash = rest.find('-'); dash != std::string_view::npos) {
    const std::string_view pre = rest.substr(dash + 1);
    VORLIX_TRY(check_identifiers(pre, true, "pre-release", text));
    v.pre_release = std::string(pre);
    rest = rest.substr(0, dash);
  }
  const auto dot1 = rest.find('.');
  const auto dot2 = dot1 == std::string_view::npos ? dot1 : rest.find('.', dot1 + 1);
  if (dot2 == std::string_view::npos) {
    return fail("invalid version \"" + std::string(text) + "\": expected MAJOR.MINOR.PATCH");
  }
  const std::string_view parts[3] = {rest.substr(0, dot1), rest.substr(dot1 + 1, dot2 - dot1 - 1),
                                     rest.substr(dot2 + 1)};
  constexpr std::string_view kNames[3] = {"major version", "minor version", "patch version"};
  std::uint64_t* fields[3] = {&v.major, &v.minor, &v.patch};
  for (int i = 0; i < 3; ++i) {
    auto n = VORLIX_TRY(parse_number(parts[i], kNames[i], text));
    *fields[i] = n;
  }
  return v;
}

std::string to_string(const SemVer& v) {
  std::string s =
      std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
  // An empty string means the part is absent. The parser refuses an empty part after "-" or "+",
  // so a parsed version is written back exactly as it was read.
  if (!v.pre_release.empty()) s += "-" + v.pre_release;
  if (!v.build.empty()) s += "+" + v.build;
  return s;
}

}  // namespace vorlix
