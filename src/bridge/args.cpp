/*
 * Turns the named arguments of one request into C++ values, or into an error that names the
 * argument and the command. The typed readers fetch through value(), which insists that the key is
 * present, or through optional_value(), which does not; both need a JSON payload. Each reader then
 * tests the JSON kind and converts nothing between kinds, so a number is not accepted as a string.
 * Failures pass through error(), which puts the common prefix before a detail often built by
 * invalid_type().
 */
#include "bridge/args.hpp"

#include <limits>

#include "base/json_writer.hpp"

namespace vorlix::bridge {

std::string describe(json::Value value) {
  switch (value.kind()) {
    case json::Kind::null:
      return "null";
    case json::Kind::boolean:
      return value.get_bool() ? "boolean `true`" : "boolean `false`";
    case json::Kind::integer:
    case json::Kind::unsigned_integer:
    case json::Kind::big_integer:
      return "integer `" + value.number_text() + "`";
    case json::Kind::floating:
      return "floating point `" + value.number_text() + "`";
    case json::Kind::string:
      return "string " + json::quote(value.get_string());
    case json::Kind::array:
      return "sequence";
    case json::Kind::object:
      return "map";
  }
  // Reached only by a kind outside the enumerators above.
  return "null";
}

std::string invalid_type(json::Value value, std::string_view expected) {
  return "invalid type: " + describe(value) + ", expected " + std::string(expected);
}

Error Args::error(std::string_view key, std::string_view detail) const {
  std::string text = "invalid args `";
  text += key;
  text += "` for command `";
  text += request_.command;
  text += "`: ";
  text += detail;
  return Error{std::move(text)};
}

Result<std::optional<json::Value>> Args::optional_value(std::string_view key) const {
  const std::string& c = request_.command;
  if (key.empty())
    return std::unexpected(
        error(key, "command " + c + " has an argument with no name with a non-optional value"));
  // Must come before the std::get below, which throws when the payload holds bytes instead of a
  // document.
  if (is_raw(request_.payload))
    return std::unexpected(error(key, "command " + c + " expected a value for key " +
                                          std::string(key) +
                                          " but the IPC call used a bytes payload"));
  return std::get<json::Document>(request_.payload).root().find(key);
}

Result<json::Value> Args::value(std::string_view key) const {
  auto v = VORLIX_TRY(optional_value(key));
  // Only absence fails here; a null stored under the key is returned for the caller to judge.
  if (!v)
    return std::unexpected(
        error(key, "command " + request_.command + " missing required key " + std::string(key)));
  return *v;
}

// A wrong kind is reported in borrowed_string()'s words, "expected a borrowed string".
Result<std::string> Args::string(std::string_view key) const {
  return std::string(VORLIX_TRY(borrowed_string(key)));
}

Result<std::string_view> Args::borrowed_string(std::string_view key) const {
  const json::Value v = VORLIX_TRY(value(key));
  if (!v.is_string()) return std::unexpected(error(key, invalid_type(v, "a borrowed string")));
  return v.get_string();
}

Result<std::optional<std::string>> Args::optional_string(std::string_view key) const {
  auto v = VORLIX_TRY(optional_value(key));
  if (!v || v->is_null()) return std::optional<std::string>();
  if (!v->is_string()) return std::unexpected(error(key, invalid_type(*v, "a string")));
  return std::optional<std::string>(std::string(v->get_string()));
}

Result<std::uint32_t> Args::u32(std::string_view key) const {
  const json::Value v = VORLIX_TRY(value(key));
  switch (v.kind()) {
    case json::Kind::integer:
      // The range is tested before the cast, which would otherwise wrap: 4294967295 is accepted,
      // while -1 and 4294967296 fall through to the "invalid value" error. A floating value gets
      // "invalid type" instead, even when it is whole.
      if (v.get_int() >= 0 && v.get_int() <= std::numeric_limits<std::uint32_t>::max())
        return static_cast<std::uint32_t>(v.get_int());
      [[fallthrough]];
    case json::Kind::unsigned_integer:
    case json::Kind::big_integer:
      return std::unexpected(
          error(key, "invalid value: integer `" + v.number_text() + "`, expected u32"));
    default:
      return std::unexpected(error(key, invalid_type(v, "u32")));
  }
}

Result<bool> Args::boolean(std::string_view key) const {
  const json::Value v = VORLIX_TRY(value(key));
  if (!v.is_bool()) return std::unexpected(error(key, invalid_type(v, "a boolean")));
  return v.get_bool();
}

// All or nothing: the first element that is not a string fails the whole call, and the error
// describes that element, so ["a", 2] reports integer `2`. An empty array gives an empty vector.
Result<std::vector<std::string>> Args::strings(std::string_view key) const {
  const json::Value v = VORLIX_TRY(value(key));
  if (!v.is_array()) return std::unexpected(error(key, invalid_type(v, "a sequence")));
  std::vector<std::string> out;
  for (json::Value e : v.elements()) {
    if (!e.is_string()) return std::unexpected(error(key, invalid_type(e, "a string")));
    out.emplace_back(e.get_string());
  }
  return out;
}

}  // namespace vorlix::bridge
