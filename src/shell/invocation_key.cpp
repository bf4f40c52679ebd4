#include "shell/invocation_key.hpp"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "base/z85.hpp"

namespace vorlix::shell {

Result<std::string> draw_invocation_key() {
  std::array<std::uint8_t, kInvocationKeyBytes> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t n = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(std::string("unable to draw the invocation key: ") + std::strerror(errno));
    }
    filled += static_cast<std::size_t>(n);
  }
  return z85_encode(bytes);
}

}  // namespace vorlix::shell
