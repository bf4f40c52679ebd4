/*
 * Covers the transport in which a page sends one JSON text holding the command, two callback ids,
 * the payload, options and the invocation key. The full parse yields a request or an error with
 * line and column. Separate scans pull the key, the command or another top-level member straight
 * from the text, and they must not be misled by look-alikes in strings or nested values. Where the
 * command scan and the parse both accept a text, they have to agree on the command.
 */
#include "bridge/message_transport.hpp"

#include <gtest/gtest.h>

#include "bridge/http_headers.hpp"

namespace vorlix::bridge {
namespace {

// A complete message with the key as its last member. The error id is the highest u32, so reading
// it also tests the upper bound.
constexpr std::string_view kGood =
    R"({"cmd":"greet","callback":1,"error":4294967295,"payload":{"name":"A"},)"
    R"("options":{"headers":{"X-A":"1"},"customProtocolIpcBlocked":true},"__VORLIX_KEY__":"k"})";

TEST(MessageTransport, ReadsEveryMember) {
  auto m = parse_message(kGood);
  ASSERT_TRUE(m) << m.error().message;
  // The request's key is the command name; the invocation key sent by the page is kept separately
  // as the presented key.
  EXPECT_EQ(m->request.key, "greet");
  EXPECT_EQ(m->request.success_id, 1u);
  EXPECT_EQ(m->request.error_id, 4294967295u);
  EXPECT_EQ(m->request.presented_key, "k");
  EXPECT_TRUE(m->custom_protocol_ipc_blocked);
  EXPECT_EQ(find_header(m->request.headers, "X-A"), "1");
  auto& payload = std::get<json::Document>(m->request.payload);
  EXPECT_EQ(payload.root().find("name")->get_string(), "A");
  // The payload document is rooted at the payload value itself, so the members around it in the
  // message are not visible to the command.
  EXPECT_EQ(payload.root().size(), 1u);
}

TEST(MessageTransport, AcceptsExtraMembersNullOptionsAndNoOptions) {
  // The payload member must be present, but its value may be null, an array or a number. Missing,
  // null and empty options all lead to the same defaults.
  for (std::string_view text :
       {R"({"cmd":"c","callback":1,"error":2,"payload":null,"__VORLIX_KEY__":"k","x":[1]})",
        R"({"cmd":"c","callback":1,"error":2,"payload":[],"options":null,"__VORLIX_KEY__":"k"})",
        R"({"cmd":"c","callback":1,"error":2,"payload":1,"options":{},"__VORLIX_KEY__":"k"})"}) {
    auto m = parse_message(text);
    ASSERT_TRUE(m) << text << ": " << m.error().message;
    EXPECT_FALSE(m->custom_protocol_ipc_blocked);
    EXPECT_TRUE(m->request.headers.empty());
  }
}

struct BadCase {
  std::string text;
  std::string message;
};

class BadMessages : public testing::TestWithParam<BadCase> {};

// Compares the whole message, so both the wording and the position are fixed by the table.
TEST_P(BadMessages, AreDescribedWithPosition) {
  auto m = parse_message(GetParam().text);
  ASSERT_FALSE(m);
  EXPECT_EQ(m.error().message, GetParam().message);
}

// The column is that of the last character read when the fault is noticed. For the callback
// 4294967296 the digits fill columns 23 to 32, so 32 is reported. A missing field is noticed at
// the closing brace of the message. Faults inside headers are reported at the closing brace of
// options, which is column 80 for the header "a b". Input that ends early points one past the end:
// seven characters give column 8.
INSTANTIATE_TEST_SUITE_P(
    Table, BadMessages,
    testing::Values(
        BadCase{R"({"cmd":"c","callback":1,"error":2,"__VORLIX_KEY__":"k"})",
                "missing field `payload` at line 1, column 55"},
        BadCase{R"({"cmd":"c","callback":1,"error":2,"payload":{}})",
                "missing field `__VORLIX_KEY__` at line 1, column 47"},
        BadCase{"{\"cmd\":\"c\",\n\"cmd\":\"d\",\"callback\":1,\"error\":2,\"payload\":{},"
                "\"__VORLIX_KEY__\":\"k\"}",
                "duplicate field `cmd` at line 2, column 9"},
        BadCase{R"({"cmd":1,"callback":1,"error":2,"payload":{},"__VORLIX_KEY__":"k"})",
                "invalid type: integer `1`, expected a string at line 1, column 8"},
        BadCase{R"({"cmd":"c","callback":-1,"error":2,"payload":{},"__VORLIX_KEY__":"k"})",
                "invalid value: integer `-1`, expected u32 at line 1, column 24"},
        BadCase{R"({"cmd":"c","callback":4294967296,"error":2,"payload":{},"__VORLIX_KEY__":"k"})",
                "invalid value: integer `4294967296`, expected u32 at line 1, column 32"},
        BadCase{R"({"cmd":"c","callback":1,"error":1.5,"payload":{},"__VORLIX_KEY__":"k"})",
                "invalid type: floating point `1.5`, expected u32 at line 1, column 35"},
        BadCase{R"({"cmd":"c","callback":1,"error":2,"payload":{},"__VORLIX_KEY__":null})",
                "invalid type: null, expected a string at line 1, column 68"},
        BadCase{
            R"({"cmd":"c","callback":1,"error":2,"payload":{},"options":{"headers":{"a b":"v"}},"__VORLIX_KEY__":"k"})",
            "invalid header `a b` `v` at line 1, column 80"},
        BadCase{
            R"({"cmd":"c","callback":1,"error":2,"payload":{},"options":{"headers":{"a":"v\n"}},"__VORLIX_KEY__":"k"})",
            "invalid header `a` `v\n` at line 1, column 80"},
        BadCase{
            R"({"cmd":"c","callback":1,"error":2,"payload":{},"options":{"headers":{"a":1}},"__VORLIX_KEY__":"k"})",
            "invalid type: integer `1`, expected a string at line 1, column 76"},
        BadCase{
            R"({"cmd":"c","callback":1,"error":2,"payload":{},"options":[],"__VORLIX_KEY__":"k"})",
            "invalid type: sequence, expected struct options at line 1, column 59"},
        BadCase{R"([1,2])",
                "invalid type: sequence, expected a message object at line 1, column 5"},
        BadCase{R"({"cmd":)",
                "syntax error while parsing value - unexpected end of input; "
                "expected '[', '{', or a literal at line 1, column 8"}));

TEST(MessageTransport, ConsoleErrorScriptQuotesTheDescription) {
  // The description becomes a JSON string inside the script, so the quotes around x arrive escaped
  // and cannot end the argument early. There is no callback to address, so the id position holds
  // null.
  EXPECT_EQ(json_error_script("0a1b", "bad \"x\" at line 1, column 2"),
            R"(window.__VORLIX_IPC__.reply(["0a1b","__consoleError",null,)"
            R"("JSON error: bad \"x\" at line 1, column 2"]))");
}

}  // namespace
}  // namespace vorlix::bridge

