/*
 * Runs menu commands against the service and keeps what comes out on both sides, the menus shown
 * and the scripts evaluated. A test sends JSON through call and gets the reply back as JSON; make
 * and item_ids are shortcuts built on it. The test then reads the presenter's record to see what
 * was shown, and summaries to see what was sent to the page.
 */
#pragma once
// A menu service over a recording presenter and script evaluator, called the
// way the bridge calls it.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/json.hpp"
#include "unit/support/menu_service_rig.hpp"
#include "unit/support/page_call_reader.hpp"

namespace vorlix::shell::testing {

struct Shown {
  std::string place;  // "app", "window:<label>" or "popup:<label>"
  MenuTree tree;
  // Empty for app and window menus, and for a popup that was given no position.
  std::optional<PositionValue> at;
};

class RecordingPresenter final : public MenuPresenter {
 public:
  Result<void> set_app_menu(const MenuTree& menu) override {
    shown.push_back({"app", menu, std::nullopt});
    return {};
  }
  Result<void> set_window_menu(std::string_view label, const MenuTree& menu) override {
    // The one window here is "main". Any other label fails before the push, so a refused call
    // leaves no entry in shown.
    if (label != "main") return fail("window " + std::string(label) + " not found");
    shown.push_back({"window:" + std::string(label), menu, std::nullopt});
    return {};
  }
  Result<void> popup(std::string_view label, const MenuTree& menu,
                     std::optional<PositionValue> at) override {
    if (label != "main") return fail("window " + std::string(label) + " not found");
    shown.push_back({"popup:" + std::string(label), menu, at});
    return {};
  }
  std::vector<Shown> shown;
};

// What was evaluated since the last look, as "webview | page call".
inline std::vector<std::string> summaries(test::RecordingScripts& scripts) {
  std::vector<std::string> out;
  for (const auto& e : scripts.take())
    out.push_back(e.webview + " | " + test::page_call_summary(e.script));
  return out;
}

class MenuServiceTest : public ::testing::Test, protected test::MenuServiceRig<RecordingPresenter> {
 protected:
  void SetUp() override { ASSERT_TRUE(set_up()); }

  // The reply's value, or the error's message prefixed with "error: ".
  nlohmann::json call(std::string_view command, const nlohmann::json& payload) {
    auto document = json::Document::parse(payload.dump());
    EXPECT_TRUE(document);
    if (!document) return "error: test payload is not JSON";
    bridge::CommandRequest request = test::menu_request(command, std::move(*document));
    std::optional<bridge::Reply> reply;
    // The reply lands in a local that is read right after handle, so a command has to answer
    // before handle returns; otherwise the result is "error: no reply".
    bridge::ReplyChannel channel([&](bridge::Reply r) { reply = std::move(r); }, main_thread);
    EXPECT_TRUE(service.handle(request, channel)) << command;
    if (!reply) return "error: no reply";
    auto value = nlohmann::json::parse(reply->body);
    // An error body is a JSON string too, so it is parsed like a value and then prefixed, which
    // lets a test compare either outcome with one EXPECT_EQ.
    if (reply->kind == bridge::Reply::Kind::error) return "error: " + value.get<std::string>();
    return value;
  }

  // Creates a node and returns its resource id.
  ResourceId make(nlohmann::json payload) {
    auto reply = call("new", payload);
    EXPECT_TRUE(reply.is_object()) << reply.dump();
    // A refused creation comes back as a string, which cannot be indexed by "rid"; the test is
    // already marked failed, and 0 stands for no node.
    return reply.is_object() ? reply["rid"].get<ResourceId>() : 0;
  }

  // Lists the ids of the direct children in menu order; what a submenu holds is not included.
  std::vector<std::string> item_ids(ResourceId menu) {
    std::vector<std::string> ids;
    for (const auto& item : call("items", {{"rid", menu}})) ids.push_back(item["id"]);
    return ids;
  }
};

}  // namespace vorlix::shell::testing
