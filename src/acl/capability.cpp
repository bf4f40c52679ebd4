/*
 * Turns a capability into the tables of a grant. Each permission reference is split into manifest
 * and identifier, sets are followed recursively to their members, and each permission reached
 * becomes grant entries or global scope values. One Expander carries the state of the whole
 * resolution: the sets being expanded, the permissions already added and the next scope id. All
 * references therefore go through the same instance before take() moves the grant out, and the
 * first one that fails ends the resolution.
 */
#include "acl/capability.hpp"

#include <set>
#include <string_view>
#include <utility>

namespace vorlix::acl {
namespace {

constexpr std::string_view kCorePrefix = "core:";

struct Reference {
  std::string manifest;
  std::string identifier;
};

// A bare identifier refers into the manifest that holds it; otherwise the
// identifier follows the last colon (manifest keys such as "core:path" hold
// colons themselves).
Reference parse_reference(std::string_view ref, std::string_view holder) {
  // "core:path:default" splits into manifest "core:path" and identifier "default"; a bare
  // "default" held by "core:path" gives the same pair.
  const auto colon = ref.rfind(':');
  if (colon == std::string_view::npos) return {std::string(holder), std::string(ref)};
  return {std::string(ref.substr(0, colon)), std::string(ref.substr(colon + 1))};
}

class Expander {
 public:
  Expander(const std::map<std::string, Manifest>& manifests, const Capability& capability)
      : manifests_(manifests), capability_(capability) {}

  Result<void> expand(std::string_view ref, std::string_view holder) {
    const Reference r = parse_reference(ref, holder);
    const auto m = manifests_.find(r.manifest);
    if (m == manifests_.end()) return fail("unknown permission manifest in " + std::string(ref));
    const Manifest& manifest = m->second;

    // Sets are tried before permissions, and the manifest's default set before a listed set named
    // "default", so a permission that shares its identifier with a set is not reached.
    const PermissionSet* set = nullptr;
    if (r.identifier == "default" && manifest.default_set) set = &*manifest.default_set;
    if (const auto s = manifest.permission_sets.find(r.identifier);
        !set && s != manifest.permission_sets.end())
      set = &s->second;
    if (set) {
      const std::string id = r.manifest + ":" + r.identifier;
      // Holds only the sets on the current path. If a lists b and b lists a, the second insert of
      // a fails, which stops the recursion. The erase after the loop lets two different sets share
      // a member set without being taken for a circle.
      if (!expanding_.insert(id).second) return fail("circular permission set " + id);
      for (const std::string& member : set->members)
        if (auto ok = expand(member, r.manifest); !ok) return ok;
      expanding_.erase(id);
      return {};
    }

    const auto p = manifest.permissions.find(r.identifier);
    if (p == manifest.permissions.end()) return fail("unknown permission " + std::string(ref));
    // A permission reached twice grants nothing more.
    if (!reached_.insert(r.manifest + ":" + r.identifier).second) return {};
    add_permission(r.manifest, p->second);
    return {};
  }

  ResolvedGrant take() { return std::move(grant_); }

 private:
  void add_permission(const std::string& manifest_key, const Permission& permission) {
    const bool has_scope = permission.scope_allow || permission.scope_deny;
    ResolvedScope scope;
    if (permission.scope_allow) scope.allow = *permission.scope_allow;
    if (permission.scope_deny) scope.deny = *permission.scope_deny;

    const bool has_commands =
        !permission.allowed_commands.empty() || !permission.denied_commands.empty();
    // Without commands there is no entry to carry a scope, so its values apply to the service as a
    // whole. They are appended, so several such permissions of one service add up.
    if (!has_commands) {
      if (has_scope) {
        ResolvedScope& global = grant_.global_scopes[service_name(manifest_key)];
        global.allow.insert(global.allow.end(), scope.allow.begin(), scope.allow.end());
        global.deny.insert(global.deny.end(), scope.deny.begin(), scope.deny.end());
      }
      return;
    }

    GrantEntry entry{.origin = capability_.origin,
                     .window_patterns = capability_.windows,
                     .webview_patterns = capability_.webviews,
                     .scope_id = std::nullopt};
    // The permission's commands, allowed and denied, share one copied entry and so one scope id.
    // Without a scope the id stays empty, which tells the scope lookup to pass the entry over.
    if (has_scope) {
      entry.scope_id = next_scope_id_++;
      grant_.command_scopes.emplace(*entry.scope_id, std::move(scope));
    }
    for (const std::string& c : permission.allowed_commands)
      grant_.allowed[command_key(manifest_key, c)].push_back(entry);
    for (const std::string& c : permission.denied_commands)
      grant_.denied[command_key(manifest_key, c)].push_back(entry);
  }

  // Strips the same prefix as command_key(), so a global scope is filed under the service name
  // that the command keys carry.
  static std::string service_name(std::string_view manifest_key) {
    if (manifest_key.starts_with(kCorePrefix)) manifest_key.remove_prefix(kCorePrefix.size());
    return std::string(manifest_key);
  }

  const std::map<std::string, Manifest>& manifests_;
  const Capability& capability_;
  std::set<std::string> expanding_;
  std::set<std::string> reached_;
  std::uint64_t next_scope_id_ = 1;
  ResolvedGrant grant_;
};

}  // namespace

// "core:path" with "join" gives "plugin:path|join"; "opener" has no prefix to lose and stays
// whole.
std::string command_key(std::string_view manifest_key, std::string_view short_command) {
  if (manifest_key.starts_with(kCorePrefix)) manifest_key.remove_prefix(kCorePrefix.size());
  std::string key = "plugin:";
  key.append(manifest_key).append("|").append(short_command);
  return key;
}

Result<ResolvedGrant> resolve_capability(const std::map<std::string, Manifest>& manifests,
                                         const Capability& capability) {
  Expander expander(manifests, capability);
  for (const std::string& ref : capability.permissions) {
    // The capability's own references always name their manifest.
    if (ref.find(':') == std::string::npos)
      return fail("permission reference without a manifest: " + ref);
    VORLIX_TRY(expander.expand(ref, ""));
  }
  return expander.take();
}

}  // namespace vorlix::acl
