#pragma once
// The invocation-key check that comes before any other work on a request.
#include <string>
#include <string_view>

namespace vorlix::bridge {

// Compares in time that depends only on the expected key's length, so a page
// cannot learn the key a character at a time.
bool keys_match(std::string_view presented, std::string_view expected);

// The one standard-error line for a refused key. Shows the received key (outside
// input, so control and non-ASCII bytes are escaped) and never the real one.
std::string bad_key_line(std::string_view presented);

// keys_match, writing bad_key_line to standard error when they differ.
bool check_key(std::string_view presented, std::string_view expected);

}  // namespace vorlix::bridge
