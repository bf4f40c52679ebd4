#include "base/main_thread_check.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace vorlix {
namespace {

// The test runner's own thread is the process's first one; every thread it
// starts is not. Both answers matter: a check that always passes guards
// nothing, one that never does stops the application at its first call.
TEST(MainThreadCheck, TellsTheFirstThreadFromOthers) {
  EXPECT_TRUE(on_main_thread());
  bool on_worker = true;
  std::thread worker([&] { on_worker = on_main_thread(); });
  worker.join();
  EXPECT_FALSE(on_worker);
}

}  // namespace
}  // namespace vorlix
