// Follows the URL Pattern Standard: https://urlpattern.spec.whatwg.org/
#include "base/url_pattern/url_pattern_tokenizer.hpp"

#include "base/url_pattern/url_pattern_text.hpp"

namespace vorlix::url_pattern {
namespace {

// `index` is where the token being read starts and `next_index` is one past the last code point
// read. add_token() stamps the token with `index` and then moves `index` on, so a step of run()
// that succeeds must add a token, or the loop would read the same place forever.
struct Tokenizer {
  std::u32string_view input;
  TokenizePolicy policy;
  std::vector<Token> tokens;
  std::size_t index = 0;
  std::size_t next_index = 0;
  char32_t code_point = 0;

  // Reads without a bounds check: the caller must know that `next_index` is below the input's
  // size.
  void get_next_code_point() {
    code_point = input[next_index];
    ++next_index;
  }
  void seek_and_get_next_code_point(std::size_t at) {
    next_index = at;
    get_next_code_point();
  }
  // The value may be narrower than the text consumed: for ":id" at 0 the token has index 0 and
  // value "id", and `index` moves to 3.
  void add_token(TokenType type, std::size_t next_position, std::size_t value_position,
                 std::size_t value_length) {
    tokens.push_back(Token{type, index, to_utf8(input.substr(value_position, value_length))});
    index = next_position;
  }
  void add_token_default_length(TokenType type, std::size_t next_position,
                                std::size_t value_position) {
    add_token(type, next_position, value_position, next_position - value_position);
  }
  void add_token_default(TokenType type) { add_token_default_length(type, next_index, index); }
  // Under the strict policy this fails and tokenizing stops. Under the lenient one it reports
  // success after adding an invalid-char token, and reading resumes at `next_position`.
  Result<void> tokenizing_error(std::size_t next_position, std::size_t value_position,
                                std::string_view what) {
    if (policy == TokenizePolicy::strict) {
      return fail("invalid URL pattern: " + std::string(what) + " at position " +
                  std::to_string(value_position));
    }
    add_token_default_length(TokenType::invalid_char, next_position, value_position);
    return {};
  }

  // Entered with `index` on "(" and `next_index` just past it, so `depth` starts at 1 for that
  // parenthesis. For "(a(?:b))", `start` is 1, the inner group takes `depth` to 2 and back, and
  // the last ")" leaves `position` at 8; the value is the 8 - 1 - 1 = 6 code points "a(?:b)".
  Result<void> regexp_token() {
    std::size_t depth = 1;
    std::size_t position = next_index;
    const std::size_t start = position;
    const char* error = nullptr;
    while (position < input.size()) {
      seek_and_get_next_code_point(position);
      if (code_point > 0x7F) {
        error = "non-ASCII code point in a regular expression group";
        break;
      }
      if (position == start && code_point == U'?') {
        error = "regular expression group starts with \"?\"";
        break;
      }
      if (code_point == U'\\') {
        if (position == input.size() - 1) {
          error = "regular expression group ends with a backslash";
          break;
        }
        // The escaped code point is consumed with its backslash, so "\)" does not close the group.
        get_next_code_point();
        if (code_point > 0x7F) {
          error = "non-ASCII code point in a regular expression group";
          break;
        }
        position = next_index;
        continue;
      }
      if (code_point == U')') {
        --depth;
        if (depth == 0) {
          position = next_index;
          break;
        }
      } else if (code_point == U'(') {
        ++depth;
        if (position == input.size() - 1) {
          error = "unterminated regular expression group";
          break;
        }
        const std::size_t temporary = next_index;
        get_next_code_point();
        // A capturing group inside a regular expression group would shift
        // the numbering of the pattern's own groups.
        if (code_point != U'?') {
          error = "capturing group inside a regular expression group";
          break;
        }
        // The look-ahead is undone, so the loop reads the "?" again as group content.
        next_index = temporary;
      }
      position = next_index;
    }
    // Errors resume at `start`, so a lenient run keeps "(" as the invalid token and reads what
    // follows it as ordinary pattern text.
    if (error != nullptr) return tokenizing_error(start, index, error);
    if (depth != 0) return tokenizing_error(start, index, "unbalanced regular expression group");
    const std::size_t length = position - start - 1;
    if (length == 0) return tokenizing_error(start, index, "empty regular expression group");
    add_token(TokenType::regexp, position, start, length);
    return {};
  }

  Result<void> run() {
    while (index < input.size()) {
      seek_and_get_next_code_point(index);
      Result<void> step;
      switch (code_point) {
        case U'*':
          add_token_default(TokenType::asterisk);
          break;
        case U'+':
        case U'?':
          add_token_default(TokenType::other_modifier);
          break;
        case U'\\': {
          if (index == input.size() - 1) {
            step = tokenizing_error(next_index, index, "pattern ends with a backslash");
            break;
          }
          // The token's index is that of the backslash, but its value is the code point after it:
          // "\*" gives "*".
          const std::size_t escaped_index = next_index;
          get_next_code_point();
          add_token_default_length(TokenType::escaped_char, next_index, escaped_index);
          break;
        }
        case U'{':
          add_token_default(TokenType::open);
          break;
        case U'}':
          add_token_default(TokenType::close);
          break;
        case U':': {
          std::size_t position = next_index;
          const std::size_t start = position;
          while (position < input.size()) {
            seek_and_get_next_code_point(position);
            if (!is_valid_name_code_point(code_point, position == start)) break;
            // Moves only past accepted code points, so the one that ends the name is read again
            // for the next token: ":id/" stops at 3, on the "/".
            position = next_index;
          }
          if (position <= start) {
            step = tokenizing_error(start, index, "\":\" without a valid group name");
            break;
          }
          add_token(TokenType::name, position, start, position - start);
          break;
        }
        case U'(':
          step = regexp_token();
          break;
        default:
          add_token_default(TokenType::plain_char);
          break;
      }
      if (!step) return step;
    }
    // The closing token has an empty value and the input's length as its index; empty input gives
    // this token alone.
    add_token_default_length(TokenType::end, index, index);
    return {};
  }
};

}  // namespace

Result<std::vector<Token>> tokenize(std::u32string_view input, TokenizePolicy policy) {
  Tokenizer t{input, policy, {}};
  VORLIX_TRY(t.run());
  return std::move(t.tokens);
}

}  // namespace vorlix::url_pattern
