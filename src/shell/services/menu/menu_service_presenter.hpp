#pragma once
// What the "menu" service needs from the platform to show page-made menus.
// The backend builds its own menu objects from each tree it is given (a new
// tree replaces the previous one for the same place) and, when the user
// activates an item that is not predefined, calls
// MenuService::activate(tree.rid of the shown root, item.rid) on the main
// thread. Main thread only.
#include <optional>
#include <string_view>

#include "base/error.hpp"
#include "shell/services/menu/menu_service_model.hpp"
#include "shell/services/window/window_access.hpp"

namespace vorlix::shell {

class MenuPresenter {
 public:
  virtual ~MenuPresenter() = default;
  // The menu bar of every window that has no menu of its own.
  virtual Result<void> set_app_menu(const MenuTree& menu) = 0;
  // The menu bar of window `window_label`; an error when there is no such
  // window.
  virtual Result<void> set_window_menu(std::string_view window_label, const MenuTree& menu) = 0;
  // A context menu over window `window_label`, at `at` inside it or at the
  // pointer when nothing is given.
  virtual Result<void> popup(std::string_view window_label, const MenuTree& menu,
                             std::optional<PositionValue> at) = 0;
};

}  // namespace vorlix::shell
