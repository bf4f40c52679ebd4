#pragma once
// The opener's scope entries: which URLs and paths may be opened, and with
// which application. Converted once from the grant's scope values.
#include <optional>
#include <string>

#include "base/error.hpp"
#include "config/access_data.hpp"

namespace vorlix::opener {

// Which `with` values an entry admits.
struct AppCondition {
  enum class Kind { Default, Enabled, Disabled, Named };
  Kind kind = Kind::Default;
  std::string app;  // Named only

  // Default holds only without an application; Enabled always; Disabled
  // never; Named when `with` is exactly that name.
  bool holds(const std::optional<std::string>& with) const;
  bool operator==(const AppCondition&) const = default;
};

struct ScopeEntry {
  enum class Form { Url, Path };
  Form form = Form::Url;
  std::string pattern;  // whole-text glob over the URL text or the path
  AppCondition app;
  bool operator==(const ScopeEntry&) const = default;
};

// {"url": glob, "app"?: ...} or {"path": glob, "app"?: ...}. Anything else,
// or a pattern that is not a valid glob, fails with a text naming the value.
Result<ScopeEntry> convert_scope_entry(const ScopeValue& value);

}  // namespace vorlix::opener
