/*
 * Fills a buffer from the kernel by repeating getrandom until every byte is written; an empty span
 * succeeds without a call.
 */
#include "base/random_bytes.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace vorlix {

Result<void> fill_random(std::span<std::uint8_t> out) {
  std::size_t filled = 0;
  while (filled < out.size()) {
    const ssize_t n = getrandom(out.data() + filled, out.size() - filled, 0);
    if (n < 0) {
      // A signal interrupted the call before it delivered anything; the same remainder is
      // requested again.
      if (errno == EINTR) continue;
      return fail(std::string("the system's random generator failed: ") + std::strerror(errno));
    }
    // The kernel may return fewer bytes than asked for, so the next round continues after them.
    filled += static_cast<std::size_t>(n);
  }
  return {};
}

}  // namespace vorlix
