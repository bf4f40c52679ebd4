#pragma once
// The per-launch invocation key: it proves that a request comes from a page
// that received the bridge scripts of this process.
#include <string>

#include "base/error.hpp"

namespace vorlix::shell {

inline constexpr std::size_t kInvocationKeyBytes = 16;

// 16 bytes from the kernel's entropy source as 20 characters of Z85. Fails
// when the entropy source does.
Result<std::string> draw_invocation_key();

}  // namespace vorlix::shell
