#include "startup/fatal.hpp"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace vorlix::startup {

void fatal_stop(std::string_view message) {
  std::string line(message);
  line += '\n';
  // One write, so that the line is never interleaved with another thread's.
  [[maybe_unused]] auto written = ::write(STDERR_FILENO, line.data(), line.size());
  std::_Exit(kFatalExitStatus);
}

std::string uncaught_message(std::exception_ptr error) {
  std::string message(kRunFailedMessage);
  if (!error) return message;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    message += ": ";
    message += e.what();
  } catch (...) {
    // Not an exception type we know: the fixed message alone.
  }
  return message;
}

void make_uncaught_exceptions_fatal() {
  // An exception thrown by a callback reaches the toolkit's C frames or the
  // end of a worker thread, where nothing can handle it and the runtime calls
  // terminate; without this the process would abort with a core dump instead
  // of reporting the error.
  std::set_terminate([] { fatal_stop(uncaught_message(std::current_exception())); });
}

}  // namespace vorlix::startup
