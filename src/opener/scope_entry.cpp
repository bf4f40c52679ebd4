/*
 * Turns a configured scope value into a ScopeEntry and tells whether an entry's application
 * condition admits a given `with`. Conversion checks the shape, the glob and the type of "app" in
 * that order, and each error quotes the whole value, so matching can rely on a validated pattern.
 */
#include "opener/scope_entry.hpp"

#include "base/glob.hpp"

namespace vorlix::opener {
namespace {

Error invalid(const ScopeValue& value, std::string_view why) {
  return Error{"invalid opener scope entry " + value.dump() + ": " + std::string(why)};
}

}  // namespace

bool AppCondition::holds(const std::optional<std::string>& with) const {
  switch (kind) {
    case Kind::default_handler:
      return !with.has_value();
    case Kind::enabled:
      return true;
    case Kind::disabled:
      return false;
    case Kind::named:
      // The comparison is exact, so letter case and a ".desktop" ending count.
      return with.has_value() && *with == app;
  }
  return false;
}

Result<ScopeEntry> convert_scope_entry(const ScopeValue& value) {
  if (!value.is_object()) return std::unexpected(invalid(value, "expected a map"));

  ScopeEntry entry;
  const auto url = value.find("url");
  const auto path = value.find("path");
  // "url" wins when both keys hold texts; a "url" of another type is passed over and "path" is
  // tried.
  if (url != value.end() && url->is_string()) {
    entry.form = ScopeEntry::Form::url;
    entry.pattern = url->get<std::string>();
  } else if (path != value.end() && path->is_string()) {
    entry.form = ScopeEntry::Form::path;
    entry.pattern = path->get<std::string>();
  } else {
    return std::unexpected(invalid(value, "expected a \"url\" or a \"path\" text"));
  }

  VORLIX_TRY(validate_glob(entry.pattern));

  if (const auto app = value.find("app"); app != value.end()) {
    if (app->is_null()) {
      entry.app.kind = AppCondition::Kind::default_handler;
    } else if (app->is_boolean()) {
      entry.app.kind =
          app->get<bool>() ? AppCondition::Kind::enabled : AppCondition::Kind::disabled;
    } else if (app->is_string()) {
      entry.app.kind = AppCondition::Kind::named;
      entry.app.app = app->get<std::string>();
    } else {
      return std::unexpected(invalid(value, "\"app\" must be null, a boolean or a text"));
    }
  }
  return entry;
}

}  // namespace vorlix::opener
