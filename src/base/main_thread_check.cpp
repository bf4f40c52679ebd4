#include "base/main_thread_check.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace vorlix {

// The kernel gives the first thread of a process the process's own id.
bool on_main_thread() { return gettid() == getpid(); }

void main_thread_rule_broken(const char* file, int line, const char* function) {
  std::fprintf(stderr, "%s:%d: %s called off the main thread\n", file, line, function);
  std::fflush(stderr);
  std::abort();
}

}  // namespace vorlix
