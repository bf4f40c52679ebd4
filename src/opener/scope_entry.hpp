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
  enum class Kind { default_handler, enabled, disabled, named };
  Kind kind = Kind::default_handler;
  std::string app;  // named only

  // default_handler holds only without an application; enabled always;
  // disabled never; named when `with` is exactly that name.
  bool holds(const std::optional<std::string>& with) const;
  bool operator==(const AppCondition&) const = default;
};

struct ScopeEntry {
  enum class Form { url, path };
  Form form = Form::url;
  std::string pattern;  // whole-text glob over the URL text or the path
  AppCondition app;
  bool operator==(const ScopeEntry&) const = default;
};

// {"url": glob, "app"?: ...} or {"path": glob, "app"?: ...}. Anything else,
// or a pattern that is not a valid glob, fails with a text naming the value.
Result<ScopeEntry> convert_scope_entry(const ScopeValue& value);

}  // namespace vorlix::opener
