/*
 * Turns a window's configured start location into one URL: app page paths are resolved against a
 * base, other forms pass through unchanged, and both results then go through the same scheme
 * check.
 */
#include "shell/start_url.hpp"

#include <variant>

namespace vorlix::shell {
namespace {

Result<Url> resolve_app_path(const AppPath& page, const Url* frontend) {
  Url base;
  if (frontend) {
    base = *frontend;
  } else {
    base = VORLIX_TRY(Url::parse(kAppOrigin));
  }
  if (page.path == "index.html") return base;
  auto resolved = Url::parse(page.path, &base);
  if (!resolved)
    return fail("invalid app page path \"" + page.path + "\": " + resolved.error().message);
  return resolved;
}

}  // namespace

Result<Url> resolve_start_url(const StartLocation& location, const Url* frontend) {
  Result<Url> url = std::visit(
      [frontend](const auto& form) -> Result<Url> {
        using Form = std::decay_t<decltype(form)>;
        if constexpr (std::is_same_v<Form, AppPath>)
          return resolve_app_path(form, frontend);
        else
          return form.url;
      },
      location);
  // Checked after resolution, so it covers a frontend base or an app path that ends up as data:
  // too.
  if (url && url->scheme() == "data")
    return fail("data URLs are not supported as a window's start URL: " + url->href());
  return url;
}

}  // namespace vorlix::shell
