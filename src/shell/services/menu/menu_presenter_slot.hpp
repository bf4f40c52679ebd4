#pragma once
// The menu service's presenter as the shell hands it over: a fixed object
// that forwards to the presenter the platform plugs in later. Until one is
// plugged in, showing a menu fails with a clear error. Main thread only.
#include <memory>

#include "shell/services/menu/menu_service_presenter.hpp"

namespace vorlix::shell {

class MenuPresenterSlot final : public MenuPresenter {
 public:
  void set(std::shared_ptr<MenuPresenter> presenter) { presenter_ = std::move(presenter); }
  MenuPresenter* get() const { return presenter_.get(); }

  Result<void> set_app_menu(const MenuTree& menu) override {
    if (!presenter_) return unavailable();
    return presenter_->set_app_menu(menu);
  }
  Result<void> set_window_menu(std::string_view window_label, const MenuTree& menu) override {
    if (!presenter_) return unavailable();
    return presenter_->set_window_menu(window_label, menu);
  }
  Result<void> popup(std::string_view window_label, const MenuTree& menu,
                     std::optional<PositionValue> at) override {
    if (!presenter_) return unavailable();
    return presenter_->popup(window_label, menu, at);
  }

 private:
  static Result<void> unavailable() { return fail("menus cannot be shown on this platform"); }
  std::shared_ptr<MenuPresenter> presenter_;
};

}  // namespace vorlix::shell
