#pragma once
// The configuration record: everything this application is configured with,
// built once at start-up (startup/product_record.hpp) and read-only afterwards, so any
// thread may read it without a lock.
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/semver.hpp"
#include "base/url/url.hpp"
#include "config/access_data.hpp"
#include "config/embedded_assets.hpp"
#include "config/image.hpp"
#include "config/window_record.hpp"

namespace vorlix {

enum class Pattern {
  brownfield,  // the page talks to the bridge directly
  isolation    // requests pass through an isolation frame first
};

struct AssetProtocol {
  bool enabled = false;
  std::vector<std::string> scope;  // allowed paths (list form)
};

struct SecuritySettings {
  std::optional<std::string> csp;
  std::optional<std::string> dev_csp;
  bool freeze_prototype = false;
  // Flag form (true/false) or the list of directives left unmodified.
  std::variant<bool, std::vector<std::string>> disable_asset_csp_modification = false;
  AssetProtocol asset_protocol;
  Pattern pattern = Pattern::brownfield;
  std::vector<std::string> capabilities;  // the resolved grant is in AccessData instead
  std::optional<std::map<std::string, std::string>> headers;  // extra response headers
};

struct TrayIconSettings {
  std::string icon_path;
};

struct AppSection {
  std::vector<WindowRecord> windows;
  SecuritySettings security;
  std::optional<TrayIconSettings> tray_icon;
  bool macos_private_api = false;
  bool with_global_api = false;  // no global script object beyond the bridge
  bool enable_gtk_app_id = false;
};

// Where the pages come from: a URL, a directory of files, or a list of files.
struct FrontendDirectory {
  std::string path;
};
struct FrontendFiles {
  std::vector<std::string> paths;
};
using FrontendLocation = std::variant<Url, FrontendDirectory, FrontendFiles>;

struct BuildSection {
  std::optional<Url> dev_url;
  std::optional<FrontendLocation> frontend;
  std::optional<std::string> runner;
  std::optional<std::string> before_dev_command;
  std::optional<std::string> before_build_command;
  std::optional<std::string> before_bundle_command;
  std::optional<std::vector<std::string>> features;
  bool remove_unused_commands = false;
  std::vector<std::string> additional_watch_folders;

  // The frontend location when it is in its URL form, else nullptr.
  const Url* frontend_url() const { return frontend ? std::get_if<Url>(&*frontend) : nullptr; }
};

// Read by the packaging step only.
struct PackagingSection {
  std::vector<std::string> icons;
};

struct Settings {
  std::optional<std::string> schema;
  std::optional<std::string> product_name;
  std::optional<std::string> main_binary_name;
  std::optional<std::string> version;
  std::string identifier;
  AppSection app;
  BuildSection build;
  PackagingSection packaging;
  // Per-service settings by service name; a service without an entry uses its
  // built-in defaults.
  std::map<std::string, nlohmann::json, std::less<>> services;

  const nlohmann::json* service_settings(std::string_view service) const {
    auto it = services.find(service);
    return it == services.end() ? nullptr : &it->second;
  }
};

struct PackageInfo {
  std::string name;  // display name; the menu labels use it
  SemVer version;
  std::string authors;
  std::string description;
  std::string package_name;  // lower-case package name
};

struct ConfigRecord {
  Settings settings;
  PackageInfo package;
  std::optional<RgbaImage> app_icon;
  std::optional<RgbaImage> default_window_icon;
  AccessData access;
  EmbeddedAssets assets;
  std::optional<std::vector<std::string>> global_api_scripts;
};

}  // namespace vorlix
