#include "app/allocator.hpp"

#include <malloc.h>

namespace vorlix::app {

// Bodies, greetings and channel messages of a MiB or more pass through this
// process all the time, on several threads. glibc raises its mmap threshold
// each time such a buffer is freed, so after the first few the large buffers
// come from the heaps of the per-thread arenas instead, where freed space
// between live blocks is never returned: the soak saw the resident set grow
// by about 650 KiB per 1000 mixed calls with no leak behind it. A fixed
// threshold (which also fixes the trim threshold) keeps every block from
// 128 KiB up in its own mapping, gone from the resident set when freed; the
// growth fell to under 20 KiB per 1000 calls, the noise of the fit.
void keep_large_buffers_mapped() {
#ifdef M_MMAP_THRESHOLD
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace vorlix::app
