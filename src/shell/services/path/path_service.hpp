#pragma once
// The "path" service: POSIX path arithmetic and the user's and the
// application's directories, for page script that builds file paths (for
// example to hand them to the opener).
#include <functional>
#include <string>

#include "bridge/service.hpp"
#include "shell/services/path/base_directories.hpp"

namespace vorlix::shell {

struct PathServiceState {
  std::string app_identifier;
  DirectoryEnvironment env;
  std::function<Result<std::string>()> cwd;
};

class PathService final : public bridge::Service {
 public:
  // `app_identifier` names the application's own folders; `cwd` answers the
  // current directory for relative resolve() calls (the process's by
  // default).
  explicit PathService(std::string app_identifier,
                       DirectoryEnvironment env = DirectoryEnvironment::process(),
                       std::function<Result<std::string>()> cwd = {});

  std::string_view name() const override { return "path"; }

  std::vector<std::string_view> commands() const override;
  std::optional<std::string> page_script() const override;
  bool handle(bridge::CommandRequest& request, bridge::ReplyChannel& reply) override;

 private:
  PathServiceState state_;
};

}  // namespace vorlix::shell
