#pragma once
// Reads the argument of a changing window or web-view command. Every failure
// is the command's argument error.
#include <string_view>
#include <type_traits>

#include "bridge/args.hpp"
#include "shell/services/resource_table.hpp"
#include "shell/services/window/window_access.hpp"

namespace vorlix::shell {

// What a changing command takes, and under which key.
enum class ChangeArg {
  none,
  flag,              // `key`: boolean
  number,            // `key`: number
  text,              // `key`: string
  optional_text,     // `key`: string or null/absent
  size,              // `key`: {width, height, physical?}
  optional_size,     // the same, or null/absent
  position,          // `key`: {x, y, physical?}
  optional_integer,  // `key`: integer or null/absent
  image,             // `key`: an image rid
  optional_image,    // an image rid or null/absent
  json,              // `key`: any JSON value, handed on as text
};

Result<ChangeValue> read_change_arg(const bridge::Args& args, ChangeArg kind, std::string_view key,
                                    const ResourceTables& tables);

// The alternative read_change_arg holds for each kind, so that a table row
// whose reader and handler disagree does not compile.
template <ChangeArg Kind>
constexpr auto change_type() {
  if constexpr (Kind == ChangeArg::none)
    return std::type_identity<std::monostate>{};
  else if constexpr (Kind == ChangeArg::flag)
    return std::type_identity<bool>{};
  else if constexpr (Kind == ChangeArg::number)
    return std::type_identity<double>{};
  else if constexpr (Kind == ChangeArg::text)
    return std::type_identity<std::string>{};
  else if constexpr (Kind == ChangeArg::optional_text)
    return std::type_identity<std::optional<std::string>>{};
  else if constexpr (Kind == ChangeArg::size || Kind == ChangeArg::optional_size)
    return std::type_identity<std::optional<SizeValue>>{};
  else if constexpr (Kind == ChangeArg::position)
    return std::type_identity<PositionValue>{};
  else if constexpr (Kind == ChangeArg::optional_integer)
    return std::type_identity<std::optional<std::int64_t>>{};
  else if constexpr (Kind == ChangeArg::image || Kind == ChangeArg::optional_image)
    return std::type_identity<std::shared_ptr<const ImageResource>>{};
  else
    return std::type_identity<JsonText>{};
}
template <ChangeArg Kind>
using ChangeValueOf = typename decltype(change_type<Kind>())::type;

}  // namespace vorlix::shell
