// Follows the URL Pattern Standard: https://urlpattern.spec.whatwg.org/
#pragma once
// The URL Pattern tokenizer: splits a pattern string into tokens.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"

namespace vorlix::url_pattern {

enum class TokenType {
  open,            // {
  close,           // }
  regexp,          // (...)
  name,            // :name
  plain_char,      // any other code point
  escaped_char,    // \x
  other_modifier,  // ? or +
  asterisk,        // *
  end,
  invalid_char,  // only under the lenient policy
};

struct Token {
  TokenType type = TokenType::end;
  std::size_t index = 0;  // code-point index of the token in the input
  std::string value;      // UTF-8
};

// Strict turns every malformed piece into an error; lenient keeps going with
// an invalid-char token, which the constructor-string parser relies on.
enum class TokenizePolicy { strict, lenient };

Result<std::vector<Token>> tokenize(std::u32string_view input, TokenizePolicy policy);

}  // namespace vorlix::url_pattern
