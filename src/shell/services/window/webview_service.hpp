#pragma once
// The "webview" service: queries about the web views, the commands that
// change one (which the grant keeps from the page), and, where the web view
// does not print by itself, the page script that routes window.print through
// the bridge.
#include <memory>

#include "bridge/service.hpp"
#include "shell/services/resource_table.hpp"
#include "shell/services/window/window_access.hpp"
#include "shell/services/window/window_table_rows.hpp"

namespace vorlix::shell {

class WebviewService final : public bridge::Service {
 public:
  WebviewService(std::shared_ptr<WindowAccess> windows, std::shared_ptr<ResourceTables> tables);

  std::string_view name() const override { return "webview"; }

  std::vector<std::string_view> commands() const override;
  std::optional<std::string> page_script() const override;
  // There is deliberately no internal_toggle_devtools: the web inspector is
  // not available, so that key gets the dispatcher's not-found reply.
  bool handle(bridge::CommandRequest& request, bridge::ReplyChannel& reply) override;

 private:
  WindowTableState state_;
};

}  // namespace vorlix::shell
