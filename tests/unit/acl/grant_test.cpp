// The compiled grant: manifests built by the one rule and the capability
// resolved from them.
#include "acl/grant.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "acl/capability.hpp"
#include "acl/manifests.hpp"

namespace vorlix::acl {
namespace {

// Holds the application's compiled access data to its exact contents, then tries the expansion of
// a capability on small manifests. The compiled data is built once for the suite and shared
// through a static pointer; the tests only read it, so their order does not matter. A default set
// names permissions, a permission names commands, and each granted command becomes a key such as
// "plugin:app|bundle_type" in the allowed table. The ResolveCapability tests make their own
// manifests for cases the compiled grant lacks: circular references, denied commands and scopes on
// a command.
class GrantTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto built = build_access_data();
    // Leaves the function on failure, before the result is dereferenced, so data_ stays null.
    ASSERT_TRUE(built) << built.error().message;
    data_ = new AccessData(std::move(*built));
  }
  static void TearDownTestSuite() {
    delete data_;
    // Reset so that a repeated run of the suite does not start with a pointer to freed data.
    data_ = nullptr;
  }
  static AccessData* data_;
};
AccessData* GrantTest::data_ = nullptr;

// The allowed table is what the default sets grant: each command of each
// permission a service's default set names. Which commands those are is held
// against the services' command tables (unit/startup_commands) and against the
// page API reference (unit/shell_services_docs).
TEST_F(GrantTest, AllowedTableHoldsWhatTheDefaultSetsGrant) {
  std::set<std::string> expected;
  for (const auto& [key, manifest] : data_->manifests) {
    if (key == "core") continue;  // its default set names the others' sets
    // "core:" is five characters long, so "core:app" becomes "app", while "opener" has no such
    // prefix and is used whole.
    const std::string service = key.starts_with("core:") ? key.substr(5) : key;
    for (const std::string& member : manifest.default_set->members)
      for (const std::string& command : manifest.permissions.at(member).allowed_commands)
        expected.insert("plugin:" + service + "|" + command);
  }
  std::set<std::string> keys;
  for (const auto& [key, entries] : data_->allowed) keys.insert(key);
  EXPECT_EQ(keys, expected);
  // Both sets above come from the same manifests and would change together. The fixed count, and
  // the first and last key in sorted order, make a changed default set show up here.
  EXPECT_EQ(keys.size(), 94u);
  EXPECT_EQ(*keys.begin(), "plugin:app|bundle_type");
  EXPECT_EQ(*keys.rbegin(), "plugin:window|title");
}

TEST_F(GrantTest, EveryKeyHasOneLocalEntryForWindowMain) {
  const GrantEntry expected{.origin = OriginContext{},
                            .window_patterns = {"main"},
                            .webview_patterns = {},
                            .scope_id = std::nullopt};
  for (const auto& [key, entries] : data_->allowed) {
    ASSERT_EQ(entries.size(), 1u) << key;
    EXPECT_EQ(entries[0], expected) << key;
    // The comparison above uses a default OriginContext and would follow a changed default. This
    // line and the next pin what that default has to be: local, with no remote pattern.
    EXPECT_TRUE(entries[0].origin.local) << key;
    EXPECT_EQ(entries[0].origin.remote_pattern, nullptr) << key;
  }
}

TEST_F(GrantTest, UngrantedCommandsHaveNoEntry) {
  // PanelCheck's refusals of open_path, set_title, start_dragging and print rest on these missing
  // entries, since the denied table is empty.
  for (const char* key :
       {"plugin:opener|open_path", "plugin:window|set_title", "plugin:window|close",
        "plugin:window|maximize", "plugin:window|toggle_maximize", "plugin:window|start_dragging",
        "plugin:webview|print", "plugin:webview|set_webview_zoom", "plugin:app|app_hide"})
    EXPECT_FALSE(data_->allowed.contains(key)) << key;
}

TEST_F(GrantTest, DeniedTableAndCommandScopesAreEmpty) {
  EXPECT_TRUE(data_->denied.empty());
  EXPECT_TRUE(data_->command_scopes.empty());
  // While this is false, a local page may send application commands such as "greet" without a
  // grant entry, as the authority tests show.
  EXPECT_FALSE(data_->has_app_manifest);
}

