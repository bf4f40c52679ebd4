#pragma once
// Whole-text glob patterns, as used for window labels and scope entries:
// `*` matches any run of characters including "/", `?` one character,
// `[...]` a bracket set (`[!...]` or `[^...]` negated, ranges, `[:class:]`),
// every other character itself, case-sensitive. Backslash is an ordinary
// character, not an escape. This is POSIX fnmatch(3) with FNM_NOESCAPE and no
// other flag.
#include <string_view>

#include "base/error.hpp"

namespace vorlix {

// True when `pattern` matches the whole of `text`. A text or pattern holding
// a NUL byte never matches: fnmatch sees C strings, and cutting either at the
// NUL would let a prefix pass for the whole. A pattern that validate_glob
// refuses still matches as fnmatch reads it (an unterminated "[" is literal).
bool glob_match(std::string_view pattern, std::string_view text);

// A pattern is invalid when it holds a NUL byte, when a "[" opens a bracket
// set that no "]" closes, or when a bracket set holds an unterminated or
// unknown "[:class:]" or an unterminated "[=x=]" / "[.x.]". fnmatch would read
// a stray "[" as a literal character; a configuration author who writes one
// almost always meant a set, so callers that convert authored patterns refuse
// it instead of guessing.
Result<void> validate_glob(std::string_view pattern);

}  // namespace vorlix
