#pragma once
// The menu the shell installs when the application sets none of its own.
#include <optional>
#include <string>
#include <string_view>

#include "config/config_record.hpp"
#include "menu/menu_model.hpp"

namespace vorlix::menu {

struct DefaultMenuInputs {
  std::string_view product_name;  // package information: title of the application submenu
  std::string_view version;       // package version as text
  // The running application's name as the system reports it (About, Hide and
  // Quit labels); may be empty or padded.
  std::string_view running_app_name;
  std::optional<std::string> copyright;  // the bundle copyright, when the configuration sets one
  std::optional<std::string> publisher;  // the bundle publisher, when the configuration sets one
};

// Application submenu, File, Edit, View, Window, Help, in that order. Building
// the data cannot fail; only a backend creating its menu objects can.
Menu build_default_menu(const DefaultMenuInputs& inputs);

// The same from the configuration record: the product name and the version
// of its package information. The record has no bundle copyright or
// publisher, so the About information holds the name and the version only.
Menu build_default_menu(const ConfigRecord& record, std::string_view running_app_name);

}  // namespace vorlix::menu
