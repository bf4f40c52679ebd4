#pragma once
// Hands URLs and paths to the desktop: xdg-open for the user's default
// handler (the Linux counterpart of /usr/bin/open), GIO for a named
// application. Any thread.
#include <memory>
#include <string>

#include "platform/platform.hpp"

namespace vorlix::platform::glib {

// The default handler is `program` with the target as its one argument,
// started detached; named applications are found by desktop-file id.
class DesktopLauncher final : public Launcher {
 public:
  explicit DesktopLauncher(std::string program = "/usr/bin/xdg-open");
  Result<void> open_default(const std::string& target) override;
  Result<void> open_with(const std::string& app, const std::string& target,
                         TargetKind kind) override;

 private:
  std::string program_;
};

std::shared_ptr<Launcher> make_launcher();

}  // namespace vorlix::platform::glib
