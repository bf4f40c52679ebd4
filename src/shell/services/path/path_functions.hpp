#pragma once
// Pure path arithmetic with POSIX rules: "/" is the only separator, a path is
// absolute when it begins with "/", and nothing touches the file system.
//
// The rules follow the behaviour panel developers know from the common
// JavaScript path helpers for POSIX: normalize keeps a trailing "/", resolve
// drops it, an empty input means ".".
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vorlix::shell {

inline constexpr char kPathSeparator = '/';
inline constexpr char kPathDelimiter = ':';

bool is_absolute_path(std::string_view path);

// Collapses repeated separators and "." parts, folds ".." into the part before
// it (at the root, ".." stays at the root; in a relative path leading ".."
// parts are kept). "" gives "."; a trailing separator is kept.
std::string normalize_path(std::string_view path);

// Joins the non-empty parts with "/" and normalises the result; no non-empty
// part gives ".". An absolute part in the middle does not restart the path.
std::string join_paths(std::span<const std::string> parts);

// Resolves the parts right to left until an absolute path is formed, using
// `cwd` (an absolute path) when none is; the result is normalised and has no
// trailing separator except for the root itself.
std::string resolve_paths(std::span<const std::string> parts, std::string_view cwd);

// Everything up to the last part, without trailing separators: "/a/b/" gives
// "/a", "a" gives ".", "/" gives "/".
std::string dirname_of(std::string_view path);

// The last part, trailing separators ignored; `suffix` is removed from its
// end when it is a proper suffix of it.
std::string basename_of(std::string_view path, std::optional<std::string_view> suffix = {});

// From the last "." of the last part to its end, or "" when the part has no
// "." or only a leading one (".bashrc"); "a." gives ".".
std::string extname_of(std::string_view path);

}  // namespace vorlix::shell
