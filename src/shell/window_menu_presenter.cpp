/*
 * Converts page menu trees to platform menus and installs them for the application, on one window
 * or as a popup. Each goes out with a handler that remembers the tree's root rid, so that an
 * activated item's text id returns as a root and item pair.
 */
#include "shell/window_menu_presenter.hpp"

#include <charconv>
#include <string>

#include "shell/menu_bar.hpp"

namespace vorlix::shell {

WindowMenuPresenter::WindowMenuPresenter(platform::Platform& platform, WindowManager& windows,
                                         AboutInfo about, Activate activate)
    : platform_(platform),
      windows_(windows),
      about_(std::move(about)),
      activate_(std::move(activate)) {}

platform::MenuActivationHandler WindowMenuPresenter::handler(ResourceId root) const {
  // Captures copies instead of this, so the handler does not depend on the presenter staying
  // alive.
  return [activate = activate_, root](const std::string& id) {
    ResourceId item = 0;
    const auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), item);
    // The whole id must be a number: "42" activates item 42, while "42x" or a number too large for
    // ResourceId does nothing.
    if (ec == std::errc() && end == id.data() + id.size() && activate) activate(root, item);
  };
}

Result<void> WindowMenuPresenter::set_app_menu(const MenuTree& menu) {
  return platform_.set_menu_bar(page_menu_bar(menu, about_), handler(menu.rid));
}

Result<void> WindowMenuPresenter::set_window_menu(std::string_view window_label,
                                                  const MenuTree& menu) {
  platform::Window* window = windows_.find(window_label);
  if (!window) return fail("window \"" + std::string(window_label) + "\" not found");
  return window->set_menu_bar(page_menu_bar(menu, about_), handler(menu.rid));
}

Result<void> WindowMenuPresenter::popup(std::string_view window_label, const MenuTree& menu,
                                        std::optional<PositionValue> at) {
  platform::Window* window = windows_.find(window_label);
  if (!window) return fail("window \"" + std::string(window_label) + "\" not found");
  std::optional<platform::LogicalPosition> position;
  if (at) {
    // The popup takes logical coordinates: a physical x of 300 at scale 2 becomes 150.
    const double scale = at->physical ? window->scale_factor() : 1.0;
    position = platform::LogicalPosition{at->x / scale, at->y / scale};
  }
  return window->popup_menu(page_menu_item(menu), position, handler(menu.rid));
}

}  // namespace vorlix::shell
