// The window record's JSON text form. Oracle: none beyond the sanitizers and
// a result: every text ends in a record or an error with a message.
#include <cstdint>

#include "config/window_record.hpp"
#include "fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto record = vorlix::parse_window_record(text);
  if (!record) VORLIX_FUZZ_CHECK(!record.error().message.empty(), text.substr(0, 200));
  return 0;
}
