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

// Written out by hand from the granted commands per service, in byte order.
const std::vector<std::string> kExpectedKeys = [] {
  const std::vector<std::pair<std::string, std::vector<std::string>>> by_service = {
      {"app",
       {"bundle_type", "identifier", "name", "register_listener", "remove_listener",
        "supports_multiple_windows", "version", "vorlix_version"}},
      {"event", {"emit", "emit_to", "listen", "unlisten"}},
      {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
      {"menu",
       {"append",
        "create_default",
        "get",
        "insert",
        "is_checked",
        "is_enabled",
        "items",
        "new",
        "popup",
        "prepend",
        "remove",
        "remove_at",
        "set_accelerator",
        "set_as_app_menu",
        "set_as_help_menu_for_nsapp",
        "set_as_window_menu",
        "set_as_windows_menu_for_nsapp",
        "set_checked",
        "set_enabled",
        "set_icon",
        "set_text",
        "text"}},
      {"opener", {"open_url", "reveal_item_in_dir"}},
      {"path",
       {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
        "resolve_directory"}},
      {"resources", {"close"}},
      {"tray",
       {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
        "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path",
        "set_title", "set_tooltip", "set_visible"}},
      {"webview",
       {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
      {"window",
       {"activity_name",      "available_monitors", "current_monitor", "cursor_position",
        "get_all_windows",    "inner_position",     "inner_size",      "internal_toggle_maximize",
        "is_always_on_top",   "is_closable",        "is_decorated",    "is_enabled",
        "is_focused",         "is_fullscreen",      "is_maximizable",  "is_maximized",
        "is_minimizable",     "is_minimized",       "is_resizable",    "is_visible",
        "monitor_from_point", "outer_position",     "outer_size",      "primary_monitor",
        "scale_factor",       "scene_identifier",   "theme",           "title"}},
  };
  std::vector<std::string> keys;
  for (const auto& [service, names] : by_service)
    for (const auto& n : names) keys.push_back("plugin:" + service + "|" + n);
  return keys;
}();

class GrantTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto built = build_access_data();
    ASSERT_TRUE(built) << built.error().message;
    data_ = new AccessData(std::move(*built));
  }
  static void TearDownTestSuite() {
    delete data_;
    data_ = nullptr;
  }
  static AccessData* data_;
};
AccessData* GrantTest::data_ = nullptr;

TEST_F(GrantTest, AllowedTableHoldsExactlyTheNinetyFourKeys) {
  std::vector<std::string> keys;
  for (const auto& [key, entries] : data_->allowed) keys.push_back(key);
  ASSERT_EQ(kExpectedKeys.size(), 94u);
  EXPECT_EQ(keys, kExpectedKeys);
  EXPECT_EQ(keys.front(), "plugin:app|bundle_type");
  EXPECT_EQ(keys.back(), "plugin:window|title");
}

TEST_F(GrantTest, EveryKeyHasOneLocalEntryForWindowMain) {
  const GrantEntry expected{.origin = OriginContext{},
                            .window_patterns = {"main"},
                            .webview_patterns = {},
                            .scope_id = std::nullopt};
  for (const auto& [key, entries] : data_->allowed) {
    ASSERT_EQ(entries.size(), 1u) << key;
    EXPECT_EQ(entries[0], expected) << key;
    EXPECT_TRUE(entries[0].origin.local) << key;
    EXPECT_EQ(entries[0].origin.remote_pattern, nullptr) << key;
  }
}

TEST_F(GrantTest, UngrantedCommandsHaveNoEntry) {
  for (const char* key :
       {"plugin:opener|open_path", "plugin:window|set_title", "plugin:window|close",
        "plugin:window|maximize", "plugin:window|toggle_maximize", "plugin:window|start_dragging",
        "plugin:webview|print", "plugin:webview|set_webview_zoom", "plugin:app|app_hide"})
    EXPECT_FALSE(data_->allowed.contains(key)) << key;
}

TEST_F(GrantTest, DeniedTableAndCommandScopesAreEmpty) {
  EXPECT_TRUE(data_->denied.empty());
  EXPECT_TRUE(data_->command_scopes.empty());
  EXPECT_FALSE(data_->has_app_manifest);
}

TEST_F(GrantTest, OnlyGlobalScopeIsTheOpenersFourUrls) {
  ASSERT_EQ(data_->global_scopes.size(), 1u);
  const auto it = data_->global_scopes.find("opener");
  ASSERT_NE(it, data_->global_scopes.end());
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
      const auto& named = is_allow ? p.allowed_commands : p.denied_commands;
      const auto& other = is_allow ? p.denied_commands : p.allowed_commands;
      ASSERT_EQ(named.size(), 1u) << id;
      EXPECT_TRUE(other.empty()) << id;
      EXPECT_EQ(id, std::string(is_allow ? "allow-" : "deny-") + permission_stem(named[0]));
      // Every allow has its deny twin.
      const std::string twin = is_allow ? "deny-" + id.substr(6) : "allow-" + id.substr(5);
      EXPECT_TRUE(manifest.permissions.contains(twin)) << id;
    }
  }
  const auto& app = data_->manifests.at("core:app").permissions;
  EXPECT_EQ(app.at("allow-vorlix-version").allowed_commands,
            std::vector<std::string>{"vorlix_version"});
  EXPECT_EQ(data_->manifests.at("core:window").permissions.size(), 156u);
}

