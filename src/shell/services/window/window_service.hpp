#pragma once
// The "window" service: queries about the application's windows and the
// monitors, the commands that change a window (which the grant keeps from
// the page), and the drag-region page script.
#include <memory>

#include "bridge/service.hpp"
#include "shell/services/resource_table.hpp"
#include "shell/services/window/window_access.hpp"
#include "shell/services/window/window_table_rows.hpp"

namespace vorlix::shell {

class WindowService final : public bridge::Service {
 public:
  WindowService(std::shared_ptr<WindowAccess> windows, std::shared_ptr<ResourceTables> tables);

  std::string_view name() const override { return "window"; }

  std::vector<std::string_view> commands() const override;
  std::optional<std::string> page_script() const override;
  bool handle(bridge::CommandRequest& request, bridge::ReplyChannel& reply) override;

 private:
  WindowTableState state_;
};

// The drag-region script: a primary-button press in an element marked
// data-vorlix-drag-region asks to drag the window (click count 1) or to
// toggle its maximised state (click count 2).
std::string_view drag_region_script();

}  // namespace vorlix::shell
