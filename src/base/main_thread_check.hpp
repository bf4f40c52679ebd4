#pragma once
// The rule "main thread only" of the platform interface, the transports and
// the services, checked where it is stated. Debug and sanitizer builds stop
// the process at the first call from another thread, naming the place; a
// release build compiles the check out.

namespace vorlix {

// Whether the caller runs on the process's first thread. The event loop may
// only be created there, so that thread is the main thread for the whole run
// and its identity needs no shared state (each thread keeps its own answer).
bool on_main_thread();

// Prints "<file>:<line>: <function> called off the main thread" and aborts.
[[noreturn]] void main_thread_rule_broken(const char* file, int line, const char* function);

}  // namespace vorlix

#ifndef NDEBUG
#define VORLIX_ASSERT_MAIN_THREAD()    \
  (::vorlix::on_main_thread() ? void() \
                              : ::vorlix::main_thread_rule_broken(__FILE__, __LINE__, __func__))
#else
#define VORLIX_ASSERT_MAIN_THREAD() void()
#endif
