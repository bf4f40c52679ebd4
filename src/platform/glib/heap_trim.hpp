#pragma once
// Giving freed heap memory back to the system after large buffers.
#include <cstddef>

namespace vorlix::platform::glib {

// Buffers from this size up count as large.
inline constexpr std::size_t kLargeBuffer = 256 * 1024;

// Call with the size of a body, message or script the process has just
// handled (any thread). From kLargeBuffer up, the heap is trimmed a second
// later on the main loop, once however many large buffers came meanwhile.
void note_buffer(std::size_t bytes);

}  // namespace vorlix::platform::glib
