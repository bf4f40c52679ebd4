// Follows the URL Pattern Standard: https://urlpattern.spec.whatwg.org/
#pragma once
// URL patterns by the WHATWG URL Pattern Standard: a pattern per URL
// component ("https://*.example.com/books/:id"), matched against URLs.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/error.hpp"
#include "base/url_pattern/url_pattern_init.hpp"

namespace vorlix {

class Url;

// What a pattern is built from or matched against: a URL string (with an
// optional separate base URL) or a dictionary of components.
using UrlPatternInput = std::variant<std::string, UrlPatternInit>;

struct UrlPatternComponentResult {
  std::string input;
  // Group name (or number, for unnamed groups) and the matched text;
  // nullopt for an optional group that did not take part.
  std::vector<std::pair<std::string, std::optional<std::string>>> groups;
};

struct UrlPatternResult {
  std::vector<UrlPatternInput> inputs;  // the input, then the base URL if one was given
  UrlPatternComponentResult protocol, username, password, hostname, port, pathname, search, hash;
};

class UrlPattern {
 public:
  static Result<UrlPattern> create(std::string_view pattern,
                                   std::optional<std::string_view> base_url = {},
                                   bool ignore_case = false);
  static Result<UrlPattern> create(const UrlPatternInit& init, bool ignore_case = false);
  // The general form; a dictionary with a separate base URL is an error.
  static Result<UrlPattern> create(const UrlPatternInput& input,
                                   std::optional<std::string_view> base_url, bool ignore_case);

  // An input that is not a valid URL does not match; an error is a misuse
  // (dictionary plus base URL) or a match that exceeded the work bound.
  Result<bool> test(const UrlPatternInput& input,
                    std::optional<std::string_view> base_url = {}) const;
  Result<std::optional<UrlPatternResult>> exec(const UrlPatternInput& input,
                                               std::optional<std::string_view> base_url = {}) const;

  // For the access check: the caller's URL against this pattern. A match that
  // gives up on the work bound counts as no match.
  bool matches(const Url& url) const;

  // The normalised pattern string of each component.
  const std::string& protocol() const;
  const std::string& username() const;
  const std::string& password() const;
  const std::string& hostname() const;
  const std::string& port() const;
  const std::string& pathname() const;
  const std::string& search() const;
  const std::string& hash() const;
  bool has_regexp_groups() const;

  struct Components;

 private:
  explicit UrlPattern(std::shared_ptr<const Components> c) : components_(std::move(c)) {}
  std::shared_ptr<const Components> components_;
};

}  // namespace vorlix
