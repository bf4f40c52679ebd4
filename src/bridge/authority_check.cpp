#include "acl/authority.hpp"
#include "bridge/bridge.hpp"

namespace vorlix::bridge {

// Kept in its own file so that code using a different check does not link
// the authority.
AccessCheck authority_check(const acl::Authority& authority) {
  return [&authority](std::string_view key, std::string_view window_label,
                      std::string_view webview_label, const Url& source) {
    return authority.check(key, window_label, webview_label, source);
  };
}

}  // namespace vorlix::bridge
