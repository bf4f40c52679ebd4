/*
 * Fills a buffer with random bytes and encodes it only if that succeeded; Z85 needs a byte count
 * divisible by 4, as 16 is.
 */
#include "shell/invocation_key.hpp"

#include <array>
#include <cstdint>

#include "base/random_bytes.hpp"
#include "base/z85.hpp"

namespace vorlix::shell {

Result<std::string> draw_invocation_key() {
  std::array<std::uint8_t, kInvocationKeyBytes> bytes{};
  if (auto drawn = fill_random(bytes); !drawn)
    return fail("unable to draw the invocation key: " + drawn.error().message);
  return z85_encode(bytes);
}

}  // namespace vorlix::shell
