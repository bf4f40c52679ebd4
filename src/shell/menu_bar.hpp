#pragma once
// Menus as the platform shows them: the default menu model and the menus
// that page script builds, turned into the platform's menu description.
#include <optional>

#include "config/image.hpp"
#include "menu/menu_model.hpp"
#include "platform/menu.hpp"
#include "shell/services/menu/menu_service_model.hpp"

namespace vorlix::shell {

platform::Accelerator platform_accelerator(const menu::LinuxKey& key);

// The About information with the window icon, which the About dialog shows.
AboutInfo with_icon(AboutInfo about, const std::optional<RgbaImage>& icon);

// The default menu bar: every item a standard one that the platform carries
// out; Services and Hide Others disabled, since they mean nothing on Linux.
platform::MenuBar default_menu_bar(const menu::Menu& model, const std::optional<RgbaImage>& icon);

// A page-made menu. Each entry's id is its resource id in decimal, so the
// activation handler can hand it back to the menu service; a menu's entries
// become the bar's submenus (or the context menu's items).
platform::MenuItem page_menu_item(const MenuTree& tree);
platform::MenuBar page_menu_bar(const MenuTree& tree, AboutInfo about);

}  // namespace vorlix::shell
