/*
 * Gathers the compiled-in identity, window, URL and grant into one ConfigRecord. The steps that
 * can fail come first and return their error at once; the record is filled only after the last of
 * them, so a caller gets a complete record or an error. Both entry points share one path and
 * differ only in where the URL text comes from.
 */
#include "startup/product_record.hpp"

#include "acl/grant.hpp"
#include "config/default_icon.hpp"
#include "startup/panel_url.hpp"

namespace vorlix::startup {

namespace {

// Takes no input and cannot fail, so unlike the URL and grant steps it returns a plain value.
SecuritySettings security() {
  SecuritySettings s;
  s.csp.reset();
  s.dev_csp.reset();
  s.freeze_prototype = false;
  s.disable_asset_csp_modification = false;
  s.asset_protocol = AssetProtocol{.enabled = false, .scope = {}};
  s.pattern = Pattern::brownfield;
  s.capabilities = {};  // the resolved grant travels in the access data
  s.headers.reset();
  return s;
}

}  // namespace

// `assets` is owned by this call from the start: when a step fails, it is destroyed with the
// parameter and does not go back to the caller.
Result<ConfigRecord> build_record_for(std::string_view panel_url, EmbeddedAssets assets) {
  // The steps keep a fixed order: identity, window, URLs, packaging,
  // security, package information, grant, assembly.
  const std::string product_name(kProductName);
  const std::string version_text(kVersionText);
  const std::string identifier(kIdentifier);

  WindowRecord main_window = main_window_record();

  // Parsed twice on purpose: the development URL and the frontend location
  // are separate values of the record that happen to come from one text.
  auto dev_url = Url::parse(panel_url);
  // The message quotes the text before the parser's reason, so a URL of "abc" that is refused
  // gives: invalid panel URL "abc": and then the reason.
  if (!dev_url) {
    return fail("invalid panel URL \"" + std::string(panel_url) + "\": " + dev_url.error().message);
  }
  auto frontend_url = Url::parse(panel_url);
  if (!frontend_url) {
    return fail("invalid panel URL \"" + std::string(panel_url) +
                "\": " + frontend_url.error().message);
  }

  PackagingSection packaging{.icons = {"icons/32x32.png", "icons/128x128.png",
                                       "icons/128x128@2x.png", "icons/icon.icns",
                                       "icons/icon.ico"}};

  AppSection app_section;
  app_section.windows.push_back(std::move(main_window));
  app_section.security = security();
  app_section.tray_icon.reset();
  app_section.macos_private_api = false;
  app_section.with_global_api = false;
  app_section.enable_gtk_app_id = false;

  // The same constant is kept twice, parsed here for the package information and as plain text in
  // the settings, so the two cannot disagree.
  auto version = VORLIX_TRY(parse_semver(kVersionText));
  // The name is copied, not moved, because the settings below need it again.
  PackageInfo package{.name = product_name,
                      .version = std::move(version),
                      .authors = "The Vorlix developers",
                      .description = "The Vorlix control panel in a desktop window",
                      .package_name = std::string(kPackageName)};

  auto access = VORLIX_TRY(acl::build_access_data());

  // Nothing from here on returns an error. The larger locals are moved into the record, so they
  // must not be read afterwards.
  ConfigRecord record;
  record.settings.schema.reset();
  record.settings.product_name = product_name;
  record.settings.main_binary_name.reset();
  record.settings.version = version_text;
  record.settings.identifier = identifier;
  record.settings.app = std::move(app_section);
  // Both results were checked above, so each holds a URL, and moving one out leaves the other
  // whole.
  record.settings.build.dev_url = std::move(*dev_url);
  record.settings.build.frontend = FrontendLocation{std::move(*frontend_url)};
  record.settings.packaging = std::move(packaging);
  record.settings.services = {};  // every service keeps its built-in defaults
  record.package = std::move(package);
  record.app_icon.reset();
  record.default_window_icon = default_window_icon();
  record.access = std::move(access);
  record.assets = std::move(assets);
  record.global_api_scripts.reset();
  return record;
}

Result<ConfigRecord> build_record(EmbeddedAssets assets) {
  return build_record_for(kPanelUrl, std::move(assets));
}

}  // namespace vorlix::startup
