#pragma once
// Typed extraction of a command's named arguments from its payload. Every
// failure is the page-facing error text:
//   "invalid args `K` for command `C`: " + detail
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "base/json.hpp"
#include "bridge/command_request.hpp"

namespace vorlix::bridge {

// How an unexpected value is named in a type error: null, boolean `true`,
// integer `42`, floating point `1.5`, string "x", sequence, map.
std::string describe(json::Value value);

// "invalid type: " + describe(value) + ", expected " + expected
std::string invalid_type(json::Value value, std::string_view expected);

// Reads arguments of one request; C is request.command.
class Args {
 public:
  explicit Args(const CommandRequest& request) : request_(request) {}

  Result<std::string> string(std::string_view key) const;
  // The same string without a copy; the view lives as long as the request.
  Result<std::string_view> borrowed_string(std::string_view key) const;
  // Absent or null gives nothing.
  Result<std::optional<std::string>> optional_string(std::string_view key) const;
  Result<std::uint32_t> u32(std::string_view key) const;
  Result<bool> boolean(std::string_view key) const;
  Result<std::vector<std::string>> strings(std::string_view key) const;
  // Any JSON value; the view lives as long as the request.
  Result<json::Value> value(std::string_view key) const;
  // Absent gives nothing (for readers of optional arguments of other types).
  Result<std::optional<json::Value>> optional_value(std::string_view key) const;

  // The error for argument `key` with `detail`, for readers built on value().
  Error error(std::string_view key, std::string_view detail) const;
  const CommandRequest& request() const { return request_; }

 private:
  const CommandRequest& request_;
};

}  // namespace vorlix::bridge
