// Every command is declared twice: as a row of its service's command table
// and as a key of the permission manifests. The two must name the same
// commands, so that no granted command is missing and no command can be
// neither granted nor denied. The exceptions are documented in
// docs/page-api.md and docs/security.md.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "acl/manifests.hpp"
#include "bridge/channel_data_queue.hpp"
#include "bridge/channel_service.hpp"
#include "bridge/event_service.hpp"
#include "shell/services/builtin_services.hpp"
#include "shell/services/menu/menu_service.hpp"
#include "startup/application_services.hpp"

namespace vorlix {
namespace {

// Manifest keys with no row: the tray manifest has no service behind it (every
// call answers "plugin tray not found"), and there is no web inspector.
const std::set<std::string> kServicesWithoutRows = {"tray"};
const std::set<std::string> kKeysWithoutRows = {"plugin:webview|internal_toggle_devtools"};
// Rows with no manifest key: the channel fetch, which the access check lets
// through from any page that was told to fetch.
const std::set<std::string> kRowsWithoutKeys = {"plugin:__vorlix_channel__|fetch"};

std::string service_of(const std::string& manifest) {
  return manifest.starts_with("core:") ? manifest.substr(5) : manifest;
}

std::set<std::string> manifest_keys() {
  std::set<std::string> keys;
  for (const auto& [manifest_key, manifest] : acl::permission_manifests()) {
    for (const auto& [id, permission] : manifest.permissions) {
      for (const auto* commands : {&permission.allowed_commands, &permission.denied_commands})
        for (const std::string& command : *commands)
          keys.insert("plugin:" + service_of(manifest_key) + "|" + command);
    }
  }
  return keys;
}

// Every service the application registers, as the shell and the application
// build them.
std::vector<std::shared_ptr<bridge::Service>> all_services() {
  shell::BuiltinServiceParts parts;
  parts.resources = std::make_shared<shell::ResourceTables>();
  parts.event = std::make_shared<bridge::EventService>();
  shell::MenuServiceSetup menu;
  menu.tables = parts.resources;
  parts.menu = std::make_shared<shell::MenuService>(std::move(menu));
  auto services = shell::builtin_services(ConfigRecord{}, std::move(parts));
  for (auto& service : startup::application_services()) services.push_back(std::move(service));
  services.push_back(
      std::make_shared<bridge::ChannelService>(std::make_shared<bridge::ChannelDataQueue>()));
  return services;
}

std::set<std::string> row_keys() {
  std::set<std::string> keys;
  for (const auto& service : all_services()) {
    const std::vector<std::string_view> commands = service->commands();
    EXPECT_FALSE(commands.empty()) << service->name() << " has no command table rows";
    for (std::string_view command : commands) {
      const std::string key = "plugin:" + std::string(service->name()) + "|" + std::string(command);
      EXPECT_TRUE(keys.insert(key).second) << "two rows for " << key;
    }
  }
  return keys;
}

TEST(CommandKeys, EveryManifestKeyHasARowAndEveryRowAManifestKey) {
  const std::set<std::string> manifest = manifest_keys();
  const std::set<std::string> rows = row_keys();
  ASSERT_FALSE(manifest.empty());
  for (const std::string& key : manifest) {
    const std::string service = key.substr(7, key.find('|') - 7);
    const bool excepted = kServicesWithoutRows.contains(service) || kKeysWithoutRows.contains(key);
    EXPECT_EQ(rows.contains(key), !excepted)
        << key << (excepted ? ": listed as having no row, but has one" : ": no table row");
  }
  for (const std::string& key : rows) {
    const bool excepted = kRowsWithoutKeys.contains(key);
    EXPECT_EQ(manifest.contains(key), !excepted)
        << key
        << (excepted ? ": listed as having no manifest key, but has one"
                     : ": no manifest key grants or denies it");
  }
  // The exceptions name real keys and rows, so a rename cannot turn one into
  // a silent pass.
  for (const std::string& key : kKeysWithoutRows) EXPECT_TRUE(manifest.contains(key)) << key;
  for (const std::string& key : kRowsWithoutKeys) EXPECT_TRUE(rows.contains(key)) << key;
  for (const std::string& service : kServicesWithoutRows)
    EXPECT_TRUE(acl::permission_manifests().contains("core:" + service)) << service;
}

}  // namespace
}  // namespace vorlix
