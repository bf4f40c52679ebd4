// Follows the URL Pattern Standard: https://urlpattern.spec.whatwg.org/
#include "base/url_pattern/url_pattern_regex.hpp"

#include <unicode/uregex.h>
#include <unicode/ustring.h>

#include <cstring>
#include <map>

namespace vorlix::url_pattern {
namespace {

// JavaScript's \s: WhiteSpace plus LineTerminator. ICU's \s differs (it has
// U+0085 and lacks U+FEFF), so the set is spelled out.
constexpr std::string_view kJsSpace =
    "\\t\\n\\x{B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}"
    "\\x{205F}\\x{3000}\\x{FEFF}";
// Bare members without brackets, so that users can wrap them as "[...]" or "[^...]"; kJsSpace has
// the same shape.
constexpr std::string_view kJsWord = "a-zA-Z0-9_";
// JavaScript's "." without the "s" flag; ICU's also stops at U+0085 and more.
constexpr std::string_view kJsDot = "[^\\n\\r\\x{2028}\\x{2029}]";

// The outermost class has depth 0 and the limit is tested with "greater than", so 33 brackets may
// be open at once and the 34th is refused.
constexpr int kMaxClassNesting = 32;

bool is_hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_syntax_char(char c) {
  return std::string_view("^$\\.*+?()[]{}|/").find(c) != std::string_view::npos;
}

Error syntax_error(std::string_view what) {
  return Error{"invalid regular expression in URL pattern: " + std::string(what)};
}

// Holds the JavaScript source and a cursor into it. The helpers that translate a construct leave
// `i` just past what they consumed, which is what lets run() carry on from there. group_names has
// to be filled before run() starts, or named groups and references would be refused as unknown.
struct Translator {
  std::string_view s;
  std::size_t i = 0;
  // JavaScript group names may hold "_", "$" and non-ASCII letters, ICU's only
  // ASCII letters and digits. The names never leave the expression, so each
  // becomes "g<n>".
  std::map<std::string, std::string> group_names;

  // The length test comes first, so callers may pass a position at or near the end of the source.
  bool is_hex4(std::size_t at) const {
    return at + 4 <= s.size() && is_hex(s[at]) && is_hex(s[at + 1]) && is_hex(s[at + 2]) &&
           is_hex(s[at + 3]);
  }
  // Digits are produced lowest first and inserted at the front, so 0x1F600 gives "1F600". The
  // do-while makes zero come out as "0" instead of an empty string.
  static std::string hex_of(unsigned long v) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    do {
      out.insert(out.begin(), kDigits[v & 0xF]);
      v >>= 4;
    } while (v != 0);
    return out;
  }

  // At '{' outside a class: with the "u"/"v" flag it must be a whole
  // quantifier {n}, {n,} or {n,m}.
  Result<std::string> braced_quantifier() {
    std::size_t k = i + 1;
    const std::size_t min_start = k;
    while (k < s.size() && is_digit(s[k])) ++k;
    // The minimum is mandatory, so "{,5}" is refused, while the digits after the comma may be
    // missing, as in "{3,}".
    if (k == min_start) return std::unexpected(syntax_error("lone \"{\""));
    if (k < s.size() && s[k] == ',') {
      ++k;
      while (k < s.size() && is_digit(s[k])) ++k;
    }
    if (k >= s.size() || s[k] != '}') return std::unexpected(syntax_error("lone \"{\""));
    std::string out(s.substr(i, k + 1 - i));
    i = k + 1;
    return out;
  }

