#include "bridge/bridge.hpp"

#include <gtest/gtest.h>

#include "bridge/greet.hpp"
#include "bridge/http_headers.hpp"
#include "bridge/key_check.hpp"
#include "fakes.hpp"

namespace vorlix::bridge {
namespace {

using testing_support::FakeMainThread;

constexpr std::string_view kKey = "0123456789abcdefghij";

class BridgeTest : public testing::Test {
 protected:
  Bridge make() {
    BridgeSetup setup;
    setup.invoke_key = std::string(kKey);
    setup.registry = &registry;
    setup.access = [this](std::string_view key, std::string_view window, std::string_view webview,
                          const Url& source) -> Result<acl::AccessResult> {
      seen_access.push_back(std::string(key) + " " + std::string(window) + " " +
                            std::string(webview) + " " + source.origin());
      if (key == "denied") return fail("Command denied not allowed by ACL");
      return acl::AccessResult{};
    };
    setup.app_handler = handle_app_command;
    setup.main_thread = &main;
    setup.webview_window = [this](std::string_view label) -> std::optional<std::string> {
      if (!webview_alive || label != "main") return std::nullopt;
      return std::string("main");
    };
    return Bridge(std::move(setup));
  }

  SchemeRequest greet_request(std::string key_header, std::string path = "/greet") {
    return {"POST",
            std::move(path),
            {{"Content-Type", "application/json"},
             {"Vorlix-Key", std::move(key_header)},
             {"Origin", "http://127.0.0.1:1"},
             {"Vorlix-Success-Id", "10"},
             {"Vorlix-Error-Id", "11"}},
            R"({"name":"Ada"})"};
  }

