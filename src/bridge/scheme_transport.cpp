/*
 * Turns scheme requests into command requests and replies into HTTP responses. A POST is read in
 * two steps: parse_scheme_head() checks the headers and settles the body type, then
 * parse_scheme_body() makes the payload from the bytes, so a bad header is reported before the
 * body is parsed. parse_scheme_request() runs both for a request that already holds its body.
 * Failures come back as a Result with a message, and the response builders all add the same CORS
 * headers.
 */
#include "bridge/scheme_transport.hpp"

#include <utility>

#include "base/json.hpp"
#include "base/percent_encoding.hpp"
#include "bridge/http_headers.hpp"
#include "bridge/media_type.hpp"

namespace vorlix::bridge {

namespace {

constexpr std::string_view kJson = "application/json";
constexpr std::string_view kOctets = "application/octet-stream";

// Every response carries these, or the page's fetch fails before it can read
// the status.
void add_cors(std::vector<Header>& headers) {
  headers.push_back({"Access-Control-Allow-Origin", "*"});
  // A cross-origin script can read a custom response header only if it is exposed, and this one
  // tells a failed command from a successful one.
  headers.push_back({"Access-Control-Expose-Headers", std::string(kStatusHeader)});
}

std::string header_text(std::string_view name, std::string_view rest) {
  return std::string(name) + std::string(rest);
}

// A header that must be present and visible ASCII.
Result<std::string_view> required_header(const std::vector<Header>& headers,
                                         std::string_view name) {
  auto v = find_header(headers, name);
  if (!v) return fail("missing " + std::string(name) + " header");
  if (!is_visible_ascii(*v)) return fail(header_text(name, " header value must be a string"));
  return *v;
}

Result<std::uint32_t> callback_header(const std::vector<Header>& headers, std::string_view name) {
  auto v = required_header(headers, name);
  if (!v) return std::unexpected(v.error());
  auto id = parse_u32_decimal(*v);
  if (!id) return fail(header_text(name, " header value must be a numeric string"));
  return *id;
}

}  // namespace

// The comparison is exact, so "post" in lower case counts as other.
SchemeMethod classify_method(std::string_view method) {
  if (method == "OPTIONS") return SchemeMethod::options;
  if (method == "POST") return SchemeMethod::post;
  return SchemeMethod::other;
}

SchemeResponse options_response() {
  SchemeResponse r;
  r.status = 200;
  r.headers.push_back({"Access-Control-Allow-Headers", "*"});
  add_cors(r.headers);
  return r;
}

SchemeResponse method_not_allowed_response() {
  return fault_response("only POST and OPTIONS are allowed", 405);
}

// Sets no reply-status header, which distinguishes a fault from a command that ran and returned an
// error.
SchemeResponse fault_response(std::string message, int status) {
  SchemeResponse r;
  r.status = status;
  r.headers.push_back({"Content-Type", "text/plain"});
  add_cors(r.headers);
  r.body = std::move(message);
  return r;
}

SchemeResponse reply_response(Reply reply) {
  SchemeResponse r;
  r.status = 200;
  // Four headers: content type, reply status and the two from add_cors().
  r.headers.reserve(4);
  bool raw = reply.kind == Reply::Kind::ok_raw;
  r.headers.push_back({"Content-Type", std::string(raw ? kOctets : kJson)});
  // A command's error still travels with HTTP status 200; only this header marks it.
  r.headers.push_back(
      {std::string(kStatusHeader), reply.kind == Reply::Kind::error ? "error" : "ok"});
  add_cors(r.headers);
  r.body = std::move(reply.body);
  return r;
}

// The limit is printed in plain bytes: kMaxRequestBytes appears as 67108864.
std::string too_large_message(std::size_t limit) {
  return "request body is larger than the limit of " + std::to_string(limit) + " bytes";
}

SchemeResponse too_large_response(std::size_t limit) {
  return fault_response(too_large_message(limit), 413);
}

Result<SchemeHead> parse_scheme_head(SchemeRequest& in, UrlMemo& origins) {
  SchemeHead head;
  CommandRequest& req = head.request;
  std::string_view path = in.path;
  // Drops the leading slash before decoding, so "/a%20b" gives the key "a b". An empty path is
  // left alone, as remove_prefix(1) on it would be undefined.
  if (!path.empty()) path.remove_prefix(1);
  req.key = percent_decode_utf8(path);

  // Without a (readable) Content-Type the body is bytes.
  std::optional<MediaType> media_type;
  // A header that is present and readable but does not parse is an error, unlike a missing one.
  if (auto ct = find_header(in.headers, "Content-Type"); ct && is_visible_ascii(*ct)) {
    media_type = parse_media_type(*ct);
    if (!media_type) return fail("unknown content type");
  }

  auto key = required_header(in.headers, kKeyHeader);
  if (!key) return std::unexpected(key.error());
  req.presented_key = std::string(*key);

  auto origin = find_header(in.headers, "Origin");
  if (!origin) return fail("missing Origin header");
  if (!is_visible_ascii(*origin)) return fail("Origin header value must be a string");
  auto url = origins.parse(*origin);
  if (!url) return fail("Origin header is not a valid URL");
  req.source = std::move(*url);

  auto success = callback_header(in.headers, kSuccessIdHeader);
  if (!success) return std::unexpected(success.error());
  req.success_id = *success;
  auto error = callback_header(in.headers, kErrorIdHeader);
  if (!error) return std::unexpected(error.error());
  req.error_id = *error;

  // The type was parsed at the top but is judged only here, so a missing key, origin or callback
  // id is reported before an unsupported type. With no type, or with octet-stream, body_type keeps
  // its default of octets.
  if (media_type && media_type->is(kJson))
    head.body_type = BodyType::json;
  else if (media_type && !media_type->is(kOctets))
    return fail("content type " + media_type->essence() + " is not implemented");

  // Optional: a request without it (or with something that is no token)
  // still runs, but nothing it leaves behind reaches any document.
  if (auto document = find_header(in.headers, kDocumentHeader);
      document && document->size() <= kMaxDocumentToken && is_visible_ascii(*document))
    req.document = std::string(*document);

  // Comes last because the lookups above read in.headers, which is left moved-from. On an early
  // failure the caller's headers are still in place.
  req.headers = std::move(in.headers);
  return head;
}

Result<Payload> parse_scheme_body(BodyType type, Bytes body) {
  if (type == BodyType::octets) return Payload(std::move(body));
  // An empty JSON body stands for an empty object, as the parser would find no value in it.
  if (body.empty()) return Payload(json::Document::empty_object());
  auto doc = json::Document::parse(std::move(body));
  if (!doc) return std::unexpected(doc.error());
  return Payload(std::move(*doc));
}

Result<CommandRequest> parse_scheme_request(SchemeRequest in) {
  // This memo lives for one call, so no parsed origin is carried over to the next request.
  UrlMemo origins;
  auto head = parse_scheme_head(in, origins);
  if (!head) return std::unexpected(head.error());
  // The head parser moved only the headers out, so the body is still intact here.
  auto payload = parse_scheme_body(head->body_type, std::move(in.body));
  if (!payload) return std::unexpected(payload.error());
  head->request.payload = std::move(*payload);
  // Without the move the request would be copied, payload included, since a member of a local is
  // not moved implicitly.
  return std::move(head->request);
}

}  // namespace vorlix::bridge
