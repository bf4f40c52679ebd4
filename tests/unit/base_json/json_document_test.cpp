/*
 * Exercises the JSON document from text to values: parsing, lookup, number kinds, error positions,
 * and ownership when a document is moved or narrowed to one member. Most tests go through a helper
 * that parses and returns the document, then read values from its root; those about refused input
 * or owned text call the parser directly. Some inputs carry an integer beyond 64 bits on purpose,
 * because that sends the text to a second reader whose results must look the same. Values are read
 * while a document that holds their storage is still alive.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/json.hpp"
#include "base/json_writer.hpp"

namespace vorlix::json {
namespace {

// Reports a parse failure without ending the test, since gtest's fatal ASSERT macros cannot be
// used in a function that returns a value. The caller then carries on with an empty object, so
// further failures may follow the first.
Document parsed(std::string_view text) {
  auto d = Document::parse(text);
  if (!d) {
    ADD_FAILURE() << text << ": " << d.error().message;
    return Document::empty_object();
  }
  return std::move(*d);
}

// A default-constructed view has no storage; reading it must refuse the text
// without handing the null pointer on (UBSan stops the test if it does).
TEST(JsonDocument, EmptyViewWithoutStorageIsRefusedCleanly) {
  const std::string_view nothing;
  // Guards the premise of the test: a view of "" would be just as empty but have a non-null
  // pointer, and would not reach the case meant here.
  ASSERT_EQ(nothing.data(), nullptr);
  EXPECT_FALSE(Document::parse(nothing).has_value());
  EXPECT_FALSE(is_valid(nothing));
}

// Both "a" members stay in the list, with 1 before 2, while find stops at the first and gives 1. A
// missing key gives an empty result, not an error.
TEST(JsonDocument, KeepsDuplicateMembersInOrderAndFindsTheFirst) {
  Document d = parsed(R"({"a":1,"b":"x","a":2})");
  auto members = d.root().members();
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[0].key, "a");
  EXPECT_EQ(members[2].key, "a");
  EXPECT_EQ(members[2].value.get_int(), 2);
  EXPECT_EQ(d.root().find("a")->get_int(), 1);
  EXPECT_FALSE(d.root().find("c"));
  EXPECT_EQ(d.root().find("b")->get_string(), "x");
}

// The expected text is what the value reports, which can differ from the source: 1e3 is read back
// as 1000.
struct NumberCase {
  const char* text;
  Kind kind;
  const char* number_text;
};

class JsonNumbers : public testing::TestWithParam<NumberCase> {};

TEST_P(JsonNumbers, KeepKindAndText) {
  const auto& c = GetParam();
  Document d = parsed(std::string("[") + c.text + "]");
  Value v = d.root().elements().at(0);
  EXPECT_EQ(v.kind(), c.kind) << c.text;
  EXPECT_EQ(v.number_text(), c.number_text);
}

// The integers sit on the edges of the kinds. -9223372036854775808 is the lowest signed 64-bit
// value and stays an integer, one less becomes a big integer; 18446744073709551615 is the highest
// unsigned one.
INSTANTIATE_TEST_SUITE_P(
    Range, JsonNumbers,
    testing::Values(
        NumberCase{"42", Kind::integer, "42"}, NumberCase{"-7", Kind::integer, "-7"},
        NumberCase{"-9223372036854775808", Kind::integer, "-9223372036854775808"},
        NumberCase{"18446744073709551615", Kind::unsigned_integer, "18446744073709551615"},
        // Beyond 64 bits: simdjson refuses these; the digits survive.
        NumberCase{"1180591620717411303424", Kind::big_integer, "1180591620717411303424"},
        NumberCase{"-9223372036854775809", Kind::big_integer, "-9223372036854775809"},
        NumberCase{"1.5", Kind::floating, "1.5"}, NumberCase{"0.1", Kind::floating, "0.1"},
        NumberCase{"1e3", Kind::floating, "1000"}));

TEST(JsonDocument, FallbackTreeReadsLikeTheFastPath) {
  // The big integer sends this text down the fallback reader.
  Document d = parsed(R"({"big":123456789012345678901234,"s":"a\"b","l":[true,null,{"k":1.5}]})");
  Value root = d.root();
  EXPECT_EQ(root.kind(), Kind::object);
  EXPECT_EQ(root.find("s")->get_string(), "a\"b");
  auto l = root.find("l")->elements();
  ASSERT_EQ(l.size(), 3u);
  EXPECT_TRUE(l[0].get_bool());
  EXPECT_TRUE(l[1].is_null());
  EXPECT_EQ(l[2].find("k")->get_double(), 1.5);
  // Writing the tree back must give the input exactly, which covers member order, the escaped
  // quote and all 24 digits of the big integer.
  EXPECT_EQ(root.to_json(),
            R"({"big":123456789012345678901234,"s":"a\"b","l":[true,null,{"k":1.5}]})");
}

// Only the end of the message is compared, so the wording before the position is free to change.
struct ErrorCase {
  const char* text;
  const char* ends_with;
};

class JsonErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(JsonErrors, DescribeWhereTheFaultIs) {
  auto d = Document::parse(std::string_view(GetParam().text));
  ASSERT_FALSE(d);
  EXPECT_TRUE(d.error().message.ends_with(GetParam().ends_with)) << d.error().message;
}

INSTANTIATE_TEST_SUITE_P(Faults, JsonErrors,
                         testing::Values(ErrorCase{"{\"a\": x}", " at line 1, column 7"},
                                         ErrorCase{"{\n  \"a\": 1,\n}", " at line 3, column 1"},
                                         ErrorCase{"", " at line 1, column 1"},
                                         ErrorCase{"[1] 2", " at line 1, column 5"},
                                         ErrorCase{"\"\xff\"", " at line 1, column 2"},
                                         ErrorCase{"{\"a\":1 // c\n}", " at line 1, column 8"},
                                         // Beyond double's range, as other readers refuse it.
                                         ErrorCase{"[1, 1e400]", " at line 1, column 9"}));

TEST(JsonDocument, RefusesNestingBeyondTheLimitWithoutCrashing) {
  std::string deep(5000, '[');
  // Closing every bracket keeps the text well formed, so depth is the only ground for refusing it.
  // The expected column 1025 is the bracket that would open level 1025.
  deep += std::string(5000, ']');
  auto d = Document::parse(std::string_view(deep));
  ASSERT_FALSE(d);
  EXPECT_NE(d.error().message.find("at line 1, column 1025"), std::string::npos)
      << d.error().message;
}

TEST(JsonDocument, SelectKeepsOneMemberAsRoot) {
  // The second text differs by an integer too large for 64 bits, so selecting a member is tried on
  // the fallback tree as well.
  for (std::string text : {R"({"payload":{"name":"x"},"k":1})",
                           R"({"payload":{"name":"x"},"k":100000000000000000000000})"}) {
    Document d = parsed(text);
    Value payload = *d.root().find("payload");
    // select consumes the document, so payload has to be looked up before the move; d is not used
    // afterwards.
    Document selected = std::move(d).select(payload);
    EXPECT_EQ(selected.root().find("name")->get_string(), "x") << text;
  }
}

TEST(JsonDocument, ParsesPaddedAndUnpaddedOwnedText) {
  std::string padded = R"({"name":"padded"})";
  // Reserving changes the capacity but not the size, so the parser receives the same text with
  // spare room behind it. The second half asks for the opposite, a string without slack.
  padded.reserve(padded.size() + Document::padding_bytes());
  auto a = Document::parse(std::move(padded));
  ASSERT_TRUE(a);
  EXPECT_EQ(a->root().find("name")->get_string(), "padded");
  std::string tight = R"({"name":"tight"})";
  tight.shrink_to_fit();
  auto b = Document::parse(std::move(tight));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->root().find("name")->get_string(), "tight");
}

TEST(JsonDocument, MovedDocumentKeepsValuesValid) {
  Document d = parsed(R"({"a":"text"})");
  Value v = *d.root().find("a");
  // v was taken before the move and is read after it, so what it refers to must travel with the
  // document and not live inside the d object.
  Document moved = std::move(d);
  EXPECT_EQ(v.get_string(), "text");
  EXPECT_EQ(Document::empty_object().root().size(), 0u);
  EXPECT_TRUE(Document::empty_object().root().is_object());
}

// The empty object allocates nothing; it must still read as a whole `{}`.
TEST(JsonDocument, EmptyObjectReadsAsAnEmptyObject) {
  Document empty = Document::empty_object();
  EXPECT_EQ(empty.root().to_json(), "{}");
  EXPECT_FALSE(empty.root().find("a"));
  EXPECT_TRUE(empty.root().members().empty());
  // The value passed in comes from a second, temporary document that is gone after this statement,
  // yet selected is read below. That relies on the empty object having no storage of its own.
  Document selected = std::move(empty).select(Document::empty_object().root());
  EXPECT_EQ(selected.root().to_json(), "{}");
  Document moved = std::move(selected);
  EXPECT_TRUE(moved.root().is_object());
}

}  // namespace
}  // namespace vorlix::json
