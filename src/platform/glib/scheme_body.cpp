#include "platform/glib/scheme_body.hpp"

#include <algorithm>

#include "base/json.hpp"

namespace vorlix::platform::glib {

// Reads straight into the body's own storage, growing it geometrically with
// the JSON reader's padding kept spare, so the parser can take the buffer as
// it is. (The engine's stream cannot tell its size; reading through a bounce
// buffer into a string grown by appends copied a large body several times.)
// Stops as soon as the body passes `limit`, so a body that is refused is
// never held whole.
// `expected` is the body's declared length, 0 when none was given: with it
// the body is read into one buffer of that size, where reading by doubling
// would allocate, copy and fault in about three times the body's size.
std::optional<std::string> read_limited(GInputStream* stream, std::size_t limit,
                                        std::size_t expected) {
  std::string body;
  if (!stream) return body;
  constexpr std::size_t kFirstRead = 16 * 1024;
  const std::size_t padding = json::Document::padding_bytes();
  bool more = true;
  while (more) {
    // One byte past the limit is enough to know the body is too long, and
    // one past the declared length to see its end without growing.
    const std::size_t first = expected > 0 ? expected + 1 : kFirstRead;
    const std::size_t want =
        std::min(std::max(body.size() * 2, first), std::max(limit, body.size()) + 1);
    const std::size_t before = body.size();
    body.reserve(want + padding);
    body.resize_and_overwrite(want, [&](char* data, std::size_t n) {
      std::size_t filled = before;
      while (filled < n) {
        const gssize got = g_input_stream_read(stream, data + filled, n - filled, nullptr, nullptr);
        if (got <= 0) {
          more = false;
          break;
        }
        filled += static_cast<std::size_t>(got);
      }
      return filled;
    });
    if (body.size() > limit) return std::nullopt;
  }
  return body;
}

// The request's Content-Length, or 0 when it has none that reads as one.
std::size_t declared_length(SoupMessageHeaders* headers) {
  if (!headers) return 0;
  const goffset length = soup_message_headers_get_content_length(headers);
  return length > 0 ? static_cast<std::size_t>(length) : 0;
}

}  // namespace vorlix::platform::glib
