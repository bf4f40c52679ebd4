#pragma once
// The "ipc" URL scheme: POST requests in, HTTP responses out. Platform-neutral:
// the backend hands over method, path, headers and body and sends back what
// these functions return.
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "bridge/command_request.hpp"
#include "bridge/reply.hpp"

namespace vorlix::bridge {

struct SchemeRequest {
  std::string method;
  std::string path;  // as on the wire: percent-encoded, with the leading "/"
  std::vector<Header> headers;
  Bytes body;  // reserve json::Document::padding_bytes() spare to spare a copy
};

struct SchemeResponse {
  int status = 200;
  std::vector<Header> headers;
  Bytes body;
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

// Parses a POST in the fixed order, stopping at the first fault (whose message
// is the response body). Labels are left for the caller.
Result<CommandRequest> parse_scheme_request(SchemeRequest request);

}  // namespace vorlix::bridge
