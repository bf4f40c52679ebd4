#pragma once
// What a platform or build without a feature answers.
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace vorlix {

// The one place that words it: "<what> is not available on this platform".
inline std::unexpected<Error> not_available(std::string_view what) {
  return fail(std::string(what) + " is not available on this platform");
}

}  // namespace vorlix