namespace vorlix::bridge {
namespace {

struct KeyRow {
  std::string name;
  std::string text;
  // Empty when the scan must find no key at all.
  std::optional<std::string> key;
};

// Without this, GoogleTest would describe a row by its raw bytes.
void PrintTo(const KeyRow& r, std::ostream* os) { *os << r.name; }

class MessageKey : public testing::TestWithParam<KeyRow> {};

// The key is found without a parse, and only where the message's own key
// field is: never inside a string value or a nested object.
TEST_P(MessageKey, FoundOnlyAsTheTopLevelMember) {
  const KeyRow& row = GetParam();
  auto found = find_message_key(row.text);
  // Stops the row when only one side has a value, so the dereference below is never reached with
  // an empty result.
  ASSERT_EQ(found.has_value(), row.key.has_value()) << row.text;
  if (row.key) {
    EXPECT_EQ(*found, *row.key);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, MessageKey,
    testing::Values(
        KeyRow{"written_by_the_transport", std::string(kGood), "k"},
        KeyRow{"first_member", R"({"__VORLIX_KEY__":"real","cmd":"c"})", "real"},
        KeyRow{"spaces", "{ \"cmd\" : \"c\" ,\n \"__VORLIX_KEY__\" : \"real\" } ", "real"},
        KeyRow{"fake_in_a_string_value",
               R"({"cmd":"x\",\"__VORLIX_KEY__\":\"fake","__VORLIX_KEY__":"real"})", "real"},
        KeyRow{"fake_in_a_string_value_only", R"({"cmd":"x,\"__VORLIX_KEY__\":\"fake\"}"})",
               std::nullopt},
        KeyRow{"fake_at_the_end_of_a_string",
               R"({"cmd":"c","payload":",\"__VORLIX_KEY__\":\"fake\"}"})", std::nullopt},
        KeyRow{"fake_in_a_nested_object",
               R"({"payload":{"__VORLIX_KEY__":"fake"},"__VORLIX_KEY__":"real"})", "real"},
        KeyRow{"nested_only", R"({"payload":{"__VORLIX_KEY__":"fake"}})", std::nullopt},
        KeyRow{"fake_in_an_array", R"({"p":["__VORLIX_KEY__","fake"],"cmd":1})", std::nullopt},
        // A duplicate: the last one, where the transport writes the key,
        // decides here; the parse refuses the message later anyway.
        KeyRow{"duplicate", R"({"__VORLIX_KEY__":"one","__VORLIX_KEY__":"two"})", "two"},
        KeyRow{"not_a_string", R"({"cmd":"c","__VORLIX_KEY__":12})", "12"},
        KeyRow{"escaped", R"({"cmd":"c","__VORLIX_KEY__":"a\u0062\n"})", "ab\n"},
        KeyRow{"missing", R"({"cmd":"c","callback":1})", std::nullopt},
        KeyRow{"not_an_object", R"(["__VORLIX_KEY__","k"])", std::nullopt},
        KeyRow{"not_json", "{oops", std::nullopt},
        KeyRow{"unterminated", R"({"cmd":"c,"__VORLIX_KEY__":"k")", std::nullopt}),
    [](const auto& info) { return info.param.name; });

