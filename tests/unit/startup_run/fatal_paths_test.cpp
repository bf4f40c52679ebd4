// Start-up failure paths, each run in a forked child because they end the
// process: exactly the fixed message on stderr and status 101.
#include <fcntl.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>

#include "startup/fatal.hpp"
#include "startup/record_thread.hpp"
#include "startup/run.hpp"
#include "startup/toolkit.hpp"
#include "unit/support/child_process.hpp"
#include "unit/support/platform_doubles.hpp"

namespace vorlix {
namespace {

using Outcome = test::ChildOutcome;
using test::in_child;

// A platform with no windowing: windows fail to be created.
class HeadlessPlatform final : public test::BarePlatform {
 public:
  // Calls on_ready first, then runs queued tasks in posting order on the calling thread, including
  // those that on_ready or another task posts. Where a real loop would wait for events, this one
  // returns 99, so a missing quit cannot hang the child.
  int run(std::function<void()> on_ready) override {
    on_ready();
    while (!quit_) {
      if (tasks_.empty()) return 99;  // nothing left that could end the loop
      // The task is moved out and erased before it runs, because it may post another one and make
      // the vector reallocate.
      auto task = std::move(tasks_.front());
      tasks_.erase(tasks_.begin());
      task();
    }
    return code_;
  }
  // Only records the request: the running task finishes, then run() leaves its loop and returns
  // the code. Tasks still queued are dropped.
  void quit(int code) override {
    code_ = code;
    quit_ = true;
  }
  void post(std::function<void()> task) override { tasks_.push_back(std::move(task)); }
  Result<std::unique_ptr<platform::Window>> create_window(platform::WindowOptions,
                                                          platform::WindowCallbacks) override {
    // This text comes back in the expected stderr of the window creation test.
    return fail("no display in this test");
  }

 private:
  std::vector<std::function<void()>> tasks_;
  bool quit_ = false;
  int code_ = 0;
};

// A platform whose loop is GLib's and runs one posted callback from it, as
// the toolkit runs every event handler: `task` is what the callback does.
class GLibLoopPlatform final : public test::BarePlatform {
 public:
  explicit GLibLoopPlatform(std::function<void()> task) : task_(std::move(task)) {}
  int run(std::function<void()> on_ready) override {
    // loop_ is still null during on_ready, so a quit() made from there does nothing.
    on_ready();
    loop_ = g_main_loop_new(nullptr, FALSE);
    // GLib takes a plain C function pointer, so the lambda captures nothing and gets the platform
    // as user data. An exception from task_ therefore leaves through GLib's own frames, which is
    // the situation the loop callback cases need.
    g_idle_add(
        [](gpointer self) -> gboolean {
          static_cast<GLibLoopPlatform*>(self)->task_();
          return G_SOURCE_REMOVE;
        },
        this);
    g_main_loop_run(loop_);
    return 0;
  }
  void quit(int) override {
    if (loop_) g_main_loop_quit(loop_);
  }
  // Posted tasks are dropped; the idle callback is the one piece of work this platform adds to the
  // loop.
  void post(std::function<void()>) override {}
  Result<std::unique_ptr<platform::Window>> create_window(platform::WindowOptions,
                                                          platform::WindowCallbacks) override {
    return fail("no display in this test");
  }

