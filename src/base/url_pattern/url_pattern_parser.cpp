// Follows the URL Pattern Standard: https://urlpattern.spec.whatwg.org/
#include "base/url_pattern/url_pattern_parser.hpp"

#include <algorithm>

#include "base/url_pattern/url_pattern_text.hpp"
#include "base/url_pattern/url_pattern_tokenizer.hpp"

namespace vorlix::url_pattern {
namespace {

// Parses a component's pattern string into parts, and writes parts back as a pattern string.
// parse_pattern_string tokenizes strictly and hands the tokens to Parser, whose run() collects
// literal text in pending_fixed_value and passes groups to add_part(). Pending text is flushed
// before a group is added, so parts keep the order of the source. generate_pattern_string goes the
// other way and adds braces or escapes where the plain form would be read back differently; it
// needs the same options as the parse.
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Holds references to the tokens, options and callback, so these must outlive it. The resulting
// parts own their strings and can be moved out.
struct Parser {
  const std::vector<Token>& tokens;
  const Options& options;
  const EncodingCallback& encode;
  std::string segment_wildcard;
  std::vector<Part> parts;
  // Literal text gathers here so that neighbouring characters become one part and are encoded
  // together.
  std::string pending_fixed_value;
  std::size_t index = 0;
  int next_numeric_name = 0;

  // Moves on only when the type matches; otherwise index stays put and the caller can try another
  // type. The token list has to finish with an end token, which keeps the look-ahead in range.
  const Token* try_consume(TokenType type) {
    const Token& t = tokens[index];
    if (t.type != type) return nullptr;
    ++index;
    return &t;
  }
  const Token* try_consume_modifier() {
    if (const Token* t = try_consume(TokenType::other_modifier)) return t;
    return try_consume(TokenType::asterisk);
  }
  const Token* try_consume_regexp_or_wildcard(const Token* name) {
    const Token* t = try_consume(TokenType::regexp);
    // After a name, "*" is left for the modifier: ":a*" is a repeated group, not a group followed
    // by a wildcard.
    if (name == nullptr && t == nullptr) t = try_consume(TokenType::asterisk);
    return t;
  }
  std::string consume_text() {
    std::string result;
    for (;;) {
      const Token* t = try_consume(TokenType::plain_char);
      if (t == nullptr) t = try_consume(TokenType::escaped_char);
      if (t == nullptr) break;
      result += t->value;
    }
    return result;
  }
  Result<void> consume_required(TokenType type, std::string_view what) {
    if (try_consume(type) != nullptr) return {};
    return fail("invalid URL pattern: expected " + std::string(what) + " at position " +
                std::to_string(tokens[index].index));
  }
  Result<void> maybe_add_part_from_pending_fixed_value() {
    if (pending_fixed_value.empty()) return {};
    auto encoded = VORLIX_TRY(encode(pending_fixed_value));
    pending_fixed_value.clear();
    parts.push_back(Part{PartType::fixed_text, std::move(encoded), Modifier::none, {}, {}, {}});
    return {};
  }
  bool is_duplicate_name(const std::string& name) const {
    return std::ranges::any_of(parts, [&](const Part& p) { return p.name == name; });
  }

  // Adds a group, or literal text in braces. The prefix and suffix stay with the part so that a
  // modifier covers them along with the group.
  Result<void> add_part(const std::string& prefix, const Token* name_token,
                        const Token* regexp_or_wildcard, const std::string& suffix,
                        const Token* modifier_token) {
    Modifier modifier = Modifier::none;
    if (modifier_token != nullptr) {
      if (modifier_token->value == "?") {
        modifier = Modifier::optional;
      } else if (modifier_token->value == "*") {
        modifier = Modifier::zero_or_more;
      } else {
        modifier = Modifier::one_or_more;
      }
    }
    // Braces without a group or modifier change nothing, so their text joins the pending text:
    // "a{b}c" becomes the single part "abc".
    if (name_token == nullptr && regexp_or_wildcard == nullptr && modifier == Modifier::none) {
      pending_fixed_value += prefix;
      return {};
    }
    if (auto r = maybe_add_part_from_pending_fixed_value(); !r) return r;
    if (name_token == nullptr && regexp_or_wildcard == nullptr) {
      // Only a "{text}?" style group; the grammar never gives it a suffix.
      if (prefix.empty()) return {};
      auto encoded = VORLIX_TRY(encode(prefix));
      parts.push_back(Part{PartType::fixed_text, std::move(encoded), modifier, {}, {}, {}});
      return {};
    }
    std::string regexp_value;
    if (regexp_or_wildcard == nullptr) {
      regexp_value = segment_wildcard;
    } else if (regexp_or_wildcard->type == TokenType::asterisk) {
      regexp_value = kFullWildcardRegexp;
    } else {
      regexp_value = regexp_or_wildcard->value;
    }
    PartType type = PartType::regexp;
    // A regexp that spells out a built-in wildcard is stored as that wildcard with an empty value.
    // With pathname options, ":id([^\/]+?)" and ":id" therefore give the same part.
    if (regexp_value == segment_wildcard) {
      type = PartType::segment_wildcard;
      regexp_value.clear();
    } else if (regexp_value == kFullWildcardRegexp) {
      type = PartType::full_wildcard;
      regexp_value.clear();
    }
    std::string name;
    if (name_token != nullptr) {
      name = name_token->value;
    } else {
      // Unnamed groups are numbered "0", "1" and so on. Named groups do not use up a number.
      name = std::to_string(next_numeric_name++);
    }
    if (is_duplicate_name(name)) {
      return fail("invalid URL pattern: duplicate group name \"" + name + "\"");
    }
    // Prefix and suffix are encoded separately, and an error in either rejects the pattern before
    // the part is added.
    auto encoded_prefix = VORLIX_TRY(encode(prefix));
    auto encoded_suffix = VORLIX_TRY(encode(suffix));
    parts.push_back(Part{type, std::move(regexp_value), modifier, std::move(name),
                         std::move(encoded_prefix), std::move(encoded_suffix)});
    return {};
  }

