#pragma once
// The main loop's queue of tasks handed over from any thread. Tasks run in
// the order given. A task given on the main thread while no earlier one is
// waiting may run at once: it can overtake nothing, and it saves a turn of
// the loop (a wake-up, a dispatch) on every reply script.

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace vorlix::platform {

class TaskQueue {
 public:
  // Queues `task`. True when the queue was idle: the caller then schedules
  // one drain on the main loop.
  bool push(std::function<void()> task);
  // On the main thread (`on_main_thread`), with nothing queued and no drain
  // part-way through its tasks, runs `task` now and returns false; otherwise
  // does what push does.
  bool run_or_push(std::function<void()> task, bool on_main_thread);
  // Runs the tasks queued so far, in order. Main thread. Tasks queued while
  // it runs wait for the next drain.
  void drain();

 private:
  std::mutex mutex_;  // guards queue_ and scheduled_
  std::deque<std::function<void()>> queue_;
  bool scheduled_ = false;
  // Tasks taken out by drains that have not run yet; more than one drain's
  // worth when a task runs a nested loop. Main thread only.
  std::size_t taken_ = 0;
};

}  // namespace vorlix::platform
