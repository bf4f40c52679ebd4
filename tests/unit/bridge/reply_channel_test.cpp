/*
 * Checks a one-shot channel that carries a reply to a callback on the main thread. A send from
 * that thread runs the callback at once, while a send from a worker posts it until the fake thread
 * runs its queue. Copies share the single shot.
 */
#include "bridge/reply_channel.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "fakes.hpp"

namespace vorlix::bridge {
namespace {

using testing_support::FakeMainThread;

TEST(ReplyChannel, OnTheMainThreadDeliversAtOnce) {
  FakeMainThread main;
  std::vector<std::string> got;
  ReplyChannel c([&](Reply r) { got.push_back(r.body); }, main);
  EXPECT_TRUE(c.send(Reply::ok_json("1")));
  EXPECT_EQ(got, std::vector<std::string>{"1"});
  // The second send reports failure and its reply is discarded, not queued.
  EXPECT_FALSE(c.send(Reply::ok_json("2")));
  EXPECT_EQ(main.run_posted(), 0u);
  EXPECT_EQ(got.size(), 1u);
}

TEST(ReplyChannel, FromWorkersExactlyOneReplyIsPostedToTheMainThread) {
  FakeMainThread main;
  std::vector<std::string> got;
  std::thread::id delivered_on;
  ReplyChannel c(
      [&](Reply r) {
        // Needs no lock, since delivery happens on the main thread after the workers have been
        // joined.
        got.push_back(r.body);
        delivered_on = std::this_thread::get_id();
      },
      main);
  std::atomic<int> won{0};
  std::vector<std::thread> workers;
  for (int i = 0; i < 8; ++i)
    workers.emplace_back([c, i, &won] {  // copies share the one shot
      if (c.send(Reply::ok_json(std::to_string(i)))) ++won;
    });
  for (auto& w : workers) w.join();
  EXPECT_EQ(won.load(), 1);
  EXPECT_TRUE(got.empty());  // nothing runs on a worker
  EXPECT_EQ(main.run_posted(), 1u);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(delivered_on, std::this_thread::get_id());
  // A copy did the sending, yet the original sees it.
  EXPECT_TRUE(c.sent());
}

TEST(ReplyChannel, PostedReplyOutlivesTheChannel) {
  FakeMainThread main;
  std::string got;
  {
    ReplyChannel c([&](Reply r) { got = r.body; }, main);
    // The worker's lambda owns the only channel, so the posted task must keep the callback and
    // reply alive.
    std::thread([moved = std::move(c)] { moved.send(Reply::ok_json("late")); }).join();
  }
  main.run_posted();
  EXPECT_EQ(got, "late");
}

TEST(ReplyChannel, DroppedUnusedSendsNothing) {
  FakeMainThread main;
  int calls = 0;
  {
    ReplyChannel c([&](Reply) { ++calls; }, main);
  }
  EXPECT_EQ(main.run_posted(), 0u);
  EXPECT_EQ(calls, 0);
  ReplyChannel empty;
  // A default-constructed channel has nowhere to deliver, so sending just returns false.
  EXPECT_FALSE(empty.send(Reply::ok_json("1")));
}

}  // namespace
}  // namespace vorlix::bridge
