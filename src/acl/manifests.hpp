#pragma once
// The permission manifests of the shell's services and of the opener: which
// permissions each service offers and which of them its default set grants.
#include <map>
#include <string>
#include <string_view>

#include "config/access_data.hpp"

namespace vorlix::acl {

// The eleven manifests, keyed "core", "core:<service>" and "opener". Every
// service permission is made by one rule from the service's short command
// names: "allow-<name with hyphens>" allowing that command and
// "deny-<name with hyphens>" denying it.
std::map<std::string, Manifest> permission_manifests();

// The stem of a command's two permissions: its short name with hyphens for
// underscores ("set_title" -> "set-title").
std::string permission_stem(std::string_view short_command);

}  // namespace vorlix::acl
