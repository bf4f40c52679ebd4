#pragma once
// The menu service's presenter over the shell's windows: a page-made menu
// becomes the platform menu bar of one window or of all of them, or a
// context menu; activations of its items go back to the menu service.
#include <functional>

#include "platform/platform.hpp"
#include "shell/services/menu/menu_service_presenter.hpp"
#include "shell/window_manager.hpp"

namespace vorlix::shell {

class WindowMenuPresenter final : public MenuPresenter {
 public:
  // MenuService::activate(root rid, item rid).
  using Activate = std::function<void(ResourceId root, ResourceId item)>;
  WindowMenuPresenter(platform::Platform& platform, WindowManager& windows, AboutInfo about,
                      Activate activate);

  Result<void> set_app_menu(const MenuTree& menu) override;
  Result<void> set_window_menu(std::string_view window_label, const MenuTree& menu) override;
  Result<void> popup(std::string_view window_label, const MenuTree& menu,
                     std::optional<PositionValue> at) override;

 private:
  platform::MenuActivationHandler handler(ResourceId root) const;

  platform::Platform& platform_;
  WindowManager& windows_;
  AboutInfo about_;
  Activate activate_;
};

}  // namespace vorlix::shell
