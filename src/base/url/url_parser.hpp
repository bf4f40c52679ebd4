// Follows the WHATWG URL Standard: https://url.spec.whatwg.org/
#pragma once
// The basic URL parser's state machine. Internal to base: Url::parse and the
// Url setters are its only callers.
#include <optional>
#include <string_view>

#include "base/error.hpp"
#include "base/url/url.hpp"

namespace vorlix {

enum class UrlState {
  scheme_start,
  scheme,
  no_scheme,
  special_relative_or_authority,
  path_or_authority,
  relative,
  relative_slash,
  special_authority_slashes,
  special_authority_ignore_slashes,
  authority,
  host,
  hostname,
  port,
  file,
  file_slash,
  file_host,
  path_start,
  path,
  opaque_path,
  query,
  fragment,
};

struct UrlParser {
  // Parses `input` into `url`. Without a state override, `url` must be a
  // fresh Url. With one, `url` is changed in place as the standard's setters
  // do; an error then means the setter's value was refused, and the early
  // returns the standard calls plain "return" are successes.
  static Result<void> run(std::string_view input, const Url* base, Url& url,
                          std::optional<UrlState> state_override);
};

}  // namespace vorlix