 private:
  std::function<void()> task_;
  GMainLoop* loop_ = nullptr;
};

// With create set to false the window is described but not asked for at start-up, so a platform
// that cannot create windows still gets as far as its loop.
ConfigRecord record_with_main_window(bool create) {
  ConfigRecord record;
  WindowRecord window = main_window_record();
  window.create = create;
  record.settings.app.windows.push_back(window);
  record.settings.build.frontend = *Url::parse("http://127.0.0.1:1/panel");
  return record;
}

// Sets the record function and the platform factory; other fields, such as claim_instance, keep
// their defaults.
RunOptions options(std::function<Result<ConfigRecord>()> record,
                   platform::PlatformFactory platform) {
  return RunOptions{std::move(record), std::move(platform)};
}

platform::PlatformFactory headless() {
  return []() -> Result<std::unique_ptr<platform::Platform>> {
    return std::make_unique<HeadlessPlatform>();
  };
}

// The comparison is exact, so the inner error text "broken record" must not show up on stderr.
TEST(RunFatalPaths, FailedRecordLeavesExactlyOneLineAndStatus101) {
  auto out = in_child([] {
    run_with(options([]() -> Result<ConfigRecord> { return fail("broken record"); }, headless()));
  });
  EXPECT_EQ(out.status, 101);
  EXPECT_EQ(out.err, "error while building the Vorlix configuration\n");
}

TEST(RunFatalPaths, ThrowingRecordFunctionIsAFailedRecord) {
  auto out = in_child([] {
    run_with(
        options([]() -> Result<ConfigRecord> { throw std::runtime_error("boom"); }, headless()));
  });
  EXPECT_EQ(out.status, 101);
  EXPECT_EQ(out.err, "error while building the Vorlix configuration\n");
}

// Unlike a record failure, a platform factory failure has its own message added after the colon.
TEST(RunFatalPaths, EventLoopFailureIsARunFailure) {
  auto out = in_child([] {
    run_with(options([] { return Result<ConfigRecord>(record_with_main_window(true)); },
                     []() -> Result<std::unique_ptr<platform::Platform>> {
                       return fail("cannot open display");
                     }));
  });
  EXPECT_EQ(out.status, 101);
  EXPECT_EQ(out.err, "error while running the Vorlix application: cannot open display\n");
}

TEST(RunFatalPaths, EventLoopOffTheMainThreadIsRefusedBeforeAnyWindow) {
  auto out = in_child([] {
    // A std::thread is never the process's main thread, so the toolkit factory runs where it must
    // refuse. If run_with returned instead of ending the process, the join would finish and the
    // child would exit with 77, not 101.
    std::thread other([] {
      run_with(options([] { return Result<ConfigRecord>(record_with_main_window(true)); },
                       [] { return startup::create_toolkit_platform(); }));
    });
    other.join();
  });
  EXPECT_EQ(out.status, 101);
  EXPECT_EQ(out.err,
            "error while running the Vorlix application: the event loop must be created on the "
            "main thread\n");
}

// The factory succeeds here, so the failure comes later, from create_window, and carries the
// set-up prefix instead of the run one.
TEST(RunFatalPaths, WindowCreationFailureOnReadyIsFailedToSetupApp) {
  auto out = in_child([] {
    run_with(
        options([] { return Result<ConfigRecord>(record_with_main_window(true)); }, headless()));
  });
  EXPECT_EQ(out.status, 101);
  EXPECT_EQ(out.err, "Failed to setup app: no display in this test\n");
}

TEST(RunFatalPaths, DataStartUrlFailsSetup) {
  auto out = in_child([] {
    run_with(options(
        [] {
          ConfigRecord record = record_with_main_window(true);
          record.settings.app.windows[0].url = ExternalUrl{*Url::parse("data:text/html,x")};
          return Result<ConfigRecord>(std::move(record));
        },
        headless()));
  });
  EXPECT_EQ(out.status, 101);
  // rfind with position 0 can match only at the start, so this is a prefix check and the message
  // may go on. The headless platform would fail with "no display in this test", so this prefix
  // also shows that the URL was refused before a window was tried.
  EXPECT_EQ(out.err.rfind("Failed to setup app: data URLs are not supported", 0), 0u) << out.err;
}

// One way for an exception to escape: name labels the trace, task runs inside the loop callback,
// and message is the whole expected stderr.
struct LoopFailureCase {
  const char* name;
  std::function<void()> task;
  const char* message;
};

// An int such as 42 carries no text, so its line ends without a colon.
TEST(RunFatalPaths, ExceptionsEscapingLoopCallbacksAreFatalWithTheirMessage) {
  const LoopFailureCase cases[] = {
      {"a std exception from a loop callback", [] { throw std::runtime_error("handler broke"); },
       "error while running the Vorlix application: handler broke\n"},
      {"a thrown value that is no exception", [] { throw 42; },
       "error while running the Vorlix application\n"},
      {"an exception ending a worker thread",
       [] {
         // join() does not rethrow. An exception that leaves a thread's function calls
         // std::terminate on that thread, so this message has to be written on the way through
         // termination. A plain abort would kill the child by signal and give status -1.
         std::thread worker([] { throw std::logic_error("worker broke"); });
         worker.join();
       },
       "error while running the Vorlix application: worker broke\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto out = in_child([&] {
      // The window is not created at start; otherwise set-up would fail before the callback could
      // throw.
      run_with(options([] { return Result<ConfigRecord>(record_with_main_window(false)); },
                       [&]() -> Result<std::unique_ptr<platform::Platform>> {
                         return std::make_unique<GLibLoopPlatform>(c.task);
                       }));
    });
    EXPECT_EQ(out.status, 101);
    EXPECT_EQ(out.err, c.message);
  }
}

TEST(RecordThread, RunsOnANamedThreadWithAnEightMebibyteStack) {
  std::string name;
  size_t stack = 0;
  bool on_other_thread = false;
  const auto caller = std::this_thread::get_id();
  // The function writes to locals of this test by reference, which relies on the call not
  // returning until the function has finished.
  auto result = startup::build_record_on_thread([&]() -> Result<ConfigRecord> {
    // Linux limits thread names to 16 bytes with the terminating null; "vorlix-config" needs 14.
    char buf[16] = {};
    pthread_getname_np(pthread_self(), buf, sizeof buf);
    name = buf;
    pthread_attr_t attr;
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &stack);
    // pthread_getattr_np may allocate memory inside attr, so it has to be destroyed.
    pthread_attr_destroy(&attr);
    on_other_thread = std::this_thread::get_id() != caller;
    return ConfigRecord{};
  });
  EXPECT_TRUE(result.has_value());
  EXPECT_EQ(name, "vorlix-config");
  // At least, not equal, since the system may give a larger stack than requested.
  EXPECT_GE(stack, startup::kRecordThreadStack);
  EXPECT_TRUE(on_other_thread);
}

TEST(RecordThread, HandsBackTheRecordFunctionsError) {
  auto result =
      startup::build_record_on_thread([]() -> Result<ConfigRecord> { return fail("nope"); });
  ASSERT_FALSE(result.has_value());
  // The stage tells an error returned by the record function from other failures, and the message
  // must arrive unchanged.
  EXPECT_EQ(result.error().stage, startup::RecordFailure::Stage::build);
  EXPECT_EQ(result.error().error.message, "nope");
}

}  // namespace
}  // namespace vorlix
