#pragma once
// What a drag of files from another program names, in both backends.
#include <string>
#include <vector>

namespace vorlix::platform::glib {

// The local paths among `uris` (a drag's URI list) where something exists,
// in their order. Other URIs are not files, and a path where nothing exists
// is none the user can have chosen: the panel is told of neither. An empty
// answer means the drag is no file drag.
std::vector<std::string> existing_local_paths(const std::vector<std::string>& uris);

}  // namespace vorlix::platform::glib
