#pragma once
// A request to the application's URL scheme and its response, as the web view
// hands it over and as the bridge reads and answers it. One set of types, low
// enough that the backend and the bridge both see it without depending on
// each other.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorlix {

struct Header {
  std::string name;
  std::string value;
  bool operator==(const Header&) const = default;
};
using Headers = std::vector<Header>;

// Reads a request body (bytes) of at most `limit` bytes: nothing when it is
// longer, and the rest is left unread.
using BodyReader = std::function<std::optional<std::string>(std::size_t limit)>;

struct SchemeRequest {
  std::string method;
  std::string path;  // as on the wire: percent-encoded, with the leading "/", no query
  Headers headers;
  // The body, for a request that carries it (tests, benchmarks): reserve
  // json::Document::padding_bytes() spare to spare the parser a copy.
  std::string body;
  // When set, the body comes from here instead of `body`, and only once the
  // request has passed the key check: a page without the key costs no read.
  // The web view's reader is valid only during the scheme handler's call.
  BodyReader read_body;
};

struct SchemeResponse {
  int status = 200;
  Headers headers;
  std::string body;  // bytes
};

}  // namespace vorlix
