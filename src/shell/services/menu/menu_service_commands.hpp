#pragma once
// The "menu" service's command table.
#include <span>

#include "bridge/command_table.hpp"
#include "shell/services/menu/menu_service_state.hpp"

namespace vorlix::shell {

std::span<const bridge::Command<MenuState>> menu_commands();

}  // namespace vorlix::shell
