/*
 * Draws a fresh key for each builder and passes on the error when that fails.
 */
#include "shell/builder.hpp"

#include "shell/invocation_key.hpp"

namespace vorlix::shell {

Result<Builder> make_builder() {
  Builder builder;
  builder.invocation_key = VORLIX_TRY(draw_invocation_key());
  return builder;
}

}  // namespace vorlix::shell
