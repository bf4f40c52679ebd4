#include "app/application_services.hpp"

#include "bridge/greet.hpp"

namespace vorlix::app {

std::vector<std::shared_ptr<bridge::Service>> application_services() {
  // The opener service (src/opener) is registered here once it exists.
  return {};
}

shell::CommandHandler command_handler() { return bridge::handle_app_command; }

}  // namespace vorlix::app
