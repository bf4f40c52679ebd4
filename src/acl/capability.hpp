#pragma once
// Resolution of a capability against the permission manifests into the
// allowed and denied tables and the scopes.
#include <map>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "config/access_data.hpp"

namespace vorlix::acl {

struct Capability {
  std::vector<std::string> permissions;  // permission references, e.g. "core:default"
  std::vector<std::string> windows;      // window label glob patterns
  std::vector<std::string> webviews;     // web-view label glob patterns
  OriginContext origin;                  // local, or remote with a URL pattern
};

struct ResolvedGrant {
  std::map<std::string, std::vector<GrantEntry>> allowed;
  std::map<std::string, std::vector<GrantEntry>> denied;
  std::map<std::uint64_t, ResolvedScope> command_scopes;
  std::map<std::string, ResolvedScope> global_scopes;
};

// "plugin:" + service + "|" + command, the service being the manifest key
// without its "core:" prefix.
std::string command_key(std::string_view manifest_key, std::string_view short_command);

// Expands the capability's permission references through the sets that hold
// them down to permissions, and turns each allowed or denied command into a
// grant entry. An unknown or circular reference fails resolution.
Result<ResolvedGrant> resolve_capability(const std::map<std::string, Manifest>& manifests,
                                         const Capability& capability);

}  // namespace vorlix::acl
