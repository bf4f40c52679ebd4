#include "shell/single_instance.hpp"

#include <memory>
#include <optional>
#include <string>

namespace vorlix::shell {

void present_on_activation(Shell& app, platform::InstanceClaim& claim) {
  const auto& windows = app.record().settings.app.windows;
  if (windows.empty()) return;
  const std::string label = windows.front().label;
  // Main thread only: both the claim's requests and the observer run there.
  auto waiting = std::make_shared<std::optional<platform::Activation>>();

  claim.on_activation([&app, label, waiting](platform::Activation activation) {
    if (auto* window = app.windows().find(label)) {
      window->present(activation.token);
      return;
    }
    // Only the latest token counts: it is the one the launcher still waits on.
    *waiting = std::move(activation);
  });

  app.lifecycle().on_window_created([&app, label, waiting](const std::string& window_label) {
    if (window_label != label || !waiting->has_value()) return;
    const platform::Activation activation = std::move(**waiting);
    waiting->reset();
    if (auto* window = app.windows().find(label)) window->present(activation.token);
  });
}

}  // namespace vorlix::shell