  FakeMainThread main;
  ServiceRegistry registry;
  std::vector<std::string> seen_access;
  bool webview_alive = true;
};

TEST_F(BridgeTest, SchemeGreetEndToEnd) {
  Bridge bridge = make();
  std::vector<SchemeResponse> responses;
  bridge.handle_scheme_request(greet_request(std::string(kKey)), "main",
                               [&](SchemeResponse r) { responses.push_back(std::move(r)); });
  ASSERT_EQ(responses.size(), 1u);
  EXPECT_EQ(responses[0].status, 200);
  EXPECT_EQ(find_header(responses[0].headers, "Vorlix-Status"), "ok");
  EXPECT_EQ(responses[0].body, json::quote(greeting("Ada")));
  EXPECT_EQ(seen_access, std::vector<std::string>{"greet main main http://127.0.0.1:1"});
}

TEST_F(BridgeTest, DenialBecomesAnErrorReply) {
  Bridge bridge = make();
  std::vector<SchemeResponse> responses;
  bridge.handle_scheme_request(greet_request(std::string(kKey), "/denied"), "main",
                               [&](SchemeResponse r) { responses.push_back(std::move(r)); });
  ASSERT_EQ(responses.size(), 1u);
  EXPECT_EQ(find_header(responses[0].headers, "Vorlix-Status"), "error");
  EXPECT_EQ(responses[0].body, "\"Command denied not allowed by ACL\"");
}

TEST_F(BridgeTest, WrongKeyIsDroppedWithOneStderrLineWithoutTheRealKey) {
  Bridge bridge = make();
  int responses = 0;
  testing::internal::CaptureStderr();
  bridge.handle_scheme_request(greet_request("0123456789abcdefghiX"), "main",
                               [&](SchemeResponse) { ++responses; });
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(responses, 0);
  EXPECT_EQ(main.run_posted(), 0u);
  EXPECT_TRUE(seen_access.empty());  // no work before the key check
  EXPECT_EQ(std::ranges::count(err, '\n'), 1);
  EXPECT_NE(err.find("0123456789abcdefghiX"), std::string::npos);
  EXPECT_EQ(err.find(kKey), std::string::npos);
}

TEST_F(BridgeTest, WrongKeyOnTheMessageTransportRunsNoScript) {
  Bridge bridge = make();
  std::vector<std::string> scripts;
  testing::internal::CaptureStderr();
  bridge.handle_script_message(
      "{\"cmd\":\"greet\",\"callback\":1,\"error\":2,\"payload\":{\"name\":\"x\"},"
      "\"__VORLIX_KEY__\":\"evil\\u001b[31m\\n\"}",
      "http://127.0.0.1:1/panel", "main", [&](std::string s) { scripts.push_back(s); });
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(scripts.empty());
  EXPECT_EQ(err,
            "vorlix: dropped a bridge request with a bad invocation key: \"evil\\x1b[31m\\x0a\"\n");
}

TEST(KeyCheck, ComparesWholeKeys) {
  EXPECT_TRUE(keys_match("abc", "abc"));
  EXPECT_FALSE(keys_match("abd", "abc"));
  EXPECT_FALSE(keys_match("ab", "abc"));
  EXPECT_FALSE(keys_match("abcd", "abc"));
  EXPECT_FALSE(keys_match("", "abc"));
  EXPECT_FALSE(keys_match("ABC", "abc"));
  EXPECT_EQ(
      bad_key_line("a\"\\\xc3\xa9"),
      "vorlix: dropped a bridge request with a bad invocation key: \"a\\\"\\\\\\xc3\\xa9\"\n");
}

TEST_F(BridgeTest, GoneWebviewAndMethods) {
  Bridge bridge = make();
  std::vector<SchemeResponse> responses;
  auto respond = [&](SchemeResponse r) { responses.push_back(std::move(r)); };
  auto get = greet_request(std::string(kKey));
  get.method = "GET";
  bridge.handle_scheme_request(get, "main", respond);
  auto options = greet_request(std::string(kKey));
  options.method = "OPTIONS";
  bridge.handle_scheme_request(options, "main", respond);
  webview_alive = false;
  bridge.handle_scheme_request(greet_request(std::string(kKey)), "main", respond);
  ASSERT_EQ(responses.size(), 3u);
  EXPECT_EQ(responses[0].status, 405);
  EXPECT_EQ(responses[1].status, 200);
  EXPECT_EQ(responses[2].status, 500);
  EXPECT_EQ(responses[2].body, "failed to acquire webview reference");
}

TEST_F(BridgeTest, MessageTransportRepliesByScript) {
  Bridge bridge = make();
  std::vector<std::string> scripts;
  auto eval = [&](std::string s) { scripts.push_back(std::move(s)); };
  std::string msg =
      "{\"cmd\":\"greet\",\"callback\":1,\"error\":2,\"payload\":{\"name\":\"x\"},"
      "\"options\":{\"customProtocolIpcBlocked\":true},\"__VORLIX_KEY__\":\"" +
      std::string(kKey) + "\"}";
  bridge.handle_script_message(msg, "https://panel.example/panel", "main", eval);
  bridge.handle_script_message("{oops", "https://panel.example/panel", "main", eval);
  bridge.handle_script_message(msg, "not a url", "main", eval);  // dropped
  webview_alive = false;
  bridge.handle_script_message(msg, "https://panel.example/panel", "main", eval);  // dropped
  ASSERT_EQ(scripts.size(), 2u);
  EXPECT_EQ(scripts[0],
            "window.__VORLIX_BRIDGE__.runCallback(1, " + json::quote(greeting("x")) + ")");
  EXPECT_TRUE(scripts[1].starts_with("console.error(\"JSON error: "));
  EXPECT_TRUE(scripts[1].ends_with("at line 1, column 2\")"));
  EXPECT_EQ(seen_access, std::vector<std::string>{"greet main main https://panel.example"});
}

class ScriptedService : public Service {
 public:
  std::string_view name() const override { return "svc"; }
  std::optional<std::string> page_script() const override { return "var x = 1; // trailing"; }
  bool handle(CommandRequest&, ReplyChannel&) override { return false; }
};

TEST_F(BridgeTest, PageScriptsInOrderWithTheKeyOnlyInTheTransportArguments) {
  ASSERT_TRUE(registry.add(std::make_shared<ScriptedService>()));
  Bridge bridge = make();
  auto scripts = bridge.page_scripts("main", "main");
  ASSERT_EQ(scripts.size(), 6u);
  EXPECT_NE(scripts[0].find("'ipc'"), std::string::npos);
  EXPECT_NE(scripts[1].find("isVorlixApp"), std::string::npos);
  EXPECT_NE(scripts[3].find(R"(currentWindow: Object.freeze({ label: "main" }))"),
            std::string::npos);
  EXPECT_NE(scripts[4].find("brownfield"), std::string::npos);
  EXPECT_NE(scripts[4].find("__internal_unstable_listeners_function_id__"), std::string::npos);
  EXPECT_EQ(scripts[4].find("Object.freeze(Object.prototype)"), std::string::npos);
  EXPECT_EQ(scripts[5], "(function () { var x = 1; // trailing\n })();");

  // The key appears once, as an argument of the outermost call, after every
  // function body of the transport.
  const std::string& transport = scripts[2];
  auto at = transport.find(kKey);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(transport.find(kKey, at + 1), std::string::npos);
  EXPECT_GT(at, transport.rfind("})("));
  EXPECT_NE(transport.find("\"plugin:__vorlix_channel__|fetch\""), std::string::npos);
  EXPECT_EQ(transport.find("@@"), std::string::npos);
  for (std::size_t i = 0; i < scripts.size(); ++i)
    if (i != 2) {
      EXPECT_EQ(scripts[i].find(kKey), std::string::npos) << i;
    }
}

}  // namespace
}  // namespace vorlix::bridge
