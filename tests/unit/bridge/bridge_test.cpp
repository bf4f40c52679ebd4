#include "bridge/bridge.hpp"

#include <gtest/gtest.h>

#include "bridge/greet.hpp"
#include "bridge/http_headers.hpp"
#include "bridge/key_check.hpp"
#include "bridge/message_transport.hpp"
#include "bridge/page_call.hpp"
#include "bridge/reply_script.hpp"
#include "fakes.hpp"
#include "unit/support/page_call_reader.hpp"

namespace vorlix::bridge {
namespace {

using test::page_call_summary;
using test::read_page_call;
using testing_support::FakeMainThread;

constexpr std::string_view kKey = "0123456789abcdefghij";
const MessageSender kTopFrame{"http://127.0.0.1:1/panel", true};

class BridgeTest : public testing::Test {
 protected:
  // limit and loads are copied into the setup here, so a test has to set them before calling
  // make(); webview_alive is read through the captured this at the time of a lookup and can be
  // changed later. The bridge also points into the fixture's registry and main thread, so it must
  // not outlive the fixture.
  Bridge make() {
    BridgeSetup setup;
    setup.invoke_key = std::string(kKey);
    setup.registry = &registry;
    setup.access = [this](std::string_view key, std::string_view window, std::string_view webview,
                          const Url& source) -> Result<acl::AccessResult> {
      seen_access.push_back(std::string(key) + " " + std::string(window) + " " +
                            std::string(webview) + " " + source.origin());
      // The one command name that is refused; any other passes the access check, known or not.
      if (key == "denied") return fail("Command denied not allowed by ACL");
      return acl::AccessResult{};
    };
    setup.application_commands = handle_application_command;
    setup.main_thread = &main;
    setup.webview_window = [this](std::string_view label) -> std::optional<std::string> {
      if (!webview_alive || label != "main") return std::nullopt;
      return std::string("main");
    };
    setup.max_request_bytes = limit;
    setup.loads = loads;
    return Bridge(std::move(setup));
  }

  // Builds a complete greet request into which a test plants a deviation, such as a wrong key,
  // another path or a replaced body. The path names the command, and the two id headers name the
  // page's callbacks.
  SchemeRequest greet_request(std::string key_header, std::string path = "/greet") {
    SchemeRequest r;
    r.method = "POST";
    r.path = std::move(path);
    r.headers = {{"Content-Type", "application/json"},
                 {"Vorlix-Key", std::move(key_header)},
                 {"Origin", "http://127.0.0.1:1"},
                 {"Vorlix-Success-Id", "10"},
                 {"Vorlix-Error-Id", "11"}};
    r.body = R"({"name":"Ada"})";
    return r;
  }

