#include "shell/builder.hpp"

#include "shell/invocation_key.hpp"

namespace vorlix::shell {

Result<Builder> make_builder() {
  auto key = draw_invocation_key();
  if (!key) return std::unexpected(key.error());
  Builder builder;
  builder.invocation_key = std::move(*key);
  return builder;
}

}  // namespace vorlix::shell