TEST_F(GrantTest, DefaultSetsHoldNoDenyAndKeepStoredOrder) {
  for (const auto& [key, manifest] : data_->manifests) {
    for (const auto& member : manifest.default_set->members) {
      EXPECT_EQ(member.find("deny-"), std::string::npos) << key << " " << member;
      // Every member names something that exists.
      if (key != "core") {
        EXPECT_TRUE(manifest.permissions.contains(member)) << member;
      }
    }
  }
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
  m.default_set = PermissionSet{"default", "", {"loop"}};
  m.permission_sets["loop"] = PermissionSet{"loop", "", {"default"}};
  manifests["core:x"] = m;
  const Capability cap{{"core:x:default"}, {"main"}, {}, OriginContext{}};
  EXPECT_FALSE(resolve_capability(manifests, cap));
  EXPECT_FALSE(resolve_capability(manifests, Capability{{"core:y:default"}, {}, {}, {}}));
  EXPECT_FALSE(resolve_capability(manifests, Capability{{"core:x:nothing"}, {}, {}, {}}));
}

TEST(ResolveCapability, DenyGoesToDeniedTableAndScopedCommandGetsAnId) {
  std::map<std::string, Manifest> manifests;
  Manifest m;
  m.permissions["deny-a"] = Permission{"deny-a", {}, {}, {"a"}, {}, {}};
  m.permissions["allow-b"] =
      Permission{"allow-b", {}, {"b"}, {}, std::vector<ScopeValue>{{{"x", 1}}}, {}};
  m.default_set = PermissionSet{"default", "", {"deny-a", "allow-b", "allow-b"}};
  manifests["svc"] = m;
  auto grant = resolve_capability(manifests, Capability{{"svc:default"}, {"w*"}, {}, {}});
  ASSERT_TRUE(grant) << grant.error().message;
  ASSERT_TRUE(grant->denied.contains("plugin:svc|a"));
  ASSERT_EQ(grant->allowed.at("plugin:svc|b").size(), 1u);  // reached twice, granted once
  const auto& entry = grant->allowed.at("plugin:svc|b")[0];
  ASSERT_TRUE(entry.scope_id);
  EXPECT_EQ(grant->command_scopes.at(*entry.scope_id).allow.size(), 1u);
  EXPECT_TRUE(grant->global_scopes.empty());
}

}  // namespace
}  // namespace vorlix::acl