  FakeMainThread main;
  ServiceRegistry registry;
  // One line per access check, in call order; an empty list shows that a request was stopped
  // earlier.
  std::vector<std::string> seen_access;
  bool webview_alive = true;
  std::size_t limit = kMaxRequestBytes;
  // Null by default; ACallRunsOncePerPageLoad sets it to have repeated callback ids refused.
  const PageLoads* loads = nullptr;
};

// The origin in seen_access comes from the Origin header, and main appears twice since the
// webview_window stub maps webview main to a window of the same name.
TEST_F(BridgeTest, SchemeGreetEndToEnd) {
  Bridge bridge = make();
  std::vector<SchemeResponse> responses;
  bridge.handle_scheme_request(greet_request(std::string(kKey)), "main",
                               [&](SchemeResponse r) { responses.push_back(std::move(r)); });
  ASSERT_EQ(responses.size(), 1u);
  EXPECT_EQ(responses[0].status, 200);
  EXPECT_EQ(find_header(responses[0].headers, "Vorlix-Status"), "ok");
  EXPECT_EQ(responses[0].body, greeting_json("Ada"));
  EXPECT_EQ(seen_access, std::vector<std::string>{"greet main main http://127.0.0.1:1"});
}

// A refusal is still a reply: the page gets the error status header and the message as a JSON
// string, hence the escaped quotes around the body.
TEST_F(BridgeTest, DenialBecomesAnErrorReply) {
  Bridge bridge = make();
  std::vector<SchemeResponse> responses;
  bridge.handle_scheme_request(greet_request(std::string(kKey), "/denied"), "main",
                               [&](SchemeResponse r) { responses.push_back(std::move(r)); });
  ASSERT_EQ(responses.size(), 1u);
  EXPECT_EQ(find_header(responses[0].headers, "Vorlix-Status"), "error");
  EXPECT_EQ(responses[0].body, "\"Command denied not allowed by ACL\"");
}

// The key offered differs from kKey in its last character alone, so comparing a prefix would let
// it through. The rejected key is printed, which is why the last check makes sure the real one is
// not printed beside it.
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
  // The key decodes to evil, ESC, [31m and a newline. The log line must show the control bytes as
  // \x1b and \x0a, so that a page cannot colour the terminal or add a second line.
  testing::internal::CaptureStderr();
  bridge.handle_script_message(
      "{\"cmd\":\"greet\",\"callback\":1,\"error\":2,\"payload\":{\"name\":\"x\"},"
      "\"__VORLIX_KEY__\":\"evil\\u001b[31m\\n\"}",
      kTopFrame, "main", [&](std::string s) { scripts.push_back(s); });
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(scripts.empty());
  EXPECT_EQ(err,
            "vorlix: dropped a bridge request with a bad invocation key: \"evil\\x1b[31m\\x0a\"\n");
}

// Covers a changed character, a shorter key, a longer one, an empty one and a change of case, so
// neither a common prefix nor a case-blind comparison is enough.
TEST(KeyCheck, ComparesWholeKeys) {
  EXPECT_TRUE(keys_match("abc", "abc"));
  EXPECT_FALSE(keys_match("abd", "abc"));
  EXPECT_FALSE(keys_match("ab", "abc"));
  EXPECT_FALSE(keys_match("abcd", "abc"));
  EXPECT_FALSE(keys_match("", "abc"));
  EXPECT_FALSE(keys_match("ABC", "abc"));
  // Quotes and backslashes are escaped and bytes outside ASCII are written in hex: é arrives as
  // the bytes c3 a9 and is printed as \xc3\xa9.
  EXPECT_EQ(
      bad_key_line("a\"\\\xc3\xa9", "abc"),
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
  // Takes effect on the bridge already made, because the window lookup reads the flag at request
  // time. This request has a good method and key, so the 500 is due to the lookup alone.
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
  const MessageSender panel{"https://panel.example/panel", true};
  bridge.handle_script_message(msg, panel, "main", eval);
  bridge.handle_script_message("{oops", panel, "main", eval);
  bridge.handle_script_message(msg, {"not a url", true}, "main", eval);  // dropped
  webview_alive = false;
  bridge.handle_script_message(msg, panel, "main", eval);  // dropped
  // Four messages but two scripts: the greeting, and the console fault for the text that does not
  // parse. The sender with an unparsable address and the webview that is gone get no script.
  ASSERT_EQ(scripts.size(), 2u);
  // greeting_json is parsed and dumped again, so the comparison rests on the value and not on how
  // the greeting is spaced.
  EXPECT_EQ(page_call_summary(scripts[0]),
            "runCallback(1, " + nlohmann::json::parse(greeting_json("x")).dump() + ")");
  // Without a key field the text is not parsed: the fault names the field.
  EXPECT_TRUE(page_call_summary(scripts[1])
                  .starts_with("__consoleError(null, \"JSON error: missing field `__VORLIX_KEY__`"))
      << scripts[1];
  EXPECT_EQ(seen_access, std::vector<std::string>{"greet main main https://panel.example"});
}

// The bridge keeps the last parsed origin; each call must still be checked
// with its own, including after a text that did not parse.
TEST_F(BridgeTest, EachCallIsCheckedWithItsOwnOriginOverEitherTransport) {
  Bridge bridge = make();
  // The list repeats an origin back to back, puts an unparsable one after it and returns to the
  // first at the end, so a stale cached origin would show up as a wrong or extra entry in
  // seen_access.
  const std::vector<std::string> origins = {"http://127.0.0.1:1",  "https://a.example",
                                            "https://a.example",   "not a url",
                                            "https://b.example:8", "http://127.0.0.1:1"};
  std::vector<std::string> scheme_expected, message_expected;
  int faults = 0;
  for (const auto& origin : origins) {
    SchemeRequest r = greet_request(std::string(kKey));
    std::erase_if(r.headers, [](const Header& h) { return h.name == "Origin"; });
    r.headers.push_back({"Origin", origin});
    bridge.handle_scheme_request(std::move(r), "main", [&](SchemeResponse response) {
      if (response.status != 200) ++faults;
    });
    // The unparsable origin gets no access check, so it adds no expected entry; it is the one
    // fault counted below.
    if (origin != "not a url") scheme_expected.push_back("greet main main " + origin);
  }
  EXPECT_EQ(faults, 1);
  EXPECT_EQ(seen_access, scheme_expected);

  // The same list is sent again through the same bridge, so whatever origin it kept from the
  // scheme requests is still there when the messages start.
  seen_access.clear();
  std::string msg =
      "{\"cmd\":\"greet\",\"callback\":1,\"error\":2,\"payload\":{},"
      "\"__VORLIX_KEY__\":\"" +
      std::string(kKey) + "\"}";
  for (const auto& origin : origins) {
    bridge.handle_script_message(msg, {origin + "/panel", true}, "main", [](std::string) {});
    if (origin != "not a url") message_expected.push_back("greet main main " + origin);
  }
  EXPECT_EQ(seen_access, message_expected);
}

// A keyed message that does not parse still ends its call when it names an
// error callback; otherwise its fault goes to the console.
TEST_F(BridgeTest, AMessageThatDoesNotParseFailsItsCallWhenItNamesOne) {
  Bridge bridge = make();
  // Begins with a comma and ends with the closing brace, so it completes an object that a case
  // leaves open after its payload.
  const std::string key = ",\"__VORLIX_KEY__\":\"" + std::string(kKey) + "\"}";
  struct Case {
    std::string text;
    std::string script_start;
  };
  // The third text is well-formed JSON that lacks the error id; the fourth has one, but as a
  // string, which is not taken as a callback id. Both therefore end at the console.
  const std::vector<Case> cases = {
      // A lone surrogate: JSON.stringify writes it so, the reader refuses it.
      {R"({"cmd":"greet","callback":1,"error":2,"payload":{"name":"a\ud800b"})" + key,
       "runCallback(2, \"JSON error: "},
      {R"({"cmd":"greet","callback":1,"error":7,"payload":[1,)" + key,
       "runCallback(7, \"JSON error: "},
      {R"({"cmd":"greet","callback":1,"payload":{"name":"x"})" + key,
       "__consoleError(null, \"JSON error: "},
      {R"({"cmd":"greet","callback":1,"error":"2","payload":[1,)" + key,
       "__consoleError(null, \"JSON error: "},
  };
  for (const auto& c : cases) {
    std::vector<std::string> scripts;
    bridge.handle_script_message(c.text, kTopFrame, "main",
                                 [&](std::string s) { scripts.push_back(std::move(s)); });
    ASSERT_EQ(scripts.size(), 1u) << c.text;
    EXPECT_TRUE(page_call_summary(scripts[0]).starts_with(c.script_start)) << c.text << "\n"
                                                                           << scripts[0];
  }
  // The command was found and checked before each parse, and nothing ran.
  EXPECT_EQ(seen_access.size(), cases.size());
  EXPECT_EQ(main.run_posted(), 0u);
}

// Every script goes to the posting document only: a reply, a failed call's
// error and a console fault all carry its token.
TEST_F(BridgeTest, ScriptsForATokenedDocumentAreAddressedToIt) {
  Bridge bridge = make();
  std::vector<std::string> scripts;
  auto eval = [&](std::string s) { scripts.push_back(std::move(s)); };
  // The third member is the document token, which must come back as the first element of the reply
  // arguments below.
  const MessageSender panel{"http://127.0.0.1:1/panel", true, "0a1b"};
  const std::string key = ",\"__VORLIX_KEY__\":\"" + std::string(kKey) + "\"}";
  bridge.handle_script_message(
      R"({"cmd":"greet","callback":1,"error":2,"payload":{"name":"x"})" + key, panel, "main", eval);
  // A number for name makes the greeting fail, so the answer goes to the error callback, 4.
  bridge.handle_script_message(
      R"({"cmd":"greet","callback":3,"error":4,"payload":{"name":1})" + key, panel, "main", eval);
  bridge.handle_script_message("{oops", panel, "main", eval);
  ASSERT_EQ(scripts.size(), 3u);
  EXPECT_EQ(scripts[0],
            "window.__VORLIX_IPC__.reply([\"0a1b\",\"runCallback\",1," + greeting_json("x") + "])");
  for (const std::string& script : scripts) {
    auto call = read_page_call(script);
    ASSERT_TRUE(call) << script;
    EXPECT_EQ(call->document, "0a1b");
  }
  EXPECT_EQ(read_page_call(scripts[1])->first, 4);
  EXPECT_EQ(read_page_call(scripts[2])->target, "__consoleError");
}

// The false in the sender marks a frame that is not the top one. Four addresses times three texts
// are sent, and the greet and fetch texts carry the right key, so the frame alone explains the
// silence.
TEST_F(BridgeTest, MessagesFromOtherFramesGetNothingWhateverTheirOrigin) {
  Bridge bridge = make();
  std::vector<std::string> scripts;
  auto eval = [&](std::string s) { scripts.push_back(std::move(s)); };
  const std::string key = std::string(kKey);
  const std::string greet = R"({"cmd":"greet","callback":1,"error":2,"payload":{"name":"x"},)"
                            R"("__VORLIX_KEY__":")" +
                            key + "\"}";
  const std::string fetch =
      R"({"cmd":"plugin:__vorlix_channel__|fetch","callback":3,"error":4,"payload":null,)"
      R"("options":{"headers":{"Vorlix-Channel-Data":"7"}},"__VORLIX_KEY__":")" +
      key + "\"}";
  // A frame of the panel's own origin, another origin, an opaque one; a
  // valid command, the channel fetch, and text that is no message at all.
  for (std::string_view url : {"https://panel.example/panel", "https://other.example/x",
                               "data:text/html,x", "about:srcdoc"})
    for (const std::string& text : {greet, fetch, std::string("{oops")})
      bridge.handle_script_message(text, {url, false}, "main", eval);
  EXPECT_TRUE(scripts.empty());
  EXPECT_TRUE(seen_access.empty());
  EXPECT_EQ(main.run_posted(), 0u);
  // The same greeting from the top frame is answered.
  bridge.handle_script_message(greet, {"https://panel.example/panel", true}, "main", eval);
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_TRUE(page_call_summary(scripts[0]).starts_with("runCallback(1, "));
}