  // A separate pass with its own index, because "\k<name>" may stand before the group it refers
  // to. A parenthesis inside a class or after a backslash opens no group, hence the depth counter
  // and the skipped character. "(?<year>a)(?<day>b)" maps year to g1 and day to g2.
  Result<void> collect_group_names() {
    int class_depth = 0;
    for (std::size_t k = 0; k < s.size(); ++k) {
      if (s[k] == '\\') {
        ++k;
      } else if (s[k] == '[') {
        ++class_depth;
      } else if (s[k] == ']' && class_depth > 0) {
        --class_depth;
      } else if (class_depth == 0 && s.substr(k).starts_with("(?<") && k + 3 < s.size() &&
                 s[k + 3] != '=' && s[k + 3] != '!') {
        // k + 3 is the first character of the name, so a '>' found right there means an empty
        // name.
        const std::size_t close = s.find('>', k + 3);
        if (close == std::string_view::npos || close == k + 3) {
          return std::unexpected(syntax_error("invalid group name"));
        }
        const std::string name(s.substr(k + 3, close - k - 3));
        if (name.find_first_of("()[]{}\\|/*+?.^$ ") != std::string::npos) {
          return std::unexpected(syntax_error("invalid group name"));
        }
        // The number counts named groups, not all capturing groups. A name already in the map
        // makes emplace insert nothing, and that is how a duplicate shows up.
        const std::string icu_name = "g" + std::to_string(group_names.size() + 1);
        if (!group_names.emplace(name, icu_name).second) {
          return std::unexpected(syntax_error("duplicate group name \"" + name + "\""));
        }
      }
    }
    return {};
  }

  // Escapes valid both inside and outside a class: the character escapes and
  // \u, \x, \c, \p. Returns false when `c` is none of them.
  std::optional<Result<std::string>> common_escape(char c) {
    // `i` is on `c`, the character after the backslash. There are three outcomes: nullopt leaves
    // `i` alone so that the caller can try other escapes, a contained error means a recognised but
    // malformed escape, and a contained string is the ICU text with `i` moved past the escape.
    switch (c) {
      case 'f':
      case 'n':
      case 'r':
      case 't':
        ++i;
        return std::string("\\") + c;
      case 'v':
        ++i;
        return std::string("\\x{B}");
      case '0':
        ++i;
        if (i < s.size() && is_digit(s[i])) return std::unexpected(syntax_error("octal escape"));
        return std::string("\\x{0}");
      case 'c':
        if (i + 1 < s.size() && is_alpha(s[i + 1])) {
          i += 2;
          return std::string("\\c") + s[i - 1];
        }
        return std::unexpected(syntax_error("invalid \\c escape"));
      case 'x':
        if (i + 2 < s.size() && is_hex(s[i + 1]) && is_hex(s[i + 2])) {
          // For "\x41" the cursor goes from the "x" to just past the "1", which puts the two
          // digits at i - 2.
          i += 3;
          return "\\x{" + std::string(s.substr(i - 2, 2)) + "}";
        }
        return std::unexpected(syntax_error("invalid \\x escape"));
      case 'u': {
        if (i + 1 < s.size() && s[i + 1] == '{') {
          const std::size_t close = s.find('}', i + 2);
          if (close == std::string_view::npos || close == i + 2) {
            return std::unexpected(syntax_error("invalid \\u escape"));
          }
          const std::string_view hex = s.substr(i + 2, close - i - 2);
          for (char h : hex) {
            if (!is_hex(h)) return std::unexpected(syntax_error("invalid \\u escape"));
          }
          // The length test runs first, so stoul sees at most six hex digits and cannot overflow.
          if (hex.size() > 6 || std::stoul(std::string(hex), nullptr, 16) > 0x10FFFF) {
            return std::unexpected(syntax_error("\\u escape out of range"));
          }
          i = close + 1;
          return "\\x{" + std::string(hex) + "}";
        }
        if (is_hex4(i + 1)) {
          // The cursor now stands where a second escape would begin, and the four digits just read
          // lie at i - 4.
          i += 5;
          const std::string unit(s.substr(i - 4, 4));
          // With the "u"/"v" flag an escaped surrogate pair is one code point.
          const unsigned long high = std::stoul(unit, nullptr, 16);
          if (high >= 0xD800 && high <= 0xDBFF && s.substr(i).starts_with("\\u") &&
              is_hex4(i + 2)) {
            const unsigned long low = std::stoul(std::string(s.substr(i + 2, 4)), nullptr, 16);
            if (low >= 0xDC00 && low <= 0xDFFF) {
              i += 6;
              const unsigned long cp = 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
              return "\\x{" + hex_of(cp) + "}";
            }
          }
          // Reached for an ordinary code unit and for a surrogate without its partner. An escape
          // that follows has not been consumed and is translated on its own.
          return "\\x{" + unit + "}";
        }
        return std::unexpected(syntax_error("invalid \\u escape"));
      }
      case 'p':
      case 'P': {
        if (i + 1 >= s.size() || s[i + 1] != '{') {
          return std::unexpected(syntax_error("invalid property escape"));
        }
        const std::size_t close = s.find('}', i + 2);
        if (close == std::string_view::npos) {
          return std::unexpected(syntax_error("invalid property escape"));
        }
        // The property expression is copied with its braces and its name is not examined here; ICU
        // judges it when the pattern is compiled.
        std::string out = "\\" + std::string(s.substr(i, close + 1 - i));
        i = close + 1;
        return out;
      }
      default:
        return std::nullopt;
    }
  }

