/*
 * Checks the configuration record that build_record makes for this application, field by field
 * against literal values. The fixture builds one record from an empty asset table before its first
 * test, and its tests read that record through a const reference, so none can change what another
 * sees. The AppRecordBuild tests at the end build records of their own, because they vary the
 * input: a filled asset table, or a different panel URL text.
 */
#include "startup/product_record.hpp"

#include <gtest/gtest.h>

#include <string>

#include "config/default_icon.hpp"
#include "startup/panel_url.hpp"

namespace vorlix::startup {
namespace {

class AppRecord : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto built = build_record({});
    // On a failed build the assertion returns from this function, so the move below never touches
    // a missing value.
    ASSERT_TRUE(built.has_value()) << built.error().message;
    record_ = new ConfigRecord(std::move(*built));
  }
  static void TearDownTestSuite() {
    delete record_;
    // Leaves no dangling pointer if the suite is set up again in the same process, as when tests
    // are repeated.
    record_ = nullptr;
  }
  static const ConfigRecord& record() { return *record_; }
  static inline ConfigRecord* record_ = nullptr;
};

TEST_F(AppRecord, ThreeDifferentNames) {
  EXPECT_EQ(record().settings.product_name, "Vorlix");
  EXPECT_EQ(record().package.name, "Vorlix");
  EXPECT_EQ(record().package.package_name, "vorlix");
  EXPECT_EQ(record().settings.identifier, "com.vorlix.webapp");
  EXPECT_FALSE(record().package.authors.empty());
  EXPECT_FALSE(record().package.description.empty());
}

// The version is held twice, as text in the settings and as numbers in the package. With both
// suffixes empty, to_string must add neither "-" nor "+".
TEST_F(AppRecord, VersionReadsBackAsTextAndNumbers) {
  EXPECT_EQ(record().settings.version, "1.0.0");
  const SemVer& v = record().package.version;
  EXPECT_EQ(v.major, 1u);
  EXPECT_EQ(v.minor, 0u);
  EXPECT_EQ(v.patch, 0u);
  EXPECT_TRUE(v.pre_release.empty());
  EXPECT_TRUE(v.build.empty());
  EXPECT_EQ(to_string(v), "1.0.0");
}

TEST_F(AppRecord, FrontendAndDevelopmentUrlAreThePanelUrl) {
  const BuildSection& build = record().settings.build;
  ASSERT_TRUE(build.dev_url.has_value());
  const Url* frontend = build.frontend_url();
  // frontend_url() gives a pointer that can be null, so this has to stop the test before the
  // dereferences below.
  ASSERT_NE(frontend, nullptr) << "frontend location must be in its URL form";
  EXPECT_EQ(*frontend, *build.dev_url);
  // This test executable is built with the release panel URL.
  EXPECT_EQ(kPanelUrl, "https://panel.vorlix.com/panel");
  for (const Url* u : {frontend, &*build.dev_url}) {
    EXPECT_EQ(u->href(), "https://panel.vorlix.com/panel");
    EXPECT_EQ(u->protocol(), "https:");
    EXPECT_EQ(u->host(), "panel.vorlix.com");
    // The port is empty because the URL names none and https implies its default.
    EXPECT_EQ(u->port(), "");
    EXPECT_EQ(u->pathname(), "/panel");
    EXPECT_EQ(u->search(), "");
    EXPECT_EQ(u->hash(), "");
  }
}

TEST_F(AppRecord, OneMainWindowWithItsValues) {
  const auto& windows = record().settings.app.windows;
  ASSERT_EQ(windows.size(), 1u);
  const WindowRecord& w = windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.title, "Vorlix");
  EXPECT_EQ(w.width, 1280);
  EXPECT_EQ(w.height, 800);
  EXPECT_EQ(w.min_width, 900);
  EXPECT_EQ(w.min_height, 600);
  // Neither a maximum size nor a position is set; placement is left to the center flag checked
  // below.
  EXPECT_FALSE(w.max_width.has_value() || w.max_height.has_value());
  EXPECT_FALSE(w.x.has_value() || w.y.has_value());
  // The window keeps an app path here; the panel URL itself sits in the build section.
  EXPECT_EQ(w.url, StartLocation{AppPath{"index.html"}});
  EXPECT_TRUE(w.create && w.center && w.visible && w.focus && w.resizable);
  EXPECT_FALSE(w.devtools.has_value());
  EXPECT_FALSE(w.incognito);
}

TEST_F(AppRecord, SettingsSecurityAndPackaging) {
  const Settings& s = record().settings;
  EXPECT_EQ(s.service_settings("opener"), nullptr);
  EXPECT_TRUE(s.services.empty());
  EXPECT_FALSE(s.app.with_global_api);
  EXPECT_FALSE(s.app.security.freeze_prototype);
  EXPECT_EQ(s.app.security.pattern, Pattern::brownfield);
  EXPECT_FALSE(s.app.security.csp.has_value());
  EXPECT_TRUE(s.app.security.capabilities.empty());
  // Vector equality also pins the order of the icons.
  EXPECT_EQ(s.packaging.icons, (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png",
                                                         "icons/128x128@2x.png", "icons/icon.icns",
                                                         "icons/icon.ico"}));
}

TEST_F(AppRecord, IconsAssetsAndScripts) {
  EXPECT_FALSE(record().app_icon.has_value());
  ASSERT_TRUE(record().default_window_icon.has_value());
  // Comparing addresses, not bytes, shows that the icon refers to the built-in array instead of
  // holding a copy. Its 4096 bytes, at four per pixel, make 1024 pixels.
  EXPECT_EQ(record().default_window_icon->rgba.data(), kDefaultIconRgba.data());
  EXPECT_EQ(record().default_window_icon->rgba.size(), 4096u);
  // The fixture passed no assets, so a lookup must give null.
  EXPECT_EQ(record().assets.find("index.html"), nullptr);
  EXPECT_EQ(record().assets.find("panel"), nullptr);
  EXPECT_FALSE(record().global_api_scripts.has_value());
}

TEST_F(AppRecord, CarriesTheResolvedGrant) {
  EXPECT_FALSE(record().access.manifests.empty());
  EXPECT_FALSE(record().access.allowed.empty());
}

TEST(AppRecordBuild, TakesOverTheAssetTable) {
  EmbeddedAssets assets;
  assets.files["index.html"] = EmbeddedAsset{{'x'}, {}};
  auto r = build_record(std::move(assets));
  ASSERT_TRUE(r.has_value()) << r.error().message;
  ASSERT_NE(r->assets.find("index.html"), nullptr);
}

TEST(AppRecordBuild, PanelUrlThatDoesNotParseFailsTheBuild) {
  // In turn: empty text, no scheme, no host, and a space inside the host.
  for (const char* text :
       {"", "panel.vorlix.com/panel", "https://", "https://exa mple.com/panel"}) {
    auto r = build_record_for(text, {});
    ASSERT_FALSE(r.has_value()) << text;
    EXPECT_NE(r.error().message.find("invalid panel URL"), std::string::npos) << r.error().message;
  }
  auto local = build_record_for("http://127.0.0.1:18431/panel", {});
  ASSERT_TRUE(local.has_value()) << local.error().message;
  // 18431 is not the default port of http, so it must survive parsing.
  EXPECT_EQ(local->settings.build.frontend_url()->port(), "18431");
}

}  // namespace
}  // namespace vorlix::startup
