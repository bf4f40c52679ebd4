#include "startup/application_services.hpp"

#include "bridge/greet.hpp"
#include "opener/opener_service.hpp"
#include "platform/glib/desktop_launcher.hpp"
#include "platform/glib/file_manager_revealer.hpp"

namespace vorlix::startup {

std::vector<std::shared_ptr<bridge::Service>> application_services() {
  // The desktop's own programs: xdg-open and named applications, and the
  // file manager on the session bus.
  return {std::make_shared<opener::OpenerService>(platform::glib::make_launcher(),
                                                  platform::glib::make_revealer())};
}

shell::CommandHandler application_commands() { return bridge::handle_application_command; }

}  // namespace vorlix::startup
