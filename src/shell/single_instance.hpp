#pragma once
// What the running instance does when a later launch hands over: it brings
// its window forward. Nothing else changes and the page hears of it only as
// the window gaining focus.
#include "platform/platform.hpp"
#include "shell/shell.hpp"

namespace vorlix::shell {

// Routes `claim`'s requests to the application's first configured window
// (`main`). A request that comes before that window exists (a launch a moment
// after the first, while the loop starts) is kept and served as soon as the
// window has been created. Call once, after Shell::build and before Shell::run;
// `app` outlives the claim's requests (both last until the process ends).
void present_on_activation(Shell& app, platform::InstanceClaim& claim);

}  // namespace vorlix::shell