// The command is read as the parser reads it, or not at all: a value the
// reader would refuse is left to the parse, which reports the fault.
TEST(MessageCommand, FoundAndDecodedAsTheReaderWould) {
  // An empty command string and no command are different results, hence the optional: "" is a
  // found value.
  struct Row {
    std::string text;
    std::optional<std::string> command;
  };
  const std::vector<Row> rows = {
      {std::string(kGood), "greet"},
      {R"({"payload":{"cmd":"fake"},"s":"\"cmd\":\"fake","cmd":"real"})", "real"},
      {R"({"cmd":"plugin:a\u007cb"})", "plugin:a|b"},
      {R"({"cmd":"\"\\\/\b\f\n\r\t"})", "\"\\/\b\f\n\r\t"},
      {R"({"cmd":"\u00e9\u20ac\ud83d\ude00"})", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"},
      {"{\"cmd\":\"\xc3\xa9\"}", "\xc3\xa9"},
      {R"({"c\u006dd":"escaped name"})", "escaped name"},
      {R"({"cmd":"first","cmd":"second"})", "first"},  // the parse refuses it later
      {R"({"cmd":""})", ""},
      // Nothing the reader would refuse, and nothing that is not a string.
      {R"({"cmd":"\ud800"})", std::nullopt},
      {R"({"cmd":"\ud800x"})", std::nullopt},
      {R"({"cmd":"\ud800\u0041"})", std::nullopt},
      {R"({"cmd":"\udc00"})", std::nullopt},
      {R"({"cmd":"\u00g0"})", std::nullopt},
      {R"({"cmd":"\u00"})", std::nullopt},
      {R"({"cmd":"\x41"})", std::nullopt},
      {"{\"cmd\":\"a\tb\"}", std::nullopt},
      {"{\"cmd\":\"\xff\"}", std::nullopt},
      {"{\"cmd\":\"\xed\xa0\x80\"}", std::nullopt},
      {R"({"cmd":1})", std::nullopt},
      {R"({"cmd":["greet"]})", std::nullopt},
      {R"({"cmd":"unterminated)", std::nullopt},
      {R"({"payload":{"cmd":"nested"}})", std::nullopt},
      {R"(["cmd","greet"])", std::nullopt},
  };
  for (const Row& row : rows) {
    // The insertion point is just before the final character, so {"cmd":""} gains the other
    // required members ahead of its closing brace. Rows that the parse still refuses, such as the
    // one with cmd twice, skip the comparison. The check for a leading brace leaves out the array
    // row.
    EXPECT_EQ(find_message_command(row.text), row.command) << row.text;
    // Where the scan reads a command, a parse that accepts the text agrees.
    if (auto parsed = parse_message(std::string(row.text).insert(
            row.text.size() - 1, R"(,"callback":1,"error":2,"payload":0,"__VORLIX_KEY__":"k")"));
        parsed && row.text.starts_with("{")) {
      // Compared as optionals, so a text that parses while the scan found nothing also fails.
      EXPECT_EQ(std::optional<std::string>(parsed->request.key), row.command) << row.text;
    }
  }
}

TEST(MessageKey, TopLevelMemberSkipsNestedValues) {
  // The name error occurs twice inside the payload and once within a string before the real
  // member, so a plain text search would stop too early.
  constexpr std::string_view text =
      R"({"payload":{"error":[1,{"error":2}],"s":"\"error\":3"},"error":4294967295})";
  EXPECT_EQ(top_level_member(text, "error"), "4294967295");
  // The result is the untouched JSON text of the value, with nested braces and escapes kept.
  EXPECT_EQ(top_level_member(text, "payload"), R"({"error":[1,{"error":2}],"s":"\"error\":3"})");
  // A name that exists only inside a nested object counts as absent.
  EXPECT_EQ(top_level_member(text, "s"), std::nullopt);
}

}  // namespace
}  // namespace vorlix::bridge
