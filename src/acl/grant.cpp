#include "acl/grant.hpp"

#include "acl/capability.hpp"
#include "acl/manifests.hpp"

namespace vorlix::acl {

Result<AccessData> build_access_data() {
  AccessData data;
  data.manifests = permission_manifests();

  // The application's one capability: the panel's own origin in the window
  // "main" gets the shell's default commands and the opener's defaults.
  const Capability capability{.permissions = {"core:default", "opener:default"},
                              .windows = {"main"},
                              .webviews = {},
                              .origin = OriginContext{}};
  auto grant = VORLIX_TRY(resolve_capability(data.manifests, capability));

  data.allowed = std::move(grant.allowed);
  data.denied = std::move(grant.denied);
  data.command_scopes = std::move(grant.command_scopes);
  data.global_scopes = std::move(grant.global_scopes);
  // Commands of the application itself (greet) are described by no manifest.
  data.has_app_manifest = data.manifests.contains("__app-acl__");
  return data;
}

}  // namespace vorlix::acl
