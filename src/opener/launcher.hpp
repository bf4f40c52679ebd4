#pragma once
// Hands URLs and paths to the desktop: the user's default handler, or a named
// application.
#include <string>

#include "base/error.hpp"

namespace vorlix::opener {

enum class TargetKind { Url, Path };

class Launcher {
 public:
  virtual ~Launcher() = default;
  // Starts the default handler for `target` and returns without waiting for
  // it. Fails only when the handler could not be started.
  virtual Result<void> open_default(const std::string& target) = 0;
  // Starts the application with desktop-file id `app` on `target` and waits
  // for it; a non-zero exit status is an error.
  virtual Result<void> open_with(const std::string& app, const std::string& target,
                                 TargetKind kind) = 0;
};

// The default handler is `program` (xdg-open in production) with the target
// as its one argument, started detached; named applications go through GIO.
class SystemLauncher final : public Launcher {
 public:
  explicit SystemLauncher(std::string program = "/usr/bin/xdg-open");
  Result<void> open_default(const std::string& target) override;
  Result<void> open_with(const std::string& app, const std::string& target,
                         TargetKind kind) override;

 private:
  std::string program_;
};

// Runs `program` with `argument` as its only argument, apart from this
// process: through an intermediate child that starts a new session, forks
// and exits at once; standard streams on /dev/null, every other descriptor
// closed, no shell. Returns once the program has been executed (or failed to
// be), never waiting for it to finish.
Result<void> spawn_detached(const std::string& program, const std::string& argument);

}  // namespace vorlix::opener
