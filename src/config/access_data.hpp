#pragma once
// The access-control component of the configuration record: plain, read-only
// tables. The manifests that produce them and the check that reads them live
// in acl/; this header only fixes their shape, so config never depends on acl.
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace vorlix {

class UrlPattern;  // base/url_pattern/url_pattern.hpp

// A scope value: null, boolean, number, text, list or map (keys ordered byte
// by byte, as nlohmann::json's default std::map does).
using ScopeValue = nlohmann::json;

// Which callers a grant entry serves: the application's own origin, or remote
// pages whose URL the pattern accepts.
struct OriginContext {
  bool local = true;
  std::shared_ptr<const UrlPattern> remote_pattern;  // set only when !local
  std::string remote_pattern_text;                   // as authored, for diagnostics
  bool operator==(const OriginContext& o) const {
    return local == o.local && remote_pattern_text == o.remote_pattern_text;
  }
};

struct GrantEntry {
  OriginContext origin;
  std::vector<std::string> window_patterns;
  std::vector<std::string> webview_patterns;
  std::optional<std::uint64_t> scope_id;
  bool operator==(const GrantEntry&) const = default;
};

struct ResolvedScope {
  std::vector<ScopeValue> allow;
  std::vector<ScopeValue> deny;
  bool operator==(const ResolvedScope&) const = default;
};

struct PermissionSet {
  std::string identifier;
  std::string description;
  std::vector<std::string> members;  // permission references, stored order
};

struct Permission {
  std::string identifier;
  std::optional<std::uint64_t> version;
  std::vector<std::string> allowed_commands;
  std::vector<std::string> denied_commands;
  std::optional<std::vector<ScopeValue>> scope_allow;
  std::optional<std::vector<ScopeValue>> scope_deny;
};

struct Manifest {
  std::optional<PermissionSet> default_set;
  std::map<std::string, Permission> permissions;
  std::map<std::string, PermissionSet> permission_sets;
  std::optional<std::string> global_scope_schema;
};

// std::map<std::string, ...> compares keys byte by byte (std::string's
// operator< is a lexicographic comparison of char_traits<char>, i.e. bytes).
struct AccessData {
  std::map<std::string, Manifest> manifests;
  std::map<std::string, std::vector<GrantEntry>> allowed;
  std::map<std::string, std::vector<GrantEntry>> denied;
  std::map<std::uint64_t, ResolvedScope> command_scopes;
  std::map<std::string, ResolvedScope> global_scopes;
  bool has_app_manifest = false;
};

}  // namespace vorlix
