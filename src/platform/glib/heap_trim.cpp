#include "platform/glib/heap_trim.hpp"

#include <glib.h>
#include <malloc.h>

#include <atomic>

namespace vorlix::platform::glib {
namespace {

// Bodies, greetings, reply scripts and channel messages of a MiB or more pass
// through this process. Once glibc has freed a block that large it raises its
// mmap threshold, so later ones come from the heap, where space freed between
// live blocks stays in the resident set: a soak of mixed calls grew by about
// 650 KiB per 1000 calls that way with nothing leaked. A fixed threshold
// would put every large block in a fresh mapping instead, and faulting those
// pages in made a 4 MiB round trip half again as slow. Trimming the heap a
// second after large traffic keeps the reuse while it lasts and returns the
// free pages when it ends, at most once a second and never while idle.
//
// Process-wide because the allocator is: set by whichever thread saw a large
// buffer, cleared by the trim on the main loop.
std::atomic<bool> trim_pending{false};

gboolean trim(gpointer) {
  trim_pending.store(false, std::memory_order_relaxed);
  malloc_trim(0);
  return G_SOURCE_REMOVE;
}

}  // namespace

void note_buffer(std::size_t bytes) {
  if (bytes < kLargeBuffer) return;
  if (trim_pending.exchange(true, std::memory_order_relaxed)) return;
  g_timeout_add_seconds(1, trim, nullptr);
}

}  // namespace vorlix::platform::glib
