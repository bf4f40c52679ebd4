#pragma once
// The shell's own events ("vorlix://resize", "vorlix://close-requested", ...):
// what the windows and the lifecycle report, handed to the event service so
// that page listeners receive it.
#include <memory>

#include "bridge/event_service.hpp"
#include "shell/lifecycle_hooks.hpp"
#include "shell/window_manager.hpp"

namespace vorlix::shell {

// Fills the lifecycle's event hooks: window happenings, close-request
// listeners (a close is kept only when the page listens for it on that
// window), destroyed, file drags and window / web-view creation. `windows`
// must outlive the hooks; `events` is shared with them.
void connect_shell_events(LifecycleHooks& hooks, std::shared_ptr<const bridge::EventService> events,
                          const WindowManager& windows);

}  // namespace vorlix::shell
