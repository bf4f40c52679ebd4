#pragma once
// Reads the argument of a changing window or web-view command into a
// HostChange value. Every failure is the command's argument error.
#include <string_view>

#include "bridge/args.hpp"
#include "shell/services/resource_table.hpp"
#include "shell/services/window_host.hpp"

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

Result<HostChange::Value> read_change_arg(const bridge::Args& args, ChangeArg kind,
                                          std::string_view key, const ResourceTables& tables);

}  // namespace vorlix::shell
