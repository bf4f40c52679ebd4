// Follows the URL Pattern Standard: https://urlpattern.spec.whatwg.org/
#pragma once
// The dictionary form of a URL pattern (or of a URL to match), and the
// processing that fills it in from a base URL and canonicalises it.
#include <optional>
#include <string>

#include "base/error.hpp"

namespace vorlix {

struct UrlPatternInit {
  // Default initialisers let callers name only the components they set
  // ({.pathname = "/x"}) without a missing-initialiser warning.
  std::optional<std::string> protocol{};
  std::optional<std::string> username{};
  std::optional<std::string> password{};
  std::optional<std::string> hostname{};
  std::optional<std::string> port{};
  std::optional<std::string> pathname{};
  std::optional<std::string> search{};
  std::optional<std::string> hash{};
  std::optional<std::string> base_url{};
};

namespace url_pattern {

// A pattern keeps its pattern syntax; a URL is canonicalised right away.
enum class InitType { pattern, url };

// `defaults` gives the starting value of each component (never base_url).
Result<UrlPatternInit> process_init(const UrlPatternInit& init, InitType type,
                                    const UrlPatternInit& defaults);

}  // namespace url_pattern
}  // namespace vorlix