  Result<void> run() {
    while (index < tokens.size()) {
      const Token* char_token = try_consume(TokenType::plain_char);
      const Token* name_token = try_consume(TokenType::name);
      const Token* regexp_or_wildcard = try_consume_regexp_or_wildcard(name_token);
      if (name_token != nullptr || regexp_or_wildcard != nullptr) {
        std::string prefix;
        if (char_token != nullptr) prefix = char_token->value;
        // Only the option's prefix character binds to the group. With pathname options "/:id"
        // keeps "/" as its prefix, so "/:id?" makes the slash optional too, while the "a" in
        // "a:id" becomes fixed text.
        if (!prefix.empty() && prefix != options.prefix) {
          pending_fixed_value += prefix;
          prefix.clear();
        }
        if (auto r = maybe_add_part_from_pending_fixed_value(); !r) return r;
        const Token* modifier_token = try_consume_modifier();
        if (auto r = add_part(prefix, name_token, regexp_or_wildcard, "", modifier_token); !r) {
          return r;
        }
        continue;
      }
      const Token* fixed_token = char_token;
      if (fixed_token == nullptr) fixed_token = try_consume(TokenType::escaped_char);
      if (fixed_token != nullptr) {
        pending_fixed_value += fixed_token->value;
        continue;
      }
      // Order inside braces is fixed: text, name, regexp or wildcard, text, and the closing brace,
      // with a modifier after it. Anything else fails at the closing brace.
      if (try_consume(TokenType::open) != nullptr) {
        std::string prefix = consume_text();
        const Token* group_name = try_consume(TokenType::name);
        const Token* group_regexp = try_consume_regexp_or_wildcard(group_name);
        std::string suffix = consume_text();
        if (auto r = consume_required(TokenType::close, "\"}\""); !r) return r;
        const Token* modifier_token = try_consume_modifier();
        if (auto r = add_part(prefix, group_name, group_regexp, suffix, modifier_token); !r) {
          return r;
        }
        continue;
      }
      if (auto r = maybe_add_part_from_pending_fixed_value(); !r) return r;
      // Only the end token is valid at this point. A stray modifier fails here: in "a+" the "+"
      // follows no group and is reported at position 1.
      if (auto r = consume_required(TokenType::end, "the end of the pattern"); !r) return r;
    }
    return {};
  }
};

// Gives 0 for empty text, as does last_code_point, so callers test for emptiness where that
// matters.
char32_t first_code_point(std::string_view s) {
  const std::u32string cps = to_code_points(s);
  return cps.empty() ? 0 : cps.front();
}

char32_t last_code_point(std::string_view s) {
  const std::u32string cps = to_code_points(s);
  return cps.empty() ? 0 : cps.back();
}

}  // namespace

Options default_options() { return Options{}; }
Options hostname_options() { return Options{".", "", false}; }
Options pathname_options() { return Options{"/", "/", false}; }

// Matches one or more characters up to the delimiter, as few as possible. For pathnames it is
// "[^\/]+?". The parser compares against this exact text, so both sides must build it here.
std::string segment_wildcard_regexp(const Options& options) {
  return "[^" + escape_regexp_string(options.delimiter) + "]+?";
}

std::string_view modifier_string(Modifier m) {
  switch (m) {
    case Modifier::zero_or_more:
      return "*";
    case Modifier::optional:
      return "?";
    case Modifier::one_or_more:
      return "+";
    case Modifier::none:
      break;
  }
  return "";
}

std::string escape_regexp_string(std::string_view input) {
  std::string out;
  for (char c : input) {
    // Works byte by byte on UTF-8, because the listed characters are ASCII and cannot occur inside
    // a multi-byte sequence.
    if (std::string_view(".+*?^${}()[]|/\\").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

// Escapes just the characters that have a meaning in patterns, so "a?b" becomes "a\?b" while "."
// and "/" stay as they are.
std::string escape_pattern_string(std::string_view input) {
  std::string out;
  for (char c : input) {
    if (std::string_view("+*?:{}()\\").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

Result<std::vector<Part>> parse_pattern_string(std::string_view input, const Options& options,
                                               const EncodingCallback& encode) {
  auto tokens = VORLIX_TRY(tokenize(to_code_points(input), TokenizePolicy::strict));
  Parser p{tokens, options, encode, segment_wildcard_regexp(options), {}, {}};
  VORLIX_TRY(p.run());
  return std::move(p.parts);
}

std::string generate_pattern_string(const std::vector<Part>& parts, const Options& options) {
  std::string result;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Part& part = parts[i];
    const Part* previous = i > 0 ? &parts[i - 1] : nullptr;
    const Part* next = i + 1 < parts.size() ? &parts[i + 1] : nullptr;
    if (part.type == PartType::fixed_text) {
      if (part.modifier == Modifier::none) {
        result += escape_pattern_string(part.value);
      } else {
        // Appended piecewise: "{" + temporary trips GCC 12's -Wrestrict at -O3.
        result += '{';
        result += escape_pattern_string(part.value);
        result += '}';
        result += modifier_string(part.modifier);
      }
      continue;
    }
    // A name that starts with a digit was assigned by the parser and is not written out. Parts
    // other than fixed text have a name, so front() is valid.
    const bool custom_name = !is_ascii_digit(part.name.front());
    bool needs_grouping =
        !part.suffix.empty() || (!part.prefix.empty() && part.prefix != options.prefix);
    // Text or an unnamed group right after ":a" could be taken as part of it. Fixed text "b" would
    // turn it into ":ab", so "{:a}b" is written; a following "(b)" would become the regexp of
    // ":a".
    if (!needs_grouping && custom_name && part.type == PartType::segment_wildcard &&
        part.modifier == Modifier::none && next != nullptr && next->prefix.empty() &&
        next->suffix.empty()) {
      if (next->type == PartType::fixed_text) {
        needs_grouping =
            !next->value.empty() && is_valid_name_code_point(first_code_point(next->value), false);
      } else {
        needs_grouping = is_ascii_digit(next->name.front());
      }
    }
    // Without braces, a "/" that ends the fixed text would be read back as this group's prefix, so
    // "/{:a}" must not become "/:a".
    if (!needs_grouping && part.prefix.empty() && previous != nullptr &&
        previous->type == PartType::fixed_text && !previous->value.empty() &&
        !options.prefix.empty() &&
        last_code_point(previous->value) == first_code_point(options.prefix)) {
      needs_grouping = true;
    }
    if (needs_grouping) result += "{";
    result += escape_pattern_string(part.prefix);
    if (custom_name) result += ":" + part.name;
    if (part.type == PartType::regexp) {
      result += "(" + part.value + ")";
    } else if (part.type == PartType::segment_wildcard && !custom_name) {
      result += "(" + segment_wildcard_regexp(options) + ")";
    } else if (part.type == PartType::full_wildcard) {
      // Directly after a group with no modifier, "*" would be read as that group's modifier, so
      // the wildcard is then written as a regexp in parentheses.
      if (!custom_name &&
          (previous == nullptr || previous->type == PartType::fixed_text ||
           previous->modifier != Modifier::none || needs_grouping || !part.prefix.empty())) {
        result += "*";
      } else {
        result += "(";
        result += kFullWildcardRegexp;
        result += ")";
      }
    }
    // Inside the braces a suffix such as "b" would extend the name, so a backslash ends it:
    // "{:a\b}".
    if (part.type == PartType::segment_wildcard && custom_name && !part.suffix.empty() &&
        is_valid_name_code_point(first_code_point(part.suffix), false)) {
      result += "\\";
    }
    result += escape_pattern_string(part.suffix);
    if (needs_grouping) result += "}";
    // Goes after the closing brace, so that it applies to the prefix and suffix as well.
    result += modifier_string(part.modifier);
  }
  return result;
}

}  // namespace vorlix::url_pattern
