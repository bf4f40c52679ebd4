/*
 * Turns accelerator text such as "CmdOrCtrl+Shift+N" into a modifier mask and a GTK key name. The
 * text is cut at each "+" from left to right: every part before the last must be a modifier, and
 * the last must be the key. Helpers map the two kinds of part and report an unknown one as 0 or an
 * empty string, which the parser turns into an error quoting the whole text.
 */
#include "shell/services/menu/menu_service_accelerator.hpp"

#include <array>
#include <cctype>
#include <charconv>
#include <string>
#include <utility>

namespace vorlix::shell {
namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a non-ASCII char can have.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Expects lower-case input, so the caller lowers the part first. Returns 0 for an unknown name,
// which works because 0 is no usable modifier bit.
unsigned modifier_bit(std::string_view name) {
  // Linux has one main modifier: the Command spellings map to Control, as the
  // default menu's key equivalents do.
  static constexpr std::array<std::pair<std::string_view, unsigned>, 9> kModifiers = {{
      {"ctrl", accel::kControl},
      {"control", accel::kControl},
      {"cmd", accel::kControl},
      {"command", accel::kControl},
      {"cmdorctrl", accel::kControl},
      {"commandorcontrol", accel::kControl},
      {"shift", accel::kShift},
      {"alt", accel::kAlt},
      {"option", accel::kAlt},
  }};
  for (const auto& [text, bit] : kModifiers)
    if (text == name) return bit;
  return 0;
}

// The key's name as GTK's accelerator parser knows it, or empty.
std::string key_name(std::string_view key) {
  // Single characters are settled here, so the code below can rely on names of at least two
  // characters, as name[1] needs.
  if (key.size() == 1) {
    const unsigned char c = static_cast<unsigned char>(key[0]);
    if (std::isalnum(c)) return std::string(1, static_cast<char>(std::tolower(c)));
    static constexpr std::array<std::pair<char, std::string_view>, 6> kPunctuation = {{
        {'-', "minus"},
        {'=', "equal"},
        {',', "comma"},
        {'.', "period"},
        {'/', "slash"},
        {';', "semicolon"},
    }};
    for (const auto& [ch, name] : kPunctuation)
      if (ch == key[0]) return std::string(name);
    return {};
  }
  const std::string name = lower(key);
  // Accepts "f" plus one or two digits: "f12" gives 12 and then "F12". "f25" is out of range,
  // "f05" has a leading zero and "fn" has no number; these fall through to the table and end as
  // unknown.
  if (name.size() <= 3 && name[0] == 'f') {
    unsigned n = 0;
    auto [end, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), n);
    if (ec == std::errc() && end == name.data() + name.size() && n >= 1 && n <= 24 &&
        name[1] != '0')
      return "F" + std::to_string(n);
  }
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 24> kNamed = {{
      {"enter", "Return"},        {"return", "Return"}, {"tab", "Tab"},     {"space", "space"},
      {"backspace", "BackSpace"}, {"delete", "Delete"}, {"del", "Delete"},  {"escape", "Escape"},
      {"esc", "Escape"},          {"up", "Up"},         {"down", "Down"},   {"left", "Left"},
      {"right", "Right"},         {"home", "Home"},     {"end", "End"},     {"pageup", "Page_Up"},
      {"pagedown", "Page_Down"},  {"insert", "Insert"}, {"plus", "plus"},   {"minus", "minus"},
      {"comma", "comma"},         {"period", "period"}, {"slash", "slash"}, {"equal", "equal"},
  }};
  for (const auto& [text, gtk] : kNamed)
    if (text == name) return std::string(gtk);
  if (name == "semicolon") return "semicolon";
  return {};
}

}  // namespace

// A key alone, such as "F5", is valid, but modifiers alone are not: the last part of "Ctrl+Shift"
// is looked up as a key and refused.
Result<menu::LinuxKey> parse_accelerator(std::string_view text) {
  auto refuse = [&](std::string why) {
    return fail("invalid accelerator `" + std::string(text) + "`: " + why);
  };
  menu::LinuxKey result;
  std::string_view rest = text;
  for (;;) {
    const auto plus = rest.find('+');
    const std::string_view token = rest.substr(0, plus);
    // Catches empty text, a leading or trailing "+" and a doubled one. The plus key itself must
    // therefore be spelled "Plus", since "Ctrl++" has an empty second part.
    if (token.empty()) return refuse("empty part");
    if (plus == std::string_view::npos) {
      result.key = key_name(token);
      if (result.key.empty()) return refuse("unknown key `" + std::string(token) + "`");
      return result;
    }
    const unsigned bit = modifier_bit(lower(token));
    if (bit == 0) return refuse("unknown modifier `" + std::string(token) + "`");
    // Compares bits, not spellings, so "Cmd+Ctrl+N" is refused too: both names map to Control.
    if (result.modifiers & bit) return refuse("modifier `" + std::string(token) + "` repeated");
    result.modifiers |= bit;
    rest = rest.substr(plus + 1);
  }
}

}  // namespace vorlix::shell