// Handles no commands; it is here for its page script, which ends in a line comment. Joined on one
// line, the closing })(); would be swallowed by that comment, so the wrapper has to put it on a
// new line.
class ScriptedService : public Service {
 public:
  std::string_view name() const override { return "svc"; }
  std::vector<std::string_view> commands() const override { return {}; }
  std::optional<std::string> page_script() const override { return "var x = 1; // trailing"; }
  bool handle(CommandRequest&, ReplyChannel&) override { return false; }
};

TEST_F(BridgeTest, PageScriptsInOrderWithTheKeyOnlyInTheTransportArguments) {
  ASSERT_TRUE(registry.add(std::make_shared<ScriptedService>()));
  Bridge bridge = make();
  auto scripts = bridge.page_scripts("main", "main");
  // Index 2 is the transport script and index 5 the service's own, so adding or reordering scripts
  // means revising the numbers below.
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

// The body of a scheme request is read only once its key has passed, and no
// more than the limit of it.
TEST_F(BridgeTest, SchemeBodyIsReadOnlyWithTheKeyAndUpToTheLimit) {
  // {"name":"Ada"} is 14 bytes and fits in 16; with Ada Lovelace it is 23 and does not.
  limit = 16;
  Bridge bridge = make();
  std::vector<std::size_t> reads;
  // The body is offered through read_body rather than held in the request, so reads records
  // whether, and with what limit, the bridge asked for it. nullopt is the reader's way to say that
  // the body exceeds the limit.
  auto with_reader = [&](std::string key, std::string body) {
    SchemeRequest r = greet_request(std::move(key));
    r.body.clear();
    r.read_body = [&reads, body](std::size_t max) -> std::optional<Bytes> {
      reads.push_back(max);
      if (body.size() > max) return std::nullopt;
      return body;
    };
    return r;
  };
  std::vector<SchemeResponse> responses;
  auto respond = [&](SchemeResponse r) { responses.push_back(std::move(r)); };

  testing::internal::CaptureStderr();
  bridge.handle_scheme_request(with_reader("wrong", R"({"name":"Ada"})"), "main", respond);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("bad invocation key"), std::string::npos);
  EXPECT_TRUE(reads.empty()) << "a request without the key must cost no read";
  EXPECT_TRUE(responses.empty());

  bridge.handle_scheme_request(with_reader(std::string(kKey), R"({"name":"Ada"})"), "main",
                               respond);
  ASSERT_EQ(responses.size(), 1u);
  EXPECT_EQ(reads, std::vector<std::size_t>{16});
  EXPECT_EQ(responses[0].body, greeting_json("Ada"));

  bridge.handle_scheme_request(with_reader(std::string(kKey), R"({"name":"Ada Lovelace"})"), "main",
                               respond);
  ASSERT_EQ(responses.size(), 2u);
  EXPECT_EQ(responses[1].status, 413);
  EXPECT_EQ(responses[1].body, "request body is larger than the limit of 16 bytes");
  // The refusal needs this header too, or a page on another origin could not read the status and
  // message.
  EXPECT_EQ(find_header(responses[1].headers, "Access-Control-Allow-Origin"), "*");

  // A body handed over whole is held to the same limit.
  bridge.handle_scheme_request(greet_request(std::string(kKey)), "main", respond);
  SchemeRequest big = greet_request(std::string(kKey));
  big.body = R"({"name":"Ada Lovelace"})";
  bridge.handle_scheme_request(std::move(big), "main", respond);
  ASSERT_EQ(responses.size(), 4u);
  EXPECT_EQ(responses[2].status, 200);
  EXPECT_EQ(responses[3].status, 413);
  // The access check comes before the body: every keyed request reached it.
  EXPECT_EQ(seen_access.size(), 4u);
}

