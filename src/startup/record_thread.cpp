/*
 * Runs the given build function on a separate POSIX thread and brings its outcome back as a value.
 * The caller's stack holds the one Job both threads use: the caller fills in `build`, the thread
 * writes `result`, and the join separates that write from the caller's read.
 */
#include "startup/record_thread.hpp"

#include <pthread.h>

#include <cstring>
#include <exception>
#include <optional>

namespace vorlix::startup {
namespace {

// Lives in build_record_on_thread's frame, and stays valid because that function joins before
// returning.
struct Job {
  const std::function<Result<ConfigRecord>()>* build;
  std::optional<Result<ConfigRecord>> result;
};

void* record_thread_main(void* job_ptr) {
  auto* job = static_cast<Job*>(job_ptr);
  pthread_setname_np(pthread_self(), kRecordThreadName);
  // An exception leaving a thread's start function would end the process, so it becomes a failed
  // result instead.
  try {
    job->result = (*job->build)();
  } catch (const std::exception& e) {
    job->result = fail(e.what());
  } catch (...) {
    job->result = fail("building the configuration record failed");
  }
  return nullptr;
}

}  // namespace

std::expected<ConfigRecord, RecordFailure> build_record_on_thread(
    const std::function<Result<ConfigRecord>()>& build) {
  Job job{&build, std::nullopt};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // These calls return the error number instead of setting errno. A refused stack size skips the
  // creation, and `rc` still holds the reason for the message.
  int rc = pthread_attr_setstacksize(&attr, kRecordThreadStack);
  pthread_t thread{};
  if (rc == 0) rc = pthread_create(&thread, &attr, record_thread_main, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0)
    return std::unexpected(
        RecordFailure{RecordFailure::Stage::thread_start,
                      Error{std::strerror(rc)}});  // NOLINT(concurrency-mt-unsafe)
  pthread_join(thread, nullptr);
  // The first dereference opens the optional, which each branch of the thread function fills; the
  // Result inside is then tested.
  if (!*job.result)
    return std::unexpected(
        RecordFailure{RecordFailure::Stage::build, std::move(*job.result).error()});
  return std::move(**job.result);
}

}  // namespace vorlix::startup
