#pragma once
// How a grant entry's patterns meet a caller: label globs and, for remote
// entries, the URL pattern. Kept apart so the pattern engines stay out of the
// authority's header.
#include <span>
#include <string>
#include <string_view>

#include "acl/authority.hpp"
#include "base/url/url.hpp"
#include "config/access_data.hpp"

namespace vorlix::acl {

// A local context serves local origins only; a remote context serves remote
// origins whose source URL its URL pattern accepts.
bool origin_context_matches(const OriginContext& context, const Origin& origin);

// The URL Pattern standard's test of a source URL (remote_origin.cpp).
bool remote_pattern_accepts(const UrlPattern& pattern, const Url& source);

// True when one of the glob patterns matches the whole label.
bool any_label_pattern_matches(std::span<const std::string> patterns, std::string_view label);

// Same scheme, host and port (a default port written out counts as none);
// path, query, fragment and credentials are not compared. `base` must be able
// to serve as a base URL.
bool is_under_base(const Url& source, const Url& base);

}  // namespace vorlix::acl
