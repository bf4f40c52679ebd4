/*
 * Drives the event service with page commands and native calls, then compares the scripts it
 * evaluates in the webviews. The tests run on a fixture whose listen registers a listener and
 * returns its identifier, whose call returns the reply to a command, and whose take_evaluations
 * hands over the scripts recorded so far and starts afresh. Registering a listener evaluates a
 * script of its own, so a test that checks deliveries drains those first. Expected scripts come
 * from the script builders, so what is pinned is the choice of webview, payload and identifiers.
 */
#include "bridge/event_service.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/event_scripts.hpp"
#include "event_fixture.hpp"

namespace vorlix::bridge::testing {
namespace {

// Error bodies are JSON strings, so the expected text carries its own outer quotes.
const std::string kNameError =
    "\"invalid args `event` for command `listen`: Event name must include only alphanumeric "
    "characters, `-`, `/`, `:` and `_`.\"";

// What an emit sends into `webview`'s document.
std::string delivery(std::string_view webview, std::string_view event, std::string_view payload,
                     std::vector<std::uint32_t> ids) {
  // delivery_script takes the document, not the label, hence document_of. The ids are passed in
  // ascending order, as the service is expected to list them.
  return delivery_script(document_of(webview), event, payload, ids);
}

// The target names the calling webview itself, and 99 is the handler number that must turn up in
// the script. The has_listener pair shows that the registration keeps its label: side is found,
// main is not.
TEST_F(EventServiceTest, ListenEvaluatesInTheCallingWebviewAndRepliesTheIdentifier) {
  const std::uint32_t id = listen("side", "ping", R"({"kind":"Webview","label":"side"})", 99);
  EXPECT_EQ(take_evaluations(),
            (std::vector<Evaluation>{{"side", listen_script(document_of("side"), "ping", id,
                                                            EventTarget::webview("side"), 99)}}));
  EXPECT_TRUE(service.has_listener(EventTarget::webview("side"), "ping"));
  EXPECT_FALSE(service.has_listener(EventTarget::webview("main"), "ping"));
}

// One counter serves all webviews and names. The fourth call repeats the webview, name and target
// of the first and still gets a fresh identifier, a + 3, so equal registrations are not merged.
TEST_F(EventServiceTest, IdentifiersIncreaseAcrossWebviewsAndNames) {
  const std::uint32_t a = listen("main", "one", R"({"kind":"Any"})");
  const std::uint32_t b = listen("side", "two", R"({"kind":"Any"})");
  const std::uint32_t c = listen("main", "two", R"({"kind":"App"})");
  const std::uint32_t d = listen("main", "one", R"({"kind":"Any"})");
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(c, b + 1);
  EXPECT_EQ(d, c + 1);
}

TEST_F(EventServiceTest, EmitWithoutPayloadDeliversNull) {
  const std::uint32_t id = listen("main", "ping", R"({"kind":"Any"})");
  // Drops the script that listen evaluated; otherwise it would come before the delivery in the
  // comparison below.
  take_evaluations();
  const Reply reply = call("main", "emit", R"({"event":"ping"})");
  EXPECT_EQ(reply.kind, Reply::Kind::ok_json);
  EXPECT_EQ(reply.body, "null");
  EXPECT_EQ(take_evaluations(),
            (std::vector<Evaluation>{{"main", delivery("main", "ping", "null", {id})}}));

  // A given payload must arrive as the same JSON text. The apostrophe in it is allowed, unlike in
  // an event name.
  call("main", "emit", R"({"event":"ping","payload":{"a":[1,"x'"]}})");
  EXPECT_EQ(
      take_evaluations(),
      (std::vector<Evaluation>{{"main", delivery("main", "ping", R"({"a":[1,"x'"]})", {id})}}));
}

// A plain emit has no target, so the kind and label a listener registered with do not matter:
// main's Window listener and side's Webview listener both hear it. The listener for the other name
// must be missing from side's identifiers.
TEST_F(EventServiceTest, EmitReachesEveryWebviewWithListeners) {
  const std::uint32_t main_id = listen("main", "ping", R"({"kind":"Window","label":"main"})");
  const std::uint32_t side_id = listen("side", "ping", R"({"kind":"Webview","label":"side"})");
  listen("side", "other", R"({"kind":"Any"})");
  take_evaluations();
  call("main", "emit", R"({"event":"ping","payload":1})");
  EXPECT_EQ(take_evaluations(),
            (std::vector<Evaluation>{{"main", delivery("main", "ping", "1", {main_id})},
                                     {"side", delivery("side", "ping", "1", {side_id})}}));
}

// Three listeners sit in one webview, so each emit_to yields one script whose identifier list
// shows who was selected.
TEST_F(EventServiceTest, EmitToSelectsByTarget) {
  const std::uint32_t window = listen("main", "e", R"({"kind":"Window","label":"main"})");
  const std::uint32_t webview = listen("main", "e", R"({"kind":"Webview","label":"main"})");
  const std::uint32_t any = listen("main", "e", R"({"kind":"Any"})");
  take_evaluations();

  // AnyLabel matches the Window and the Webview listener through their shared label; the Any
  // listener is selected by whatever target is sent.
  call("main", "emit_to", R"({"target":{"kind":"AnyLabel","label":"main"},"event":"e"})");
  EXPECT_EQ(
      take_evaluations(),
      (std::vector<Evaluation>{{"main", delivery("main", "e", "null", {window, webview, any})}}));
  // A Webview target leaves out the Window listener although the label is the same.
  call("main", "emit_to", R"({"target":{"kind":"Webview","label":"main"},"event":"e"})");
  EXPECT_EQ(take_evaluations(),
            (std::vector<Evaluation>{{"main", delivery("main", "e", "null", {webview, any})}}));
  // App matches neither labelled listener, which leaves the Any listener alone.
  call("main", "emit_to", R"({"target":{"kind":"App"},"event":"e"})");
  EXPECT_EQ(take_evaluations(),
            (std::vector<Evaluation>{{"main", delivery("main", "e", "null", {any})}}));
}

TEST_F(EventServiceTest, UnlistenThenEmitNoLongerListsTheIdentifier) {
  const std::uint32_t first = listen("main", "e", R"({"kind":"Any"})");
  const std::uint32_t second = listen("main", "e", R"({"kind":"Any"})");
  const std::uint32_t elsewhere = listen("side", "e", R"({"kind":"Any"})");
  take_evaluations();

  // The identifier is known only at run time, so the JSON is put together from pieces.
  const Reply reply =
      call("main", "unlisten", "{\"event\":\"e\",\"eventId\":" + std::to_string(first) + "}");
  EXPECT_EQ(reply.kind, Reply::Kind::ok_json);
  EXPECT_EQ(reply.body, "null");
  EXPECT_TRUE(take_evaluations().empty()) << "unlisten evaluates nothing in the page";

  // Removal covers every web view, whichever one asks.
  call("main", "unlisten", "{\"event\":\"e\",\"eventId\":" + std::to_string(elsewhere) + "}");
  // Unknown identifiers are not an error.
  EXPECT_EQ(call("main", "unlisten", R"({"event":"e","eventId":4000000000})").body, "null");

  // Two of the three listeners are gone. Side has none left for this event and so gets no script
  // at all, rather than one with an empty list.
  call("main", "emit", R"({"event":"e"})");
  EXPECT_EQ(take_evaluations(),
            (std::vector<Evaluation>{{"main", delivery("main", "e", "null", {second})}}));
}

// The first emit misses by event name, the second by label: the listener is for main, the target
// is x. Both still reply null, so having no listener is not an error for the caller.
TEST_F(EventServiceTest, EmitToNobodyEvaluatesNothing) {
  listen("main", "e", R"({"kind":"Window","label":"main"})");
  take_evaluations();
  EXPECT_EQ(call("main", "emit", R"({"event":"unheard"})").body, "null");
  EXPECT_EQ(call("main", "emit_to", R"({"target":{"kind":"Window","label":"x"},"event":"e"})").body,
            "null");
  EXPECT_TRUE(take_evaluations().empty());
}

// Names that could break out of the apostrophe-quoted literal never reach a script.
TEST_F(EventServiceTest, HostileNamesAreRefusedBeforeAnyScript) {
  // These are the names as they stand inside the JSON text, so the backslashes belong to JSON
  // escapes: the second decodes to x"y, the fifth to a\b, the last two to a newline and to U+2028.
  // The request therefore parses, and it is the name check that refuses it.
  const std::string names[] = {
      R"(x'); alert(1); //)", R"(x\"y)", "a b", "a.b", R"(a\\b)", "a\\nb", "\\u2028"};
  for (const std::string& name : names) {
    const Reply reply =
        call("main", "listen",
             "{\"event\":\"" + name + "\",\"target\":{\"kind\":\"Any\"},\"handler\":1}");
    EXPECT_EQ(reply.kind, Reply::Kind::error) << name;
    EXPECT_EQ(reply.body, kNameError) << name;
  }
  EXPECT_TRUE(take_evaluations().empty());
  // A refused listen must leave no registration behind either.
  EXPECT_FALSE(service.has_listener(EventTarget::any(), "a b"));
}

// Each payload has a single fault, so the table does not fix the order in which arguments are
// checked.
TEST_F(EventServiceTest, ArgumentErrors) {
  struct Case {
    std::string command;
    std::string payload;
    std::string error;
  };
  // A missing argument and a missing member read differently: without target the text is "missing
  // required key target", while a target without its label gives "missing field `label`".
  const Case cases[] = {
      {"emit", R"({"event":"a.b"})",
       "\"invalid args `event` for command `emit`: Event name must include only alphanumeric "
       "characters, `-`, `/`, `:` and `_`.\""},
      {"unlisten", R"({"event":"a b","eventId":1})",
       "\"invalid args `event` for command `unlisten`: Event name must include only alphanumeric "
       "characters, `-`, `/`, `:` and `_`.\""},
      {"listen", R"({"event":5,"target":{"kind":"Any"},"handler":1})",
       "\"invalid args `event` for command `listen`: invalid type: integer `5`, expected a "
       "borrowed string\""},
      {"listen", R"({"event":"e","target":{"kind":"Nope"},"handler":1})",
       "\"invalid args `target` for command `listen`: unknown variant `Nope`, expected one "
       "of `Any`, `AnyLabel`, `App`, `Window`, `Webview`, `WebviewWindow`\""},
      {"listen", R"({"event":"e","target":{"kind":"Any"}})",
       "\"invalid args `handler` for command `listen`: command listen missing required key "
       "handler\""},
      {"emit_to", R"({"event":"e","target":{"kind":"Window"}})",
       "\"invalid args `target` for command `emit_to`: missing field `label`\""},
      {"emit_to", R"({"event":"e"})",
       "\"invalid args `target` for command `emit_to`: command emit_to missing required key "
       "target\""},
      {"emit", R"({})",
       "\"invalid args `event` for command `emit`: command emit missing required key event\""},
  };
  for (const Case& c : cases) {
    const Reply reply = call("main", c.command, c.payload);
    EXPECT_EQ(reply.kind, Reply::Kind::error) << c.payload;
    EXPECT_EQ(reply.body, c.error) << c.payload;
  }
  EXPECT_TRUE(take_evaluations().empty());
}

// Command names are matched with their case, so "Listen" is not "listen". A false result must come
// without a reply, which is why the channel's callback fails the test if it runs.
TEST_F(EventServiceTest, UnknownCommandIsNotHandled) {
  CommandRequest request;
  request.command = "Listen";
  ReplyChannel channel([](Reply) { FAIL() << "unexpected reply"; }, main_thread);
  EXPECT_FALSE(service.handle(request, channel));
  // An empty task queue shows that no reply is waiting to be sent later either.
  EXPECT_TRUE(runtime.tasks.empty());
}

// Native callers skip the JSON command and get success or failure as the return value.
TEST_F(EventServiceTest, NativeEmitsForTheShell) {
  const std::uint32_t id = listen("main", "vorlix://resize", R"({"kind":"Window","label":"main"})");
  take_evaluations();

  // The name passes because `:` and `/` are among the accepted characters.
  ASSERT_TRUE(service.emit_to(EventTarget::window("main"), "vorlix://resize",
                              R"({"width":100,"height":50})"));
  EXPECT_EQ(take_evaluations(),
            (std::vector<Evaluation>{{"main", delivery("main", "vorlix://resize",
                                                       R"({"width":100,"height":50})", {id})}}));
  ASSERT_TRUE(service.emit("vorlix://resize", "null"));
  EXPECT_EQ(take_evaluations().size(), 1u);

  EXPECT_FALSE(service.emit("bad name", "null"));
  // The payload must be valid JSON here. Empty text is refused too; it is not turned into null as
  // a payload left out of the page command is.
  EXPECT_FALSE(service.emit_to(EventTarget::window("main"), "vorlix://resize", "{oops"));
  EXPECT_FALSE(service.emit_to(EventTarget::window("main"), "vorlix://resize", ""));
  EXPECT_TRUE(take_evaluations().empty());
}

TEST_F(EventServiceTest, CloseRequestQuery) {
  const EventTarget main = EventTarget::window("main");
  EXPECT_FALSE(service.has_listener(main, "vorlix://close-requested"));
  const std::uint32_t id =
      listen("main", "vorlix://close-requested", R"({"kind":"Window","label":"main"})");
  EXPECT_TRUE(service.has_listener(main, "vorlix://close-requested"));
  EXPECT_FALSE(service.has_listener(EventTarget::window("other"), "vorlix://close-requested"));
  // Removing the one matching listener must turn the answer back to false at once.
  call("main", "unlisten",
       "{\"event\":\"vorlix://close-requested\",\"eventId\":" + std::to_string(id) + "}");
  EXPECT_FALSE(service.has_listener(main, "vorlix://close-requested"));
}

// Uses a bare service without the fixture, because the page script has to be available with no
// webview or listener present.
TEST(EventServicePage, PageScriptDefinesThePageObject) {
  EventService service;
  const auto script = service.page_script();
  // Stops here on failure, since the script is dereferenced below.
  ASSERT_TRUE(script);
  // The apostrophes are part of the search, so the name has to appear as a quoted literal.
  EXPECT_NE(script->find("'__VORLIX_EVENTS__'"), std::string::npos);
  EXPECT_NE(script->find("unregisterListener"), std::string::npos);
  EXPECT_EQ(service.name(), "event");
}

}  // namespace
}  // namespace vorlix::bridge::testing
