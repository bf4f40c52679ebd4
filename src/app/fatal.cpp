#include "app/fatal.hpp"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace vorlix::app {

void fatal_stop(std::string_view message) {
  std::string line(message);
  line += '\n';
  // One write, so that the line is never interleaved with another thread's.
  [[maybe_unused]] auto written = ::write(STDERR_FILENO, line.data(), line.size());
  std::_Exit(kFatalExitStatus);
}

}  // namespace vorlix::app
