#pragma once
// The address a window's web view loads first.
#include "base/error.hpp"
#include "base/url/url.hpp"
#include "config/window_record.hpp"

namespace vorlix::shell {

// The origin of embedded pages, the base of app page paths when the frontend
// location is not a URL.
inline constexpr std::string_view kAppOrigin = "vorlix://localhost";

// An app page path resolves against the frontend URL ("index.html" is the
// base itself); external and custom-scheme URLs stay as they are; a data: URL
// is refused. `frontend` is null when the frontend location is not a URL.
Result<Url> resolve_start_url(const StartLocation& location, const Url* frontend);

}  // namespace vorlix::shell
