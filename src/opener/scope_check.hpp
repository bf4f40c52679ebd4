#pragma once
// Whether a scope lets a URL or a path be opened, and the refusal texts.
#include <optional>
#include <span>
#include <string>

#include "base/error.hpp"
#include "opener/scope_entry.hpp"

namespace vorlix::opener {

// "Not allowed to open url " + url [+ " with " + with]
std::string url_refusal(const std::string& url, const std::optional<std::string>& with);
// "Not allowed to open path " + path [+ " with " + with]
std::string path_refusal(const std::string& path, const std::optional<std::string>& with);

// A deny entry that matches refuses; otherwise an allow entry must match. An
// entry matches when it is a URL entry whose pattern matches the whole text
// and whose application condition holds for `with`.
Result<void> check_url(std::span<const ScopeEntry> allow, std::span<const ScopeEntry> deny,
                       const std::string& url, const std::optional<std::string>& with);

// The file-system scope of the path entries: no deny pattern matches the
// path, an allow pattern does, and some allow path entry admits `with`.
Result<void> check_path(std::span<const ScopeEntry> allow, std::span<const ScopeEntry> deny,
                        const std::string& path, const std::optional<std::string>& with,
                        bool require_literal_leading_dot);

}  // namespace vorlix::opener
