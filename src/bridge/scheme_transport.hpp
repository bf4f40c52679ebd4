#pragma once
// The "ipc" URL scheme: POST requests in, HTTP responses out. Platform-neutral:
// the backend hands over method, path, headers and body and sends back what
// these functions return.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "base/http_message.hpp"
#include "bridge/command_request.hpp"
#include "bridge/reply.hpp"
#include "bridge/url_memo.hpp"

namespace vorlix::bridge {

// The largest request body or message text the bridge accepts: 64 MiB. Panels
// send payloads of a few MiB (4 MiB is the largest we know of), so this leaves
// a wide margin, while a page can no longer make the program hold hundreds of
// megabytes (the JSON reader needs several times the text's size besides).
inline constexpr std::size_t kMaxRequestBytes = std::size_t{64} << 20;

// The web view's own request and response types: the transport reads and
// answers them as the backend hands them over.
using vorlix::BodyReader;
using vorlix::SchemeRequest;
using vorlix::SchemeResponse;

// The two bodies a request may carry.
enum class BodyType { json, octets };

// A request whose headers passed: what the body still has to become.
struct SchemeHead {
  CommandRequest request;  // everything but the payload
  BodyType body_type = BodyType::octets;
};

// Only OPTIONS and POST reach the parser.
enum class SchemeMethod { options, post, other };
SchemeMethod classify_method(std::string_view method);

// 200, empty, with "Access-Control-Allow-Headers: *".
SchemeResponse options_response();
// 405 "only POST and OPTIONS are allowed".
SchemeResponse method_not_allowed_response();
// A fault: `status` (500 unless said), text/plain, the message as body.
SchemeResponse fault_response(std::string message, int status = 500);
// The reply as a 200 response with the reply-status header.
SchemeResponse reply_response(Reply reply);

// 413 "request body is larger than the limit of N bytes".
SchemeResponse too_large_response(std::size_t limit);
std::string too_large_message(std::size_t limit);

// The headers of a POST in the fixed order, stopping at the first fault (whose
// message is the response body). The body is neither read nor looked at. The
// Origin header is parsed through `origins`.
Result<SchemeHead> parse_scheme_head(SchemeRequest& request, UrlMemo& origins);
// The payload of a request whose head passed.
Result<Payload> parse_scheme_body(BodyType type, Bytes body);

// Both, for a request that carries its body. Labels are left for the caller.
Result<CommandRequest> parse_scheme_request(SchemeRequest request);

}  // namespace vorlix::bridge