TEST_F(GrantTest, OnlyGlobalScopeIsTheOpenersFourUrls) {
  ASSERT_EQ(data_->global_scopes.size(), 1u);
  const auto it = data_->global_scopes.find("opener");
  ASSERT_NE(it, data_->global_scopes.end());
  // Compared as a vector, so the order counts as well. These URLs belong to the service as a whole
  // because allow-default-urls, the permission with a scope, names no command.
  const std::vector<ScopeValue> expected = {
      {{"url", "mailto:*"}}, {{"url", "tel:*"}}, {{"url", "http://*"}}, {{"url", "https://*"}}};
  EXPECT_EQ(it->second.allow, expected);
  EXPECT_TRUE(it->second.deny.empty());
}

TEST_F(GrantTest, ElevenManifestsHold333Permissions) {
  const std::vector<std::string> expected_keys = {
      "core",           "core:app",  "core:event",   "core:image",  "core:menu", "core:path",
      "core:resources", "core:tray", "core:webview", "core:window", "opener"};
  std::vector<std::string> keys;
  std::size_t total = 0, allow = 0, deny = 0;
  for (const auto& [key, manifest] : data_->manifests) {
    keys.push_back(key);
    total += manifest.permissions.size();
    EXPECT_TRUE(manifest.permission_sets.empty()) << key;
    EXPECT_FALSE(manifest.global_scope_schema) << key;
    ASSERT_TRUE(manifest.default_set) << key;
    EXPECT_EQ(manifest.default_set->identifier, "default");
    for (const auto& [id, p] : manifest.permissions) {
      EXPECT_EQ(id, p.identifier);
      if (id.starts_with("allow-")) ++allow;
      if (id.starts_with("deny-")) ++deny;
    }
  }
  EXPECT_EQ(keys, expected_keys);
  // The counts fit together: 166 commands with an allow and a deny each give 332, and
  // allow-default-urls makes 333. As 167 and 166 also add up to 333, no permission has another
  // kind of name.
  EXPECT_EQ(total, 333u);
  EXPECT_EQ(allow, 167u);  // 166 command permissions and allow-default-urls
  EXPECT_EQ(deny, 166u);
  EXPECT_TRUE(data_->manifests.at("core").permissions.empty());
}

TEST_F(GrantTest, PermissionsFollowTheOneRule) {
  for (const auto& [key, manifest] : data_->manifests) {
    for (const auto& [id, p] : manifest.permissions) {
      EXPECT_FALSE(p.version) << id;
      EXPECT_FALSE(p.scope_deny) << id;
      if (id == "allow-default-urls") {
        EXPECT_EQ(key, "opener");
        EXPECT_TRUE(p.allowed_commands.empty());
        EXPECT_TRUE(p.denied_commands.empty());
        EXPECT_TRUE(p.scope_allow);
        continue;
      }
      EXPECT_FALSE(p.scope_allow) << id;
      const bool is_allow = id.starts_with("allow-");
      // Picks the list that the id's prefix speaks of, so one set of checks covers both kinds:
      // that list holds exactly one command and the other is empty.
      const auto& named = is_allow ? p.allowed_commands : p.denied_commands;
      const auto& other = is_allow ? p.denied_commands : p.allowed_commands;
      ASSERT_EQ(named.size(), 1u) << id;
      EXPECT_TRUE(other.empty()) << id;
      // The stem is the command name with hyphens for underscores: "vorlix_version" gives
      // "allow-vorlix-version".
      EXPECT_EQ(id, std::string(is_allow ? "allow-" : "deny-") + permission_stem(named[0]));
      // Every allow has its deny twin.
      const std::string twin = is_allow ? "deny-" + id.substr(6) : "allow-" + id.substr(5);
      // The twin's name comes from swapping the prefix, six characters for "allow-" and five for
      // "deny-": "allow-name" looks for "deny-name".
      EXPECT_TRUE(manifest.permissions.contains(twin)) << id;
    }
  }
  const auto& app = data_->manifests.at("core:app").permissions;
  EXPECT_EQ(app.at("allow-vorlix-version").allowed_commands,
            std::vector<std::string>{"vorlix_version"});
  // 78 window commands, each with an allow and a deny.
  EXPECT_EQ(data_->manifests.at("core:window").permissions.size(), 156u);
}

