#pragma once
// The dictionary form of a URL pattern (or of a URL to match), and the
// processing that fills it in from a base URL and canonicalises it.
#include <optional>
#include <string>

#include "base/error.hpp"

namespace vorlix {

struct UrlPatternInit {
  std::optional<std::string> protocol, username, password, hostname, port, pathname, search, hash,
      base_url;
};

namespace url_pattern {

// A pattern keeps its pattern syntax; a URL is canonicalised right away.
enum class InitType { kPattern, kUrl };

// `defaults` gives the starting value of each component (never base_url).
Result<UrlPatternInit> process_init(const UrlPatternInit& init, InitType type,
                                    const UrlPatternInit& defaults);

}  // namespace url_pattern
}  // namespace vorlix