  // Class escapes \d \w \s and their negations, as ICU sets.
  std::optional<std::string> class_escape(char c) {
    // Every result is a complete bracketed set, so it can stand alone outside a class or be nested
    // inside one. The cursor moves only when `c` matched.
    std::string set;
    switch (c) {
      case 'd':
        set = "[0-9]";
        break;
      case 'D':
        set = "[^0-9]";
        break;
      case 'w':
        set = "[" + std::string(kJsWord) + "]";
        break;
      case 'W':
        set = "[^" + std::string(kJsWord) + "]";
        break;
      case 's':
        set = "[" + std::string(kJsSpace) + "]";
        break;
      case 'S':
        set = "[^" + std::string(kJsSpace) + "]";
        break;
      default:
        return std::nullopt;
    }
    ++i;
    return set;
  }

  Result<std::string> escape_outside_class() {
    ++i;  // the backslash
    if (i >= s.size()) return std::unexpected(syntax_error("\\ at end of pattern"));
    const char c = s[i];
    if (auto set = class_escape(c)) return *set;
    if (auto r = common_escape(c)) return *r;
    if (c == 'b' || c == 'B') {
      // JavaScript's word boundary is about ASCII word characters; ICU's
      // \b is about Unicode ones.
      ++i;
      // "\b" holds where exactly one side is a word character, "\B" where both sides are or
      // neither is; the two alternatives spell out those cases. Lookarounds consume nothing and
      // capture nothing, so group numbers are unaffected.
      const std::string w = "[" + std::string(kJsWord) + "]";
      if (c == 'b') {
        return "(?:(?<=" + w + ")(?!" + w + ")|(?<!" + w + ")(?=" + w + "))";
      }
      return "(?:(?<=" + w + ")(?=" + w + ")|(?<!" + w + ")(?!" + w + "))";
    }
    if (c >= '1' && c <= '9') {
      // The reference can keep its number because the translation adds no capturing groups and a
      // renamed group still counts as one. "\0" does not get here, since common_escape has already
      // taken it.
      std::string out = "\\";
      while (i < s.size() && is_digit(s[i])) out += s[i++];
      return out;
    }
    if (c == 'k') {
      const std::size_t close = s.find('>', i);
      if (i + 1 >= s.size() || s[i + 1] != '<' || close == std::string_view::npos) {
        return std::unexpected(syntax_error("invalid named reference"));
      }
      // The lookup uses JavaScript's name and the output uses the "g<n>" one, so this reference
      // and the group's opening in run() agree.
      const auto name = group_names.find(std::string(s.substr(i + 2, close - i - 2)));
      if (name == group_names.end()) {
        return std::unexpected(syntax_error("reference to an unknown group name"));
      }
      i = close + 1;
      return "\\k<" + name->second + ">";
    }
    if (is_syntax_char(c)) {
      ++i;
      return std::string("\\") + c;
    }
    return std::unexpected(syntax_error(std::string("invalid escape \\") + c));
  }

  // One class operand or character, already in ICU syntax. `is_set` tells
  // whether it is a set on its own (ICU's && and -- want sets on both sides).
  struct ClassItem {
    std::string text;
    bool is_set = false;
    bool is_operator = false;
  };

