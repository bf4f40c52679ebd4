/*
 * Supplies start-up with the application's own parts: the services it registers and the handler
 * for its commands.
 */
#include "app/application_services.hpp"

#include "bridge/greet.hpp"
#include "opener/opener_service.hpp"

namespace vorlix::app {

std::vector<std::shared_ptr<bridge::Service>> application_services() {
  return {opener::OpenerService::create_default()};
}

shell::CommandHandler command_handler() { return bridge::handle_app_command; }

}  // namespace vorlix::app