TEST_F(GrantTest, DefaultSetsHoldNoDenyAndKeepStoredOrder) {
  for (const auto& [key, manifest] : data_->manifests) {
    for (const auto& member : manifest.default_set->members) {
      EXPECT_EQ(member.find("deny-"), std::string::npos) << key << " " << member;
      // Every member names something that exists.
      if (key != "core") {
        // "core" is left out because its members are the default sets of other manifests, not
        // permissions of its own.
        EXPECT_TRUE(manifest.permissions.contains(member)) << member;
      }
    }
  }
  // These nine sets, together with "core" itself and "opener", account for the eleven manifests.
  // The order is the stored one, not alphabetical.
  EXPECT_EQ(data_->manifests.at("core").default_set->members,
            (std::vector<std::string>{
                "core:path:default", "core:event:default", "core:window:default",
                "core:webview:default", "core:app:default", "core:image:default",
                "core:resources:default", "core:menu:default", "core:tray:default"}));
  EXPECT_EQ(data_->manifests.at("opener").default_set->members,
            (std::vector<std::string>{"allow-open-url", "allow-reveal-item-in-dir",
                                      "allow-default-urls"}));
  EXPECT_EQ(
      data_->manifests.at("core:app").default_set->members,
      (std::vector<std::string>{"allow-version", "allow-name", "allow-vorlix-version",
                                "allow-identifier", "allow-bundle-type", "allow-register-listener",
                                "allow-remove-listener", "allow-supports-multiple-windows"}));
}

// The expansion itself, on small hand-made manifests.
TEST(ResolveCapability, UnknownOrCircularReferencesFail) {
  std::map<std::string, Manifest> manifests;
  Manifest m;
  // The default set names "loop" and "loop" names the default set again, so the expansion must
  // notice the circle and fail instead of recursing without end.
  m.default_set = PermissionSet{"default", "", {"loop"}};
  m.permission_sets["loop"] = PermissionSet{"loop", "", {"default"}};
  manifests["core:x"] = m;
  const Capability cap{{"core:x:default"}, {"main"}, {}, OriginContext{}};
  EXPECT_FALSE(resolve_capability(manifests, cap));
  // Here the manifest itself is unknown; in the next line the manifest exists but holds nothing of
  // that name.
  EXPECT_FALSE(resolve_capability(manifests, Capability{{"core:y:default"}, {}, {}, {}}));
  EXPECT_FALSE(resolve_capability(manifests, Capability{{"core:x:nothing"}, {}, {}, {}}));
}

TEST(ResolveCapability, DenyGoesToDeniedTableAndScopedCommandGetsAnId) {
  std::map<std::string, Manifest> manifests;
  Manifest m;
  m.permissions["deny-a"] = Permission{"deny-a", {}, {}, {"a"}, {}, {}};
  m.permissions["allow-b"] =
      Permission{"allow-b", {}, {"b"}, {}, std::vector<ScopeValue>{{{"x", 1}}}, {}};
  // allow-b is listed twice on purpose, to show that a permission reached by two routes adds a
  // single entry.
  m.default_set = PermissionSet{"default", "", {"deny-a", "allow-b", "allow-b"}};
  manifests["svc"] = m;
  auto grant = resolve_capability(manifests, Capability{{"svc:default"}, {"w*"}, {}, {}});
  ASSERT_TRUE(grant) << grant.error().message;
  ASSERT_TRUE(grant->denied.contains("plugin:svc|a"));
  ASSERT_EQ(grant->allowed.at("plugin:svc|b").size(), 1u);  // reached twice, granted once
  const auto& entry = grant->allowed.at("plugin:svc|b")[0];
  // Must hold before the id is dereferenced to look up the command's scope.
  ASSERT_TRUE(entry.scope_id);
  EXPECT_EQ(grant->command_scopes.at(*entry.scope_id).allow.size(), 1u);
  // A scope on a permission that names a command is filed under that command's id and must not
  // also widen the whole service.
  EXPECT_TRUE(grant->global_scopes.empty());
}

}  // namespace
}  // namespace vorlix::acl