  Result<ClassItem> class_escape_item() {
    ++i;  // the backslash
    if (i >= s.size()) return std::unexpected(syntax_error("\\ at end of pattern"));
    const char c = s[i];
    if (auto set = class_escape(c)) return ClassItem{*set, true, false};
    // Handled apart from the other common escapes because a property is a set and must be marked
    // as one. common_escape has an answer for both letters, so `r` can be dereferenced without a
    // test for nullopt.
    if (c == 'p' || c == 'P') {
      auto r = common_escape(c);
      if (!*r) return std::unexpected(r->error());
      return ClassItem{**r, true, false};
    }
    if (auto r = common_escape(c)) {
      if (!*r) return std::unexpected(r->error());
      return ClassItem{**r, false, false};
    }
    if (c == 'b') {
      // Inside a class "\b" means backspace, U+0008, not a word boundary.
      ++i;
      return ClassItem{"\\x{8}", false, false};
    }
    // Syntax characters, "-", and the punctuators the "v" flag reserves.
    if (is_syntax_char(c) || std::string_view("-&!#%,:;<=>@`~").find(c) != std::string_view::npos) {
      ++i;
      return ClassItem{std::string("\\") + c, false, false};
    }
    return std::unexpected(syntax_error(std::string("invalid escape \\") + c + " in a class"));
  }

  // At '['. Translates up to and including the matching ']'.
  Result<std::string> character_class(int depth) {
    // Nested classes recurse; a bound keeps a hostile pattern from
    // exhausting the stack.
    if (depth > kMaxClassNesting) return std::unexpected(syntax_error("classes nested too deeply"));
    const bool nested = depth > 0;
    ++i;  // '['
    bool negated = false;
    if (i < s.size() && s[i] == '^') {
      negated = true;
      ++i;
    }
    // Items are collected first and joined at the end, because an operator found late changes how
    // the characters before it have to be written.
    std::vector<ClassItem> items;
    bool has_operator = false;
    for (;;) {
      if (i >= s.size()) return std::unexpected(syntax_error("unterminated character class"));
      const char c = s[i];
      if (c == ']') {
        ++i;
        break;
      }
      if (c == '[') {
        auto inner = character_class(depth + 1);
        if (!inner) return inner;
        // The inner text already carries its own brackets, and the recursive call has consumed the
        // matching ']'.
        items.push_back(ClassItem{*inner, true, false});
        continue;
      }
      if (c == '\\') {
        auto item = VORLIX_TRY(class_escape_item());
        items.push_back(std::move(item));
        continue;
      }
      // Tested before the single hyphen below, which would otherwise take "--" as two separate
      // hyphens.
      if ((c == '&' || c == '-') && i + 1 < s.size() && s[i + 1] == c) {
        items.push_back(ClassItem{std::string(2, c), false, true});
        has_operator = true;
        i += 2;
        continue;
      }
      if (std::string_view("(){}/|").find(c) != std::string_view::npos) {
        return std::unexpected(
            syntax_error(std::string("unescaped \"") + c + "\" in a character class"));
      }
      if (c == '-') {
        // Left unescaped so that it still forms a range: "a-z" is stored as "a", "-" and "z" and
        // joined to "a-z" again.
        items.push_back(ClassItem{"-", false, false});
        ++i;
        continue;
      }
      // A literal code point; keep a multi-byte UTF-8 sequence whole.
      std::size_t len = 1;
      while (i + len < s.size() && (static_cast<unsigned char>(s[i + len]) & 0xC0) == 0x80) ++len;
      std::string text(s.substr(i, len));
      // Letters and digits are left out because a backslash would give them a new meaning, such as
      // "n" turning into a newline. Bytes from 0x80 up are copied as they are.
      if (len == 1 && !is_alpha(c) && !is_digit(c) && static_cast<unsigned char>(c) < 0x80) {
        text = "\\" + text;  // ICU gives meaning to more punctuation in sets
      }
      items.push_back(ClassItem{std::move(text), false, false});
      i += len;
    }
    // An empty class matches nothing and "[^]" matches any code point. A nested empty class must
    // remain a set to be usable as an operand, so it becomes the complement of everything; at the
    // top level a lookahead that cannot succeed does the same job.
    if (items.empty()) {
      if (negated) return std::string("[\\x{0}-\\x{10FFFF}]");
      return std::string(nested ? "[^\\x{0}-\\x{10FFFF}]" : "(?!)");
    }
    std::string out = negated ? "[^" : "[";
    // With an operator present, plain characters get brackets of their own: "[\w--a]" becomes
    // "[[a-zA-Z0-9_]--[a]]". Without one the items are simply joined.
    for (const ClassItem& item : items) {
      if (has_operator && !item.is_operator && !item.is_set) {
        out += "[" + item.text + "]";
      } else {
        out += item.text;
      }
    }
    out += "]";
    return out;
  }

