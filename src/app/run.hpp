#pragma once

namespace vorlix {
// Assembles the application and runs its event loop; never returns in normal
// operation (the process ends from inside the loop).
void run();
}  // namespace vorlix
