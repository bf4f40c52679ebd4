#pragma once
// This application's contributions to the shell besides its record: its
// services and its command handler.
#include <memory>
#include <vector>

#include "bridge/service.hpp"
#include "shell/builder.hpp"

namespace vorlix::startup {

// The services this application registers, in order: the external opener.
std::vector<std::shared_ptr<bridge::Service>> application_services();

// The application's command handler (greet); empty keeps the shell's default.
shell::CommandHandler application_commands();

}  // namespace vorlix::startup