  // Translates in one pass. Every branch either moves `i` forward or returns an error, and the
  // loop needs that to end. The order matters as well: the special group openers must be
  // recognised before the last branch copies a plain "(".
  Result<std::string> run() {
    std::string out;
    while (i < s.size()) {
      const char c = s[i];
      if (c == '\\') {
        auto e = escape_outside_class();
        if (!e) return e;
        out += *e;
      } else if (c == '[') {
        auto cls = character_class(0);
        if (!cls) return cls;
        out += *cls;
      } else if (c == '{') {
        auto q = braced_quantifier();
        if (!q) return q;
        // ICU would read "x{2}+" as possessive, the same case as "x*+" further down.
        if (i < s.size() && s[i] == '+') return std::unexpected(syntax_error("nothing to repeat"));
        out += *q;
      } else if (c == '}' || c == ']') {
        return std::unexpected(syntax_error(std::string("lone \"") + c + "\""));
      } else if (c == '.') {
        out += kJsDot;
        ++i;
      } else if (c == '$') {
        // ICU's "$" also matches before a final line terminator.
        out += "\\z";
        ++i;
      } else if (c == '(' && s.substr(i).starts_with("(?<") && i + 3 < s.size() &&
                 s[i + 3] != '=' && s[i + 3] != '!') {
        const std::size_t close = s.find('>', i + 3);
        const auto name = close == std::string_view::npos
                              ? group_names.end()
                              : group_names.find(std::string(s.substr(i + 3, close - i - 3)));
        if (name == group_names.end()) return std::unexpected(syntax_error("invalid group name"));
        // Only the opening is rewritten; the body and the closing parenthesis are handled by later
        // rounds of the loop.
        out += "(?<" + name->second + ">";
        i = close + 1;
      } else if (c == '(' && s.substr(i).starts_with("(?>")) {
        // ICU has atomic groups and JavaScript does not, so copying "(?>" would accept a pattern
        // that JavaScript refuses.
        return std::unexpected(syntax_error("invalid group"));
      } else if ((c == '*' || c == '+' || c == '?' || c == '}') && i + 1 < s.size() &&
                 s[i + 1] == '+') {
        // ICU reads "x*+" as possessive; JavaScript has nothing to repeat.
        return std::unexpected(syntax_error("nothing to repeat"));
      } else {
        // Whatever means the same in both syntaxes is copied, including "^", "|", ")" and
        // lookaround openers. A multi-byte character goes over one byte at a time and stays
        // intact.
        out += c;
        ++i;
      }
    }
    return out;
  }
};

Error icu_error(std::string_view what, UErrorCode status) {
  return Error{std::string(what) + " (" + u_errorName(status) + ")"};
}

// UTF-16 needs no more units than UTF-8 needs bytes, so a buffer of the input's size suffices and
// is then cut to the real length. Pure ASCII fills it exactly; ICU reports the lacking terminator
// as a warning, which U_SUCCESS accepts. Ill-formed input turns into U+FFFD, and a failed
// conversion gives an empty string.
std::u16string to_utf16(std::string_view utf8) {
  std::u16string out(utf8.size(), u'\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                       &length, utf8.data(), static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr,
                       &status);
  out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
  return out;
}

std::string from_utf16(const UChar* text, int32_t length) {
  // One UTF-16 unit takes at most three UTF-8 bytes; a surrogate pair takes four for its two
  // units, so the bound holds there too.
  std::string out(static_cast<std::size_t>(length) * 3, '\0');
  int32_t written = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &written, text, length, 0xFFFD,
                     nullptr, &status);
  out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(written) : 0);
  return out;
}

