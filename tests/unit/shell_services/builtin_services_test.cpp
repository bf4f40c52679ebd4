#include "shell/services/builtin_services.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlix::shell {
namespace {

struct Named final : bridge::Service {
  explicit Named(std::string n) : n(std::move(n)) {}
  std::string_view name() const override { return n; }
  std::vector<std::string_view> commands() const override { return {}; }
  bool handle(bridge::CommandRequest&, bridge::ReplyChannel&) override { return false; }
  std::string n;
};

std::vector<std::string> names(const std::vector<std::shared_ptr<bridge::Service>>& services) {
  std::vector<std::string> out;
  // name() returns a view into the service, so the text is copied to outlive the list.
  for (const auto& s : services) out.emplace_back(s->name());
  return out;
}

TEST(BuiltinServices, RegisteredInTheShellsOrder) {
  ConfigRecord record;
  record.settings.identifier = "com.vorlix.webapp";
  BuiltinServiceParts parts;
  parts.resources = std::make_shared<ResourceTables>();
  parts.event = std::make_shared<Named>("event");
  parts.menu = std::make_shared<Named>("menu");
  EXPECT_EQ(names(builtin_services(record, parts)),
            (std::vector<std::string>{"path", "event", "window", "webview", "app", "resources",
                                      "image", "menu"}));
  // Without a menu service the entry is left out, not kept as null, so the list ends at "image".
  parts.menu.reset();
  EXPECT_EQ(names(builtin_services(record, parts)).back(), "image");
}

}  // namespace
}  // namespace vorlix::shell
