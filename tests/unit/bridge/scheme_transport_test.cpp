/*
 * Tests the transport in which a page sends a command as an HTTP-style POST: the path names the
 * command, headers carry the key, origin and callback ids, and the body is the payload. Parsing
 * stops at the first fault and returns its message, so the order of the checks is visible to
 * callers. The other half turns replies and faults into responses, with CORS headers on each kind
 * built here.
 */
#include "bridge/scheme_transport.hpp"

#include <gtest/gtest.h>

#include "bridge/http_headers.hpp"

namespace vorlix::bridge {
namespace {

// A set that parses without faults; the other tests change one header at a time, so a failure can
// be traced to that header.
std::vector<Header> good_headers() {
  return {{"Content-Type", "application/json"},
          {"Vorlix-Key", "k"},
          {"Origin", "http://127.0.0.1:8000"},
          {"Vorlix-Success-Id", "1"},
          {"Vorlix-Error-Id", "2"}};
}

SchemeRequest post(std::vector<Header> headers, std::string body = "{}",
                   std::string path = "/greet") {
  SchemeRequest r;
  r.method = "POST";
  r.path = std::move(path);
  r.headers = std::move(headers);
  r.body = std::move(body);
  return r;
}

std::vector<Header> with(std::string name, std::optional<std::string> value) {
  auto h = good_headers();
  // Removes the good header first, so the new value is the only one with that name. The
  // replacement goes to the end of the list, and no value means the header stays out.
  std::erase_if(h, [&](const Header& x) { return x.name == name; });
  if (value) h.push_back({name, *value});
  return h;
}

struct FaultCase {
  std::string name;
  std::optional<std::string> value;  // nothing: header absent
  std::string message;
};

class SchemeFaults : public testing::TestWithParam<FaultCase> {};

// Everything except the named header is good, so the message must come from that header alone.
TEST_P(SchemeFaults, StopAtTheFirstFaultWithItsMessage) {
  const auto& c = GetParam();
  auto r = parse_scheme_request(post(with(c.name, c.value)));
  ASSERT_FALSE(r) << c.name;
  EXPECT_EQ(r.error().message, c.message);
}

// Ids are checked in two steps: a value with control or non-ASCII bytes is not a string, and a
// readable one must then be a number that fits u32. Nothing is trimmed, so " 1" fails, and
// 4294967296 is one too high. For the content type, a malformed value is unknown, while a
// well-formed but unsupported one is named in lower case without its parameters, so "Text/HTML ;
// q=1" is reported as text/html.
INSTANTIATE_TEST_SUITE_P(
    Rows, SchemeFaults,
    testing::Values(
        FaultCase{"Content-Type", "json", "unknown content type"},
        FaultCase{"Content-Type", "application/json; charset", "unknown content type"},
        FaultCase{"Vorlix-Key", std::nullopt, "missing Vorlix-Key header"},
        FaultCase{"Vorlix-Key", "k\x01", "Vorlix-Key header value must be a string"},
        FaultCase{"Vorlix-Key", "k\xc3\xa9", "Vorlix-Key header value must be a string"},
        FaultCase{"Origin", std::nullopt, "missing Origin header"},
        FaultCase{"Origin", "http://h\x7f", "Origin header value must be a string"},
        FaultCase{"Origin", "not a url", "Origin header is not a valid URL"},
        FaultCase{"Origin", "null", "Origin header is not a valid URL"},
        FaultCase{"Vorlix-Success-Id", std::nullopt, "missing Vorlix-Success-Id header"},
        FaultCase{"Vorlix-Success-Id", "1\x02", "Vorlix-Success-Id header value must be a string"},
        FaultCase{"Vorlix-Success-Id", "",
                  "Vorlix-Success-Id header value must be a numeric string"},
        FaultCase{"Vorlix-Success-Id", "7a",
                  "Vorlix-Success-Id header value must be a numeric string"},
        FaultCase{"Vorlix-Success-Id", "-1",
                  "Vorlix-Success-Id header value must be a numeric string"},
        FaultCase{"Vorlix-Success-Id", "+",
                  "Vorlix-Success-Id header value must be a numeric string"},
        FaultCase{"Vorlix-Success-Id", "4294967296",
                  "Vorlix-Success-Id header value must be a numeric string"},
        FaultCase{"Vorlix-Success-Id", "99999999999999999999999",
                  "Vorlix-Success-Id header value must be a numeric string"},
        FaultCase{"Vorlix-Error-Id", std::nullopt, "missing Vorlix-Error-Id header"},
        FaultCase{"Vorlix-Error-Id", "\t\x80", "Vorlix-Error-Id header value must be a string"},
        FaultCase{"Vorlix-Error-Id", " 1", "Vorlix-Error-Id header value must be a numeric string"},
        FaultCase{"Content-Type", "text/plain", "content type text/plain is not implemented"},
        FaultCase{"Content-Type", "text/plain;charset=UTF-8",
                  "content type text/plain is not implemented"},
        // Named in lower case, and the two accepted types only when whole.
        FaultCase{"Content-Type", "Text/HTML ; q=1", "content type text/html is not implemented"},
        FaultCase{"Content-Type", "application/json5",
                  "content type application/json5 is not implemented"},
        FaultCase{"Content-Type", "application/jso",
                  "content type application/jso is not implemented"},
        FaultCase{"Content-Type", "application-x/json",
                  "content type application-x/json is not implemented"},
        FaultCase{"Content-Type", "Application/Octet-Streams",
                  "content type application/octet-streams is not implemented"}));

TEST(SchemeTransport, ChecksInTheFixedOrder) {
  // Every header is bad: the content type is reported, then the key, ...
  std::vector<Header> all_bad = {{"Content-Type", "??"}};
  EXPECT_EQ(parse_scheme_request(post(all_bad)).error().message, "unknown content type");
  all_bad = {{"Origin", "x"}};
  // An absent content type is no fault, so the check moves on to the key before it looks at the
  // bad origin.
  EXPECT_EQ(parse_scheme_request(post(all_bad)).error().message, "missing Vorlix-Key header");
  all_bad = {{"Vorlix-Key", "k"}, {"Vorlix-Success-Id", "x"}};
  EXPECT_EQ(parse_scheme_request(post(all_bad)).error().message, "missing Origin header");
  auto h = with("Vorlix-Success-Id", "x");
  h.push_back({"Vorlix-Error-Id", "y"});
  EXPECT_EQ(parse_scheme_request(post(h)).error().message,
            "Vorlix-Success-Id header value must be a numeric string");
  // The body is parsed only once the headers have passed. The b directly after the brace is the
  // unexpected character, hence column 2.
  EXPECT_TRUE(parse_scheme_request(post(good_headers(), "{bad"))
                  .error()
                  .message.ends_with("at line 1, column 2"));
}

TEST(SchemeTransport, ReadsAGoodRequest) {
  // A leading plus sign is accepted before digits, although a plus sign alone is refused in the
  // table above.
  auto h = with("Vorlix-Success-Id", "+7");
  h.push_back({"X-Extra", "v"});
  auto r = parse_scheme_request(post(h, R"({"name":"A"})", "/plugin%3Aopener%7Copen_url"));
  ASSERT_TRUE(r) << r.error().message;
  // The leading slash is dropped and the rest is percent-decoded: %3A gives the colon and %7C the
  // bar.
  EXPECT_EQ(r->key, "plugin:opener|open_url");
  EXPECT_EQ(r->success_id, 7u);
  EXPECT_EQ(r->error_id, 2u);
  EXPECT_EQ(r->presented_key, "k");
  EXPECT_EQ(r->source.origin(), "http://127.0.0.1:8000");
  EXPECT_EQ(std::get<json::Document>(r->payload).root().find("name")->get_string(), "A");
  // Sent as X-Extra and looked up in lower case, so header names match regardless of case.
  EXPECT_EQ(find_header(r->headers, "x-extra"), "v");
  // The transport's own headers are passed on too, not just the extra one.
  EXPECT_EQ(r->headers.size(), h.size());
}

TEST(SchemeTransport, HighestCallbackIdIsAccepted) {
  // 4294967295 is the highest u32; the next number up is refused in the fault table.
  auto r = parse_scheme_request(post(with("Vorlix-Error-Id", "4294967295")));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->error_id, 4294967295u);
}

TEST(SchemeTransport, PayloadByContentType) {
  // No Content-Type: raw bytes, whatever the body looks like.
  auto raw = parse_scheme_request(post(with("Content-Type", std::nullopt), "{\"a\":1}"));
  ASSERT_TRUE(raw);
  EXPECT_EQ(std::get<Bytes>(raw->payload), "{\"a\":1}");
  // A Content-Type that is not visible ASCII counts as absent.
  auto odd =
      parse_scheme_request(post(with("Content-Type", "text/\x01"), std::string("\0\xff", 2)));
  // The same body sent as JSON would be refused, so success here shows that it was taken as raw
  // bytes.
  ASSERT_TRUE(odd);
  EXPECT_EQ(std::get<Bytes>(odd->payload), std::string("\0\xff", 2));
  // JSON with an empty body is an empty object.
  auto empty = parse_scheme_request(post(good_headers(), ""));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(std::get<json::Document>(empty->payload).root().is_object());
  EXPECT_EQ(std::get<json::Document>(empty->payload).root().size(), 0u);
  auto charset = parse_scheme_request(
      post(with("Content-Type", "Application/JSON; charset=\"utf-8\""), "[1]"));
  // Type and parameter are matched regardless of case, and a quoted charset is allowed. The root
  // may be an array, not only an object.
  ASSERT_TRUE(charset);
  EXPECT_TRUE(std::get<json::Document>(charset->payload).root().is_array());
}

TEST(SchemeTransport, KeyIsPercentDecodedWithReplacementCharacters) {
  auto r = parse_scheme_request(post(good_headers(), "{}", "/gr%C3%A9et%FF%20x"));
  ASSERT_TRUE(r);
  // %C3%A9 decodes to one valid two-byte character, while %FF is not valid UTF-8 and becomes the
  // three-byte replacement character. The literal is split because "\xa9e" would read the e as
  // another hex digit.
  EXPECT_EQ(r->key,
            "gr\xc3\xa9"
            "et\xef\xbf\xbd x");
}

// Both headers matter to a page of another origin: the first lets it read the response, and the
// second lets its script see the status header, which browsers otherwise hide.
bool has_cors(const SchemeResponse& r) {
  return find_header(r.headers, "Access-Control-Allow-Origin") == "*" &&
         find_header(r.headers, "Access-Control-Expose-Headers") == "Vorlix-Status";
}

TEST(SchemeTransport, ResponsesCarryCorsHeaders) {
  auto options = options_response();
  EXPECT_EQ(options.status, 200);
  EXPECT_TRUE(options.body.empty());
  // The page sends custom headers, so a browser asks for permission with an OPTIONS request first
  // and needs this answer before it sends the POST.
  EXPECT_EQ(find_header(options.headers, "Access-Control-Allow-Headers"), "*");
  EXPECT_TRUE(has_cors(options));

  auto not_allowed = method_not_allowed_response();
  EXPECT_EQ(not_allowed.status, 405);
  EXPECT_EQ(not_allowed.body, "only POST and OPTIONS are allowed");
  EXPECT_EQ(find_header(not_allowed.headers, "Content-Type"), "text/plain");
  EXPECT_TRUE(has_cors(not_allowed));

  auto fault = fault_response("unknown content type");
  EXPECT_EQ(fault.status, 500);
  // A transport fault carries status 500 and no status header, which sets it apart from a command
  // that ran and returned an error.
  EXPECT_FALSE(find_header(fault.headers, "Vorlix-Status"));
  EXPECT_TRUE(has_cors(fault));
}

TEST(SchemeTransport, ReplyBecomesResponse) {
  struct Row {
    Reply reply;
    const char* content_type;
    const char* status;
  };
  // The explicit length keeps the leading zero byte, which would otherwise end the literal. A
  // command's error still travels with status 200, and only the status header marks it.
  for (auto& row : {Row{Reply::ok_json("\"hi\""), "application/json", "ok"},
                    Row{Reply::ok_raw(std::string("\0\1", 2)), "application/octet-stream", "ok"},
                    Row{Reply::error_message("no"), "application/json", "error"}}) {
    std::string body = row.reply.body;
    auto r = reply_response(row.reply);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(find_header(r.headers, "Content-Type"), row.content_type);
    EXPECT_EQ(find_header(r.headers, "Vorlix-Status"), row.status);
    EXPECT_EQ(r.body, body);
    EXPECT_TRUE(has_cors(r));
  }
  // The message is turned into a JSON string when the reply is made, which is why an error can be
  // labelled application/json.
  EXPECT_EQ(Reply::error_message("a \"b\"").body, R"("a \"b\"")");
}

TEST(SchemeTransport, Methods) {
  EXPECT_EQ(classify_method("OPTIONS"), SchemeMethod::options);
  EXPECT_EQ(classify_method("POST"), SchemeMethod::post);
  EXPECT_EQ(classify_method("GET"), SchemeMethod::other);
  // Methods are case-sensitive, so the lower-case spelling is not taken for POST.
  EXPECT_EQ(classify_method("post"), SchemeMethod::other);
}

}  // namespace
}  // namespace vorlix::bridge