// Serves as the deleter of both the shared program in Regex and the private clone in exec().
struct RegexCloser {
  void operator()(URegularExpression* r) const { uregex_close(r); }
};

}  // namespace

// Writes the parts one after another between "^" and "$". Fixed text captures nothing; every other
// part adds one capturing group and one entry to each of the three vectors in GeneratedRegexp, so
// the same index in all three describes the same part.
GeneratedRegexp generate_regular_expression(const std::vector<Part>& parts,
                                            const Options& options) {
  GeneratedRegexp g;
  std::string& result = g.source;
  result = "^";
  // Group 0 is the whole match, so the first part that captures gets 1.
  int next_group = 1;
  for (const Part& part : parts) {
    if (part.type == PartType::fixed_text) {
      if (part.modifier == Modifier::none) {
        result += escape_regexp_string(part.value);
      } else {
        // The non-capturing group makes the modifier apply to the whole text: "(?:ab)?" instead of
        // "ab?", where just the "b" would be optional.
        result += "(?:" + escape_regexp_string(part.value) + ")";
        result += modifier_string(part.modifier);
      }
      continue;
    }
    g.names.push_back(part.name);
    g.group_indices.push_back(next_group);
    // With a prefix or suffix the optional group also consumes that text, so an iteration is not
    // empty and its empty capture is a real value. This leaves the bare "(x)?" form as the one to
    // mark.
    g.empty_means_unset.push_back(part.prefix.empty() && part.suffix.empty() &&
                                  part.modifier == Modifier::optional);
    std::string regexp_value = part.value;
    if (part.type == PartType::segment_wildcard) {
      regexp_value = segment_wildcard_regexp(options);
    } else if (part.type == PartType::full_wildcard) {
      regexp_value = kFullWildcardRegexp;
    }
    // A custom expression may hold groups of its own, which take numbers too. If the first part's
    // value is "a(b)c", that part is group 1, the inner group is 2 and the next part gets 3. The
    // wildcard's expression must therefore be filled in before this count.
    next_group += 1 + count_capture_groups(regexp_value);
    const std::string_view mod = modifier_string(part.modifier);
    if (part.prefix.empty() && part.suffix.empty()) {
      if (part.modifier == Modifier::none || part.modifier == Modifier::optional) {
        result += "(" + regexp_value + ")";
        result += mod;
      } else {
        // The repetition sits inside the capture, so the group holds the whole repeated text;
        // "(x)*" would keep the last round alone.
        result += "((?:" + regexp_value + ")";
        result += mod;
        result += ")";
      }
      continue;
    }
    const std::string prefix = escape_regexp_string(part.prefix);
    const std::string suffix = escape_regexp_string(part.suffix);
    if (part.modifier == Modifier::none || part.modifier == Modifier::optional) {
      result += "(?:" + prefix + "(" + regexp_value + ")" + suffix + ")";
      result += mod;
      continue;
    }
    // The outer prefix and suffix stay out of the capture, while those between repetitions are
    // part of it. With prefix "a", value "x" and suffix "b" this is "(?:a((?:x)(?:ba(?:x))*)b)",
    // which matches "axbaxb" and captures "xbax".
    result += "(?:" + prefix + "((?:" + regexp_value + ")(?:" + suffix + prefix +
              "(?:" + regexp_value + "))*)" + suffix + ")";
    // The expression above already demands one occurrence, which is right for one_or_more;
    // zero_or_more makes the whole of it optional.
    if (part.modifier == Modifier::zero_or_more) result += "?";
  }
  // Together with the leading "^" this forces a match to cover the entire input, although exec()
  // merely searches.
  result += "$";
  return g;
}

// Must recognise groups by the same rules as collect_group_names(), skipping escapes and classes,
// since group_indices depends on the count. "(a)(?:b)(?<n>c)[(]" gives 2.
int count_capture_groups(std::string_view s) {
  int count = 0;
  int class_depth = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\\') {
      ++i;
    } else if (c == '[') {
      ++class_depth;
    } else if (c == ']' && class_depth > 0) {
      --class_depth;
    } else if (c == '(' && class_depth == 0) {
      const std::string_view rest = s.substr(i + 1);
      // A "(" without "?" captures, and so does "(?<name>"; the lookbehinds "(?<=" and "(?<!"
      // begin alike and have to be told apart.
      if (!rest.starts_with("?") ||
          (rest.starts_with("?<") && !rest.starts_with("?<=") && !rest.starts_with("?<!"))) {
        ++count;
      }
    }
  }
  return count;
}