TEST_F(BridgeTest, MessageKeyIsCheckedBeforeTheMessageIsParsed) {
  // Small enough that the 300 letters in the last message exceed it, while the short texts before
  // it stay below.
  limit = 200;
  Bridge bridge = make();
  std::vector<std::string> scripts;
  auto eval = [&](std::string s) { scripts.push_back(std::move(s)); };
  const MessageSender url{"http://127.0.0.1:1/panel", true};
  // Not JSON at all, but with a wrong key: the key check speaks, no parser does.
  testing::internal::CaptureStderr();
  // The nested arrays are left open, so a parser would fail; the quoted key on stderr shows that
  // the key was found by a scan of the text.
  bridge.handle_script_message(R"({"cmd":[[[,"__VORLIX_KEY__":"wrong"})", url, "main", eval);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("\"wrong\""), std::string::npos) << err;
  EXPECT_TRUE(scripts.empty());
  // Without any key field: a fixed fault, no parse.
  bridge.handle_script_message(R"({"cmd":[[[)", url, "main", eval);
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_TRUE(page_call_summary(scripts[0])
                  .starts_with("__consoleError(null, \"JSON error: missing field `__VORLIX_KEY__`"))
      << scripts[0];
  // With the key, the parser's own description as before.
  bridge.handle_script_message(R"({"cmd":[[[,"__VORLIX_KEY__":")" + std::string(kKey) + "\"}", url,
                               "main", eval);
  ASSERT_EQ(scripts.size(), 2u);
  // The fault is the parser's this time, so it must differ from the fixed text used when the key
  // field is absent.
  EXPECT_EQ(scripts[1].find("missing field"), std::string::npos) << scripts[1];

  // Over the limit: the error callback hears it, found without a parse.
  const std::string big = R"({"cmd":"greet","callback":7,"error":8,"payload":{"name":")" +
                          std::string(300, 'a') + R"("},"__VORLIX_KEY__":")" + std::string(kKey) +
                          "\"}";
  bridge.handle_script_message(big, url, "main", eval);
  ASSERT_EQ(scripts.size(), 3u);
  EXPECT_EQ(page_call_summary(scripts[2]),
            "runCallback(8, \"message is larger than the limit of 200 bytes\")");
  // Only the message whose command could be found by the scan was checked.
  EXPECT_EQ(seen_access, std::vector<std::string>{"greet main main http://127.0.0.1:1"});
}

