/*
 * Leaves the test of a source URL to the pattern's own matches().
 */
#include "acl/origin_match.hpp"
#include "base/url_pattern/url_pattern.hpp"

namespace vorlix::acl {

bool remote_pattern_accepts(const UrlPattern& pattern, const Url& source) {
  return pattern.matches(source);
}

}  // namespace vorlix::acl
