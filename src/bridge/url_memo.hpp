#pragma once
// The last text parsed as a URL, with its result. A page sends the same
// Origin header (or document URL) on every call, and parsing it was about a
// quarter of a small call's native cost.
#include <optional>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "base/url/url.hpp"

namespace vorlix::bridge {

class UrlMemo {
 public:
  // Url::parse(text), from the memo when `text` is the last text parsed.
  Result<Url> parse(std::string_view text);

 private:
  std::string text_;
  std::optional<Result<Url>> result_;
};

}  // namespace vorlix::bridge