// Puts the key last, after the payload, so the scan has to get past whatever the payload holds.
// ids can be cut to the callback alone to test a call without an error callback.
std::string message_text(std::string_view cmd_member, std::string_view payload,
                         std::string_view ids = R"("callback":7,"error":8)") {
  return "{" + std::string(cmd_member) + "," + std::string(ids) +
         ",\"payload\":" + std::string(payload) + ",\"__VORLIX_KEY__\":\"" + std::string(kKey) +
         "\"}";
}

// nested(2) is [[]]. At depth 1100 it is 2200 bytes, under the 4096 limit of the tests that use
// it, so what fails is the depth and not the size.
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// A page that is not allowed the command is refused from the request's head:
// its body is never read, however large or malformed, and the reply is the
// access refusal, not a size or parse fault. The same bodies for an allowed
// command show what the refusal saves.
TEST_F(BridgeTest, SchemeAccessIsCheckedBeforeTheBodyIsRead) {
  limit = 4096;
  Bridge bridge = make();
  struct Case {
    std::string name, body;
    // The status the same body earns when the command is allowed and the body is read.
    int allowed_status;
  };
  const std::vector<Case> cases = {
      {"over the limit", "[" + std::string(5000, '1') + "]", 413},
      {"1100 levels deep", nested(1100), 500},
      {"not JSON", "{oops", 500},
  };
  for (const Case& c : cases) {
    for (std::string path : {"/denied", "/greet"}) {
      SCOPED_TRACE(c.name + " " + path);
      int reads = 0;
      SchemeRequest r = greet_request(std::string(kKey), path);
      r.body.clear();
      r.read_body = [&reads, &c](std::size_t max) -> std::optional<Bytes> {
        ++reads;
        if (c.body.size() > max) return std::nullopt;
        return c.body;
      };
      std::vector<SchemeResponse> responses;
      bridge.handle_scheme_request(std::move(r), "main",
                                   [&](SchemeResponse s) { responses.push_back(std::move(s)); });
      ASSERT_EQ(responses.size(), 1u);
      if (path == "/denied") {
        EXPECT_EQ(reads, 0);
        // A refusal travels as status 200 with the error in the Vorlix-Status header, unlike the
        // 413 and 500 of a body that was asked for and found bad.
        EXPECT_EQ(responses[0].status, 200);
        EXPECT_EQ(find_header(responses[0].headers, "Vorlix-Status"), "error");
        EXPECT_EQ(responses[0].body, "\"Command denied not allowed by ACL\"");
      } else {
        EXPECT_EQ(reads, 1);
        EXPECT_EQ(responses[0].status, c.allowed_status);
      }
    }
  }
}