Result<std::string> translate_to_icu(std::string_view js_source) {
  Translator t{js_source, 0, {}};
  // Has to come before run(), which looks names up in the map filled here.
  VORLIX_TRY(t.collect_group_names());
  return t.run();
}

Result<Regex> Regex::compile(std::string_view js_source, bool ignore_case) {
  auto icu_source = VORLIX_TRY(translate_to_icu(js_source));
  const std::u16string pattern = to_utf16(icu_source);
  UErrorCode status = U_ZERO_ERROR;
  UParseError parse_error{};
  URegularExpression* re = uregex_open(
      reinterpret_cast<const UChar*>(pattern.data()), static_cast<int32_t>(pattern.size()),
      ignore_case ? UREGEX_CASE_INSENSITIVE : 0, &parse_error, &status);
  if (U_FAILURE(status)) {
    if (re != nullptr) uregex_close(re);
    // The message quotes the JavaScript source, the form the caller passed in, not its ICU
    // translation.
    return std::unexpected(syntax_error(std::string("\"") + std::string(js_source) + "\" (" +
                                        u_errorName(status) + ")"));
  }
  Regex out;
  // From here the shared pointer owns the program, and the last copy of the Regex to go closes it.
  out.program_.reset(re, RegexCloser{});
  return out;
}

// Has three outcomes: an error when ICU fails or a work limit is hit, an empty optional when
// nothing matches, and otherwise the groups, with capture group 1 at index 0.
Result<std::optional<Regex::Groups>> Regex::exec(std::string_view input) const {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<URegularExpression, RegexCloser> re(uregex_clone(program_.get(), &status));
  if (U_FAILURE(status))
    return std::unexpected(icu_error("cannot prepare a URL pattern match", status));
  // ICU calls do nothing once `status` holds a failure, so a single check after all three settings
  // is enough.
  uregex_setTimeLimit(re.get(), kMatchTimeLimitSteps, &status);
  uregex_setStackLimit(re.get(), kMatchStackLimitBytes, &status);
  // ICU keeps a pointer to this buffer instead of copying it, so `text` has to live until the last
  // group has been read.
  const std::u16string text = to_utf16(input);
  const auto* chars = reinterpret_cast<const UChar*>(text.data());
  uregex_setText(re.get(), chars, static_cast<int32_t>(text.size()), &status);
  if (U_FAILURE(status))
    return std::unexpected(icu_error("cannot prepare a URL pattern match", status));
  const UBool found = uregex_find(re.get(), 0, &status);
  // Tested before the general failure check, which would otherwise report an exceeded limit as a
  // plain ICU error.
  if (status == U_REGEX_TIME_OUT || status == U_REGEX_STACK_OVERFLOW) {
    return std::unexpected(
        Error{"URL pattern match gave up: the pattern needs too much work "
              "for this input"});
  }
  if (U_FAILURE(status)) return std::unexpected(icu_error("URL pattern match failed", status));
  if (!found) return std::optional<Groups>{};
  const int32_t count = uregex_groupCount(re.get(), &status);
  Groups groups;
  for (int32_t g = 1; g <= count; ++g) {
    const int32_t start = uregex_start(re.get(), g, &status);
    const int32_t end = uregex_end(re.get(), g, &status);
    if (U_FAILURE(status)) return std::unexpected(icu_error("URL pattern match failed", status));
    // ICU reports -1 as the start of a group that took no part, which keeps it distinct from one
    // that matched an empty string.
    if (start < 0) {
      groups.emplace_back(std::nullopt);
    } else {
      // Offsets count UTF-16 units, so they index `chars` and not the UTF-8 `input`.
      groups.emplace_back(from_utf16(chars + start, end - start));
    }
  }
  return std::optional<Groups>{std::move(groups)};
}

}  // namespace vorlix::url_pattern
