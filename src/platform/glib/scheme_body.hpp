#pragma once
// Reading the body of a request to the application's URL scheme. Both engine
// APIs hand it over as a GInputStream with libsoup 3 headers.
#include <gio/gio.h>
#include <libsoup/soup.h>

#include <cstddef>
#include <optional>
#include <string>

namespace vorlix::platform::glib {

// Reads straight into the body's own storage, with the JSON reader's padding
// kept spare, so the parser can take the buffer as it is. Stops as soon as
// the body passes `limit` (nullopt then), so a body that is refused is never
// held whole. `expected` is the body's declared length, 0 when none was given:
// with it the body is read into one buffer of that size.
std::optional<std::string> read_limited(GInputStream* stream, std::size_t limit,
                                        std::size_t expected);

// The request's Content-Length, or 0 when it has none that reads as one.
std::size_t declared_length(SoupMessageHeaders* headers);

}  // namespace vorlix::platform::glib
