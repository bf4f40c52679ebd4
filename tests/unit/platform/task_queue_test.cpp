// The main loop's task queue: tasks from any thread run in the order given,
// and a main-thread task runs at once only when it can overtake nothing.
#include "platform/task_queue.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace vorlix::platform {
namespace {

class TaskQueueTest : public ::testing::Test {
 protected:
  std::function<void()> record(std::string name) {
    return [this, name] { ran.push_back(name); };
  }
  // The loop's side: drains while a drain is due, as the idle source would.
  void run_loop() {
    while (due) {
      due = false;
      queue.drain();
    }
  }
  void hand_over(std::function<void()> task, bool main) {
    if (queue.run_or_push(std::move(task), main)) due = true;
  }
  TaskQueue queue;
  bool due = false;
  std::vector<std::string> ran;
};

TEST_F(TaskQueueTest, OnlyTheFirstOfABurstAsksForADrain) {
  EXPECT_TRUE(queue.push(record("a")));
  EXPECT_FALSE(queue.push(record("b")));
  queue.drain();
  EXPECT_TRUE(queue.push(record("c"))) << "a drain clears the request";
  queue.drain();
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(TaskQueueTest, AMainThreadTaskRunsAtOnceWhenNothingWaits) {
  hand_over(record("reply"), true);
  EXPECT_EQ(ran, std::vector<std::string>{"reply"});
  EXPECT_FALSE(due);
}

TEST_F(TaskQueueTest, AnyOtherThreadAlwaysQueues) {
  hand_over(record("event"), false);
  EXPECT_TRUE(ran.empty());
  EXPECT_TRUE(due);
  run_loop();
  EXPECT_EQ(ran, std::vector<std::string>{"event"});
}

TEST_F(TaskQueueTest, AMainThreadTaskWaitsBehindQueuedOnes) {
  hand_over(record("worker 1"), false);
  hand_over(record("main 1"), true);
  hand_over(record("worker 2"), false);
  EXPECT_TRUE(ran.empty());
  run_loop();
  hand_over(record("main 2"), true);
  EXPECT_EQ(ran, (std::vector<std::string>{"worker 1", "main 1", "worker 2", "main 2"}));
}

TEST_F(TaskQueueTest, ATaskHandedOverDuringADrainWaitsForTheRestOfTheBatch) {
  // The first task of the batch hands over another from the main thread:
  // the second task was queued before it and must run first.
  queue.push([this] {
    ran.push_back("first");
    hand_over(record("from first"), true);
  });
  queue.push(record("second"));
  due = true;
  run_loop();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "from first"}));
}

TEST_F(TaskQueueTest, TheLastTaskOfABatchHandsOverWithNothingToOvertake) {
  queue.push([this] {
    ran.push_back("last");
    hand_over(record("from last"), true);
    ran.push_back("after hand-over");
  });
  queue.drain();
  EXPECT_EQ(ran, (std::vector<std::string>{"last", "from last", "after hand-over"}));
  EXPECT_FALSE(due);
}

TEST_F(TaskQueueTest, ANestedLoopKeepsTheOuterBatchWaitingTasksCounted) {
  // A task runs a nested loop (a modal dialog) that drains newer tasks; the
  // outer batch's later task still waits, so a main-thread task handed over
  // meanwhile is queued, and once all have run one runs at once again.
  queue.push([this] {
    hand_over(record("inner"), false);
    run_loop();
    hand_over(record("during nested"), true);
  });
  queue.push(record("outer second"));
  due = true;
  run_loop();
  EXPECT_EQ(ran, (std::vector<std::string>{"inner", "outer second", "during nested"}));
  hand_over(record("after"), true);
  EXPECT_EQ(ran.back(), "after");
  EXPECT_FALSE(due);
}

TEST_F(TaskQueueTest, TasksFromManyThreadsEachRunOnceInTheirThreadsOrder) {
  constexpr int kThreads = 4, kEach = 500;
  std::vector<std::vector<int>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) queue.push([&seen, t, i] { seen[t].push_back(i); });
    });
  for (auto& thread : threads) thread.join();
  queue.drain();
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kEach));
    for (int i = 0; i < kEach; ++i) EXPECT_EQ(seen[t][i], i);
  }
}

}  // namespace
}  // namespace vorlix::platform
