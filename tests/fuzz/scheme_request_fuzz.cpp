// The scheme transport's request parser, fed method, path, headers and body
// as the platform hands them over. Oracle: an accepted request carries the
// key header's value, both callback headers as numbers, and a payload of the
// kind its content type names.
#include <cstdint>
#include <string>

#include "bridge/http_headers.hpp"
#include "bridge/media_type.hpp"
#include "bridge/scheme_transport.hpp"
#include "http_request.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorlix::bridge;
  vorlix::fuzz::Fields in(data, size);
  SchemeRequest request = vorlix::fuzz::read_scheme_request(in);
  const auto headers = request.headers;
  const std::string body = request.body;
  if (classify_method(request.method) != SchemeMethod::post) return 0;

  auto parsed = parse_scheme_request(std::move(request));
  if (!parsed) {
    VORLIX_FUZZ_CHECK(!parsed.error().message.empty(), body);
    return 0;
  }
  auto key = find_header(headers, kKeyHeader);
  VORLIX_FUZZ_CHECK(key && *key == parsed->presented_key, parsed->presented_key);
  auto success = find_header(headers, kSuccessIdHeader);
  auto error = find_header(headers, kErrorIdHeader);
  VORLIX_FUZZ_CHECK(success && parse_u32_decimal(*success) == parsed->success_id, *success);
  VORLIX_FUZZ_CHECK(error && parse_u32_decimal(*error) == parsed->error_id, *error);
  if (is_raw(parsed->payload)) VORLIX_FUZZ_CHECK(std::get<Bytes>(parsed->payload) == body, body);
  // The response for a reply carries the reply as it is.
  auto response = reply_response(Reply::ok_raw(body));
  VORLIX_FUZZ_CHECK(response.body == body, body);
  return 0;
}
