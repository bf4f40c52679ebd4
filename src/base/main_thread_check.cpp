#include "base/main_thread_check.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace vorlix {

// The kernel gives the first thread of a process the process's own id. A
// thread's answer never changes, so each thread asks the kernel once: the
// check runs several times on every call's way through, and the two system
// calls were a measurable part of a small call.
bool on_main_thread() {
  thread_local const bool main = gettid() == getpid();
  return main;
}

void main_thread_rule_broken(const char* file, int line, const char* function) {
  std::fprintf(stderr, "%s:%d: %s called off the main thread\n", file, line, function);
  std::fflush(stderr);
  std::abort();
}

}  // namespace vorlix