// Over messages the command is found by a scan, escapes decoded, and checked
// before the size limit and the parse: the refusal goes to the error
// callback (or the console), whatever the rest of the text holds.
TEST_F(BridgeTest, MessageAccessIsCheckedBeforeTheSizeLimitAndTheParse) {
  limit = 4096;
  Bridge bridge = make();
  const std::string refusal = "Command denied not allowed by ACL";
  struct Case {
    std::string name, text, script;
  };
  const std::string to_callback = "runCallback(8, \"" + refusal + "\")";
  const std::vector<Case> cases = {
      {"over the limit", message_text(R"("cmd":"denied")", "\"" + std::string(5000, 'a') + "\""),
       to_callback},
      {"1100 levels deep", message_text(R"("cmd":"denied")", nested(1100)), to_callback},
      {"not JSON", message_text(R"("cmd":"denied")", "[1,"), to_callback},
      {"escaped command", message_text(R"("cmd":"d\u0065ni\u0065d")", "{}"), to_callback},
      {"escaped member name", message_text(R"("c\u006dd":"denied")", "{}"), to_callback},
      {"no error callback", message_text(R"("cmd":"denied")", nested(1100), R"("callback":7)"),
       "__consoleError(null, \"" + refusal + "\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> scripts;
    bridge.handle_script_message(c.text, kTopFrame, "main",
                                 [&](std::string s) { scripts.push_back(std::move(s)); });
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(page_call_summary(scripts[0]), c.script);
  }
  EXPECT_EQ(main.run_posted(), 0u);
}

// Replies with the counter after adding one, so a reply of 2 says that this was the second run.
// The counter is a reference to the test's own variable, which lets the test read it after handing
// the service to the registry.
class CountingService : public Service {
 public:
  explicit CountingService(int& hits) : hits_(hits) {}
  std::string_view name() const override { return "count"; }
  std::vector<std::string_view> commands() const override { return {"hit"}; }
  bool handle(CommandRequest& request, ReplyChannel& reply) override {
    if (request.command != "hit") return false;
    reply.send(Reply::ok_json(std::to_string(++hits_)));
    return true;
  }

 private:
  int& hits_;
};

// The command that runs is the one that was checked: a text whose scan and
// parse could read different commands (a second cmd member, written plainly
// or with escapes) runs nothing.
TEST_F(BridgeTest, AMessageWithTwoCommandsRunsNeither) {
  int hits = 0;
  ASSERT_TRUE(registry.add(std::make_shared<CountingService>(hits)));
  Bridge bridge = make();
  for (std::string_view members :
       {R"("cmd":"greet","cmd":"plugin:count|hit")", R"("cmd":"greet","cmd":"plugin:count|hit")",
        R"("cmd":"greet","cmd":"plugin:count|hit")"}) {
    std::vector<std::string> scripts;
    bridge.handle_script_message(message_text(members, "{}"), kTopFrame, "main",
                                 [&](std::string s) { scripts.push_back(std::move(s)); });
    ASSERT_EQ(scripts.size(), 1u) << members;
    EXPECT_TRUE(page_call_summary(scripts[0])
                    .starts_with("runCallback(8, \"JSON error: duplicate field `cmd`"))
        << scripts[0];
  }
  EXPECT_EQ(hits, 0);
  // The access check saw greet, the first member, once per message; plugin:count|hit fell with the
  // duplicate field and did not run.
  EXPECT_EQ(seen_access, std::vector<std::string>(3, "greet main main http://127.0.0.1:1"));
}

// A call sent again with the same callback ids, over either transport, is
// not run again in the same page load: it gets the already-received error.
// A new load, other ids, and a refused first attempt all run.
TEST_F(BridgeTest, ACallRunsOncePerPageLoad) {
  int hits = 0;
  ASSERT_TRUE(registry.add(std::make_shared<CountingService>(hits)));
  // Opened for main and assigned to loads before make(), because make() copies the pointer.
  PageLoads page_loads;
  page_loads.open("main");
  loads = &page_loads;
  Bridge bridge = make();
  std::vector<SchemeResponse> responses;
  std::vector<std::string> scripts;
  auto scheme = [&](std::string path, std::string success, std::string error) {
    SchemeRequest r = greet_request(std::string(kKey), std::move(path));
    for (Header& h : r.headers) {
      if (h.name == "Vorlix-Success-Id") h.value = success;
      if (h.name == "Vorlix-Error-Id") h.value = error;
    }
    bridge.handle_scheme_request(std::move(r), "main",
                                 [&](SchemeResponse s) { responses.push_back(std::move(s)); });
  };
  auto message = [&](std::string_view ids) {
    bridge.handle_script_message(message_text(R"("cmd":"plugin:count|hit")", "{}", ids), kTopFrame,
                                 "main", [&](std::string s) { scripts.push_back(std::move(s)); });
  };
  const std::string already = json::quote(kAlreadyReceived);

  // %7C is the escaped | of plugin:count|hit. The scheme call runs and answers 1, then the message
  // with the same ids 10 and 11 gets the error through callback 11 without raising hits.
  scheme("/plugin:count%7Chit", "10", "11");
  message(R"("callback":10,"error":11)");
  ASSERT_EQ(responses.size(), 1u);
  EXPECT_EQ(responses[0].body, "1");
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_EQ(page_call_summary(scripts[0]), "runCallback(11, " + already + ")");

  // The other way round: the message goes first as run 2, and the scheme request with its ids is
  // refused.
  message(R"("callback":20,"error":21)");
  scheme("/plugin:count%7Chit", "20", "21");
  ASSERT_EQ(responses.size(), 2u);
  EXPECT_EQ(find_header(responses[1].headers, "Vorlix-Status"), "error");
  EXPECT_EQ(responses[1].body, already);
  EXPECT_EQ(hits, 2);

  // A refused call ran nothing, so the same ids may still run.
  scheme("/denied", "30", "31");
  scheme("/plugin:count%7Chit", "30", "31");
  // 3, not 2: the denied call did not use up ids 30 and 31.
  EXPECT_EQ(hits, 3);

  // commit starts the next page load, in which ids 10 and 11 have not been seen, so the same
  // message goes through as run 4.
  page_loads.commit("main");
  message(R"("callback":10,"error":11)");
  EXPECT_EQ(hits, 4);
  EXPECT_EQ(page_call_summary(scripts.back()), "runCallback(10, 4)");
}

}  // namespace
}  // namespace vorlix::bridge
