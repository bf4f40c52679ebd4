#pragma once

namespace vorlix::app {

// Makes the C allocator hand large buffers back to the system when they are
// freed. Call once, first thing, before other threads start.
void keep_large_buffers_mapped();

}  // namespace vorlix::app
