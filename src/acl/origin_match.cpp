#include "acl/origin_match.hpp"

#include "base/glob.hpp"

namespace vorlix::acl {
namespace {

std::optional<std::uint16_t> effective_port(const Url& url) {
  if (url.port_number()) return url.port_number();
  return default_port(url.scheme());
}

}  // namespace

bool origin_context_matches(const OriginContext& context, const Origin& origin) {
  if (context.local) return origin.kind == OriginKind::local;
  if (origin.kind != OriginKind::remote || !context.remote_pattern) return false;
  return remote_pattern_accepts(*context.remote_pattern, *origin.url);
}

bool any_label_pattern_matches(std::span<const std::string> patterns, std::string_view label) {
  for (const std::string& p : patterns)
    if (glob_match(p, label)) return true;
  return false;
}

bool is_under_base(const Url& source, const Url& base) {
  if (base.has_opaque_path()) return false;
  if (source.scheme() != base.scheme()) return false;
  if (source.has_host() != base.has_host()) return false;
  if (source.has_host() && source.hostname() != base.hostname()) return false;
  // The parser already drops a default port for special schemes; comparing
  // effective ports also covers schemes whose default it does not know.
  return effective_port(source) == effective_port(base);
}

}  // namespace vorlix::acl
