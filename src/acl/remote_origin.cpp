#include "acl/origin_match.hpp"

#if __has_include("base/url_pattern.hpp")
#include "base/url_pattern.hpp"
#define VORLIX_HAVE_URL_PATTERN 1
#endif

namespace vorlix::acl {

bool remote_pattern_accepts([[maybe_unused]] const UrlPattern& pattern,
                            [[maybe_unused]] const Url& source) {
#ifdef VORLIX_HAVE_URL_PATTERN
  return pattern.matches(source);
#else
  // TEMPORARY until the URL Pattern matcher lands: refuse every remote origin.
  return false;
#endif
}

}  // namespace vorlix::acl
